// The shipped script content/scripts/police_demo.txt on the generated "world", without its
// pictures: a teacher's phone call sends an officer from the station under the teacher's number
// with the alarm playing, and the officer chases and shoots the player once a weapon shows.
#include <fstream>

#include "ScenarioFixture.h"

namespace {

struct PoliceScenarioTest : kwtest::ScenarioFixture {
  PoliceScenarioTest() : ScenarioFixture("police") {}
};

TEST_F(PoliceScenarioTest, a_teachers_call_brings_an_officer_who_shoots_the_armed_player) {
  std::ifstream in(eng::Content::Path("scripts/police_demo.txt"));
  ASSERT_TRUE(in);
  std::vector<std::string> lines;
  int pictures = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("screenshot ", 0) == 0) {
      ++pictures;  // no renderer here
      continue;
    }
    lines.push_back(line);
  }
  EXPECT_EQ(pictures, 3);
  std::ostringstream out;
  eng::ScriptRunner runner(world, out);
  ASSERT_TRUE(runner.Run(lines)) << runner.Error();
  const std::string said = out.str();
  for (const char* line : {"Sensei 100:SenseiAI.state = \"Phone\"", "PoliceMgr.PoliceCount = 1",
                           "BgmManager.Track = \"MM_NOSFX_full\"", "Keisatsu:KeisatsuAI.state = \"GotoSchool\"",
                           "Keisatsu:KeisatsuAI.LockPlayerFlag = true", "Player:TPSPlayer.bDeadFlag = true"}) {
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  }
}

}  // namespace
