// The shipped script content/scripts/player_day.txt run through the automation interface on the
// generated "world": the player walks from the gate into Class6, sits, stands up, takes the bag
// and drops it, and each snapshot shows that step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/Prefs.h"
#include "engine/data/SceneFiles.h"
#include "engine/platform/UserFolders.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace {

// Plays a script of player actions to its end and then checks its printed output and six
// snapshots, one for each stage. The fixture keeps preferences, save data and dumps in a temporary
// folder and restores the earlier data folder afterwards. The test rewrites the dump lines to
// write there, and Load parses each file into a Snap, which looks objects up by scene path. The
// bag is followed by its path, which changes as it is taken and dropped.
struct Snap {
  eng::Json doc;
  // Compares the full path, so "Bag" does not find "Props/Items/Bag". Returns null when there is
  // no match; otherwise the pointer is good only as long as doc is unchanged.
  const eng::Json* Object(const std::string& path) const {
    for (const auto& o : doc["objects"]) {
      if (o["path"] == path) return &o;
    }
    return nullptr;
  }
  eng::Vec3 Position(const std::string& path) const {
    const eng::Json* o = Object(path);
    // The far-off position makes a nearness check against a real point fail when the object is
    // absent.
    if (!o) return {1e9f, 1e9f, 1e9f};
    const auto& p = (*o)["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }
  const eng::Json& Player() const { return (*Object("Player"))["components"]["TPSPlayer"]; }
  /// Objects whose path ends in `name`, anywhere in the scene.
  std::vector<const eng::Json*> Named(const std::string& name) const {
    std::vector<const eng::Json*> out;
    for (const auto& o : doc["objects"]) {
      const std::string p = o["path"];
      // Accepts an object at the root or one whose last path part is the name. For "Bag (held)"
      // the comparison starts at the slash before it, so a path ending in "Old Bag (held)" does
      // not match.
      if (p == name ||
          (p.size() > name.size() && p.compare(p.size() - name.size() - 1, std::string::npos, "/" + name) == 0))
        out.push_back(&o);
    }
    return out;
  }
};

class PlayerDayScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetEcho(false);
    dir = std::filesystem::temp_directory_path() / ("kw-player-day-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Must come before the override, or TearDown would restore the temporary folder it is about to
    // delete.
    previousData = eng::UserFolders::DataDir();
    eng::UserFolders::OverrideDataDir(dir);
    eng::Prefs::ResetForTests();
    eng::Prefs::Open(dir / "prefs.json");
    SaveData::ResetToDefaults();
    SaveManager::ResetForTests();
    eng::SceneFiles::Install(world);
  }
  void TearDown() override {
    // Preferences and save data are reached through static calls and outlive the fixture, so they
    // are reset here as well as in SetUp.
    SaveManager::ResetForTests();
    SaveData::ResetToDefaults();
    eng::Prefs::ResetForTests();
    eng::UserFolders::OverrideDataDir(previousData);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Snap Load(const std::string& name) {
    std::ifstream in(dir / name);
    EXPECT_TRUE(in) << name << " was not written";
    Snap s;
    // Skipped when the file did not open; the expectation above has already recorded the failure,
    // and the caller gets an empty doc.
    if (in) s.doc = eng::Json::parse(in);
    return s;
  }
  eng::World world;
  std::filesystem::path dir, previousData;
};

float Flat(const eng::Vec3& a, const eng::Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

TEST_F(PlayerDayScenarioTest, the_player_walks_to_class_sits_stands_and_takes_and_drops_the_bag) {
  std::ifstream in(eng::Content::Path("scripts/player_day.txt"));
  ASSERT_TRUE(in) << "content/scripts/player_day.txt is missing";
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Only lines starting with "dump " change: the part from the sixth character on is taken as a
    // file name inside the temporary folder, where Load looks for it.
    lines.push_back(line.rfind("dump ", 0) == 0 ? "dump " + (dir / line.substr(5)).string() : line);
  }
  std::ostringstream out;
  eng::ScriptRunner runner(world, {}, out);
  // The whole script runs before any snapshot is opened, so a step that fails ends the test here
  // with the runner's own error.
  ASSERT_TRUE(runner.Run(lines)) << runner.Error();
  const std::string said = out.str();
  // Each text only has to occur somewhere in the output; their order is not checked.
  for (const char* line : {"Player:TPSPlayer.bSitF = true", "Player:TPSPlayer.animstate = \"Base Layer.sit\"",
                           "Player/PickPoint:PickPoint.ItemObj = \"Props/Items/Bag\"", "Player:TPSPlayer.WeponNo = 14",
                           "Player:TPSPlayer.WeponNo = 0"}) {
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  }

  const eng::Vec3 seat{-65.5f, 0, 2};
  Snap gate = Load("player_day_1_gate.json");
  EXPECT_LT(Flat(gate.Position("Player"), {0, 0, -70}), 0.1f) << "starts inside the gate";

  Snap corridor = Load("player_day_2_corridor.json");
  const eng::Vec3 c = corridor.Position("Player");
  // A 4 m square around (-66, 12), about 10 m in z from the seat, so a player already at the desk
  // would fail.
  EXPECT_TRUE(c.x < -64 && c.x > -68 && c.z > 10 && c.z < 14) << "in the corridor: " << c.x << ", " << c.z;
  EXPECT_NEAR(c.y, 0, 0.05f) << "on the ground floor";

  Snap seated = Load("player_day_3_seated.json");
  // The tolerance is 1 cm because sitting should put the player on the seat's exact spot, not just
  // beside it.
  EXPECT_LT(Flat(seated.Position("Player"), seat), 0.01f) << "on the seat";
  EXPECT_EQ(seated.Player()["bSitF"], true);
  EXPECT_EQ(seated.Player()["animstate"], "Base Layer.sit");

  Snap standing = Load("player_day_4_standing.json");
  EXPECT_NE(standing.Player()["animstate"], "Base Layer.sit");
  EXPECT_GT(Flat(standing.Position("Player"), seat), 0.5f) << "walked off the seat";
  ASSERT_NE(standing.Object("Props/Items/Bag"), nullptr) << "the bag lies by the desk";

  Snap holding = Load("player_day_5_holding.json");
  EXPECT_EQ(holding.Player()["WeponNo"], 14);
  // While carried, the bag has no object at its old path; it appears as "Bag (held)" instead.
  EXPECT_EQ(holding.Object("Props/Items/Bag"), nullptr) << "taken from the floor";
  bool inHands = false;
  for (const eng::Json* o : holding.Named("Bag (held)")) {
    // The slash in the prefix demands an object below Player, not one whose name merely begins
    // that way.
    inHands = inHands || (*o)["path"].get<std::string>().rfind("Player/", 0) == 0;
  }
  EXPECT_TRUE(inHands) << "the bag hangs on the player";

  Snap dropped = Load("player_day_6_dropped.json");
  EXPECT_EQ(dropped.Player()["WeponNo"], 0);
  EXPECT_TRUE(dropped.Named("Bag (held)").empty());
  // Dropping puts the bag at the scene root, so its path is now plain "Bag" and no longer the one
  // under Props/Items.
  const eng::Json* bag = dropped.Object("Bag");
  ASSERT_NE(bag, nullptr) << "the loose bag lies in the world again";
  EXPECT_EQ((*bag)["tag"], "PickUp");
  // The same number the player's WeponNo showed while holding it, which ties the dropped object to
  // the one taken.
  EXPECT_EQ((*bag)["components"]["ItemWepon"]["No"], 14);
  EXPECT_LT(Flat(dropped.Position("Bag"), dropped.Position("Player")), 2.0f) << "behind the player";
}
