// Level of detail of the figures: far or unseen ones are posed every few frames while their
// states and events run every frame; held poses leave the bones' transforms alone; spring bones
// rest beyond their distance.
#include <cmath>

#include "AnimTestUtil.h"
#include "engine/anim/AnimSystem.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/SpringBone.h"

using namespace eng;
using animtest::AddClip;
using animtest::Count;
using animtest::Inbox;
using animtest::MakeController;

namespace {

struct LevelOfDetailTest : ::testing::Test {
  void SetUp() override {
    Log::SetEcho(false);
    Inbox().clear();
    AnimSystem::LevelOfDetail = true;
    // The spine sways all the time; "Hit" comes half way through each pass.
    AddClip("lod_sway", R"({"length": 1, "loop": true,
      "bones": {"Spine": [[0, 0, 0, 0], [0.5, 0, 40, 0], [1, 0, 0, 0]]},
      "events": [{"time": 0.5, "function": "Hit"}]})");
    AddClip("lod_hold", R"({"length": 1, "loop": true, "bones": {"RightUpperArm": [[0, 0, 0, 80]]}})");
    obj = &world.CreateObject("npc");
    HumanoidRig::Build(*obj);
    anim = &obj->AddComponent<Animator>();
    obj->AddComponent<animtest::EventRecorder>();
    anim->SetController(MakeController(R"({"layers": [{"states": [{"name": "sway", "clip": "lod_sway"}]}]})"));
    world.Step(1.0 / 60);  // the system now knows the animator
  }
  void TearDown() override { AnimSystem::LevelOfDetail = true; }
  AnimSystem& System() { return *world.GetSystem<AnimSystem>(); }
  /// Sets the viewer `distance` metres in front of the figure, looking at it (or away).
  void ViewFrom(float distance, bool facing = true) {
    AnimViewer v;
    v.position = {0, 0.9f, distance};
    v.forward = facing ? Vec3{0, 0, -1} : Vec3{0, 0, 1};
    System().SetViewer(v);
  }
  Quat Spine() const { return anim->GetBone("Spine")->LocalRotation(); }
  /// Steps `n` frames; returns in how many of them the spine moved.
  int FramesThatMovedTheSpine(int n) {
    int moved = 0;
    for (int i = 0; i < n; ++i) {
      const Quat before = Spine();
      world.Step(1.0 / 60);
      moved += Spine() != before;
    }
    return moved;
  }

  World world;
  SceneObject* obj = nullptr;
  Animator* anim = nullptr;
};

}  // namespace

TEST(LevelOfDetailRules, interval_by_distance_and_view) {
  struct Case {
    float distance;
    bool inView;
    int interval;
  };
  const Case cases[] = {
      {2, true, 1},  {13, true, 1}, {2, false, 2},  {13, false, 2}, {15, true, 2},
      {30, true, 3}, {60, true, 4}, {15, false, 4}, {60, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " m, in view " << c.inView);
    EXPECT_EQ(AnimSystem::PoseInterval(c.distance, c.inView), c.interval);
  }
}

TEST(LevelOfDetailRules, a_figure_is_in_view_when_any_of_it_is_within_the_cone) {
  AnimViewer v;  // at the origin, looking along +Z, 70 degrees each way
  struct Case {
    const char* what;
    Vec3 point;
    float radius;
    bool seen;
  };
  const float deg = math::Pi / 180;
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, 1, true},
      {"behind", {0, 0, -10}, 1, false},
      {"at the side, beyond the cone and its sphere", {10, 0, 0}, 1, false},
      {"just outside the cone, its sphere reaching in", {10 * std::sin(72 * deg), 0, 10 * std::cos(72 * deg)}, 1, true},
      {"just outside the cone, too small to reach in",
       {10 * std::sin(72 * deg), 0, 10 * std::cos(72 * deg)},
       0.1f,
       false},
      {"behind but around the viewer", {0, 0, -0.5f}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AnimSystem::InView(v, c.point, c.radius), c.seen);
  }
}

TEST_F(LevelOfDetailTest, a_far_figure_is_posed_every_few_frames_but_its_time_and_events_run_every_frame) {
  struct Case {
    const char* what;
    float distance;
    bool facing;
    bool lod;
    int moved;  ///< frames of 12 in which the pose changes
  };
  const Case cases[] = {
      {"near, seen", 3, true, true, 12},
      {"far, seen", 60, true, true, 3},
      {"mid distance, seen", 30, true, true, 4},
      {"near, behind the viewer", 8, false, true, 6},
      {"far, level of detail off", 60, true, false, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimSystem::LevelOfDetail = c.lod;
    ViewFrom(c.distance, c.facing);
    FramesThatMovedTheSpine(4);  // settle into the interval's rhythm
    EXPECT_EQ(FramesThatMovedTheSpine(12), c.moved);
  }
  // Time and events do not wait for the pose: a far figure passes the event's time in the same
  // frame as a near one.
  auto firstHit = [&](float distance) {
    ViewFrom(distance);
    anim->Play("sway", 0, 0);
    Inbox().clear();
    int hitAt = -1;
    for (int i = 1; i <= 40; ++i) {
      world.Step(1.0 / 60);
      EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, i / 60.0f, 1e-4f);
      if (hitAt < 0 && Count("Hit") > 0) hitAt = i;
    }
    EXPECT_EQ(Count("Hit"), 1);
    return hitAt;
  };
  AnimSystem::LevelOfDetail = true;
  const int near = firstHit(3);
  EXPECT_NEAR(near, 30, 1);
  EXPECT_EQ(firstHit(60), near);
}

