// The shipped save screen ("savemain"), driven by clicks, keys and its operations: the slot
// arrows, a new game on slot 3, the uniform steppers, names, damaged slots, reloading, the record
// applied in the frame it is loaded, unchecked numbers in a readable file, delete, gender, back.
#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/appearance/MaleSelect.h"
#include "game/save/SaveDisplay.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/SceneLoader.h"
#include "tests/support/Frames.h"

using eng::Input;

namespace {

// Drives the save screen with pointer and key events and checks what comes of it in three places:
// the canvas, the static record and settings, and the files on disk. The fixture adds a world to
// the throwaway folder of SaveFixture. A test prepares slot files with Saved, opens the scene on a
// slot with Open, then moves it on with Click, Tap and Frame. Saved ends by resetting SaveManager,
// so it belongs before Open. The shown slot, the language and the create mode are statics that
// outlive a test, so SetUp sets them and TearDown clears or restores them.
struct SaveDisplayTest : SaveFixture {
  eng::World world;
  // Taken when the fixture is constructed, which is before SetUp switches to English, so TearDown
  // can hand back the language that was set before the test.
  Language savedLanguage = LanguageManager::mLanguage;

  // The base goes first: it redirects the data folder and resets the settings, so GameMode can
  // only be set after it.
  void SetUp() override {
    SaveFixture::SetUp();
    Input::Reset();
    // A fixed size keeps the layout, and with it the points Click aims at, the same from run to
    // run.
    eng::ui::SetScreenSize(1280, 720);
    eng::SceneFiles::Install(world);
    LanguageManager::mLanguage = Language::English;
    SaveDisplay::ResetForTests();
    MaleSelect::bCreateMode = false;
    SaveData::GameMode = 1;
  }
  // Runs in the opposite order to SetUp: the screen's own statics first, the base with its folder
  // last.
  void TearDown() override {
    LanguageManager::mLanguage = savedLanguage;
    SaveDisplay::ResetForTests();
    MaleSelect::bCreateMode = false;
    Input::Reset();
    SaveFixture::TearDown();
  }
  void Frame() { kwtest::Frame(world); }
  void Seconds(float s) { kwtest::Seconds(world, s); }
  void Tap(const std::string& key) { kwtest::TapKey(world, key); }
  /// Opens the screen on `slot` and runs its first frame.
  SaveDisplay& Open(int slot = 0) {
    // The slot is a static, so it can be chosen before the scene exists; the display then starts
    // on it.
    SaveDisplay::m_Index = slot;
    std::string err;
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns void.
    // The loader's message goes into the failure text.
    EXPECT_TRUE(world.LoadScene("savemain", &err)) << err;
    Frame();
    return *Display();
  }
  SaveDisplay* Display() { return world.FindComponent<SaveDisplay>(); }
  void Click(const std::string& path) {
    // Finds active objects only, so a click on a hidden button fails instead of pressing something
    // the player could not see. The ASSERT below leaves just this helper; the test that called it
    // goes on.
    eng::SceneObject* o = world.Find(path);
    ASSERT_NE(o, nullptr) << path << " is not shown";
    auto& ui = eng::ui::UiSystem::Of(world);
    // Rebuilding first lets clicks follow one another without a frame in between, as Prev and Next
    // do in the damaged slot test.
    ui.Rebuild();
    eng::Vec2 c = o->GetComponent<eng::ui::RectTransform>()->WindowCenter();
    // Down and up at the same point make one click, which travels through the event system instead
    // of calling the button's handler directly.
    ui.Events().PointerDown(eng::ui::kAutomationPointer, c);
    ui.Events().PointerUp(eng::ui::kAutomationPointer, c);
  }
  // False for a hidden object and also for a path that does not exist, so a misspelt path would
  // make an EXPECT_FALSE pass.
  bool Shown(const std::string& path) { return world.Find(path) != nullptr; }
  // Reads hidden labels too, so a matching text does not prove that the label is on screen. A
  // missing object gives a marker with its path, and the failed comparison then names it.
  std::string Label(const std::string& path) {
    eng::SceneObject* o = world.FindIncludingInactive(path);
    return o ? o->GetComponent<eng::ui::Text>()->text : "<no " + path + ">";
  }
  // Works while the form is still hidden, but the object has to exist, since nothing checks for
  // null here.
  eng::ui::InputField& Field(const std::string& name) {
    return *world.FindIncludingInactive("Canvas/Names/Form/" + name)->GetComponent<eng::ui::InputField>();
  }
  // Counts matching lines, a line once however often the text occurs in it. The base SetUp clears
  // the log, so the number covers the whole test so far.
  int Logged(const std::string& text) {
    int n = 0;
    for (const auto& l : eng::Log::Lines())
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }
  /// A saved game in `slot` with these names and clock, written as the game writes it.
  void Saved(int slot, const std::string& female, const std::string& male, int hour = 7, int minute = 0) {
    SaveManager::Init();
    SaveManager::m_data->FemaleName = female;
    SaveManager::m_data->MaleName = male;
    SaveManager::m_data->DayHour = hour;
    SaveManager::m_data->DayMinute = minute;
    // Marks to know the record by. Tests put other numbers in the settings first, such as hair 9
    // and costume 7, so finding 4 and 2 there later proves that the slot was applied.
    SaveManager::m_data->Female_HairNo = 4;
    SaveManager::m_data->Male_CostumeNo = 2;
    ASSERT_TRUE(SaveManager::Save(slot));
    // Drops the record, so that what a test finds in memory afterwards came from the file.
    SaveManager::ResetForTests();
  }
  /// Makes a new game on the slot shown through the screen's buttons, with the names given.
  void NewGame(bool female, const std::string& femaleName, const std::string& maleName) {
    Click(female ? "Canvas/Slot/Create/Female" : "Canvas/Slot/Create/Male");
    Frame();
    ASSERT_TRUE(Shown("Canvas/Uniform"));
    Click("Canvas/Uniform/Form/OK");
    Frame();
    ASSERT_TRUE(Shown("Canvas/Names"));
    // The form offers default names when it opens, so the given ones are set only once it is
    // shown.
    Field("Female").SetText(femaleName);
    Field("Male").SetText(maleName);
    // No frame follows this click, so the caller sees what the click alone has done, the written
    // file included.
    Click("Canvas/Names/Form/OK");
  }
};

}  // namespace

