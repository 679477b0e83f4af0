// The shipped scripts content/scripts/shock_demo.txt and reactions_demo.txt on the generated
// "world": a council student chases an armed player and stops when the weapon is dropped; a
// student who sees the gun freezes to the shock music, runs home after 4 s and reports the player
// (127) at its entrance; a greeted student greets back and returns after 4 s; the drinks machine
// sells only for the money in the purse.
#include "ScenarioFixture.h"

namespace {

using kwtest::Snap;

struct ReactionsScenarioTest : kwtest::ScenarioFixture {
  ReactionsScenarioTest() : ScenarioFixture("reactions") {}
};

bool Logged(const Snap& s, const std::string& text) {
  for (const auto& l : s.doc["log"]) {
    if (l["text"].get<std::string>().find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

TEST_F(ReactionsScenarioTest, a_council_student_fights_an_armed_player_and_a_shocked_student_reports_from_home) {
  std::ostringstream out;
  ASSERT_TRUE(RunScript("shock_demo.txt", out));
  const std::string said = out.str();
  for (const char* line :
       {"Girl 0:GirlAI.state = \"Fight\"", "Girl 0:AIEngine.m_Node = \"Chase\"", "Boy 3:GirlAI.state = \"Shock\"",
        "Boy 3:GirlAI.state = \"GoHome\"", "GirlAIReactions.ShockReportCount = 1"}) {
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  }
  Snap over = Load("shock_2_fight_over.json");
  const auto& girl = (*over.Object("Girl 0"))["components"];
  EXPECT_NE(girl["GirlAI"]["state"], "Fight");
  EXPECT_NE(girl["AIEngine"]["m_Node"], "Chase") << "the fight ends standing, not chasing";
  EXPECT_EQ(girl["GirlAI"]["ShockFlag"], false);

  Snap shocked = Load("shock_3_shocked.json");
  EXPECT_TRUE(Logged(shocked, "Play=ToTS_Dance with Death_Full")) << "the shock music";
  Snap reported = Load("shock_4_reported.json");
  EXPECT_TRUE(Logged(reported, "PoliceMgr.OnPolice: 127")) << "reported from the entrance";
  EXPECT_EQ(reported.doc["statics"]["PoliceMgr"]["bFlag"][127], true);
  EXPECT_EQ(reported.Object("Boy 3"), nullptr) << "and gone home";
}

TEST_F(ReactionsScenarioTest,
       a_greeted_student_greets_back_and_returns_after_four_seconds_and_the_machine_sells_drinks) {
  std::ostringstream out;
  ASSERT_TRUE(RunScript("reactions_demo.txt", out));
  const std::string said = out.str();
  const auto hello = said.find("Girl 0:GirlAI.state = \"Hello\"");
  ASSERT_NE(hello, std::string::npos) << said;
  const auto after = said.find("Girl 0:GirlAI.state = ", hello + 1);
  ASSERT_NE(after, std::string::npos);
  EXPECT_EQ(said.find("\"Hello\"", after), std::string::npos) << "no longer greeting after 4 s";
  Snap end = Load("reactions_6_end.json");
  EXPECT_EQ(end.Named("Heart").size(), 1u) << "the heart over her head";

  // The drinks machine beside the gate takes only money the purse holds.
  EXPECT_NE(said.find("Player:TPSPlayer.VendingMachineF = true"), std::string::npos) << said;
  Snap poor = Load("reactions_7_no_money.json");
  EXPECT_EQ(poor.doc["statics"]["SaveManager"]["m_data"]["Money"], 50) << "a refused drink takes nothing";
  EXPECT_EQ(poor.Object("Drink"), nullptr);
  Snap paid = Load("reactions_8_juice.json");
  EXPECT_EQ(paid.doc["statics"]["SaveManager"]["m_data"]["Money"], 900);
  EXPECT_NE(paid.Object("Drink"), nullptr) << "a drink came out";
}
