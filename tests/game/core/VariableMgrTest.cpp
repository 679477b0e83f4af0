// The scene registry: creation order, managers, masks, roster, story and free-play starts, the
// senpai, and the in-game save.
#include "RegistryFixture.h"
#include "engine/core/Statics.h"
#include "engine/data/Assets.h"
#include "game/appearance/EditCanvas.h"
#include "game/audio/BgmManager.h"
#include "game/audio/SoundMgr.h"
#include "game/core/GameMgr.h"
#include "game/core/MakerMgr.h"
#include "game/core/ObjectMgr.h"
#include "game/core/PositionMgr.h"
#include "game/core/StudentData.h"
#include "game/core/WeatherSystem.h"
#include "game/effects/EffectMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/PoliceMgr.h"
#include "game/npc/SenseiAI.h"
#include "game/player/DollObj.h"
#include "game/player/TPSPlayer.h"
#include "game/ui/NoticeUI.h"

namespace {

/// Records, at its own creation, what the registry had already done.
class RegistryProbe : public eng::Component {
  KW_COMPONENT(RegistryProbe, eng::Component)
 public:
  // The flags are static so that a test can read them after the load without having to find the
  // probe.
  static inline bool sawPlayer = false;
  static inline bool sawMasks = false;
  static inline bool sawRecord = false;
  static inline bool sawRoster = false;
  void OnCreate() override {
    sawPlayer = VariableMgr::PlayerObj.Get() == GetObject().GetWorld().FindWithTag("Player");
    sawMasks = VariableMgr::LayerMaskMap != 0;
    sawRecord = SaveManager::m_data != nullptr;
    // Entry 106 is the last record of the roster, so it stands for the whole list having been
    // read.
    sawRoster = VariableMgr::StudentDataList[106] != nullptr;
  }
};
// This string is the component type that a scene file uses to request the probe.
KW_REGISTER_COMPONENT(RegistryProbe, "TestRegistryProbe") {}

using VariableMgrTest = RegistryFixture;

// Returns null both when the object is missing and when it lacks the component, so a test that
// needs a real one checks for null itself.
template <class T>
T* On(eng::World& w, const char* name) {
  eng::SceneObject* o = w.Find(name);
  return o ? o->GetComponent<T>() : nullptr;
}

/// A story record with distinct appearance values for both main characters.
void StoryRecord(bool female) {
  // Init supplies the record that the following lines fill in. The values differ between the two
  // characters, so a mix-up between them shows.
  SaveManager::Init();
  KestrelSaveData& d = *SaveManager::m_data;
  d.bFemale = female;
  d.MaleName = "Kaito";
  d.Male_HairNo = 5;
  d.Male_FaceNo = 6;
  d.Male_HairColor = 7;
  d.Male_AccFaceNo = 3;
  d.Male_AccHeadNo = 9;
  d.Male_AccBodyNo = 22;
  d.FemaleName = "Rin";
  d.Female_HairNo = 15;
  d.Female_FaceNo = 11;
  d.Female_HairColor = 13;
  d.Female_AccFaceNo = 2;
  d.Female_AccHeadNo = 12;
  d.Female_AccBodyNo = 23;
  // The record carries its own slot number; later tests read slot 4 back to see where a save went.
  d.FileNo = 4;
}

}  // namespace

TEST_F(VariableMgrTest, creation_runs_before_every_other_component_of_a_json_scene) {
  // These statics outlive a world. Clearing them keeps values from an earlier test from satisfying
  // the probe.
  VariableMgr::PlayerObj.Reset();
  VariableMgr::LayerMaskMap = 0;
  VariableMgr::StudentDataList[106].reset();
  // The probe comes before the registry in the file and in the object order.
  Load(MainScene(R"({"name": "Probe", "components": [{"type": "TestRegistryProbe"}]})"));
  EXPECT_TRUE(RegistryProbe::sawPlayer);
  EXPECT_TRUE(RegistryProbe::sawMasks);
  EXPECT_TRUE(RegistryProbe::sawRecord);
  EXPECT_TRUE(RegistryProbe::sawRoster);
}