TEST_F(SaveDisplayTest, the_slot_arrows_step_through_ten_slots_and_hide_at_both_ends) {
  Open(0);
  EXPECT_FALSE(Shown("Canvas/Prev")) << "no slot before 0";
  EXPECT_TRUE(Shown("Canvas/Next"));
  EXPECT_EQ(Label("Canvas/File"), "FILE: 0");
  EXPECT_EQ(Label("Canvas/Slot/SaveTime"), "NO DATA");
  for (int i = 1; i <= 9; ++i) {
    Click("Canvas/Next");
    Frame();
    EXPECT_EQ(SaveDisplay::m_Index, i);
    EXPECT_EQ(Label("Canvas/File"), "FILE: " + std::to_string(i));
    EXPECT_TRUE(Shown("Canvas/Prev"));
  }
  EXPECT_FALSE(Shown("Canvas/Next")) << "slot 9 is the last";
  // Called directly because the hidden button cannot be clicked: the method has to hold the upper
  // bound by itself.
  Display()->Next();
  EXPECT_EQ(SaveDisplay::m_Index, 9) << "never past 9";
  Click("Canvas/Prev");
  Frame();
  EXPECT_EQ(SaveDisplay::m_Index, 8);
  EXPECT_TRUE(Shown("Canvas/Next"));
  // Eleven lines fit the eleven steps asked for: nine clicks on Next, the direct call on slot 9
  // and one click on Prev.
  EXPECT_EQ(Logged("BGM Se 0"), 11);
}

