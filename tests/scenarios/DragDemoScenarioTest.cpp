// The shipped script content/scripts/drag_demo.txt run through the automation interface on the
// generated "world": the player walks to a crate on the field, grabs it, carries it north and east
// with a turn, and lets it go; the snapshots show it held, carried along and dropped.
#include "ScenarioFixture.h"

namespace {

using kwtest::Flat;
using kwtest::Snap;

struct DragDemoScenarioTest : kwtest::ScenarioFixture {
  DragDemoScenarioTest() : ScenarioFixture("drag-demo") {}
};

}  // namespace

// Follows the crate through three snapshots written by the script: held, carried and dropped. Each
// stage is measured against an earlier one.
TEST_F(DragDemoScenarioTest, the_player_grabs_the_crate_carries_it_about_and_lets_it_go) {
  std::ostringstream out;
  ASSERT_TRUE(RunScript("drag_demo.txt", out));
  EXPECT_NE(out.str().find("Player/PickPoint:PickPoint.HitFlag = true"), std::string::npos) << out.str();

  const std::string crate = "Props/Pushables/Crate 2";
  // Where the crate rests before the grab. The carried distance is measured from here, and its
  // height of 0.25 is the one the crate must return to when dropped.
  const eng::Vec3 lying{6, 0.25f, -62};
  Snap grabbed = Load("drag_demo_1_grabbed.json");
  // Object returns null for a path that is not in the snapshot, so this must hold before the next
  // line dereferences it.
  ASSERT_NE(grabbed.Object("Player/PickPoint"), nullptr);
  const eng::Json& probe = (*grabbed.Object("Player/PickPoint"))["components"]["PickPoint"];
  EXPECT_EQ(probe["heldObj"], crate);
  EXPECT_EQ(probe["joint"], crate);
  EXPECT_EQ(grabbed.Player()["PickFlag"], true);
  // Resting height is 0.25, so the grab has lifted the crate by about 0.75.
  EXPECT_NEAR(grabbed.Position(crate).y, 1.0f, 0.05f) << "held up at the hands";
  EXPECT_LT(Flat(grabbed.Position(crate), grabbed.Position("Player")), 0.8f);

  Snap dragged = Load("drag_demo_2_dragged.json");
  const eng::Json& still = (*dragged.Object("Player/PickPoint"))["components"]["PickPoint"];
  EXPECT_EQ(still["heldObj"], crate) << "still held after the walk and the turn";
  // The joint is a component of the crate and names the player's GrabBox as the other body, so the
  // crate is the object to look at both here and after the release.
  const eng::Json& joint = (*dragged.Object(crate))["components"]["FixedJoint"];
  EXPECT_EQ(joint["connectedBody"], "Player/PushPoint/GrabBox");
  EXPECT_EQ(joint["breakForce"], 45.0);
  const eng::Vec3 player = dragged.Position("Player");
  EXPECT_GT(Flat(player, grabbed.Position("Player")), 10) << "the player walked north and east";
  EXPECT_GT(Flat(dragged.Position(crate), lying), 10) << "the crate went along";
  EXPECT_LT(Flat(dragged.Position(crate), player), 0.8f) << "in front of the player";
  // East is the positive x direction, so a crate held in front of an east-facing player has the
  // larger x.
  EXPECT_GT(dragged.Position(crate).x, player.x) << "the player faces east after the turn, the crate before it";

  Snap released = Load("drag_demo_3_released.json");
  // After the release the probe still lists heldObj, but as null, whereas the joint component must
  // be missing from the crate altogether.
  EXPECT_TRUE((*released.Object("Player/PickPoint"))["components"]["PickPoint"]["heldObj"].is_null());
  EXPECT_FALSE((*released.Object(crate))["components"].contains("FixedJoint")) << "the grab joint is gone";
  EXPECT_NEAR(released.Position(crate).y, 0.25f, 0.05f) << "dropped to the ground";
  // Measured from the second snapshot, taken while the crate was still held, so the limit of 1.0
  // allows for movement between the two.
  EXPECT_LT(Flat(released.Position(crate), dragged.Position(crate)), 1.0f) << "where it was let go";
}
