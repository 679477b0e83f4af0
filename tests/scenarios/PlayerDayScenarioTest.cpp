// The shipped script content/scripts/player_day.txt run through the automation interface on the
// generated "world": the player walks from the gate into Class6, sits, stands up, takes the bag
// and drops it, and each snapshot shows that step.
#include "ScenarioFixture.h"

namespace {

using kwtest::Flat;
using kwtest::Snap;

// Plays the shipped day script on the world and checks it twice: by the values it printed and by
// six snapshots, one for each stage from the gate to the dropped bag. The script has to finish
// first, because the snapshots are files it writes on the way. The stages build on one another, so
// the seat and the bag seen in one snapshot are the reference for the next.
struct PlayerDayScenarioTest : kwtest::ScenarioFixture {
  PlayerDayScenarioTest() : ScenarioFixture("player-day") {}
};

}  // namespace

TEST_F(PlayerDayScenarioTest, the_player_walks_to_class_sits_stands_and_takes_and_drops_the_bag) {
  std::ostringstream out;
  ASSERT_TRUE(RunScript("player_day.txt", out));
  const std::string said = out.str();
  for (const char* line : {"Player:TPSPlayer.bSitF = true", "Player:TPSPlayer.animstate = \"Base Layer.sit\"",
                           "Player/PickPoint:PickPoint.ItemObj = \"Props/Items/Bag\"", "Player:TPSPlayer.WeponNo = 14",
                           "Player:TPSPlayer.WeponNo = 0"}) {
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  }

  // Used twice: the seated player must be within 0.01 of this point, and the standing one more
  // than 0.5 away from it.
  const eng::Vec3 seat{-65.5f, 0, 2};
  Snap gate = Load("player_day_1_gate.json");
  EXPECT_LT(Flat(gate.Position("Player"), {0, 0, -70}), 0.1f) << "starts inside the gate";

  Snap corridor = Load("player_day_2_corridor.json");
  const eng::Vec3 c = corridor.Position("Player");
  EXPECT_TRUE(c.x < -64 && c.x > -68 && c.z > 10 && c.z < 14) << "in the corridor: " << c.x << ", " << c.z;
  EXPECT_NEAR(c.y, 0, 0.05f) << "on the ground floor";

  Snap seated = Load("player_day_3_seated.json");
  EXPECT_LT(Flat(seated.Position("Player"), seat), 0.01f) << "on the seat";
  EXPECT_EQ(seated.Player()["bSitF"], true);
  EXPECT_EQ(seated.Player()["animstate"], "Base Layer.sit");

  Snap standing = Load("player_day_4_standing.json");
  // Any state but sitting will do here.
  EXPECT_NE(standing.Player()["animstate"], "Base Layer.sit");
  EXPECT_GT(Flat(standing.Position("Player"), seat), 0.5f) << "walked off the seat";
  // Seeing the bag here gives its absence in the next snapshot a meaning: it was taken, not
  // missing from the start.
  ASSERT_NE(standing.Object("Props/Items/Bag"), nullptr) << "the bag lies by the desk";

  Snap holding = Load("player_day_5_holding.json");
  EXPECT_EQ(holding.Player()["WeponNo"], 14);
  EXPECT_EQ(holding.Object("Props/Items/Bag"), nullptr) << "taken from the floor";
  bool inHands = false;
  // The held bag is an object with a name of its own. It counts only if its path begins with
  // "Player/", which puts it below the player in the hierarchy.
  for (const eng::Json* o : holding.Named("Bag (held)")) {
    inHands = inHands || (*o)["path"].get<std::string>().rfind("Player/", 0) == 0;
  }
  EXPECT_TRUE(inHands) << "the bag hangs on the player";

  Snap dropped = Load("player_day_6_dropped.json");
  EXPECT_EQ(dropped.Player()["WeponNo"], 0);
  EXPECT_TRUE(dropped.Named("Bag (held)").empty());
  // The dropped bag stands at the top level as "Bag", no longer under "Props/Items". Its No of 14
  // is the WeponNo the player had while holding it.
  const eng::Json* bag = dropped.Object("Bag");
  ASSERT_NE(bag, nullptr) << "the loose bag lies in the world again";
  EXPECT_EQ((*bag)["tag"], "PickUp");
  EXPECT_EQ((*bag)["components"]["ItemWepon"]["No"], 14);
  EXPECT_LT(Flat(dropped.Position("Bag"), dropped.Position("Player")), 2.0f) << "behind the player";
}
