// The shipped script content/scripts/title_flow.txt: a fresh start goes launch, start-up bar,
// title ("Zombie ON"), Start's fade, the loading scene, and the world in free play.
#include "ScenarioFixture.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/TitleScript.h"

namespace {

using kwtest::Snap;

// Plays the shipped title script from start-up to the world and checks the scene at each dump. The
// language and the zombie flag are statics, so SetUp fixes both before the script runs, and the
// expected label depends on them.
struct TitleFlowTest : kwtest::ScenarioFixture {
  TitleFlowTest() : ScenarioFixture("title-flow") {}
  Language saved = LanguageManager::mLanguage;
  void SetUp() override {
    ScenarioFixture::SetUp();
    LanguageManager::mLanguage = Language::English;
    // The title snapshot must read "Zombie ON", so the flag starts on whatever an earlier test
    // left in it.
    TitleScript::bZombieFlag = true;
  }
  void TearDown() override {
    LanguageManager::mLanguage = saved;
    ScenarioFixture::TearDown();
  }
  static std::string Text(const Snap& s, const std::string& path) {
    const eng::Json* o = s.Object(path);
    // An absent object gives "<no path>" with the path filled in, which shows up in the failure
    // message.
    return o ? (*o)["components"]["Text"]["text"].get<std::string>() : "<no " + path + ">";
  }
};

}  // namespace

TEST_F(TitleFlowTest, a_fresh_start_reaches_the_title_and_start_plays_the_world_through_the_loading_scene) {
  std::ostringstream out;
  ASSERT_TRUE(RunScript("title_flow.txt", out));
  EXPECT_EQ(Load("title_flow_1_startup.json").doc["scene"], "startup");
  Snap title = Load("title_flow_2_title.json");
  EXPECT_EQ(title.doc["scene"], "title");
  EXPECT_EQ(Text(title, "Canvas/Menu/Zombie/Label"), "Zombie ON");
  // The output must hold both values, so the flag was seen off as well as on; these searches do
  // not check which came first.
  EXPECT_NE(out.str().find("TitleScript.bZombieFlag = false"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("TitleScript.bZombieFlag = true"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("SaveData.GameMode = 0"), std::string::npos) << out.str();
  Snap load = Load("title_flow_3_load.json");
  EXPECT_EQ(load.doc["scene"], "load");
  Snap world = Load("title_flow_4_world.json");
  EXPECT_EQ(world.doc["scene"], "world");
  EXPECT_NE(world.Object("Player"), nullptr);
}
