// The shipped script content/scripts/save_screen.txt: Story on the title reaches the save screen,
// a new game on slot 3 with empty names writes data3.sav with the default names and asks for the
// girl's creation screen in create mode, and continuing slot 3 plays its record in the world.
#include "ScenarioFixture.h"
#include "engine/core/Automation.h"
#include "game/appearance/MaleSelect.h"
#include "game/save/SaveDisplay.h"
#include "game/ui/LanguageManager.h"

namespace {

using kwtest::Snap;

// Runs the shipped save-screen script once, then judges it from the printed output, the snapshots
// and the record on disk. SetUp and TearDown bracket the base fixture: its setup comes first, so
// the data folder is already redirected, and its teardown last, after the statics changed here are
// put back.
struct SaveScreenScenarioTest : kwtest::ScenarioFixture {
  SaveScreenScenarioTest() : ScenarioFixture("save-screen") {}
  // Initialised when the fixture is constructed, before SetUp overwrites the static, so it holds
  // the language to restore.
  Language saved = LanguageManager::mLanguage;
  void SetUp() override {
    ScenarioFixture::SetUp();
    LanguageManager::mLanguage = Language::English;
    SaveDisplay::ResetForTests();
  }
  void TearDown() override {
    LanguageManager::mLanguage = saved;
    SaveDisplay::ResetForTests();
    // The script turns this static on, and it would otherwise stay set for later tests in the same
    // process.
    MaleSelect::bCreateMode = false;
    ScenarioFixture::TearDown();
  }
  // The reference points into the snapshot's document, so the Snap must outlive it.
  static const eng::Json& Record(const Snap& s) { return s.doc["statics"]["SaveManager"]["m_data"]; }
  static std::string Text(const Snap& s, const std::string& path) {
    // A missing object yields a marker naming its path, so the comparison fails readably instead
    // of dereferencing null.
    const eng::Json* o = s.Object(path);
    return o ? (*o)["components"]["Text"]["text"].get<std::string>() : "<no " + path + ">";
  }
};

}  // namespace

TEST_F(SaveScreenScenarioTest, story_makes_a_game_on_slot_3_and_continuing_it_plays_that_record) {
  std::ostringstream out;
  ASSERT_TRUE(RunScript("save_screen.txt", out));
  // The script has already finished here; each snapshot shows the state at its own dump, not the
  // current one.
  Snap slots = Load("save_screen_1_slots.json");
  EXPECT_EQ(slots.doc["scene"], "savemain");
  EXPECT_EQ(Text(slots, "Canvas/File"), "FILE: 0");

  EXPECT_NE(out.str().find("MaleSelect.bCreateMode = true"), std::string::npos) << out.str();
  // Reads the file back instead of the live statics, which proves the new game reached the disk.
  auto record = SaveManager::ReadRecord(SaveManager::FileName(3), nullptr);
  ASSERT_NE(record, nullptr) << "data3.sav was written";
  EXPECT_EQ(record->FemaleName, "Yamada Hanako");
  EXPECT_EQ(record->MaleName, "Yamamoto Taro");
  EXPECT_EQ(record->FileNo, 3);
  EXPECT_EQ(record->OtherStudentsUniform_Female, 2);
  EXPECT_EQ(record->StudentCostumeFemale[40], 2);
  Snap created = Load("save_screen_2_created.json");
  EXPECT_EQ(created.doc["scene"], "creategirl");
  EXPECT_EQ(created.doc["statics"]["MaleSelect"]["bCreateMode"], true);

  Snap slot3 = Load("save_screen_3_slot3.json");
  EXPECT_EQ(Text(slot3, "Canvas/File"), "FILE: 3") << "the screen opens on the slot last shown";
  EXPECT_EQ(Text(slot3, "Canvas/Slot/Summary/Female"), "Female = Yamada Hanako");
  EXPECT_EQ(Text(slot3, "Canvas/Slot/Summary/Male"), "Male = Yamamoto Taro");
  EXPECT_EQ(Load("save_screen_4_load.json").doc["scene"], "load");
  Snap world = Load("save_screen_5_world.json");
  ASSERT_EQ(world.doc["scene"], "world");
  EXPECT_EQ(world.doc["statics"]["SaveData"]["GameMode"], 1);
  EXPECT_EQ(Record(world)["FileNo"], 3);
  EXPECT_EQ(Record(world)["FemaleName"], "Yamada Hanako");
}
