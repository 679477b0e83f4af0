// The humanoid rig: bone names and hierarchy, scaling and rebuilding.
#include "AnimTestUtil.h"
#include "engine/anim/HumanoidRig.h"

using namespace eng;

// Builds humanoid rigs in a world of their own and checks them through HumanoidRig::Find. The
// first test takes the default options and checks names, parents and directions; the second sets a
// height, leaves out the foot triggers and builds twice on the same model.
TEST(RigTest, the_rig_has_the_bones_the_game_looks_up_by_name) {
  Log::SetEcho(false);
  World world;
  SceneObject& model = world.CreateObject("Model");
  SceneObject& hips = HumanoidRig::Build(model);
  EXPECT_EQ(hips.Name(), "Hips");
  EXPECT_EQ(hips.GetTransform().Parent(), &model.GetTransform());
  const std::pair<const char*, const char*> parentOf[] = {
      {"Head", "Neck"},
      {"LeftHand", "LeftLowerArm"},
      {"RightHand", "RightLowerArm"},
      {"leftFoot_trigger", "LeftFoot"},
      {"rightFoot_trigger", "RightFoot"},
      {"HeadTop", "Head"},
      {"LeftUpperLeg", "Hips"},
      {"RightShoulder", "Chest"},
  };
  for (auto [bone, parent] : parentOf) {
    SCOPED_TRACE(bone);
    SceneObject* b = HumanoidRig::Find(model, bone);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetTransform().Parent()->GetObject().Name(), parent);
  }
  // The model stands at the origin, so world positions are also offsets from it; without options
  // the top of the head is at 1.6 m.
  EXPECT_NEAR(HumanoidRig::Find(model, "HeadTop")->GetTransform().Position().y, 1.6f, 1e-4f);
  EXPECT_GT(HumanoidRig::Find(model, "RightHand")->GetTransform().Position().x, 0) << "right is +X";
  EXPECT_GT(HumanoidRig::Find(model, "LeftToes")->GetTransform().Position().z, 0) << "feet point forward";
}

TEST(RigTest, height_scales_the_rig_and_a_rebuild_reuses_the_bones) {
  Log::SetEcho(false);
  World world;
  SceneObject& model = world.CreateObject("Model");
  RigOptions opts;
  opts.height = 1.8f;
  opts.footTriggers = false;
  HumanoidRig::Build(model, opts);
  EXPECT_NEAR(HumanoidRig::Find(model, "HeadTop")->GetTransform().Position().y, 1.8f, 1e-4f);
  EXPECT_EQ(HumanoidRig::Find(model, "leftFoot_trigger"), nullptr);
  // Counted after the first build: a second build that made new bones instead of finding the old
  // ones would raise it.
  const std::size_t objects = world.ObjectCount();
  // The head is turned so that the rebuild has to put the bone back to its rest rotation as well
  // as reuse it.
  HumanoidRig::Find(model, "Head")->GetTransform().SetLocalEulerAngles({30, 0, 0});
  HumanoidRig::Build(model, opts);
  EXPECT_EQ(world.ObjectCount(), objects);
  EXPECT_LT(math::Angle(HumanoidRig::Find(model, "Head")->GetTransform().LocalRotation(), math::Identity), 1e-3f);
}
