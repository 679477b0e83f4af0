// The limp-body builder: a bone-for-bone copy with bodies and joints that falls and holds
// together, and the pose copy from a living rig.
#include "AnimTestUtil.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/Ragdoll.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;

namespace {

// Checks RagdollBuilder against a living rig. SetUp builds a model with HumanoidRig in a new world
// for each test; all but the refusal test then build a "Doll" from it and look up bones by name in
// both trees. The structure and pose tests compare the two at once, without stepping the world,
// while the drop test runs the physics and looks at where the bodies end up. The model stands off
// the origin, so a doll that ignored its placement would be noticed.
struct RagdollTest : ::testing::Test {
  void SetUp() override {
    Log::SetEcho(false);
    // The refusal test searches the log, so messages left by earlier tests must be gone first.
    Log::Clear();
    model = &world.CreateObject("Model");
    model->GetTransform().SetPosition({2, 0, 3});
    HumanoidRig::Build(*model);
  }
  // The box is 1 m thick and centred half a metre down, so its top lies at y = 0 and the heights
  // checked after the fall are heights above the ground.
  void Floor() {
    auto& f = world.CreateObject("Floor");
    f.GetTransform().SetPosition({0, -0.5f, 0});
    f.AddComponent<BoxCollider>().size = {40, 1, 40};
  }
  World world;
  SceneObject* model = nullptr;
};

}  // namespace

TEST_F(RagdollTest, the_copy_has_every_bone_by_name_with_bodies_and_joints_to_the_body_above) {
  SceneObject* doll = RagdollBuilder::Build(*model, "Doll");
  ASSERT_TRUE(doll);
  EXPECT_LT(glm::length(doll->GetTransform().Position() - Vec3{2, 0, 3}), 1e-5f);
  for (const RigBoneDef& b : HumanoidRig::Bones()) {
    SCOPED_TRACE(b.name);
    SceneObject* bone = HumanoidRig::Find(*doll, b.name);
    ASSERT_TRUE(bone);
    const std::string parent = bone->GetTransform().Parent()->GetObject().Name();
    // The root bone has an empty parent name; in the copy it hangs directly from the doll object.
    EXPECT_EQ(parent, b.parent.empty() ? "Doll" : b.parent);
    // World positions are compared, so a wrong offset anywhere up the chain shows in every bone
    // below it.
    EXPECT_LT(
        glm::length(bone->GetTransform().Position() - HumanoidRig::Find(*model, b.name)->GetTransform().Position()),
        1e-4f);
  }
  EXPECT_EQ(static_cast<int>(doll->GetComponentsInChildren<Rigidbody>().size()), RagdollBuilder::BodyCount());
  // The bodies form a tree, so each has one joint to the body above it except the topmost, which
  // has nothing to hang from.
  EXPECT_EQ(static_cast<int>(doll->GetComponentsInChildren<CharacterJoint>().size()), RagdollBuilder::BodyCount() - 1);
  // These are the nearest bones above that carry a body, not the rig's direct parents: Head is a
  // child of Neck, yet its joint goes to Spine.
  const std::pair<const char*, const char*> joinedTo[] = {{"Head", "Spine"},
                                                          {"LeftUpperArm", "Spine"},
                                                          {"RightLowerArm", "RightUpperArm"},
                                                          {"Spine", "Hips"},
                                                          {"LeftLowerLeg", "LeftUpperLeg"}};
  for (auto [bone, above] : joinedTo) {
    SCOPED_TRACE(bone);
    auto* j = HumanoidRig::Find(*doll, bone)->GetComponent<CharacterJoint>();
    ASSERT_TRUE(j);
    ASSERT_TRUE(j->connectedBody);
    EXPECT_EQ(j->connectedBody->GetObject().Name(), above);
  }
  float mass = 0;
  for (auto* rb : doll->GetComponentsInChildren<Rigidbody>()) mass += rb->mass;
  EXPECT_NEAR(mass, 50, 0.01f) << "the bodies weigh the total mass together";
}

