// The shipped script content/scripts/talk_demo.txt on the generated "world": a student walked into
// is labelled with her name, number and council mark, Y opens her menu and A greets her; as a
// stand-in store clerk she sells the 500 yen present for 10000 yen and refuses it for 400.
#include "ScenarioFixture.h"

namespace {

using kwtest::Snap;

struct TalkScenarioTest : kwtest::ScenarioFixture {
  TalkScenarioTest() : ScenarioFixture("talk") {}
};

int Money(const Snap& s) { return s.doc["statics"]["SaveManager"]["m_data"]["Money"].get<int>(); }

bool Logged(const Snap& s, const std::string& text) {
  for (const auto& l : s.doc["log"]) {
    if (l["text"] == text) return true;
  }
  return false;
}

}  // namespace

TEST_F(TalkScenarioTest, a_student_is_labelled_greeted_and_as_a_clerk_sells_a_present_only_for_the_money) {
  std::ostringstream out;
  ASSERT_TRUE(RunScript("talk_demo.txt", out));
  const std::string said = out.str();
  for (const char* line : {"Player:PlayerTalk.TalkGirlObj = \"Girl 0\"", "Player:TPSPlayer.bTalkF = true",
                           "Canvas_UI/TalkPanel:TalkUI.CanvasObj = \"Canvas_UI/TalkPanel/TalkMenuStudent\"",
                           "Player:TPSPlayer.animstate = \"Base Layer.Ohayou\"", "Girl 0:GirlAI.state = \"Hello\"",
                           "Player:PlayerTalk.TalkCollisionF = false",
                           "Canvas_UI/TalkPanel:TalkUI.CanvasObj = \"Canvas_UI/TalkPanel/TalkMenuStoreClerk\"",
                           "Player:TPSPlayer.WeponNo = 17"}) {
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  }

  Snap label = Load("talk_1_label.json");
  const auto arrows = label.Named("TalkArrow");
  ASSERT_EQ(arrows.size(), 1u);
  // Nothing was pressed on a pad: the label names the keyboard's key for Y.
  EXPECT_EQ((*arrows[0])["components"]["TextLabel3D"]["text"], "(E) Asuka Ikeda  No.0 [Council]");
  EXPECT_EQ((*arrows[0])["path"].get<std::string>().rfind("Girl 0/", 0), 0u) << "over her head";

  Snap menu = Load("talk_2_menu.json");
  EXPECT_EQ((*menu.Object("Girl 0"))["components"]["GirlAI"]["state"], "Talk") << "she turns to talk";
  EXPECT_TRUE(menu.Named("TalkArrow").empty()) << "the label goes when the menu opens";

  Snap bought = Load("talk_3_bought.json");
  EXPECT_EQ(Money(bought), 9500);
  EXPECT_TRUE(Logged(bought, "TextEffect: -500 YEN"));
  EXPECT_EQ(bought.Player()["WeponNo"], 17);
  EXPECT_EQ(bought.Player()["GiftNo"], 1);

  Snap refused = Load("talk_4_refused.json");
  EXPECT_EQ(Money(refused), 400) << "a refused purchase takes nothing";
  EXPECT_TRUE(Logged(refused, "TextEffect: NO MONEY"));
  EXPECT_EQ(refused.Player()["bTalkF"], false);
}
