// Spring bone chains: swinging with motion, settling, the global switch and warps.
#include "AnimTestUtil.h"
#include "engine/anim/SpringBone.h"

using namespace eng;

namespace {

// Hangs a strand of three bones from a head object and watches how far the first bone turns from
// rest as the head moves. Tests move the head, then call Frames to step the world at 60 frames a
// second, then read Swing. The distance moved between two steps therefore sets the speed the chain
// sees.
struct SpringBoneTest : ::testing::Test {
  void SetUp() override {
    Log::SetEcho(false);
    // The switch is shared by all chains and outlives a test, so it is set here whatever an
    // earlier test left behind.
    SpringBone::Enabled = true;
    head = &world.CreateObject("Head");
    SceneObject& root = world.CreateObject("HairRoot", head);
    root.GetTransform().SetLocalPosition({0, 0, -0.05f});
    SceneObject* parent = &root;
    for (const char* name : {"Hair1", "Hair2", "Hair3"}) {
      SceneObject& b = world.CreateObject(name, parent);
      b.GetTransform().SetLocalPosition(parent == &root ? Vec3{0, 0, 0} : Vec3{0, -0.1f, 0});
      parent = &b;
    }
    first = &root.GetTransform().GetChild(0)->GetObject();
    spring = &root.AddComponent<SpringBone>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
  }
  /// Degrees the first strand bone is away from its rest rotation.
  float Swing() const { return math::Angle(first->GetTransform().LocalRotation(), math::Identity); }

  World world;
  SceneObject* head = nullptr;
  SceneObject* first = nullptr;
  SpringBone* spring = nullptr;
};

}  // namespace

TEST_F(SpringBoneTest, a_chain_swings_when_its_anchor_moves_and_settles_back) {
  Frames(5);
  EXPECT_EQ(spring->JointCount(), 3u);
  EXPECT_LT(Swing(), 0.01f) << "at rest nothing moves";
  // Walk the head sideways at 3 m/s for a third of a second, then stop.
  for (int i = 0; i < 20; ++i) {
    head->GetTransform().Translate({0.05f, 0, 0});
    Frames(1);
  }
  const float moving = Swing();
  EXPECT_GT(moving, 3) << "the hair trails behind the motion";
  // Trailing means the tip is on the side the head came from.
  Transform* tip = world.Find("Hair3") ? &world.Find("Hair3")->GetTransform() : nullptr;
  ASSERT_TRUE(tip);
  // The head moved towards +X, so a trailing tip has the smaller x.
  EXPECT_LT(tip->Position().x, head->GetTransform().Position().x);
  Frames(300);
  EXPECT_LT(Swing(), 0.5f) << "five seconds later it has settled";
  const Quat settled = first->GetTransform().LocalRotation();
  Frames(1);
  EXPECT_LT(math::Angle(settled, first->GetTransform().LocalRotation()), 0.01f);
}

TEST_F(SpringBoneTest, gravity_makes_a_level_strand_droop_and_stay) {
  spring->gravity = {0, -3, 0};
  // A strand hanging straight down is already in line with gravity and would not turn; level, it
  // is pulled sideways to its length.
  head->GetTransform().SetEulerAngles({90, 0, 0});  // strands now point forward, level
  // Run again after the head is turned, so that the chain starts from the new pose.
  spring->Setup();
  // Four seconds to droop, then one more in which the angle may change by no more than 0.2
  // degrees.
  Frames(240);
  const float droop = Swing();
  EXPECT_GT(droop, 5);
  Frames(60);
  EXPECT_NEAR(Swing(), droop, 0.2f) << "it comes to rest under its own weight";
}

TEST_F(SpringBoneTest, the_global_switch_holds_every_chain_at_rest) {
  Frames(2);
  for (int i = 0; i < 10; ++i) {
    head->GetTransform().Translate({0.1f, 0, 0});
    Frames(1);
  }
  // Without a real swing here, the checks for rest below would pass without proving anything.
  ASSERT_GT(Swing(), 3);
  SpringBone::Enabled = false;
  Frames(1);
  EXPECT_LT(Swing(), 1e-3f);
  // Moved while switched off: had the chain kept its old positions, this half metre would come
  // back as a jolt in the first frame after switching on.
  head->GetTransform().Translate({0.5f, 0, 0});
  Frames(3);
  EXPECT_LT(Swing(), 1e-3f) << "switched off, motion does not swing it";
  SpringBone::Enabled = true;
  Frames(1);
  EXPECT_LT(Swing(), 0.5f) << "switching back on starts calm, not with a stored jolt";
  SpringBone::Enabled = true;
}

TEST_F(SpringBoneTest, a_warp_does_not_whip_the_chain) {
  Frames(2);
  // Ten metres in one frame, against 5 cm in the walking test, has to count as a change of place
  // and not as motion.
  head->GetTransform().Translate({10, 0, 0});
  Frames(1);
  EXPECT_LT(Swing(), 0.01f);
  // This turns off the one chain while the global switch stays on.
  spring->SetEnabled(false);
  head->GetTransform().Translate({0.3f, 0, 0});
  Frames(2);
  EXPECT_LT(Swing(), 1e-3f) << "a disabled chain is left at rest";
}