TEST_F(LevelOfDetailTest, a_figure_coming_close_is_posed_at_once) {
  ViewFrom(60);
  // Right after a posed frame the far figure would wait three more.
  for (int i = 0; i < 8; ++i) {
    const Quat before = Spine();
    world.Step(1.0 / 60);
    if (Spine() != before) break;
  }
  ViewFrom(3);
  EXPECT_EQ(FramesThatMovedTheSpine(1), 1);
}

TEST_F(LevelOfDetailTest, the_main_camera_is_the_viewer_and_without_one_every_figure_is_posed) {
  EXPECT_EQ(System().Viewer(), nullptr) << "no camera in the scene";
  EXPECT_EQ(FramesThatMovedTheSpine(8), 8);
  SceneObject& cam = world.CreateObject("Camera");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetPosition({0, 1, -80});  // looking along +Z at the figure, far away
  // A camera that appears is found within the half second the system waits between searches.
  for (int i = 0; i < 31; ++i) world.Step(1.0 / 60);
  ASSERT_NE(System().Viewer(), nullptr);
  EXPECT_NEAR(System().Viewer()->position.z, -80, 1e-4f);
  FramesThatMovedTheSpine(4);
  EXPECT_EQ(FramesThatMovedTheSpine(12), 3);
  EXPECT_LE(System().PosedLastFrame(), 1u);
  // Walking the camera up to the figure brings it back to every frame.
  cam.GetTransform().SetPosition({0, 1, -3});
  world.Step(1.0 / 60);
  EXPECT_EQ(FramesThatMovedTheSpine(6), 6);
  // The camera gone, every figure is posed again.
  world.Destroy(&cam);
  world.Step(1.0 / 60);
  world.Step(1.0 / 60);
  EXPECT_EQ(System().Viewer(), nullptr);
}

TEST_F(LevelOfDetailTest, a_held_pose_leaves_the_bones_alone_until_something_else_turns_them) {
  anim->SetController(MakeController(R"({"layers": [{"states": [{"name": "hold", "clip": "lod_hold"}]}]})"));
  world.Step(1.0 / 60);
  Transform& arm = *anim->GetBone("RightUpperArm");
  Transform& hand = *anim->GetBone("RightHand");
  const Quat held = arm.LocalRotation();
  const unsigned long version = hand.Version();
  for (int i = 0; i < 5; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(hand.Version(), version) << "nothing below the held arm was marked as moved";
  EXPECT_EQ(arm.LocalRotation(), held);
  // Something turns the arm (IK, a script): the next step puts the pose back.
  arm.SetLocalRotation(math::Euler(10, 20, 30));
  world.Step(1.0 / 60);
  EXPECT_LT(math::Angle(arm.LocalRotation(), held), 0.1f);
  // A bone no clip moves but IK turned last frame goes back to its rest rotation as well.
  Transform& leg = *anim->GetBone("LeftLowerLeg");
  const Quat rest = leg.LocalRotation();
  leg.SetLocalRotation(math::Euler(40, 0, 0));
  world.Step(1.0 / 60);
  EXPECT_LT(math::Angle(leg.LocalRotation(), rest), 0.1f);
}

TEST_F(LevelOfDetailTest, spring_bones_beyond_their_distance_hold_their_rest_pose) {
  SpringBone::Enabled = true;
  Transform* head = anim->GetBone("Head");
  ASSERT_TRUE(head);
  SceneObject& hairRoot = world.CreateObject("HairRoot", &head->GetObject());
  SceneObject* parent = &hairRoot;
  for (const char* name : {"Hair1", "Hair2"}) {
    SceneObject& b = world.CreateObject(name, parent);
    b.GetTransform().SetLocalPosition(parent == &hairRoot ? Vec3{0, 0, 0} : Vec3{0, -0.1f, 0});
    parent = &b;
  }
  hairRoot.AddComponent<SpringBone>();
  Transform& strand = *hairRoot.GetTransform().GetChild(0);
  auto swingWhileWalking = [&] {
    float most = 0;
    for (int i = 0; i < 20; ++i) {
      obj->GetTransform().Translate({0.05f, 0, 0});
      world.Step(1.0 / 60);
      most = std::max(most, math::Angle(strand.LocalRotation(), math::Identity));
    }
    return most;
  };
  ViewFrom(40);
  EXPECT_LT(swingWhileWalking(), 0.01f) << "far away the hair keeps still";
  ViewFrom(4);
  EXPECT_GT(swingWhileWalking(), 3) << "near the camera it trails behind";
  ViewFrom(4, false);
  world.Step(1.0 / 60);
  EXPECT_LT(math::Angle(strand.LocalRotation(), math::Identity), 0.01f) << "out of view it is back at rest";
}