TEST_F(SaveDisplayTest, a_new_game_on_slot_3_with_empty_names_saves_the_default_names_and_creates_the_girl_first) {
  Open(3);
  ASSERT_TRUE(Shown("Canvas/Slot/Create"));
  EXPECT_FALSE(Shown("Canvas/Slot/Start"));
  // Empty text and three spaces both clean to nothing, so both fall back to the screen's defaults.
  // Those are full names, unlike the bare Yamada and Yamamoto that SaveManager::Init puts in a
  // record.
  NewGame(true, "", "   ");
  EXPECT_TRUE(MaleSelect::bCreateMode) << "the creation screens make the story's characters";
  EXPECT_EQ(MaleSelect::PrevSceneName, "savemain");
  ASSERT_TRUE(std::filesystem::exists(Slot(3)));
  auto record = SaveManager::ReadRecord(SaveManager::FileName(3), nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->FemaleName, "Yamada Hanako");
  EXPECT_EQ(record->MaleName, "Yamamoto Taro");
  EXPECT_TRUE(record->bFemale);
  EXPECT_EQ(record->FileNo, 3);
  EXPECT_TRUE(record->bSaveData);
  // Uniforms left at 1: all 256 student costume entries hold 1.
  ASSERT_EQ(record->StudentCostumeFemale.size(), 128u);
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(record->StudentCostumeFemale[i], 1) << i;
    EXPECT_EQ(record->StudentCostumeMale[i], 1) << i;
  }
  EXPECT_TRUE(record->bStudentHomeFlag[0]) << "a story record";
  Frame();
  // Where the scene cannot be loaded, the one error line with its name proves the request instead.
  if (world.SceneExists("creategirl")) {
    EXPECT_EQ(world.SceneName(), "creategirl");
  } else {
    EXPECT_EQ(Logged("unknown scene \"creategirl\""), 1) << "the girl's creation screen was asked for";
  }
}

TEST_F(SaveDisplayTest, the_uniform_steppers_wrap_round_four_uniforms_and_the_names_take_them) {
  Open(1);
  Click("Canvas/Slot/Create/Male");
  Frame();
  EXPECT_FALSE(SaveManager::m_data->bFemale) << "the boy is the player";
  EXPECT_EQ(Label("Canvas/Uniform/Form/FemaleNumber"), "Girls 1 / 4");
  // Each row is one click with both numbers expected after it, so the number that was not clicked
  // is checked to stay. The girls go 1, 2, 3, 4 and round to 1, then back to 4 and 3; the boys go
  // back from 1 to 4, then on to 1 and 2.
  struct Step {
    const char* button;
    int female, male;
  } steps[] = {{"FemaleNext", 2, 1}, {"FemaleNext", 3, 1}, {"FemaleNext", 4, 1},
               {"FemaleNext", 1, 1}, {"FemalePrev", 4, 1}, {"FemalePrev", 3, 1},
               {"MalePrev", 3, 4},   {"MaleNext", 3, 1},   {"MaleNext", 3, 2}};
  for (const Step& s : steps) {
    Click(std::string("Canvas/Uniform/Form/") + s.button);
    Frame();
    EXPECT_EQ(SaveManager::m_data->OtherStudentsUniform_Female, s.female) << s.button;
    EXPECT_EQ(SaveManager::m_data->OtherStudentsUniform_Male, s.male) << s.button;
  }
  EXPECT_EQ(Label("Canvas/Uniform/Form/MaleNumber"), "Boys 2 / 4");
  // The uniform previews wear the chosen student models.
  EXPECT_NE(world.Find("UniformStage/Female/Uniform 3"), nullptr);
  EXPECT_NE(world.Find("UniformStage/Male/Uniform 2"), nullptr);
  // There and back within one frame still leaves one figure, in the uniform chosen.
  Display()->OnClickMaleUniformMove(true);
  Display()->OnClickMaleUniformMove(false);
  Frame();
  // Two opposite moves end on 2 again. The count catches a figure left behind by the first move,
  // which finding Uniform 2 alone would not.
  ASSERT_EQ(world.Find("UniformStage/Male")->GetTransform().ChildCount(), 1u);
  EXPECT_NE(world.Find("UniformStage/Male/Uniform 2"), nullptr);
  Click("Canvas/Uniform/Form/OK");
  Frame();
  EXPECT_EQ(Field("Female").text, "Yamada Hanako") << "the default names are offered";
  EXPECT_EQ(Field("Male").text, "Yamamoto Taro");
  EXPECT_TRUE(Field("Female").IsFocused()) << "typing goes to the girl's name first";
  Field("Female").SetText("王小明");
  Field("Male").SetText("Kenji");
  Click("Canvas/Names/Form/OK");
  auto record = SaveManager::ReadRecord(SaveManager::FileName(1), nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->FemaleName, "王小明");
  // The last girl and the first boy sample the two arrays: the girls' stepper ended on 3, the
  // boys' on 2.
  EXPECT_EQ(record->StudentCostumeFemale[127], 3);
  EXPECT_EQ(record->StudentCostumeMale[0], 2);
  EXPECT_FALSE(record->bFemale);
}

