// Bone table and builder of the humanoid rig.
#include "engine/anim/HumanoidRig.h"

#include "engine/core/World.h"

namespace eng {

// Keeps the rest-pose skeleton as one table and turns it into scene objects. Build walks the table
// once from top to bottom, looking each bone's parent up by name with Find among the objects
// already there, so a row has to stay below its parent's row. Sizes come from the same table:
// Build scales the offsets and does not measure existing bones.
const std::vector<RigBoneDef>& HumanoidRig::Bones() {
  // Heights add up to 1.6 m at the head top; the ankles sit 7 cm above the ground.
  static const std::vector<RigBoneDef> bones = {
      {"Hips", "", {0, 0.92f, 0}},
      {"Spine", "Hips", {0, 0.10f, 0}},
      {"Chest", "Spine", {0, 0.16f, 0}},
      {"Neck", "Chest", {0, 0.14f, 0}},
      {"Head", "Neck", {0, 0.08f, 0}},
      {"HeadTop", "Head", {0, 0.20f, 0}},
      {"LeftEye", "Head", {-0.03f, 0.08f, 0.08f}},
      {"RightEye", "Head", {0.03f, 0.08f, 0.08f}},
      {"LeftShoulder", "Chest", {-0.04f, 0.12f, 0}},
      {"LeftUpperArm", "LeftShoulder", {-0.13f, 0, 0}},
      {"LeftLowerArm", "LeftUpperArm", {0, -0.26f, 0}},
      {"LeftHand", "LeftLowerArm", {0, -0.24f, 0}},
      {"RightShoulder", "Chest", {0.04f, 0.12f, 0}},
      {"RightUpperArm", "RightShoulder", {0.13f, 0, 0}},
      {"RightLowerArm", "RightUpperArm", {0, -0.26f, 0}},
      {"RightHand", "RightLowerArm", {0, -0.24f, 0}},
      {"LeftUpperLeg", "Hips", {-0.09f, -0.05f, 0}},
      {"LeftLowerLeg", "LeftUpperLeg", {0, -0.40f, 0}},
      {"LeftFoot", "LeftLowerLeg", {0, -0.40f, 0}},
      {"LeftToes", "LeftFoot", {0, -0.06f, 0.12f}},
      {"leftFoot_trigger", "LeftFoot", {0, -0.05f, 0.05f}},
      {"RightUpperLeg", "Hips", {0.09f, -0.05f, 0}},
      {"RightLowerLeg", "RightUpperLeg", {0, -0.40f, 0}},
      {"RightFoot", "RightLowerLeg", {0, -0.40f, 0}},
      {"RightToes", "RightFoot", {0, -0.06f, 0.12f}},
      {"rightFoot_trigger", "RightFoot", {0, -0.05f, 0.05f}},
  };
  return bones;
}

SceneObject* HumanoidRig::Find(SceneObject& root, const std::string& bone) {
  Transform* t = root.GetTransform().FindDeep(bone, true);
  return t ? &t->GetObject() : nullptr;
}

SceneObject& HumanoidRig::Build(SceneObject& parent, const RigOptions& options) {
  World& world = parent.GetWorld();
  // A height of zero or less keeps the table's own size. A height of 1.8 gives a scale of 1.125,
  // which puts the hips 1.035 m up.
  const float scale = options.height > 0 ? options.height / 1.6f : 1.0f;
  SceneObject* hips = nullptr;
  for (const RigBoneDef& b : Bones()) {
    const bool trigger = b.name == "leftFoot_trigger" || b.name == "rightFoot_trigger";
    // No row names a trigger as its parent, so skipping one orphans nothing; triggers from an
    // earlier build stay as they are.
    if (trigger && !options.footTriggers) continue;
    SceneObject* p = b.parent.empty() ? &parent : Find(parent, b.parent);
    SceneObject* o = Find(parent, b.name);
    if (!o) o = &world.CreateObject(b.name, p);
    o->GetTransform().SetLocalPosition(b.offset * scale);
    o->GetTransform().SetLocalRotation(math::Identity);
    // The first row is Hips and is not skipped, so the pointer is set before it is dereferenced
    // below.
    if (!hips) hips = o;
  }
  return *hips;
}

}  // namespace eng
