// The shipped script content/scripts/drag_demo.txt run through the automation interface on the
// generated "world": the player walks to a crate on the field, grabs it, carries it north and east
// with a turn, and lets it go; the snapshots show it held, carried along and dropped.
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

// Runs a script of player actions once from start to end, then judges it by the three JSON
// snapshots it wrote on the way. The fixture points the user data at a temporary folder, and the
// test redirects the script's dump lines there, so Load can read the files back into a Snap. Snap
// finds objects by their full scene path and gives their positions and components. Later snapshots
// are compared with earlier ones, such as the crate's place on release with its place while
// carried.
struct Snap {
  eng::Json doc;
  // Matches the whole path and returns null when nothing has it. The pointer leads into doc, so it
  // is valid only while this Snap lives and its doc is left alone.
  const eng::Json* Object(const std::string& path) const {
    for (const auto& o : doc["objects"]) {
      if (o["path"] == path) return &o;
    }
    return nullptr;
  }
  eng::Vec3 Position(const std::string& path) const {
    const eng::Json* o = Object(path);
    // A missing object is placed a billion metres out, so a check that it lies near a real point
    // fails instead of dereferencing null.
    if (!o) return {1e9f, 1e9f, 1e9f};
    const auto& p = (*o)["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }
  // Needs a snapshot that holds Player with its TPSPlayer component; neither is checked here.
  const eng::Json& Player() const { return (*Object("Player"))["components"]["TPSPlayer"]; }
  /// Objects whose path ends in `name`, anywhere in the scene.
  std::vector<const eng::Json*> Named(const std::string& name) const {
    std::vector<const eng::Json*> out;
    for (const auto& o : doc["objects"]) {
      const std::string p = o["path"];
      if (p == name ||
          (p.size() > name.size() && p.compare(p.size() - name.size() - 1, std::string::npos, "/" + name) == 0))
        out.push_back(&o);
    }
    return out;
  }
};

class DragDemoScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetEcho(false);
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("kw-drag-demo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Read before the override, as TearDown needs the earlier folder to put it back for tests that
    // follow in this process.
    previousData = eng::UserFolders::DataDir();
    eng::UserFolders::OverrideDataDir(dir);
    eng::Prefs::ResetForTests();
    eng::Prefs::Open(dir / "prefs.json");
    SaveData::ResetToDefaults();
    SaveManager::ResetForTests();
    eng::SceneFiles::Install(world);
  }
  void TearDown() override {
    SaveManager::ResetForTests();
    SaveData::ResetToDefaults();
    eng::Prefs::ResetForTests();
    eng::UserFolders::OverrideDataDir(previousData);
    // With an error code, remove_all reports a failed deletion there instead of throwing, so
    // leftovers do not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Snap Load(const std::string& name) {
    std::ifstream in(dir / name);
    // ASSERT cannot be used in a function that returns a value, so a missing file is recorded as a
    // failure and an empty Snap goes back.
    EXPECT_TRUE(in) << name << " was not written";
    Snap s;
    if (in) s.doc = eng::Json::parse(in);
    return s;
  }
  eng::World world;
  std::filesystem::path dir, previousData;
};

float Flat(const eng::Vec3& a, const eng::Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

TEST_F(DragDemoScenarioTest, the_player_grabs_the_crate_carries_it_about_and_lets_it_go) {
  std::ifstream in(eng::Content::Path("scripts/drag_demo.txt"));
  ASSERT_TRUE(in) << "content/scripts/drag_demo.txt is missing";
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Calling rfind with position 0 tests for a prefix. A line "dump drag_demo_1_grabbed.json"
    // keeps its five-character "dump " and gets the temporary folder put before the file name;
    // other lines pass unchanged.
    lines.push_back(line.rfind("dump ", 0) == 0 ? "dump " + (dir / line.substr(5)).string() : line);
  }
  std::ostringstream out;
  eng::ScriptRunner runner(world, {}, out);
  ASSERT_TRUE(runner.Run(lines)) << runner.Error();
  EXPECT_NE(out.str().find("Player/PickPoint:PickPoint.HitFlag = true"), std::string::npos) << out.str();

  const std::string crate = "Props/Pushables/Crate 2";
  // Where the crate rests before the grab. It is the base for the distance carried, and its height
  // of 0.25 is expected again after the drop.
  const eng::Vec3 lying{6, 0.25f, -62};
  Snap grabbed = Load("drag_demo_1_grabbed.json");
  ASSERT_NE(grabbed.Object("Player/PickPoint"), nullptr);
  const eng::Json& probe = (*grabbed.Object("Player/PickPoint"))["components"]["PickPoint"];
  EXPECT_EQ(probe["heldObj"], crate);
  EXPECT_EQ(probe["joint"], crate);
  EXPECT_EQ(grabbed.Player()["PickFlag"], true);
  EXPECT_NEAR(grabbed.Position(crate).y, 1.0f, 0.05f) << "held up at the hands";
  EXPECT_LT(Flat(grabbed.Position(crate), grabbed.Position("Player")), 0.8f);

  Snap dragged = Load("drag_demo_2_dragged.json");
  const eng::Json& still = (*dragged.Object("Player/PickPoint"))["components"]["PickPoint"];
  EXPECT_EQ(still["heldObj"], crate) << "still held after the walk and the turn";
  const eng::Json& joint = (*dragged.Object(crate))["components"]["FixedJoint"];
  EXPECT_EQ(joint["connectedBody"], "Player/PushPoint/GrabBox");
  EXPECT_EQ(joint["breakForce"], 45.0);
  const eng::Vec3 player = dragged.Position("Player");
  // Measured from the grab, not from the start of the script, so the walk to the crate does not
  // count towards the 10 m.
  EXPECT_GT(Flat(player, grabbed.Position("Player")), 10) << "the player walked north and east";
  EXPECT_GT(Flat(dragged.Position(crate), lying), 10) << "the crate went along";
  EXPECT_LT(Flat(dragged.Position(crate), player), 0.8f) << "in front of the player";
  // East is +x, so a crate held in front of a player facing east has the larger x.
  EXPECT_GT(dragged.Position(crate).x, player.x) << "the player faces east after the turn, the crate before it";

  Snap released = Load("drag_demo_3_released.json");
  // The field stays in the snapshot with a null value once the hands are empty, while the joint's
  // component disappears from the crate altogether.
  EXPECT_TRUE((*released.Object("Player/PickPoint"))["components"]["PickPoint"]["heldObj"].is_null());
  EXPECT_FALSE((*released.Object(crate))["components"].contains("FixedJoint")) << "the grab joint is gone";
  EXPECT_NEAR(released.Position(crate).y, 0.25f, 0.05f) << "dropped to the ground";
  EXPECT_LT(Flat(released.Position(crate), dragged.Position(crate)), 1.0f) << "where it was let go";
}