TEST_F(RagdollTest, a_dropped_body_falls_limp_and_holds_together) {
  Floor();
  SceneObject* doll = RagdollBuilder::Build(*model, "Doll");
  ASSERT_TRUE(doll);
  doll->GetTransform().SetPosition({0, 0.3f, 0});
  // A push at the chest so it topples instead of balancing.
  HumanoidRig::Find(*doll, "Spine")->GetComponent<Rigidbody>()->SetVelocity({0, 0, 2});
  struct Link {
    const char* child;
    const char* parent;
    float rest;
  };
  // The rest lengths are taken after the doll is moved but before the first step, while the joints
  // are still unstrained.
  std::vector<Link> links;
  for (const char* b : {"Head", "LeftUpperArm", "LeftLowerArm", "RightLowerLeg", "LeftUpperLeg", "Spine"}) {
    Transform* t = &HumanoidRig::Find(*doll, b)->GetTransform();
    // Joints link bodies, so the climb passes over bones without one. It has no stop at the top of
    // the tree: a name listed here must have a body somewhere above it.
    Transform* p = t->Parent();
    while (!p->GetObject().GetComponent<Rigidbody>()) p = p->Parent();
    links.push_back({b, p->GetObject().Name().c_str(), glm::length(t->Position() - p->Position())});
  }
  // 250 steps of 0.02 s give the doll five seconds to fall and settle.
  for (int i = 0; i < 250; ++i) world.Step(0.02);
  EXPECT_LT(HumanoidRig::Find(*doll, "Hips")->GetTransform().Position().y, 0.45f) << "it is on the ground";
  EXPECT_GT(HumanoidRig::Find(*doll, "Hips")->GetTransform().Position().y, -0.05f) << "not through it";
  // Every body is checked, since a single limb still jittering would not show in the height of the
  // hips.
  for (auto* rb : doll->GetComponentsInChildren<Rigidbody>()) {
    EXPECT_LT(glm::length(rb->Velocity()), 0.3f) << rb->GetObject().Name() << " has come to rest";
  }
  for (const Link& l : links) {
    Transform* t = &HumanoidRig::Find(*doll, l.child)->GetTransform();
    Transform* p = &HumanoidRig::Find(*doll, l.parent)->GetTransform();
    EXPECT_NEAR(glm::length(t->Position() - p->Position()), l.rest, 0.03f) << l.child << " stays joined";
  }
}

TEST_F(RagdollTest, copy_pose_moves_body_bones_to_the_living_pose_with_a_velocity) {
  SceneObject* doll = RagdollBuilder::Build(*model, "Doll");
  ASSERT_TRUE(doll);
  // The model is posed only after the doll was built, so the doll still has the old pose and
  // nothing but CopyPose can make the two match.
  HumanoidRig::Find(*model, "LeftUpperLeg")->GetTransform().SetLocalEulerAngles({-60, 0, 0});
  HumanoidRig::Find(*model, "Head")->GetTransform().SetLocalEulerAngles({0, 40, 0});
  HumanoidRig::Find(*model, "Chest")->GetTransform().SetLocalEulerAngles({20, 0, 0});  // no body: not copied
  RagdollBuilder::CopyPose(model->GetTransform(), doll->GetTransform(), {0, 1, 4});
  for (const char* b : {"LeftUpperLeg", "Head"}) {
    EXPECT_LT(math::Angle(HumanoidRig::Find(*doll, b)->GetTransform().LocalRotation(),
                          HumanoidRig::Find(*model, b)->GetTransform().LocalRotation()),
              0.01f)
        << b;
  }
  // The doll's chest keeps the rotation it was built with, although the model's is now turned by
  // 20 degrees.
  EXPECT_LT(math::Angle(HumanoidRig::Find(*doll, "Chest")->GetTransform().LocalRotation(), math::Identity), 0.01f);
  // The velocity goes to all the bodies, not just to those whose bones were turned.
  for (auto* rb : doll->GetComponentsInChildren<Rigidbody>()) {
    EXPECT_LT(glm::length(rb->Velocity() - Vec3{0, 1, 4}), 1e-4f) << rb->GetObject().Name();
  }
}

TEST_F(RagdollTest, a_model_without_a_rig_is_refused_with_a_message) {
  SceneObject& empty = world.CreateObject("Empty");
  // An object without children has no "Hips" to start from; the builder then returns null, and the
  // log names the object that was refused.
  EXPECT_EQ(RagdollBuilder::Build(empty, "Doll"), nullptr);
  EXPECT_TRUE(Log::Contains("RagdollBuilder: \"Empty\" has no \"Hips\" bone"));
}
