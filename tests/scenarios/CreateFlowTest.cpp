// The shipped script content/scripts/create_flow.txt: the title's girl editor and back, then a
// new story's girl and boy, the loading scene and the world, where the player wears the choices.
#include "ScenarioFixture.h"
#include "engine/core/Automation.h"
#include "game/appearance/MaleSelect.h"
#include "game/ui/LanguageManager.h"

namespace {

using kwtest::Snap;

struct CreateFlowTest : kwtest::ScenarioFixture {
  CreateFlowTest() : ScenarioFixture("create-flow") {}
  // Read when the fixture is constructed, before SetUp switches the language, so TearDown can put
  // back what the process had.
  Language saved = LanguageManager::mLanguage;
  void SetUp() override {
    ScenarioFixture::SetUp();
    // The label checks compare English words, "Done" and "Next", so the language must be fixed
    // before the script builds the screens.
    LanguageManager::mLanguage = Language::English;
  }
  void TearDown() override {
    LanguageManager::mLanguage = saved;
    // These are statics that outlive the world, so what the script leaves in them would reach the
    // next test in the process.
    MaleSelect::bCreateMode = false;
    MaleSelect::PrevSceneName = "title";
    ScenarioFixture::TearDown();
  }
  static const eng::Json& Save(const Snap& s) { return s.doc["statics"]["SaveData"]; }
  // A missing object gives a text such as "<no Canvas/Leave/Label>", so the failed comparison
  // names the path instead of reading through a null pointer.
  static std::string Text(const Snap& s, const std::string& path) {
    const eng::Json* o = s.Object(path);
    return o ? (*o)["components"]["Text"]["text"].get<std::string>() : "<no " + path + ">";
  }
};

}  // namespace

TEST_F(CreateFlowTest, the_title_edits_a_look_and_a_new_story_goes_girl_boy_and_into_the_world_dressed) {
  std::ostringstream out;
  ASSERT_TRUE(RunScript("create_flow.txt", out)) << out.str();
  Snap edit = Load("create_flow_1_girl_edit.json");
  EXPECT_EQ(edit.doc["scene"], "creategirl");
  EXPECT_EQ(Text(edit, "Canvas/Leave/Label"), "Done");
  Snap title = Load("create_flow_2_title.json");
  EXPECT_EQ(title.doc["scene"], "title") << "edit mode returns to the title";
  EXPECT_EQ(Save(title)["HairNo_Female"], 6);
  Snap girl = Load("create_flow_3_girl.json");
  EXPECT_EQ(Text(girl, "Canvas/Leave/Label"), "Next");
  EXPECT_EQ(Save(girl)["HairNo_Female"], 11);
  EXPECT_EQ(Save(girl)["CostumeNo_Female"], 2);
  Snap boy = Load("create_flow_4_boy.json");
  EXPECT_EQ(boy.doc["scene"], "createboy");
  EXPECT_EQ(Save(boy)["HairNo_Male"], 0) << "the new story started the boy from the plain look";
  EXPECT_EQ(Load("create_flow_5_load.json").doc["scene"], "load");
  Snap world = Load("create_flow_6_world.json");
  EXPECT_EQ(world.doc["scene"], "world");
  EXPECT_EQ(Save(world)["GenderNo"], 1) << "the boy's screen was left last";
  // Set only when a matching object was checked. Without it the loop would pass on a snapshot that
  // holds no player parts.
  bool dressed = false;
  for (const auto& o : world.doc["objects"]) {
    const std::string path = o["path"];
    // rfind at position 0 is a prefix test, so children of Player match but Player itself does
    // not.
    if (path.rfind("Player/", 0) != 0 || !o["components"].contains("PlayerBoneHead")) continue;
    const auto& h = o["components"]["PlayerBoneHead"];
    EXPECT_EQ(h["GenderNo"], 1);
    // Male hair was 0 in the boy snapshot, so 3 here shows a later change carried through to the
    // player's parts.
    EXPECT_EQ(h["HairNo"], 3);
    EXPECT_EQ(h["MeganeNo"], 2);
    dressed = true;
  }
  EXPECT_TRUE(dressed) << "the player's parts are in the snapshot";
}
