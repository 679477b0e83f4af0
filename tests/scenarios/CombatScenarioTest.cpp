// The shipped script content/scripts/combat_shots.txt on the generated "world", without its
// pictures: the bat comes into the hands, one swing kills a student in the yard (one body, the
// player bloodied), and Y at the incinerator behind the school lights it; its burn then runs out.
#include "ScenarioFixture.h"
#include "engine/core/Automation.h"
#include "game/player/DollObj.h"

namespace {

struct CombatScenarioTest : kwtest::ScenarioFixture {
  CombatScenarioTest() : ScenarioFixture("combat") {}
};

}  // namespace

TEST_F(CombatScenarioTest, a_swing_kills_a_student_and_the_incinerator_burns_for_17_s) {
  std::ifstream in(eng::Content::Path("scripts/combat_shots.txt"));
  ASSERT_TRUE(in);
  std::vector<std::string> lines = {"scene world"};
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("screenshot ", 0) == 0 || line == "quit") continue;
    lines.push_back(line);
  }
  // The burn runs on: the volume from 13 s, the sign back at 17 s.
  for (const char* more : {"wait 8.5", "get Disposal/Incinerator:Incinerator.TaskIndex", "wait 4",
                           "get Disposal/Incinerator:Incinerator.TaskIndex", "get Player:TPSPlayer.WeponNo",
                           "get Player:TPSPlayer.bGrabWeaponFlag"}) {
    lines.push_back(more);
  }
  std::ostringstream out;
  eng::ScriptRunner runner(world, out);
  ASSERT_TRUE(runner.Run(lines)) << runner.Error();
  const std::string said = out.str();
  EXPECT_NE(said.find("HumanAI.DeadCount = 1\n"), std::string::npos) << said;
  EXPECT_NE(said.find("Disposal/Incinerator:Incinerator.TaskIndex = 2\n"), std::string::npos) << said;
  EXPECT_NE(said.find("Disposal/Incinerator:Incinerator.TaskIndex = 3\n"), std::string::npos) << said;
  EXPECT_NE(said.find("Disposal/Incinerator:Incinerator.TaskIndex = 0\n"), std::string::npos) << said;
  EXPECT_NE(said.find("Player:TPSPlayer.WeponNo = 3\n"), std::string::npos) << said;
  EXPECT_NE(said.find("Player:TPSPlayer.bGrabWeaponFlag = true\n"), std::string::npos) << said;
  EXPECT_EQ(world.FindComponents<DollObj>().size(), 1u);
}
