// The two character-creation screens as shipped: item buttons dress the preview, padlocks and
// their unlock rules, videos granted or refused, saving only in a story, create mode and edit
// mode, and leaving by the button or the pad.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/RewardedVideo.h"
#include "game/appearance/CanvasVideo.h"
#include "game/appearance/CharacterSelect.h"
#include "game/appearance/CreateItemGrid.h"
#include "game/appearance/LockDisp.h"
#include "game/appearance/MaleSelect.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/appearance/TapCharactorEdit.h"
#include "game/save/SaveKeys.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/SceneLoader.h"
#include "game/ui/TitleScript.h"
#include "tests/game/save/SaveFixture.h"
#include "tests/support/Frames.h"

using eng::Input;

namespace {

// Drives the creation screens through real scenes: a test opens a scene, clicks objects by path
// and steps frames, then reads SaveData, the preview's parts, the preferences and the slot files.
// BareScreen replaces the scene where only the padlock lists or Save() matter. The current look
// lives in SaveData's statics, an unlock lives both in a Prefs key and in a SaveData list, and
// MaleSelect's statics carry the mode and the way back from scene to scene. SetUp therefore gives
// all this shared state known values before a scene is loaded.
struct CreationTest : SaveFixture {
  eng::World world;
  // Read when the fixture is constructed, before SetUp switches to English, so TearDown can put
  // the earlier language back.
  Language savedLanguage = LanguageManager::mLanguage;