// Expected values are looked up in the world independently of the registry. Two objects are named
// differently from their component: NoticeUI sits on "Canvas_UI" and EditCanvas on "CanvasScript".
TEST_F(VariableMgrTest, the_registry_finds_every_manager_by_object_name) {
  Load(MainScene());
  eng::World& w = *world;
  EXPECT_EQ(VariableMgr::PlayerObj.Get(), w.Find("Player"));
  EXPECT_EQ(VariableMgr::PlayerScript.Get(), On<TPSPlayer>(w, "Player"));
  EXPECT_EQ(VariableMgr::weatherSystemObj.Get(), w.Find("WeatherSystem"));
  EXPECT_EQ(VariableMgr::weatherSystem.Get(), On<WeatherSystem>(w, "WeatherSystem"));
  EXPECT_EQ(VariableMgr::makerMgr.Get(), On<MakerMgr>(w, "MakerMgr"));
  EXPECT_EQ(VariableMgr::posmgr.Get(), On<PositionMgr>(w, "PositionMgr"));
  EXPECT_EQ(VariableMgr::effectMgr.Get(), On<EffectMgr>(w, "EffectMgr"));
  EXPECT_EQ(VariableMgr::soundMgr.Get(), On<SoundMgr>(w, "SoundMgr"));
  EXPECT_EQ(VariableMgr::objectMgr.Get(), On<ObjectMgr>(w, "ObjectMgr"));
  EXPECT_EQ(VariableMgr::gameMgr.Get(), On<GameMgr>(w, "GameMgr"));
  EXPECT_EQ(VariableMgr::policeMgr.Get(), On<PoliceMgr>(w, "PoliceMgr"));
  EXPECT_EQ(VariableMgr::noticeUI.Get(), On<NoticeUI>(w, "Canvas_UI"));
  EXPECT_EQ(VariableMgr::bgmMgr.Get(), On<BgmManager>(w, "BgmManager"));
  EXPECT_EQ(VariableMgr::editcanvas.Get(), On<EditCanvas>(w, "CanvasScript"));
  // The music manager is dereferenced next, so a null has to stop the test here.
  ASSERT_NE(VariableMgr::bgmMgr.Get(), nullptr);
  EXPECT_EQ(VariableMgr::bgmMgr->PlayingTrack(), "") << "no music until the schedule starts a track";
  EXPECT_EQ(LinesStarting("VariableMgr:"), std::vector<std::string>{}) << "a full scene logs no problem";
  // The automation shows the registry by object path.
  EXPECT_EQ(eng::StaticRegistry::Find("VariableMgr.gameMgr")->get(nullptr), "GameMgr");
}

TEST_F(VariableMgrTest, a_missing_music_manager_is_tolerated_and_other_missing_managers_are_named) {
  eng::SceneObject& old = world->CreateObject("OldMusic");
  // Without this mark the load would destroy the old manager, and the registry's reference to it
  // would be empty whatever the registry did.
  world->MarkSurvivesLoad(old);
  BgmManager& previous = old.AddComponent<BgmManager>();
  VariableMgr::bgmMgr = &previous;
  // The second argument leaves the BgmManager object out of the scene.
  std::string scene = MainScene({}, false);
  // Take the police manager out of the scene.
  scene.replace(scene.find(R"({"name": "PoliceMgr", "components": [{"type": "PoliceMgr"}]},)"),
                std::string(R"({"name": "PoliceMgr", "components": [{"type": "PoliceMgr"}]},)").size(), "");
  Load(scene);
  EXPECT_EQ(VariableMgr::bgmMgr.Get(), &previous) << "without a BgmManager object the old manager stays";
  // Two managers are missing but just one line is expected: the absent music manager is passed
  // over in silence.
  EXPECT_EQ(LinesStarting("VariableMgr:"),
            std::vector<std::string>{"VariableMgr: no object \"PoliceMgr\" in the scene"});
  EXPECT_NE(VariableMgr::gameMgr.Get(), nullptr) << "the rest of the start-up still ran";
  EXPECT_NE(SaveManager::m_data, nullptr);
}

