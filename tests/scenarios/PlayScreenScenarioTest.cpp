// The play screen of the generated "world" driven through the automation interface: the clock a
// story game resumes at, and the game-over panel with its buttons and its timeout.
#include "ScenarioFixture.h"
#include "game/ads/RewardedVideo.h"
#include "game/core/GameMgr.h"
#include "game/core/WeatherSystem.h"

namespace {

using kwtest::Snap;

struct PlayScreenScenarioTest : kwtest::ScenarioFixture {
  PlayScreenScenarioTest() : ScenarioFixture("play-screen") {}
  void TearDown() override {
    RewardedVideo::Answer = RewardedVideoAnswer::Player;
    ScenarioFixture::TearDown();
  }
  /// Runs script lines; "dump NAME" writes into the test's data folder.
  bool Script(std::vector<std::string> lines, std::ostringstream& out) {
    for (std::string& line : lines) {
      if (line.rfind("dump ", 0) == 0) line = "dump " + (dir / line.substr(5)).string();
    }
    // The clock and click hooks the time system and the interface install in every world.
    eng::ScriptRunner runner(world, out);
    if (runner.Run(lines)) return true;
    ADD_FAILURE() << runner.Error();
    return false;
  }
  static bool Active(const Snap& s, const std::string& path) {
    const eng::Json* o = s.Object(path);
    return o && (*o)["activeInHierarchy"] == true;
  }
  static bool Logged(const Snap& s, const std::string& text) {
    for (const auto& l : s.doc["log"]) {
      if (l["text"] == text) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(PlayScreenScenarioTest, a_story_game_saved_at_half_past_ten_resumes_at_half_past_ten) {
  std::ostringstream out;
  ASSERT_TRUE(Script({"scene world", "set SaveData.GameMode 1", "frames 5", "clock 10:30", "frames 2",
                      "call VariableMgr Save", "scene world", "frames 45", "dump resumed.json"},
                     out));
  ASSERT_TRUE(SaveManager::IsGameFile(0)) << "the story game was saved";
  WeatherSystem* w = WeatherSystem::Find();
  ASSERT_NE(w, nullptr);
  w->Sync();
  EXPECT_EQ(w->CurrentHour, 10);
  EXPECT_EQ(w->CurrentMinute, 30);
  EXPECT_EQ(GameMgr::state, GameMgr::State::Lesson2) << "the period follows the resumed clock";
  Snap s = Load("resumed.json");
  const eng::Json* text = s.Object("Canvas_UI/ClockDisp/ClockText");
  ASSERT_NE(text, nullptr) << "the clock is on the play screen";
  EXPECT_EQ((*text)["components"]["Text"]["text"], "Time:10:30");
  EXPECT_EQ(s.doc["statics"]["WeatherClockDisplay"]["Hour"], 10);
}

TEST_F(PlayScreenScenarioTest, the_game_over_panel_continues_restarts_and_goes_home_and_its_end_reaches_the_title) {
  // The end of the game over and Home reach the title; Restart starts a new day of play. A moved
  // player shows whether the play scene restarted.
  const std::string die = "call Player OnDead";
  const std::string away = "set Player:Transform.position [4, 0, -60]";
  std::ostringstream out;
  ASSERT_TRUE(Script(
      {"scene world", "frames 5", away, die, "wait 1", "dump dead.json", "set RewardedVideo.Answer Fail",
       "click GameOverCanvas/Panel/Continue", "frames 2", "dump refused.json", "set RewardedVideo.Answer Success",
       "click GameOverCanvas/Panel/Continue", "frames 2", "dump continued.json",
       // out of the 16 s of invulnerability a revival gives, and dead again
       "set Player:TPSPlayer.m_MutekiCount 0", die, "wait 1", "set GameMgr.TaskCount 15.9", "wait 0.5",
       "dump timed_out.json", "scene world", "frames 5", away, die, "wait 1", "click GameOverCanvas/Panel/Restart",
       "frames 2", "dump restarted.json", away, die, "wait 1", "click GameOverCanvas/Panel/Home", "frames 2",
       "dump home.json"},
      out));
  Snap dead = Load("dead.json");
  EXPECT_EQ(dead.doc["statics"]["GameMgr"]["TaskIndex"], 4);
  EXPECT_TRUE(Active(dead, "GameOverCanvas"));
  for (const char* button : {"Continue", "Restart", "Home"}) {
    EXPECT_TRUE(Active(dead, std::string("GameOverCanvas/Panel/") + button)) << button;
  }

  Snap refused = Load("refused.json");
  EXPECT_EQ(refused.doc["statics"]["GameMgr"]["TaskIndex"], 4) << "a refused video revives nobody";
  EXPECT_TRUE(Active(refused, "GameOverCanvas"));

  Snap continued = Load("continued.json");
  EXPECT_EQ(continued.doc["statics"]["GameMgr"]["TaskIndex"], 0);
  EXPECT_EQ(continued.Player()["bDeadFlag"], false) << "revived";
  EXPECT_FALSE(Active(continued, "GameOverCanvas"));
  EXPECT_LT(kwtest::Flat(continued.Position("Player"), {4, 0, -60}), 0.5f) << "where it died";

  Snap restarted = Load("restarted.json");
  EXPECT_EQ(restarted.doc["scene"], "world");
  EXPECT_EQ(restarted.doc["statics"]["GameMgr"]["TaskIndex"], 0) << "playing again";
  EXPECT_EQ(restarted.Player()["bDeadFlag"], false);
  EXPECT_FALSE(Active(restarted, "GameOverCanvas"));
  EXPECT_LT(kwtest::Flat(restarted.Position("Player"), {0, 0, -70}), 0.5f) << "a new day from the gate";

  Snap timedOut = Load("timed_out.json");
  EXPECT_EQ(timedOut.doc["scene"], "title");
  EXPECT_EQ(timedOut.doc["statics"]["GameMgr"]["TaskIndex"], 100);
  Snap home = Load("home.json");
  EXPECT_EQ(home.doc["scene"], "title");
  for (const Snap* s : {&timedOut, &restarted, &home}) {
    for (const auto& l : s->doc["log"]) {
      EXPECT_EQ(l["text"].get<std::string>().find("cannot go to scene"), std::string::npos) << l["text"];
    }
  }
}