  void SetUp() override {
    SaveFixture::SetUp();
    Input::Reset();
    // Click turns a window centre into a pointer position, so the window size is fixed to give the
    // layout the same numbers on every run.
    eng::ui::SetScreenSize(1280, 720);
    eng::SceneFiles::Install(world);
    // The tests compare label texts such as "Next", "Play" and "Done" and the wording of alerts,
    // which depend on the language.
    LanguageManager::mLanguage = Language::English;
    MaleSelect::bCreateMode = false;
    MaleSelect::PrevSceneName = "title";
    CanvasVideo::Index = 0;
    CanvasVideo::Mode = 0;
    CanvasVideo::RewardFinished = false;
    // Videos are granted by default; a test that needs a refusal sets Fail itself.
    RewardedVideo::Answer = RewardedVideoAnswer::Success;
  }
  void TearDown() override {
    RewardedVideo::Answer = RewardedVideoAnswer::Player;
    MaleSelect::bCreateMode = false;
    MaleSelect::PrevSceneName = "title";
    LanguageManager::mLanguage = savedLanguage;
    Input::Reset();
    SaveFixture::TearDown();
  }
  void Frame() { kwtest::Frame(world); }
  void Seconds(float s) { kwtest::Seconds(world, s); }
  // Steps two frames after loading, so callers look at a screen that has already been updated. A
  // failed load ends only this helper, because ASSERT returns from the function it stands in.
  void Open(const std::string& scene) {
    std::string err;
    ASSERT_TRUE(world.LoadScene(scene, &err)) << err;
    Frame();
    Frame();
  }
  // Works for the girl's and the boy's screen alike, since both are reached through
  // CharacterSelect. The loaded scene must have a Canvas that carries one.
  CharacterSelect& Screen() {
    eng::SceneObject* c = world.Find("Canvas");
    EXPECT_NE(c, nullptr);
    return *c->GetComponent<CharacterSelect>();
  }
  // Hidden padlocks and panels are inactive, so they have to be searched for with the inactive
  // objects included.
  eng::SceneObject* Obj(const std::string& path) { return world.FindIncludingInactive(path); }
  void Page(int no) {
    world.Find("Canvas/Pages")->GetComponent<CreatePages>()->ShowPage(no);
    Frame();
  }
  // Sends a press and a release at the object's centre instead of calling its button, so whatever
  // lies on top at that point takes the click. The layout is rebuilt first so that the centre and
  // the hit test match what is shown now.
  void Click(const std::string& path) {
    eng::SceneObject* o = world.Find(path);
    ASSERT_NE(o, nullptr) << path;
    auto& ui = eng::ui::UiSystem::Of(world);
    ui.Rebuild();
    eng::Vec2 c = o->GetComponent<eng::ui::RectTransform>()->WindowCenter();
    ui.Events().PointerDown(eng::ui::kAutomationPointer, c);
    ui.Events().PointerUp(eng::ui::kAutomationPointer, c);
    Frame();
  }
  // Reads the object's own flag and not that of its parents, so a padlock counts as shown even
  // while its page is closed.
  bool Shown(const std::string& path) {
    eng::SceneObject* o = Obj(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->ActiveSelf();
  }
  // Counts the matching lines instead of stopping at the first, so a test can demand that a
  // message came exactly once.
  int Logged(const std::string& text) {
    int n = 0;
    for (const auto& l : eng::Log::Lines())
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }
  std::string PrefsOnDisk() { return ReadBytes(dir / "prefs.json"); }
  // Looked up afresh on each call, so no test holds on to parts that a change of costume may
  // replace.
  PlayerBoneHead* Holder() { return world.Find("Stage/Preview")->GetComponentInChildren<PlayerBoneHead>(); }
  /// A story record in slot `slot`, as the save screen leaves it.
  void StoryRecord(int slot, bool female) {
    // Init has to come before m_data is used, and bFemale has to be set before Save writes the
    // record. GameMode stays 1 afterwards, so a free play case must set it back after this call.
    SaveData::GameMode = 1;
    SaveManager::Init();
    SaveManager::m_data->bFemale = female;
    ASSERT_TRUE(SaveManager::Save(slot));
  }
};

/// A bare screen with a padlock for every item number, to check the overlay rules on their own.
template <class Select>
struct BareScreen {
  eng::World& world;
  Select* select = nullptr;
  explicit BareScreen(eng::World& w) : world(w) {
    eng::SceneObject& root = world.CreateObject("Screen");
    // The select component is filled by hand with padlock objects, so no scene file is needed. The
    // root's name "Screen" is what the save test looks for when it clears up.
    select = &root.AddComponent<Select>();
    // With 24 entries a list reaches past each number that has a rule of its own in the tests: 8,
    // 13, 16 and 21.
    for (int i = 0; i < 24; ++i) {
      select->LockListHair.push_back(&world.CreateObject("Hair" + std::to_string(i), &root));
      select->LockListMegane.push_back(&world.CreateObject("Megane" + std::to_string(i), &root));
      select->LockListUniform.push_back(&world.CreateObject("Uniform" + std::to_string(i), &root));
    }
  }
  bool Shown(std::vector<eng::Ref<eng::SceneObject>>& list, int i) {
    return list[static_cast<std::size_t>(i)]->ActiveSelf();
  }
};

}  // namespace

TEST_F(CreationTest, a_fresh_store_locks_every_overlay_but_the_empty_accessories_and_the_girls_costumes_13_and_16) {
  BareScreen<FemaleSelect> girl(world);
  BareScreen<MaleSelect> boy(world);
  // UIrefresh is called directly and no frame is stepped, so the result comes from this call
  // alone.
  girl.select->UIrefresh();
  boy.select->UIrefresh();
  for (int i = 0; i < 24; ++i) {
    EXPECT_TRUE(girl.Shown(girl.select->LockListHair, i)) << i;
    EXPECT_TRUE(boy.Shown(boy.select->LockListHair, i)) << i;
    // Entries 8 and 21 are the empty accessories, which need no unlocking. With no key stored
    // their padlocks are hidden on both screens, while the other 22 are shown.
    const bool emptyEntry = i == 8 || i == 21;
    EXPECT_EQ(girl.Shown(girl.select->LockListMegane, i), !emptyEntry) << i;
    EXPECT_EQ(boy.Shown(boy.select->LockListMegane, i), !emptyEntry) << i;
    EXPECT_EQ(girl.Shown(girl.select->LockListUniform, i), i != 13 && i != 16) << i;
    EXPECT_TRUE(boy.Shown(boy.select->LockListUniform, i)) << "the boy has no costume exception: " << i;
  }
  // The lists follow the keys of their own screen only.
  eng::Prefs::SetInt(SaveKeys::LockListHair(5), 1);
  // One key is set for each screen, in different lists. Checking both numbers on both screens then
  // shows that the girl's hair 5 does not open the boy's, nor the boy's glasses 3 the girl's.
  eng::Prefs::SetInt(SaveKeys::BoyLockListMegane(3), 1);
  girl.select->UIrefresh();
  boy.select->UIrefresh();
  EXPECT_FALSE(girl.Shown(girl.select->LockListHair, 5));
  EXPECT_TRUE(boy.Shown(boy.select->LockListHair, 5));
  EXPECT_TRUE(girl.Shown(girl.select->LockListMegane, 3));
  EXPECT_FALSE(boy.Shown(boy.select->LockListMegane, 3));
}

TEST_F(CreationTest, the_overlay_components_hide_when_their_savedata_entry_is_true) {
  // Only the female hair 4 and the male uniform 2 are open. Their counterparts on the other side
  // stay locked, so a component that read the wrong list would give the opposite result.
  SaveData::bUnlockFemaleHair[4] = true;
  SaveData::bUnlockMaleUniform[2] = true;
  struct Case {
    const char* name;
    std::function<void(eng::SceneObject&)> add;
    bool hidden;
  } cases[] = {
      {"HairDisp4", [](eng::SceneObject& o) { o.AddComponent<HairDisp>().HairNo = 4; }, true},
      {"HairDispMale4", [](eng::SceneObject& o) { o.AddComponent<HairDispMale>().HairNo = 4; }, false},
      {"ClotheDispMale2", [](eng::SceneObject& o) { o.AddComponent<ClotheDispMale>().ClothesNo = 2; }, true},
      {"ClotheDisp2", [](eng::SceneObject& o) { o.AddComponent<ClotheDisp>().ClothesNo = 2; }, false},
      {"MeganeDisp99", [](eng::SceneObject& o) { o.AddComponent<MeganeDisp>().MeganeNo = 99; }, false},
  };
  // Each item number is set right after its component is added, before the first frame, and the
  // padlocks are judged only after that frame.
  for (const Case& c : cases) c.add(world.CreateObject(c.name));
  Frame();
  // A hidden padlock is inactive and would be missed by a plain Find.
  for (const Case& c : cases) EXPECT_EQ(world.FindIncludingInactive(c.name)->ActiveSelf(), !c.hidden) << c.name;
  // Item 99 lies outside the list: its padlock stays visible and the bad number is logged once.
  EXPECT_EQ(Logged("padlock of item 99"), 1);
}

TEST_F(CreationTest, item_buttons_dress_the_preview_and_store_the_numbers) {
  // Set before the scene opens, so the preview starts with colour 3 and the hair click below can
  // be seen to leave it alone.
  SaveData::HairColorNo_Female = 3;
  Open("creategirl");
  ASSERT_NE(Holder(), nullptr) << "the preview is the real player model with its parts";
  Click("Canvas/Pages/Hair/Item4");
  EXPECT_EQ(SaveData::HairNo_Female, 4);
  EXPECT_EQ(Holder()->HairNo, 4);
  EXPECT_EQ(Holder()->ColorNo, 3) << "a new hair keeps the chosen colour";
  // Click finds only active objects, so the page must be shown first: here 1 is Colour, 2 Face, 3
  // Costume and 5 Hat.
  Page(1);
  Click("Canvas/Pages/Colour/Item6");
  EXPECT_EQ(SaveData::HairColorNo_Female, 6);
  EXPECT_EQ(Holder()->ColorNo, 6);
  Page(3);
  Click("Canvas/Pages/Costume/Item2");
  EXPECT_EQ(SaveData::CostumeNo_Female, 2);
  Frame();
  // The preview's parts are fetched again after the costume change and must wear hair 4, the
  // number stored by the earlier click.
  ASSERT_NE(Holder(), nullptr);
  EXPECT_EQ(Holder()->HairNo, 4) << "a new costume is dressed from SaveData";
  Page(5);
  Click("Canvas/Pages/Hat/Item10");
  EXPECT_EQ(SaveData::HatNo_Female, 10);
  EXPECT_TRUE(Holder()->HatObj);
  // Item 8 is the hat list's None entry. The number 8 is still stored, although no hat object
  // remains.
  Click("Canvas/Pages/Hat/Item8");
  EXPECT_EQ(SaveData::HatNo_Female, 8);
  EXPECT_FALSE(Holder()->HatObj) << "None takes the hat off";
  Page(2);
  Click("Canvas/Pages/Face/Item7");
  EXPECT_EQ(SaveData::FaceNo_Female, 7);
  // The boy's screen works on the boy's numbers.
  Open("createboy");
  Click("Canvas/Pages/Hair/Item2");
  EXPECT_EQ(SaveData::HairNo_Male, 2);
  // Hair 2 on the boy's screen must leave the girl's 4 in place, since each screen writes its own
  // set of numbers.
  EXPECT_EQ(SaveData::HairNo_Female, 4);
}

TEST_F(CreationTest, a_granted_video_unlocks_at_once_in_both_places_on_disk_and_stays_unlocked) {
  Open("creategirl");
  const std::string lock = "Canvas/Pages/Hair/Item20/Lock";
  ASSERT_TRUE(Shown(lock));
  // A press on the padlocked item reaches the padlock, never the item under it.
  Click("Canvas/Pages/Hair/Item20");
  Frame();
  EXPECT_EQ(SaveData::HairNo_Female, 20) << "unlocked and put on";
  EXPECT_FALSE(Shown(lock));
  // The unlock is checked in both of its places, the Prefs key for this item and the SaveData
  // list, and the boy's list must stay untouched.
  EXPECT_EQ(eng::Prefs::GetInt(SaveKeys::LockListHair(20)), 1);
  EXPECT_TRUE(SaveData::bUnlockFemaleHair[20]);
  EXPECT_FALSE(SaveData::bUnlockMaleHair[20]);
  EXPECT_EQ(Logged("alert: " + std::string(" Unlocked for successfully")), 1);
  // Already stored, without leaving by the screen's own button.
  const std::string disk = PrefsOnDisk();
  EXPECT_NE(disk.find("LockListHair20"), std::string::npos);
  // The flag is cleared in memory first, so it can be true again only if OnLoad found it in the
  // store.
  SaveData::bUnlockFemaleHair[20] = false;
  SaveData::OnLoad();
  EXPECT_TRUE(SaveData::bUnlockFemaleHair[20]) << "the list entry was stored too";
  // The next visit (any way out: here a plain scene load) shows it open; the boy's stays locked.
  Open("title");
  Open("creategirl");
  EXPECT_FALSE(Shown(lock));
  Open("createboy");
  EXPECT_TRUE(Shown("Canvas/Pages/Hair/Item5/Lock"));
}

TEST_F(CreationTest, unlocks_stored_by_an_earlier_run_survive_a_visit_a_grant_and_leaving) {
  // An earlier run stored the boy's hair 6 and the girl's glasses 5; this run has not loaded them.
  SaveData::bUnlockMaleHair[6] = true;
  SaveData::bUnlockFemaleMegane[5] = true;
  SaveData::OnSave();
  // Memory is now empty while the store still holds both unlocks. If the screen saved from this
  // state without loading first, the grant of uniform 11 would wipe out hair 6 and glasses 5.
  SaveData::ResetToDefaults();
  Open("creategirl");
  Page(3);
  Click("Canvas/Pages/Costume/Item11/Lock");
  Frame();
  Click("Canvas/Leave");
  // Memory is cleared once more, so the three flags checked below can come only from the store.
  SaveData::ResetToDefaults();
  SaveData::OnLoad();
  EXPECT_TRUE(SaveData::bUnlockMaleHair[6]);
  EXPECT_TRUE(SaveData::bUnlockFemaleMegane[5]);
  EXPECT_TRUE(SaveData::bUnlockFemaleUniform[11]);
}

TEST_F(CreationTest, the_video_panel_unlock_also_writes_the_key_and_stores_both_at_once) {
  Open("createboy");
  // The same item is tried twice: the padlock's video is refused, which opens the panel, and then
  // the panel's Watch button gets a granted one.
  RewardedVideo::Answer = RewardedVideoAnswer::Fail;
  Page(3);
  Click("Canvas/Pages/Costume/Item7/Lock");
  Frame();
  EXPECT_TRUE(Shown("Canvas/Pages/Costume/Item7/Lock")) << "a refused video leaves the item locked";
  // HasKey is stricter than reading the value: a refusal must not write even a zero.
  EXPECT_FALSE(eng::Prefs::HasKey(SaveKeys::BoyLockListUniform(7)));
  EXPECT_EQ(Logged("alert: Watch videos to earn rewards"), 1);
  ASSERT_TRUE(Shown("Canvas/VideoCostume")) << "the panel offers the item again";
  EXPECT_TRUE(Shown("Canvas/VideoCostume/Form/Pictures/Picture7"));
  EXPECT_FALSE(Shown("Canvas/VideoCostume/Form/Pictures/Picture6"));
  // While the panel is open another padlock is ignored.
  const int requests = RewardedVideo::Requests;
  // Calling the screen directly bypasses the pointer, so this tests the screen's own refusal and
  // not just the panel lying over the padlocks. Index must stay 7, or Watch would unlock item 8.
  Screen().SelectLockUniform(8);
  EXPECT_EQ(RewardedVideo::Requests, requests);
  EXPECT_EQ(CanvasVideo::Index, 7);
  RewardedVideo::Answer = RewardedVideoAnswer::Success;
  Click("Canvas/VideoCostume/Form/Watch");
  Frame();
  Frame();
  EXPECT_FALSE(Shown("Canvas/VideoCostume"));
  EXPECT_FALSE(Shown("Canvas/Pages/Costume/Item7/Lock"));
  EXPECT_TRUE(SaveData::bUnlockMaleUniform[7]);
  EXPECT_EQ(eng::Prefs::GetInt(SaveKeys::BoyLockListUniform(7)), 1) << "the per-item key is written too";
  const std::string disk = PrefsOnDisk();
  // The stored key begins with BOY in capitals, unlike the name of the helper that builds it.
  EXPECT_NE(disk.find("BOYLockListUniform7"), std::string::npos) << "stored at once";
  Open("createboy");
  Page(3);
  EXPECT_FALSE(Shown("Canvas/Pages/Costume/Item7/Lock"));
}

TEST_F(CreationTest, an_unlock_index_outside_the_list_unlocks_nothing_and_is_logged) {
  Open("creategirl");
  struct Case {
    // The mode picks the list and the index its entry. Each index here misses its list: -1 lies
    // before the start, mode 1 has no entry 24 and mode 2 has no entry 19.
    int mode, index;
  } cases[] = {{0, 33}, {0, -1}, {0, 64}, {1, 24}, {2, 19}, {2, 1000}};
  for (const Case& c : cases) {
    // Cleared for each case, so the single expected line belongs to the case just run.
    eng::Log::Clear();
    CanvasVideo::Mode = c.mode;
    CanvasVideo::Index = c.index;
    Screen().ShowRewardAD();
    Frame();
    // The fixture grants the video, yet the flag must be down after the frame: a reward that
    // cannot be placed must not stay pending.
    EXPECT_FALSE(CanvasVideo::RewardFinished);
    EXPECT_EQ(Logged("cannot unlock"), 1) << c.mode << " " << c.index;
  }
  // Index 1 would be an ordinary item number, so the complaint must be about list 5 itself.
  CanvasVideo::Mode = 5;
  CanvasVideo::Index = 1;
  Screen().ShowRewardAD();
  Frame();
  EXPECT_EQ(Logged("unlock list 5, which does not exist"), 1);
  // Walks through the lists that SaveData reports, so a stray unlock in a list that was not aimed
  // at is found as well.
  for (const auto& l : SaveData::Lists())
    for (bool b : *l.list) EXPECT_FALSE(b) << l.key;
  // "LockList" is part of the girl's and the boy's key names alike, so one search covers both.
  EXPECT_EQ(PrefsOnDisk().find("LockList"), std::string::npos);
}

TEST_F(CreationTest, save_writes_the_slot_only_for_a_story_and_otherwise_keeps_the_look_in_savedata) {
  // The rows that are written share game mode 1, a record, and a previous scene of "savemain" or
  // "world". Each of the other rows breaks just one of these: the scene, the mode, or the record.
  struct Case {
    const char* what;
    int gameMode;
    bool record;
    bool createMode;
    const char* from;
    bool written;
  } cases[] = {
      {"a new story", 1, true, true, "savemain", true},
      {"edit from the save screen", 1, true, false, "savemain", true},
      {"edit in the story's world", 1, true, false, "world", true},
      {"edit from the title after a story visit", 1, true, false, "title", false},
      {"free play", 0, true, false, "world", false},
      {"no record at all", 1, false, false, "savemain", false},
  };
  for (const Case& c : cases) {
    // Drops the record in memory, and the next line the file in slot 0, so no row sees what the
    // row before it saved.
    SaveManager::ResetForTests();
    std::filesystem::remove(Slot(0));
    if (c.record) StoryRecord(0, true);
    const std::string before = c.record ? ReadBytes(Slot(0)) : "";
    // Has to follow StoryRecord, which sets the mode to 1; otherwise the free play row would run
    // as a story.
    SaveData::GameMode = c.gameMode;
    MaleSelect::bCreateMode = c.createMode;
    MaleSelect::PrevSceneName = c.from;
    BareScreen<FemaleSelect> s(world);
    SaveData::HairNo_Female = 7;
    // The boy's number is changed although this is the girl's screen, because a written record
    // must carry both looks.
    SaveData::BodyNo_Male = 22;
    EXPECT_EQ(s.select->Save(), c.written) << c.what;
    EXPECT_EQ(SaveData::HairNo_Female, 7) << c.what;
    if (!c.record) {
      EXPECT_FALSE(SaveManager::IsGameFile(0)) << c.what;
      // This also passes over the clean-up at the end of the loop, which affects no other row
      // because the one without a record is the last.
      continue;
    }
    std::string err;
    // The record is read back from the file, so a change made only in memory would not pass.
    auto onDisk = SaveManager::ReadRecord(SaveManager::FileName(0), &err);
    ASSERT_TRUE(onDisk) << err;
    if (c.written) {
      EXPECT_EQ(onDisk->Female_HairNo, 7) << c.what;
      EXPECT_EQ(onDisk->Male_AccBodyNo, 22) << c.what;
    } else {
      EXPECT_EQ(ReadBytes(Slot(0)), before) << c.what << ": the slot is untouched";
      // The record in memory must not take the new hair either, or a later save would write it
      // after all.
      EXPECT_EQ(SaveManager::m_data->Female_HairNo, 0) << c.what;
    }
    // The next row creates another "Screen". Removing this one, with a frame to finish the job,
    // keeps the lookup by name clear.
    world.Destroy(world.Find("Screen"));
    Frame();
  }
}

TEST_F(CreationTest, a_new_story_resets_both_looks_and_goes_girl_then_boy_then_the_world) {
  // Slot 3 instead of 0 shows that the finished story goes back to its own slot.
  StoryRecord(3, true);
  SaveData::HairNo_Female = 5;
  SaveData::HatNo_Male = 12;
  SaveData::CostumeNo_Male = 4;
  MaleSelect::bCreateMode = true;
  MaleSelect::PrevSceneName = "savemain";
  Open("creategirl");
  EXPECT_EQ(SaveData::HairNo_Female, 0);
  // Accessories are reset to their empty entries, 8 for the hat and 21 for the body, while hair
  // and costume go back to 0.
  EXPECT_EQ(SaveData::HatNo_Male, 8);
  EXPECT_EQ(SaveData::CostumeNo_Male, 0);
  EXPECT_EQ(SaveData::BodyNo_Female, 21);
  EXPECT_EQ(world.Find("Canvas/Leave/Label")->GetComponent<eng::ui::Text>()->text, "Next");
  Click("Canvas/Pages/Hair/Item9");
  Click("Canvas/Leave");
  Frame();
  EXPECT_EQ(world.SceneName(), "createboy");
  EXPECT_TRUE(MaleSelect::bCreateMode) << "the boy is still part of the new story";
  EXPECT_EQ(SaveData::HairNo_Female, 9) << "the boy's screen resets nothing";
  EXPECT_EQ(world.Find("Canvas/Leave/Label")->GetComponent<eng::ui::Text>()->text, "Play");
  Click("Canvas/Pages/Hair/Item3");
  Click("Canvas/Leave");
  // Leaving the boy's screen does not set the gender here: the record was made with bFemale true,
  // so it stays 0. In edit mode the same button gives 1.
  EXPECT_EQ(SaveData::GenderNo, 0) << "the story's player is the girl chosen on the save screen";
  std::string err;
  auto onDisk = SaveManager::ReadRecord(SaveManager::FileName(3), &err);
  ASSERT_TRUE(onDisk) << err;
  EXPECT_EQ(onDisk->Female_HairNo, 9);
  EXPECT_EQ(onDisk->Male_HairNo, 3);
  EXPECT_EQ(onDisk->FileNo, 3);
  // Going on to the world takes longer than the step from girl to boy, so over a second is played
  // before the "load" scene is expected. The real destination is held in LoadingScene's target.
  Seconds(1.1f);
  EXPECT_EQ(world.SceneName(), "load");
  eng::SceneObject* loading = world.Find("Canvas");
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(loading->GetComponent<LoadingScene>(), nullptr);
  EXPECT_EQ(loading->GetComponent<LoadingScene>()->target, "world");
  EXPECT_FALSE(MaleSelect::bCreateMode) << "both characters are made";
}

TEST_F(CreationTest, editing_from_the_title_keeps_the_look_and_returns_with_the_left_screens_gender) {
  SaveData::HairNo_Female = 5;
  // Free play with no record: the edits must live in SaveData alone, and the last check confirms
  // that no file appeared in slot 0.
  SaveData::GameMode = 0;
  Open("title");
  Click("Canvas/Menu/FemaleEdit");
  Frame();
  ASSERT_EQ(world.SceneName(), "creategirl") << "the title's edit buttons reach the screens";
  EXPECT_EQ(SaveData::HairNo_Female, 5) << "edit mode keeps the current look";
  EXPECT_EQ(Holder()->HairNo, 5);
  EXPECT_EQ(world.Find("Canvas/Leave/Label")->GetComponent<eng::ui::Text>()->text, "Done");
  Click("Canvas/Leave");
  EXPECT_EQ(SaveData::GenderNo, 0);
  Seconds(1.1f);
  Seconds(1.0f);
  EXPECT_EQ(world.SceneName(), "title") << "edit mode goes back where it came from";
  Click("Canvas/Menu/MaleEdit");
  Frame();
  ASSERT_EQ(world.SceneName(), "createboy");
  Click("Canvas/Leave");
  EXPECT_EQ(SaveData::GenderNo, 1) << "leaving the boy's screen makes the player male";
  EXPECT_FALSE(SaveManager::IsGameFile(0));
}

TEST_F(CreationTest, the_pads_a_leaves_like_the_button_and_b_goes_back_the_same_way) {
  Open("createboy");
  // Held for one frame and released before the next, so the screen sees a single short press.
  Input::SetButton("win_A", true);
  Frame();
  Input::SetButton("win_A", false);
  Frame();
  EXPECT_TRUE(Screen().Leaving());
  EXPECT_EQ(SaveData::GenderNo, 1);
  // "title" is the PrevSceneName given in SetUp. The count of 1 also shows that one press does not
  // start leaving twice.
  EXPECT_EQ(Logged("leaving for title"), 1);
  Open("creategirl");
  // The way back is tried with the Escape key, and it must set the gender of the screen being left
  // just as the leave button does.
  Input::SetKey("Escape", true);
  Frame();
  Input::SetKey("Escape", false);
  Frame();
  EXPECT_TRUE(Screen().Leaving());
  EXPECT_EQ(SaveData::GenderNo, 0);
}

TEST_F(CreationTest, the_keyboard_reaches_the_tabs_items_and_padlocks_but_never_an_item_under_its_padlock) {
  Open("creategirl");
  auto& events = eng::ui::UiSystem::Of(world).Events();
  // This first Return is expected to put the focus on the Hair tab, where the moves below begin.
  Input::SetKey("Return", true);
  Frame();
  Input::SetKey("Return", false);
  Frame();
  ASSERT_NE(events.Selected(), nullptr);
  EXPECT_EQ(events.Selected(), world.Find("Canvas/Tabs/TabHair"));
  // Down leaves the tabs for the page's first row, Right moves along it, Return puts the item on.
  Input::SetAxis("win_Vertical", -1);
  Frame();
  // The axis goes back to zero before the next frame, so one push moves the focus one step.
  Input::SetAxis("win_Vertical", 0);
  Frame();
  ASSERT_NE(events.Selected(), nullptr);
  EXPECT_EQ(events.Selected(), world.Find("Canvas/Pages/Hair/Item0"));
  Input::SetAxis("win_Horizontal", 1);
  Frame();
  Input::SetAxis("win_Horizontal", 0);
  Frame();
  EXPECT_EQ(events.Selected(), world.Find("Canvas/Pages/Hair/Item1"));
  Input::SetKey("Return", true);
  Frame();
  Input::SetKey("Return", false);
  Frame();
  EXPECT_EQ(SaveData::HairNo_Female, 1);
  EXPECT_FALSE(Screen().Leaving()) << "Return on a focused item presses the item, not Done";
  // A locked item takes no input while its padlock does, so only one of the two can be pressed.
  // Item3 carries the opposite case, an item free to use.
  EXPECT_FALSE(world.Find("Canvas/Pages/Hair/Item20")->GetComponent<eng::ui::Button>()->IsInteractable());
  EXPECT_TRUE(world.Find("Canvas/Pages/Hair/Item20/Lock")->GetComponent<eng::ui::Button>()->IsInteractable());
  EXPECT_TRUE(world.Find("Canvas/Pages/Hair/Item3")->GetComponent<eng::ui::Button>()->IsInteractable());
}

TEST_F(CreationTest, tapping_an_edit_figure_opens_the_editor_to_come_back_to_its_scene) {
  Open("title");
  // Set to true beforehand to show that Tap itself switches to edit mode.
  MaleSelect::bCreateMode = true;
  eng::SceneObject& figure = world.CreateObject("Figure");
  auto& tap = figure.AddComponent<TapCharactorEdit>();
  tap.bFemale = false;
  tap.Tap();
  Frame();
  EXPECT_FALSE(MaleSelect::bCreateMode);
  EXPECT_EQ(MaleSelect::PrevSceneName, "title");
  EXPECT_EQ(world.SceneName(), "createboy");
}