TEST_F(VariableMgrTest, layer_masks_hold_exactly_their_layers) {
  Load(MainScene());
  // Builds the expected mask from layer numbers: {13, 17} gives 8192 + 131072 = 139264.
  auto bits = [](std::initializer_list<int> l) {
    unsigned m = 0;
    for (int b : l) m |= 1u << b;
    return m;
  };
  // Comparing whole masks, not single bits, also catches a layer that does not belong.
  EXPECT_EQ(VariableMgr::LayerMaskEnemy, bits({13, 15, 17, 19}));
  EXPECT_EQ(VariableMgr::LayerMaskPlayer, bits({13, 17, 19, 26}));
  EXPECT_EQ(VariableMgr::LayerMaskShitai, bits({13, 17, 19, 27}));
  EXPECT_EQ(VariableMgr::LayerMaskMap, bits({13, 17}));
}

TEST_F(VariableMgrTest, the_roster_is_loaded_and_every_create_flag_cleared) {
  // Starting from true makes the check meaningful, since flags that were already false would prove
  // nothing.
  VariableMgr::StudentCreateFlag.fill(true);
  Load(MainScene());
  for (int i = 0; i < 107; ++i) {
    ASSERT_NE(VariableMgr::StudentDataList[static_cast<std::size_t>(i)], nullptr) << i;
    EXPECT_FALSE(VariableMgr::StudentCreateFlag[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_EQ(VariableMgr::StudentDataList[5]->StudentNo, 1005) << "record i is the asset \"DATA/StudentData i\"";
  // Valid roster indices end at 106, so 107 is the first slot left empty.
  EXPECT_EQ(VariableMgr::StudentDataList[107], nullptr) << "only 107 of the 128 slots are filled";
}

TEST_F(VariableMgrTest, free_play_starts_a_fresh_record_and_the_senpai_is_the_other_gender) {
  struct Case {
    int gender;
    bool female;
    const char* senpaiName;
    int senpaiGender;
  } cases[] = {{0, true, "Yamamoto", 1}, {1, false, "Yamada", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gender);
    // Dropping the record makes the second case start without the one created by the first.
    SaveManager::ResetForTests();
    SaveData::GenderNo = c.gender;
    eng::Log::Clear();
    Load(MainScene());
    ASSERT_NE(SaveManager::m_data, nullptr);
    EXPECT_TRUE(eng::Log::Contains("Init SaveManager"));
    EXPECT_EQ(SaveManager::m_data->bFemale, c.female);
    // Entry 26 is the senpai. Its asset says "Student 26" with gender 2 (26 mod 3), so both values
    // checked here must have been overwritten after the roster was read.
    EXPECT_EQ(VariableMgr::StudentDataList[26]->Name, c.senpaiName);
    EXPECT_EQ(VariableMgr::StudentDataList[26]->GenderNo, c.senpaiGender);
  }
}

TEST_F(VariableMgrTest, the_senpai_takes_the_other_main_character_of_a_story_record) {
  SaveData::GameMode = 1;
  eng::LoadError e;
  // The number is read from the asset's raw JSON, apart from the roster, so the later comparison
  // does not rest on the list under test.
  const int assetStudentNo = eng::LoadAssetJson("DATA/StudentData 26", e)["StudentNo"].get<int>();
  struct Case {
    bool female;
    const char* name;
    // The last three columns come from the record under other names: `megane` is AccFaceNo, `hat`
    // is AccHeadNo and `body` is AccBodyNo.
    int gender, hair, face, color, megane, hat, body;
  } cases[] = {
      {true, "Kaito", 1, 5, 6, 7, 3, 9, 22},     // playing the girl: the senpai is the boy
      {false, "Rin", 0, 15, 11, 13, 2, 12, 23},  // playing the boy: the senpai is the girl
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins with a newly filled record, since the load works on the shared one.
    StoryRecord(c.female);
    // The setting is made to contradict the record: for a female record it is 1, which would mean
    // male in free play. Using the setting by mistake would swap the senpai.
    SaveData::GenderNo = c.female ? 1 : 0;  // a story start takes bFemale from the record, not the setting
    Load(MainScene());
    const Student::StudentData& s = *VariableMgr::StudentDataList[26];
    EXPECT_EQ(s.Name, c.name);
    EXPECT_EQ(s.GenderNo, c.gender);
    EXPECT_EQ(s.HairNo, c.hair);
    EXPECT_EQ(s.FaceNo, c.face);
    EXPECT_EQ(s.HairColor, c.color);
    EXPECT_EQ(s.meganeno, c.megane);
    EXPECT_EQ(s.hatno, c.hat);
    EXPECT_EQ(s.bodyno, c.body);
    // The merge replaces name, gender and looks only; StudentNo remains 1026 from the file.
    EXPECT_EQ(s.StudentNo, assetStudentNo) << "other fields keep the asset's values";
    EXPECT_EQ(SaveManager::m_data->bFemale, c.female);
  }
}

TEST_F(VariableMgrTest, a_story_start_places_the_player_from_the_record) {
  SaveData::GameMode = 1;
  StoryRecord(true);
  SaveManager::m_data->Position = {-52.15f, 0.68f, 8.28f};
  // A quarter turn about the up axis carries the forward direction onto +X, which the check of
  // Forward().x relies on.
  SaveManager::m_data->Rotation = eng::math::AngleAxis(90, eng::math::Up);
  SaveManager::m_data->WeaponNo = 12;
  SaveManager::m_data->PlayTime = 77;
  // The address is kept to tell the same record from an equal copy or a new one.
  KestrelSaveData* record = SaveManager::m_data.get();
  // StoryRecord has already called Init, so the log is emptied to let the last check speak about
  // the load alone.
  eng::Log::Clear();
  Load(MainScene());
  EXPECT_EQ(SaveManager::m_data.get(), record) << "a story start keeps the loaded record";
  const eng::Transform& t = world->Find("Player")->GetTransform();
  // The scene file puts the player at (1, 0, 2), so arriving here shows that the record's position
  // replaced it.
  EXPECT_NEAR(glm::distance(t.Position(), eng::Vec3(-52.15f, 0.68f, 8.28f)), 0, 1e-5);
  EXPECT_NEAR(t.Forward().x, 1, 1e-5);
  EXPECT_EQ(SaveData::WeponNo, 12);
  EXPECT_EQ(VariableMgr::PlayTime, 77);
  EXPECT_FALSE(eng::Log::Contains("Init SaveManager"));
}

TEST_F(VariableMgrTest, a_story_start_without_a_record_falls_back_to_a_fresh_one) {
  SaveData::GameMode = 1;
  // SetUp has reset the save manager and no StoryRecord call follows, so story mode meets an empty
  // record pointer.
  Load(MainScene());
  ASSERT_NE(SaveManager::m_data, nullptr);
  EXPECT_TRUE(eng::Log::Contains("Init SaveManager"));
  // (1, 0, 2) is the position from the scene file; the fresh record's own position must not be
  // applied.
  EXPECT_EQ(world->Find("Player")->GetTransform().Position(), eng::Vec3(1, 0, 2)) << "the player stays put";
}

TEST_F(VariableMgrTest, free_play_save_changes_nothing_and_writes_no_file) {
  Load(MainScene());
  // The player is moved and ten minutes are put on the clock so that a save which did run would
  // leave visible traces in the record.
  world->Find("Player")->GetTransform().SetPosition({5, 5, 5});
  VariableMgr::timecount = 600;
  // This is a copy of the record's contents, not a pointer, so it keeps the old values for the
  // comparison.
  const KestrelSaveData before = *SaveManager::m_data;
  EXPECT_FALSE(VariableMgr::Save());
  EXPECT_TRUE(*SaveManager::m_data == before);
  for (int i = 0; i <= 9; ++i) EXPECT_FALSE(SaveManager::IsGameFile(i)) << i;
}

TEST_F(VariableMgrTest, save_adds_only_whole_minutes_of_the_stay) {
  SaveData::GameMode = 1;
  // The record is prepared before Load because a story start takes its play time of 10 from there.
  StoryRecord(true);
  SaveManager::m_data->PlayTime = 10;
  Load(MainScene());
  struct Case {
    float seconds;
    int playTime;
  } cases[] = {
      {59, 10},   // under a minute adds nothing
      {60, 10},   // exactly a minute is not above 60 s
      {150, 12},  // 2 whole minutes
      {170, 12},  // the same 2 minutes are not counted again by a second save
      {185, 13},
  };
  // The saves share one record, so the order matters. At 150 seconds two whole minutes raise 10 to
  // 12; at 170 there are still two, and adding them again would give 14. At 185 a third is
  // complete, giving 13.
  for (const auto& c : cases) {
    // Setting the counter directly replaces waiting; no steps run between the saves, so it holds
    // exactly this value.
    VariableMgr::timecount = c.seconds;
    ASSERT_TRUE(VariableMgr::Save()) << c.seconds;
    EXPECT_EQ(SaveManager::m_data->PlayTime, c.playTime) << c.seconds;
    EXPECT_EQ(VariableMgr::PlayTime, c.playTime) << c.seconds;
  }
  // Reading the file back shows that the last total reached slot 4 and not just memory.
  auto stored = SaveManager::ReadRecord(SaveManager::FileName(4), nullptr);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->PlayTime, 13);
}

TEST_F(VariableMgrTest, the_stay_is_counted_by_the_frames) {
  Load(MainScene());
  VariableMgr::timecount = 0;
  for (int i = 0; i < 60; ++i) world->Step(1.0 / 60);
  // Sixty steps of a sixtieth make one second, with a small tolerance for summing fractions in
  // floating point.
  EXPECT_NEAR(VariableMgr::timecount, 1.0, 1e-3);
}

TEST_F(VariableMgrTest, save_copies_the_scene_into_the_record_and_writes_its_slot) {
  SaveData::GameMode = 1;
  StoryRecord(true);
  // The extra objects cover the ways a person is recorded: a tagged student with a weapon on a
  // child, the same kind of component without the tag, a teacher and a body. Their roster numbers
  // 40, 41, 100 and 9 decide which entries of the record's arrays are written.
  Load(MainScene(R"(
    {"name": "Girl", "tag": "Enemy", "position": [3, 0, 4], "rotation": [0, 90, 0],
     "components": [{"type": "GirlAI", "m_Index": 40, "m_Weapon": "Girl/Model"}],
     "children": [{"name": "Model", "components": [{"type": "StudentWeapon", "m_WeaponNo": 12}]}]},
    {"name": "Untagged girl", "position": [9, 9, 9], "components": [{"type": "GirlAI", "m_Index": 41}]},
    {"name": "Teacher", "tag": "Sensei", "position": [-7, 0, 1], "components": [{"type": "SenseiAI", "m_Index": 100}]},
    {"name": "Body", "tag": "doll", "position": [0, 0.2, -3], "rotation": [0, 180, 0],
     "components": [{"type": "DollObj", "No": 9}]})"));
  WeatherSystem* clock = VariableMgr::weatherSystem.Get();
  ASSERT_NE(clock, nullptr);
  ASSERT_TRUE(clock->SetClock(15, 42));
  // Minus 90 degrees about the up axis turns forward to -X, so the saved rotation is checked by
  // its effect on a direction.
  world->Find("Player")->GetTransform().SetPositionAndRotation({10, 1, -20}, eng::math::AngleAxis(-90, eng::math::Up));
  // The entry is remembered from before the save, since the untagged girl at (9, 9, 9) must leave
  // it unchanged.
  const eng::Vec3 untouched41 = SaveManager::m_data->StudentPos[41];
  // The fourteen settings receive 30 to 43 in the order listed. As no value repeats, a setting
  // copied into the wrong field of the record fails its check below.
  int v = 30;
  for (int* m : {&SaveData::HairColorNo_Female, &SaveData::BodyNo_Female, &SaveData::HatNo_Female,
                 &SaveData::MeganeNo_Female, &SaveData::CostumeNo_Female, &SaveData::FaceNo_Female,
                 &SaveData::HairNo_Female, &SaveData::HairColorNo_Male, &SaveData::BodyNo_Male, &SaveData::HatNo_Male,
                 &SaveData::MeganeNo_Male, &SaveData::CostumeNo_Male, &SaveData::FaceNo_Male, &SaveData::HairNo_Male}) {
    *m = v++;
  }
  // This is set after the load because a story start overwrites it from the record.
  SaveData::WeponNo = 17;

  ASSERT_TRUE(VariableMgr::Save());
  // The checks below read the stored file, so they cover the copy into the record and the trip
  // through the disk together.
  auto d = SaveManager::ReadRecord(SaveManager::FileName(4), nullptr);
  ASSERT_NE(d, nullptr) << "the record went to its own slot";
  EXPECT_EQ(d->Position, eng::Vec3(10, 1, -20));
  EXPECT_NEAR((d->Rotation * eng::math::Forward).x, -1, 1e-5);
  EXPECT_EQ(d->StudentPos[40], eng::Vec3(3, 0, 4));
  EXPECT_NEAR((d->StudentRot[40] * eng::math::Forward).x, 1, 1e-5);
  // The 12 comes from the StudentWeapon on the child that the girl's "Girl/Model" path points to.
  EXPECT_EQ(d->StudentWeapon[40], 12);
  EXPECT_EQ(d->StudentPos[41], untouched41) << "only students tagged \"Enemy\" are saved";
  EXPECT_EQ(d->StudentPos[100], eng::Vec3(-7, 0, 1));
  // The teacher's position is updated, while the weapon number stays what the record already had.
  EXPECT_EQ(d->StudentWeapon[100], 1) << "teachers keep their weapon entry";
  // The coordinate 0.2 has no exact binary form, so the distance is compared with a tolerance.
  EXPECT_NEAR(glm::distance(d->StudentPos[9], eng::Vec3(0, 0.2f, -3)), 0, 1e-6) << "a body uses its roster number";
  // A half turn about the up axis makes forward point to -Z.
  EXPECT_NEAR((d->StudentRot[9] * eng::math::Forward).z, -1, 1e-5);
  EXPECT_EQ(d->DayHour, 15);
  EXPECT_EQ(d->DayMinute, 42);
  EXPECT_EQ(d->Female_HairColor, 30);
  // The settings and the record use different names for the same choice: body, hat and megane
  // numbers go to AccBodyNo, AccHeadNo and AccFaceNo.
  EXPECT_EQ(d->Female_AccBodyNo, 31);
  EXPECT_EQ(d->Female_AccHeadNo, 32);
  EXPECT_EQ(d->Female_AccFaceNo, 33);
  EXPECT_EQ(d->Female_CostumeNo, 34);
  EXPECT_EQ(d->Female_FaceNo, 35);
  EXPECT_EQ(d->Female_HairNo, 36);
  EXPECT_EQ(d->Male_HairColor, 37);
  EXPECT_EQ(d->Male_AccBodyNo, 38);
  EXPECT_EQ(d->Male_AccHeadNo, 39);
  EXPECT_EQ(d->Male_AccFaceNo, 40);
  EXPECT_EQ(d->Male_CostumeNo, 41);
  EXPECT_EQ(d->Male_FaceNo, 42);
  EXPECT_EQ(d->Male_HairNo, 43);
  EXPECT_EQ(d->WeaponNo, 17);
  EXPECT_EQ(d->FileNo, 4);
}

TEST_F(VariableMgrTest, a_failed_slot_write_makes_the_save_report_failure) {
  SaveData::GameMode = 1;
  StoryRecord(true);
  Load(MainScene());
  // The temporary stream closes at the end of the statement, leaving an ordinary file on disk.
  std::ofstream(dataDir.parent_path() / "blocker") << "x";
  // A folder cannot exist below an ordinary file, so the slot has nowhere to go. The switch comes
  // after the load so that start-up itself runs normally.
  eng::UserFolders::OverrideDataDir(dataDir.parent_path() / "blocker" / "deeper");
  // In story mode Save passes on the result of the write, so the caller learns that nothing was
  // stored.
  EXPECT_FALSE(VariableMgr::Save());
  EXPECT_FALSE(LinesStarting("SaveManager: save failed").empty());
}
