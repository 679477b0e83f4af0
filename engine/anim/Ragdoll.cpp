// The limp-body builder: which bones get bodies, their shapes, masses and joint limits.
#include "engine/anim/Ragdoll.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

enum class Shape { Box, Sphere, Capsule };

struct BodyDef {
  const char* bone;
  float massShare;
  Shape shape;
  Vec3 center;     ///< for a 1.6 m rig, local to the bone
  Vec3 size;       ///< box size; x is the radius of spheres and capsules, y the capsule's height
  Vec3 twistAxis;  ///< local; hinges (knees, elbows) twist about the side axis
  float lowTwist, highTwist, swing1, swing2;
};

// Limbs hang along -Y in the rest pose; knees bend with +X, elbows with -X (the clip
// conventions), which the hinge limits follow.
const BodyDef kBodies[] = {
    {"Hips", 0.16f, Shape::Box, {0, 0.02f, 0}, {0.30f, 0.20f, 0.20f}, {0, 1, 0}, 0, 0, 0, 0},
    {"Spine", 0.22f, Shape::Box, {0, 0.17f, 0}, {0.32f, 0.34f, 0.20f}, {0, 1, 0}, -20, 20, 25, 25},
    {"Head", 0.08f, Shape::Sphere, {0, 0.10f, 0.01f}, {0.11f, 0, 0}, {0, 1, 0}, -40, 40, 30, 30},
    {"LeftUpperArm", 0.03f, Shape::Capsule, {0, -0.13f, 0}, {0.05f, 0.30f, 0}, {0, -1, 0}, -60, 60, 80, 80},
    {"LeftLowerArm", 0.025f, Shape::Capsule, {0, -0.16f, 0}, {0.045f, 0.36f, 0}, {1, 0, 0}, -130, 5, 5, 5},
    {"RightUpperArm", 0.03f, Shape::Capsule, {0, -0.13f, 0}, {0.05f, 0.30f, 0}, {0, -1, 0}, -60, 60, 80, 80},
    {"RightLowerArm", 0.025f, Shape::Capsule, {0, -0.16f, 0}, {0.045f, 0.36f, 0}, {1, 0, 0}, -130, 5, 5, 5},
    {"LeftUpperLeg", 0.10f, Shape::Capsule, {0, -0.20f, 0}, {0.07f, 0.44f, 0}, {0, -1, 0}, -30, 30, 70, 40},
    {"LeftLowerLeg", 0.085f, Shape::Capsule, {0, -0.20f, 0}, {0.055f, 0.42f, 0}, {1, 0, 0}, -5, 130, 5, 5},
    {"RightUpperLeg", 0.10f, Shape::Capsule, {0, -0.20f, 0}, {0.07f, 0.44f, 0}, {0, -1, 0}, -30, 30, 70, 40},
    {"RightLowerLeg", 0.085f, Shape::Capsule, {0, -0.20f, 0}, {0.055f, 0.42f, 0}, {1, 0, 0}, -5, 130, 5, 5},
};

const BodyDef* DefOf(const std::string& bone) {
  for (const BodyDef& d : kBodies) {
    if (bone == d.bone) return &d;
  }
  return nullptr;
}

void CopyTree(World& world, Transform& src, SceneObject& dstParent, int layer, std::vector<SceneObject*>& made) {
  for (Transform* c : src.Children()) {
    SceneObject& o = world.CreateObject(c->GetObject().Name(), &dstParent);
    o.SetLayer(layer >= 0 ? layer : c->GetObject().Layer());
    o.GetTransform().SetLocalPosition(c->LocalPosition());
    o.GetTransform().SetLocalRotation(c->LocalRotation());
    o.GetTransform().SetLocalScale(c->LocalScale());
    made.push_back(&o);
    CopyTree(world, *c, o, layer, made);
  }
}