TEST_F(SaveDisplayTest, names_are_cut_to_24_characters_and_lose_control_characters) {
  // The limit counts characters, not bytes: 24 Chinese characters pass although they take 72 bytes
  // in UTF-8. A control character is dropped without a space in its place, so "Ha\tna" gives
  // "Hana". Of an escape sequence only the escape itself goes; the printable rest stays.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Hanako", "Hanako"},
      {"  Hanako  ", "Hanako"},
      {"Ha\tna\nko\x7f", "Hanako"},
      {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwx"},
      {"一二三四五六七八九十一二三四五六七八九十一二三四五六", "一二三四五六七八九十一二三四五六七八九十一二三四"},
      {"\x1b[31mred", "[31mred"},
      {"\xc2\x85next\xe2\x80\xa8line", "nextline"},
      {"\t\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SaveDisplay::CleanName(c.in), c.out) << c.in;
  // Through the screen: a name set past the field's limit and with a tab is kept clean.
  Open(2);
  Click("Canvas/Slot/Create/Female");
  Frame();
  Click("Canvas/Uniform/Form/OK");
  Frame();
  // Assigned to the member instead of through SetText, so the cleaning on OK has to do the work.
  Field("Female").text = "A\tvery long name that goes on and on";
  Field("Male").text = "\x01\x02";
  Click("Canvas/Names/Form/OK");
  auto record = SaveManager::ReadRecord(SaveManager::FileName(2), nullptr);
  ASSERT_NE(record, nullptr);
  // The tab is removed before the cut and does not count: "Avery long name that goe" is exactly 24
  // characters.
  EXPECT_EQ(record->FemaleName, "Avery long name that goe");
  EXPECT_EQ(record->MaleName, "Yamamoto Taro") << "nothing left of it: the default";
}

TEST_F(SaveDisplayTest, an_unreadable_slot_is_kept_aside_and_shown_as_damaged_with_a_fresh_record) {
  // Slot 2 is a sound neighbour that is opened first, so anything carried over from it to slot 3
  // would show.
  Saved(2, "Akari", "Ren", 15, 30);
  WriteBytes(Slot(3), "KWSV this is not a save file");
  Open(2);
  EXPECT_EQ(Label("Canvas/Slot/Summary/Female"), "Female = Akari");
  ASSERT_TRUE(Shown("Canvas/Slot/Start"));
  Click("Canvas/Next");
  SaveDisplay& d = *Display();
  // No frame has run since the click, so the state, the renamed file and the label all come from
  // the click itself.
  EXPECT_EQ(d.State(), SaveDisplay::SlotState::Damaged);
  EXPECT_FALSE(std::filesystem::exists(Slot(3)));
  EXPECT_TRUE(std::filesystem::exists(dir / "data3.sav.corrupt")) << "never deleted";
  EXPECT_EQ(SaveDisplay::KeptFile(3), "data3.sav.corrupt");
  EXPECT_EQ(Label("Canvas/Slot/SaveTime"), "DAMAGED: kept as data3.sav.corrupt");
  // Nothing of slot 2 under this number: a fresh record, no summary, no previews, no Start.
  ASSERT_NE(SaveManager::m_data, nullptr);
  // Yamada and hour 7 are what a fresh record holds; slot 2 had Akari and 15:30.
  EXPECT_EQ(SaveManager::m_data->FemaleName, "Yamada");
  EXPECT_EQ(SaveManager::m_data->DayHour, 7);
  EXPECT_FALSE(d.RecordApplied());
  Frame();
  EXPECT_FALSE(Shown("Canvas/Slot/Summary"));
  EXPECT_FALSE(Shown("Canvas/Slot/Start"));
  EXPECT_FALSE(Shown("Canvas/Preview/Picture"));
  EXPECT_FALSE(Shown("Stage/Female"));
  EXPECT_TRUE(Shown("Canvas/Slot/Create")) << "the slot can take a new game";
  d.OnClickStart();  // even called directly, Start never plays slot 2's game
  d.OnClickFemaleEdit();
  // Longer than the 1.1 seconds after which an accepted Start has reached the loading scene in the
  // slot 5 test, so a delayed change of scene would be noticed.
  Seconds(1.2f);
  EXPECT_EQ(world.SceneName(), "savemain");
  // In Chinese, and again when the slot is shown later in this run.
  LanguageManager::mLanguage = Language::Chinese;
  Frame();
  EXPECT_EQ(Label("Canvas/Slot/SaveTime"), "存档已损坏，已另存为 data3.sav.corrupt");
  // The damaged file no longer has the slot's name, so on the way back the screen must remember
  // it, or the slot would read NO DATA.
  Click("Canvas/Prev");
  Click("Canvas/Next");
  EXPECT_EQ(Label("Canvas/Slot/SaveTime"), "存档已损坏，已另存为 data3.sav.corrupt");
  // A load of a missing file logs this line as well, so a count of one shows that coming back to
  // slot 3 tried no second load.
  EXPECT_EQ(Logged("error Remove File"), 1);
}

// ReLoad needs no open screen: it takes the slot from m_Index and looks at GameMode, both static,
// so this test loads no scene.
TEST_F(SaveDisplayTest, reload_returns_what_the_load_did) {
  EXPECT_FALSE(SaveDisplay::ReLoad()) << "no slot file";
  Saved(4, "Mio", "Sou");
  SaveDisplay::m_Index = 4;
  SaveData::GameMode = 0;
  EXPECT_FALSE(SaveDisplay::ReLoad()) << "free play has no slot";
  SaveData::GameMode = 1;
  ASSERT_TRUE(SaveDisplay::ReLoad());
  EXPECT_EQ(SaveManager::m_data->FemaleName, "Mio");
  WriteBytes(Slot(4), "garbage");
  EXPECT_FALSE(SaveDisplay::ReLoad()) << "a failed load is no success";
  EXPECT_EQ(SaveManager::m_data->FemaleName, "Mio") << "the record in memory stays";
}

TEST_F(SaveDisplayTest, a_loaded_record_is_applied_in_the_same_frame_so_start_and_edit_use_it) {
  Saved(5, "Yui", "Haru", 16, 45);
  Saved(6, "Nao", "Kai");
  SaveData::HairNo_Female = 9;
  SaveData::CostumeNo_Male = 7;
  SaveDisplay& d = Open(5);
  ASSERT_TRUE(d.RecordApplied());
  EXPECT_EQ(SaveData::HairNo_Female, 4);
  EXPECT_EQ(SaveData::CostumeNo_Male, 2);
  d.Next();  // no frame in between
  EXPECT_TRUE(d.RecordApplied());
  EXPECT_EQ(SaveManager::m_data->FemaleName, "Nao");
  d.Prev();
  ASSERT_EQ(SaveManager::m_data->FemaleName, "Yui");
  // Continue right away: slot 5's game goes through the loading scene into the world.
  d.OnClickStart();
  EXPECT_EQ(SaveData::GameMode, 1);
  Seconds(1.1f);
  ASSERT_EQ(world.SceneName(), "load");
  // The loading scene keeps its destination in a field, so it can be checked without waiting for
  // the world to load.
  EXPECT_EQ(world.FindComponent<LoadingScene>()->target, "world");
  ASSERT_NE(SaveManager::m_data, nullptr);
  EXPECT_EQ(SaveManager::m_data->FileNo, 5);
  EXPECT_EQ(SaveManager::m_data->DayHour, 16) << "the world resumes at the saved time of day";
  EXPECT_EQ(SaveManager::m_data->DayMinute, 45);
}

TEST_F(SaveDisplayTest, numbers_no_list_has_show_the_default_part_and_picture) {
  SaveManager::Init();
  // The reference is valid only until ResetForTests drops the record below.
  KestrelSaveData& r = *SaveManager::m_data;
  // Numbers far too high, negative or just past what is accepted. Parts fall back to 0, uniforms
  // to 1, because uniforms count from 1.
  r.Female_CostumeNo = 500;
  r.Female_HairNo = -3;
  r.Female_HairColor = 99;
  r.Female_FaceNo = 14;
  r.Male_AccHeadNo = 24;
  r.Male_AccBodyNo = 23;  // a real accessory stays
  r.OtherStudentsUniform_Female = 0;
  r.OtherStudentsUniform_Male = 77;
  r.FemaleName = std::string(40, 'x') + "\n";
  // Save writes the numbers as they stand, so the file is sound and dealing with them is left to
  // the screen that loads it.
  ASSERT_TRUE(SaveManager::Save(7));
  SaveManager::ResetForTests();
  Open(7);
  EXPECT_EQ(SaveData::CostumeNo_Female, 0);
  EXPECT_EQ(SaveData::HairNo_Female, 0);
  EXPECT_EQ(SaveData::HairColorNo_Female, 0);
  EXPECT_EQ(SaveData::FaceNo_Female, 0);
  EXPECT_EQ(SaveData::HatNo_Male, 0);
  EXPECT_EQ(SaveData::BodyNo_Male, 23);
  EXPECT_EQ(SaveData::StudentCostumeNo_Female, 1);
  EXPECT_EQ(SaveData::StudentCostumeNo_Male, 1);
  // This name never went through the names form, yet it is shown cleaned: 40 letters are cut to 24
  // and the line break is gone.
  EXPECT_EQ(Label("Canvas/Slot/Summary/Female"), "Female = " + std::string(24, 'x'));
  EXPECT_GE(Logged("Female_CostumeNo 500 is outside"), 1);
  Seconds(0.2f);
  auto* model = world.Find("Stage/Female")->GetComponent<PlayerModel>();
  EXPECT_TRUE(model->model) << "the preview wears the default costume";
  EXPECT_EQ(world.Find("Stage/Female")->Layer(), 30);
}

TEST_F(SaveDisplayTest, delete_asks_first_and_the_gender_switch_rewrites_the_slot_at_once) {
  Saved(8, "Rin", "Sora");
  Open(8);
  // A new record has the girl as player, so one click gives bFemale false and GenderNo 1. The file
  // is read back before any frame runs, so the click itself must write it.
  Click("Canvas/Slot/Summary/Gender");
  auto record = SaveManager::ReadRecord(SaveManager::FileName(8), nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->bFemale);
  EXPECT_EQ(SaveData::GenderNo, 1);
  Click("Canvas/Slot/Delete");
  Frame();
  ASSERT_TRUE(Shown("Canvas/DeleteDialog"));
  EXPECT_EQ(eng::ui::UiSystem::Of(world).Events().Selected(), world.Find("Canvas/DeleteDialog/Form/No"))
      << "the safe answer has the focus";
  Tap("Escape");
  EXPECT_FALSE(Shown("Canvas/DeleteDialog"));
  EXPECT_TRUE(std::filesystem::exists(Slot(8)));
  EXPECT_EQ(world.SceneName(), "savemain") << "back closes the dialog only";
  Click("Canvas/Slot/Delete");
  Frame();
  Click("Canvas/DeleteDialog/Form/Yes");
  Frame();
  EXPECT_FALSE(std::filesystem::exists(Slot(8)));
  EXPECT_EQ(Label("Canvas/Slot/SaveTime"), "NO DATA");
  EXPECT_TRUE(Shown("Canvas/Slot/Create"));
  EXPECT_FALSE(Shown("Canvas/DeleteDialog"));
}

TEST_F(SaveDisplayTest, back_restores_the_look_the_settings_had_after_several_slots) {
  Saved(0, "A", "B");
  Saved(1, "C", "D");
  SaveData::HairNo_Female = 11;
  SaveData::CostumeNo_Male = 5;
  SaveDisplay& d = Open(0);
  // Both slots hold hair 4. The look to restore must be the one from before the first slot was
  // applied; if it were taken again at each step, Escape would bring back 4 instead of 11.
  d.Next();
  EXPECT_EQ(SaveData::HairNo_Female, 4);
  Tap("Escape");
  EXPECT_EQ(SaveData::HairNo_Female, 11);
  EXPECT_EQ(SaveData::CostumeNo_Male, 5);
  Frame();
  EXPECT_EQ(world.SceneName(), "title");
}

TEST_F(SaveDisplayTest, the_keyboard_alone_makes_a_new_game_and_backs_out_step_by_step) {
  Open(0);
  auto& events = eng::ui::UiSystem::Of(world).Events();
  Tap("Return");  // the first key shows the focus
  ASSERT_EQ(events.Selected(), world.Find("Canvas/Slot/Create/Female"));
  Tap("Return");
  ASSERT_TRUE(Shown("Canvas/Uniform"));
  EXPECT_EQ(events.Selected(), world.Find("Canvas/Uniform/Form/OK"));
  Tap("Return");
  ASSERT_TRUE(Shown("Canvas/Names"));
  EXPECT_TRUE(Field("Female").IsFocused());
  Tap("Backspace");  // edits the name, never leaves
  // The last letter is gone, so the caret starts at the end of the offered name.
  EXPECT_EQ(Field("Female").text, "Yamada Hanak");
  Tap("Return");  // Enter in the girl's name goes on to the boy's
  EXPECT_TRUE(Field("Male").IsFocused());
  // From here each Escape goes back one step: names, uniforms, slot, title.
  Tap("Escape");
  EXPECT_FALSE(Shown("Canvas/Names"));
  EXPECT_TRUE(Shown("Canvas/Uniform")) << "back from the names is the uniforms";
  Tap("Escape");
  EXPECT_TRUE(Shown("Canvas/Slot/Create"));
  EXPECT_FALSE(std::filesystem::exists(Slot(0))) << "nothing was saved";
  Tap("Escape");
  Frame();
  EXPECT_EQ(world.SceneName(), "title");
}

TEST_F(SaveDisplayTest, the_details_list_shows_the_record_and_follows_a_change_of_language) {
  Saved(4, "Mei", "Jun", 13, 5);
  Open(4);
  Click("Canvas/Slot/Summary/Info");
  Frame();
  ASSERT_TRUE(Shown("Canvas/Details"));
  // Saved sets only names, clock and two look numbers, so the gender and the 10000 come from the
  // new record.
  EXPECT_EQ(Label("Canvas/Details/Form/Gender"), "Female");
  EXPECT_EQ(Label("Canvas/Details/Form/Hour"), "Hour = 13");
  EXPECT_EQ(Label("Canvas/Details/Form/Money"), "Money = 10000");
  LanguageManager::mLanguage = Language::Chinese;
  // Only the static was changed, so the screen has to notice it within this one frame and rewrite
  // the open list as well as the summary behind it.
  Frame();
  EXPECT_TRUE(Shown("Canvas/Details")) << "still open";
  EXPECT_EQ(Label("Canvas/Details/Form/Gender"), "女");
  EXPECT_EQ(Label("Canvas/Details/Form/Hour"), "时刻 = 13");
  EXPECT_EQ(Label("Canvas/Slot/Summary/Female"), "女主角 = Mei");
  Tap("Escape");
  EXPECT_FALSE(Shown("Canvas/Details")) << "back closes the list, not the screen";
  EXPECT_EQ(world.SceneName(), "savemain");
}