void AddBodiesTo(const std::vector<SceneObject*>& made, const RagdollOptions& options, float scale) {
  // The table gives proportions; scaled so the bodies weigh totalMass together.
  float shares = 0;
  for (const BodyDef& d : kBodies) shares += d.massShare;
  for (SceneObject* o : made) {
    const BodyDef* d = DefOf(o->Name());
    if (!d) continue;
    auto& rb = o->AddComponent<Rigidbody>();
    rb.mass = options.totalMass * d->massShare / shares;
    rb.drag = options.drag;
    rb.angularDrag = options.angularDrag;
    switch (d->shape) {
      case Shape::Box: {
        auto& c = o->AddComponent<BoxCollider>();
        c.center = d->center * scale;
        c.size = d->size * scale;
        break;
      }
      case Shape::Sphere: {
        auto& c = o->AddComponent<SphereCollider>();
        c.center = d->center * scale;
        c.radius = d->size.x * scale;
        break;
      }
      case Shape::Capsule: {
        auto& c = o->AddComponent<CapsuleCollider>();
        c.center = d->center * scale;
        c.radius = d->size.x * scale;
        c.height = d->size.y * scale;
        c.direction = 1;
        break;
      }
    }
    if (o->Name() == "LeftLowerLeg" || o->Name() == "RightLowerLeg") {
      // The foot rides on the shin's body.
      const std::string foot = o->Name() == "LeftLowerLeg" ? "LeftFoot" : "RightFoot";
      if (Transform* f = o->GetTransform().Find(foot)) {
        auto& box = f->GetObject().AddComponent<BoxCollider>();
        box.center = Vec3{0, -0.03f, 0.05f} * scale;
        box.size = Vec3{0.1f, 0.07f, 0.22f} * scale;
      }
    }
    if (o->Name() == "Hips") continue;
    Rigidbody* above = nullptr;
    for (Transform* p = o->GetTransform().Parent(); p && !above; p = p->Parent())
      above = p->GetObject().GetComponent<Rigidbody>();
    auto& j = o->AddComponent<CharacterJoint>();
    j.connectedBody = above;
    j.axis = d->twistAxis;
    j.swingAxis = std::abs(d->twistAxis.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
    j.lowTwistLimit = d->lowTwist;
    j.highTwistLimit = d->highTwist;
    j.swing1Limit = d->swing1;
    j.swing2Limit = d->swing2;
  }
}

}  // namespace

int RagdollBuilder::BodyCount() { return static_cast<int>(std::size(kBodies)); }

SceneObject* RagdollBuilder::Build(SceneObject& rigParent, const std::string& name, const RagdollOptions& options) {
  Transform* hipsSrc = rigParent.GetTransform().FindDeep("Hips", true);
  if (!hipsSrc) {
    Log::Error("RagdollBuilder: \"" + rigParent.Path() + "\" has no \"Hips\" bone");
    return nullptr;
  }
  World& world = rigParent.GetWorld();
  // Sizes follow the rig's own proportions: its hips stand 0.92 m high at 1.6 m.
  const float scale = hipsSrc->LocalPosition().y > 0 ? hipsSrc->LocalPosition().y / 0.92f : 1.0f;
  // Created inactive, so every body exists before the physics sees any of them, parents first.
  SceneObject& root = world.CreateObject(name);
  root.SetActive(false);
  root.SetLayer(options.layer >= 0 ? options.layer : rigParent.Layer());
  const Transform& src = rigParent.GetTransform();
  root.GetTransform().SetPositionAndRotation(src.Position(), src.Rotation());
  root.GetTransform().SetLocalScale(src.LossyScale());
  std::vector<SceneObject*> made;
  // Only the rig's bones are copied, not whatever else hangs under the model (meshes, props).
  SceneObject& hips = world.CreateObject("Hips", &root);
  hips.SetLayer(options.layer >= 0 ? options.layer : hipsSrc->GetObject().Layer());
  hips.GetTransform().SetLocalPosition(hipsSrc->LocalPosition());
  hips.GetTransform().SetLocalRotation(hipsSrc->LocalRotation());
  made.push_back(&hips);
  CopyTree(world, *hipsSrc, hips, options.layer, made);

  AddBodiesTo(made, options, scale);
  root.SetActive(true);
  return &root;
}

bool RagdollBuilder::AddBodies(SceneObject& rigParent, const RagdollOptions& options) {
  Transform* hips = rigParent.GetTransform().FindDeep("Hips", true);
  if (!hips) {
    Log::Error("RagdollBuilder: \"" + rigParent.Path() + "\" has no \"Hips\" bone");
    return false;
  }
  const float scale = hips->LocalPosition().y > 0 ? hips->LocalPosition().y / 0.92f : 1.0f;
  // Parents before children, so each joint finds the body above it.
  std::vector<SceneObject*> ordered;
  std::vector<Transform*> queue{hips};
  for (std::size_t i = 0; i < queue.size(); ++i) {
    ordered.push_back(&queue[i]->GetObject());
    if (options.layer >= 0) queue[i]->GetObject().SetLayer(options.layer);
    for (Transform* c : queue[i]->Children()) queue.push_back(c);
  }
  AddBodiesTo(ordered, options, scale);
  return true;
}

void RagdollBuilder::CopyPose(Transform& src, Transform& dst, const Vec3& velocity) {
  if (auto* rb = dst.GetObject().GetComponent<Rigidbody>()) {
    dst.SetLocalPosition(src.LocalPosition());
    dst.SetLocalRotation(src.LocalRotation());
    rb->SetVelocity(velocity);
  }
  for (Transform* c : src.Children()) {
    for (Transform* d : dst.Children()) {
      if (d->GetObject().Name() == c->GetObject().Name()) {
        CopyPose(*c, *d, velocity);
        break;
      }
    }
  }
}

}  // namespace eng
