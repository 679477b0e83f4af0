// Start-up of the main scene and the in-game save.
#include "game/core/VariableMgr.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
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
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"
#include "game/ui/NoticeUI.h"

// Holds the handles and roster that other code reaches as statics, and moves the game state into
// and out of the save. OnCreate resets the counters, looks up the managers, loads the roster, then
// either loads the save or initialises a new one, and last gives the senpai's record its looks.
// Save goes the other way: it gathers poses, time and looks into the save data in memory and then
// has SaveManager store it. Since the state is static, it outlives any one instance and has to be
// reset by OnCreate.
eng::Ref<eng::SceneObject> VariableMgr::PlayerObj;
eng::Ref<TPSPlayer> VariableMgr::PlayerScript;
eng::Ref<eng::SceneObject> VariableMgr::weatherSystemObj;
eng::Ref<WeatherSystem> VariableMgr::weatherSystem;
eng::Ref<MakerMgr> VariableMgr::makerMgr;
eng::Ref<PositionMgr> VariableMgr::posmgr;
eng::Ref<EffectMgr> VariableMgr::effectMgr;
eng::Ref<SoundMgr> VariableMgr::soundMgr;
eng::Ref<ObjectMgr> VariableMgr::objectMgr;
eng::Ref<GameMgr> VariableMgr::gameMgr;
eng::Ref<PoliceMgr> VariableMgr::policeMgr;
eng::Ref<NoticeUI> VariableMgr::noticeUI;
eng::Ref<BgmManager> VariableMgr::bgmMgr;
eng::Ref<EditCanvas> VariableMgr::editcanvas;
eng::LayerMask VariableMgr::LayerMaskEnemy = 0;
eng::LayerMask VariableMgr::LayerMaskPlayer = 0;
eng::LayerMask VariableMgr::LayerMaskShitai = 0;
eng::LayerMask VariableMgr::LayerMaskMap = 0;
std::array<std::shared_ptr<Student::StudentData>, VariableMgr::kStudentSlots> VariableMgr::StudentDataList;
std::array<bool, VariableMgr::kStudentSlots> VariableMgr::StudentCreateFlag{};
float VariableMgr::timecount = 0;
int VariableMgr::PlayTime = 0;
int VariableMgr::s_minutesSaved = 0;

namespace {

/// The component T on the object named `name`; logs what is missing and gives null.
template <class T>
T* Manager(eng::World& world, const char* name, const char* kind) {
  // A missing object and a missing component are logged separately, so the log shows which of the
  // two the scene lacks.
  eng::SceneObject* o = world.Find(name);
  if (!o) {
    eng::Log::Error(std::string("VariableMgr: no object \"") + name + "\" in the scene");
    return nullptr;
  }
  T* c = o->GetComponent<T>();
  if (!c) eng::Log::Error(std::string("VariableMgr: object \"") + name + "\" has no " + kind);
  return c;
}

/// Replaces the registry entry when the scene has the manager; a missing one keeps the old handle.
template <class T>
void Take(eng::Ref<T>& slot, eng::World& world, const char* name, const char* kind) {
  if (T* c = Manager<T>(world, name, kind)) slot = c;
}

}  // namespace

// Merges one bit per layer number, so order and repeats in the list do not matter.
eng::LayerMask VariableMgr::MaskOf(std::initializer_list<int> layers) {
  eng::LayerMask m = 0;
  for (int l : layers) m |= eng::LayerBit(l);
  return m;
}

void VariableMgr::OnCreate() {
  // The two counters must be reset together: Save adds the difference between them, which would
  // turn negative if only the time went back to 0.
  timecount = 0;
  s_minutesSaved = 0;
  // The first three masks share layers 19, 17 and 13 and differ in one layer each (15, 26, 27);
  // the map mask is 17 and 13 alone.
  LayerMaskEnemy = MaskOf({15, 19, 17, 13});
  LayerMaskPlayer = MaskOf({26, 19, 17, 13});
  LayerMaskShitai = MaskOf({27, 19, 17, 13});
  LayerMaskMap = MaskOf({17, 13});

  eng::World& world = GetObject().GetWorld();
  if (eng::SceneObject* player = world.FindWithTag("Player")) {
    PlayerObj = player;
    // Unlike Take, this overwrites the handle even when the component is missing, so no script of
    // an earlier player stays behind. The weather system below is handled the same way.
    PlayerScript = player->GetComponent<TPSPlayer>();
    if (!PlayerScript) eng::Log::Error("VariableMgr: the object tagged \"Player\" has no TPSPlayer");
  } else {
    eng::Log::Error("VariableMgr: no object tagged \"Player\" in the scene");
  }
  if (eng::SceneObject* w = world.Find(WeatherSystem::kObjectName)) {
    weatherSystemObj = w;
    weatherSystem = w->GetComponent<WeatherSystem>();
    if (!weatherSystem)
      eng::Log::Error(std::string("VariableMgr: object \"") + WeatherSystem::kObjectName + "\" has no WeatherSystem");
  } else {
    eng::Log::Error(std::string("VariableMgr: no object \"") + WeatherSystem::kObjectName + "\" in the scene");
  }
  Take(makerMgr, world, "MakerMgr", "MakerMgr");
  Take(posmgr, world, "PositionMgr", "PositionMgr");
  Take(effectMgr, world, "EffectMgr", "EffectMgr");
  Take(soundMgr, world, "SoundMgr", "SoundMgr");
  Take(objectMgr, world, "ObjectMgr", "ObjectMgr");
  Take(gameMgr, world, "GameMgr", "GameMgr");
  Take(policeMgr, world, "PoliceMgr", "PoliceMgr");
  Take(noticeUI, world, "Canvas_UI", "NoticeUI");

  // The music manager may be absent from a scene; then the previous one (if it still lives) stays.
  // A manager that survived the last load wins over the new scene's duplicate, which goes.
  if (BgmManager* kept = BgmManager::instance.Get();
      kept && !kept->IsDestroyPending() && &kept->GetObject().GetWorld() == &world) {
    // The remembered manager is used only if it still lives, is not about to be destroyed and
    // belongs to this world; otherwise the scene is searched by name.
    bgmMgr = kept;
    kept->StopImmediately();
  } else if (eng::SceneObject* b = world.Find(BgmManager::kObjectName)) {
    if (BgmManager* bgm = b->GetComponent<BgmManager>()) {
      bgmMgr = bgm;
      bgm->StopImmediately();  // the school schedule starts the right track
    }
  }
  Take(editcanvas, world, "CanvasScript", "EditCanvas");

  for (int i = 0; i < kRosterCount; ++i) {
    // Loading again also undoes what SetSenpaiStudent wrote into the list's entry for an earlier
    // game. Readers of the list test each pointer, as an entry may be null.
    StudentDataList[static_cast<std::size_t>(i)] =
        eng::LoadAsset<Student::StudentData>(Student::StudentData::AssetName(i));
    // Clearing the flags makes the roster pass treat every person as absent from the new scene.
    StudentCreateFlag[static_cast<std::size_t>(i)] = false;
  }

  if (SaveData::GameMode != 0) {
    Load();
  } else {
    SaveManager::Init();
  }
  // Has to follow both steps above: it reads the save data and writes into roster record 26, which
  // the loop has just replaced.
  SetSenpaiStudent();
}

// Counts the seconds of this stay, which Save turns into whole minutes.
void VariableMgr::OnFrame() { timecount += eng::Time::DeltaTime(); }

void VariableMgr::Load() {
  KestrelSaveData* d = SaveManager::m_data.get();
  // Without save data this falls back to a fresh start, and the player stays where the scene put
  // it.
  if (!d) {
    SaveManager::Init();
    return;
  }
  PlayTime = d->PlayTime;
  if (eng::SceneObject* p = PlayerObj.Get()) {
    p->GetTransform().SetPositionAndRotation(d->Position, d->Rotation);
  } else {
    eng::Log::Error("VariableMgr: no player to place at the saved position");
  }
  // Save writes this static back, so it must hold the loaded weapon number before the next save.
  SaveData::WeponNo = d->WeaponNo;
}

void VariableMgr::SetSenpaiStudent() {
  KestrelSaveData* d = SaveManager::m_data.get();
  if (!d) return;
  // In free play the player's gender comes from the current setting; in other modes the value in
  // the save stands.
  if (SaveData::GameMode == 0) d->bFemale = SaveData::GenderNo == 0;
  Student::StudentData* s = StudentDataList[kSenpaiIndex].get();
  if (!s) {
    eng::Log::Error("VariableMgr: roster record 26 is not loaded; the senpai keeps no save data");
    return;
  }
  // The senpai takes the opposite gender: a female player gets the Male_ fields and GenderNo 1,
  // which also makes StudentMgr choose the boy template.
  if (d->bFemale) {
    s->Name = d->MaleName;
    s->HairNo = d->Male_HairNo;
    s->FaceNo = d->Male_FaceNo;
    s->HairColor = d->Male_HairColor;
    s->GenderNo = 1;
    s->meganeno = d->Male_AccFaceNo;
    s->hatno = d->Male_AccHeadNo;
    s->bodyno = d->Male_AccBodyNo;
  } else {
    s->Name = d->FemaleName;
    s->HairNo = d->Female_HairNo;
    s->FaceNo = d->Female_FaceNo;
    s->HairColor = d->Female_HairColor;
    s->GenderNo = 0;
    s->meganeno = d->Female_AccFaceNo;
    s->hatno = d->Female_AccHeadNo;
    s->bodyno = d->Female_AccBodyNo;
  }
}

namespace {
void StorePose(KestrelSaveData& d, int index, const eng::Transform& t) {
  // The negative test comes first because the casts would turn -1 into a huge number; both lists
  // are checked since both are written.
  if (index < 0 || static_cast<std::size_t>(index) >= d.StudentPos.size() ||
      static_cast<std::size_t>(index) >= d.StudentRot.size()) {
    eng::Log::Warning("VariableMgr: roster index " + std::to_string(index) + " has no save slot");
    return;
  }
  d.StudentPos[static_cast<std::size_t>(index)] = t.Position();
  d.StudentRot[static_cast<std::size_t>(index)] = t.Rotation();
}
}  // namespace

// Returns false in free play or without save data, before anything is changed. Otherwise the data
// in memory is updated first, and the result is that of SaveManager::OnGameSave.
bool VariableMgr::Save() {
  KestrelSaveData* d = SaveManager::m_data.get();
  if (SaveData::GameMode == 0 || !d) return false;
  if (eng::SceneObject* p = PlayerObj.Get()) {
    d->Position = p->GetTransform().Position();
    d->Rotation = p->GetTransform().Rotation();
  }
  // Only the minutes not yet counted by an earlier save of this stay are added, so saving twice
  // does not count the same minutes twice.
  PlayTime = d->PlayTime;
  // With 150 seconds played the first save adds 2 minutes; a second one at 200 seconds finds 3 and
  // adds only 1. The total starts from the save's own PlayTime, which already holds the earlier
  // minutes.
  if (timecount > 60) {
    const int minutes = static_cast<int>(timecount) / 60;
    PlayTime += minutes - s_minutesSaved;
    s_minutesSaved = minutes;
  }
  if (eng::World* world = eng::World::CurrentOrNull()) {
    for (eng::SceneObject* o : world->FindAllWithTag("Enemy")) {
      if (GirlAI* g = o->GetComponent<GirlAI>()) {
        StorePose(*d, g->m_Index, o->GetTransform());
        // The weapon list has its own length, so it is checked apart from the pose lists.
        if (g->m_Index >= 0 && static_cast<std::size_t>(g->m_Index) < d->StudentWeapon.size()) {
          d->StudentWeapon[static_cast<std::size_t>(g->m_Index)] = g->GetWeaponNo();
        }
      }
    }
    for (eng::SceneObject* o : world->FindAllWithTag("Sensei")) {
      if (SenseiAI* s = o->GetComponent<SenseiAI>()) StorePose(*d, s->m_Index, o->GetTransform());
    }
    // Bodies are stored after the living, so where both share a roster index the body's pose is
    // the one kept.
    for (eng::SceneObject* o : world->FindAllWithTag("doll")) {
      DollObj* b = o->GetComponent<DollObj>();
      // Bodies without a roster entry (127) are not brought back by the roster.
      if (!b || b->No < 0 || b->No >= kRosterCount || b->bDisposed) continue;
      // The limbs move, the root stays where the person died: the body lies where its hips are,
      // on the floor it died on, facing the way its hips point.
      const eng::Transform& hips = b->LyingTransform();
      eng::Vec3 at = hips.Position();
      // Height comes from the root and the other two coordinates from the hips, which may lie
      // above the floor.
      at.y = o->GetTransform().Position().y;
      eng::Vec3 ahead = hips.Forward();
      ahead.y = 0;
      // Only the level part of the direction counts: hips pointing along (1, 0.5, 0) flatten to
      // (1, 0, 0), which gives 90 degrees. Hips pointing straight up or down leave almost no
      // length, so the angle is set to 0 rather than taken from noise.
      const float yaw = glm::length(ahead) > 1e-3f ? glm::degrees(std::atan2(ahead.x, ahead.z)) : 0.0f;
      const auto i = static_cast<std::size_t>(b->No);
      d->StudentPos[i] = at;
      d->StudentRot[i] = eng::math::Euler(0, yaw, 0);
    }
  }
  if (WeatherSystem* w = weatherSystem.Get()) {
    // Sync goes before the two reads, so any change it makes to hour and minute is saved too.
    w->Sync();
    d->DayHour = w->CurrentHour;
    d->DayMinute = w->CurrentMinute;
  }
  d->PlayTime = PlayTime;
  // The looks are copied from the SaveData statics over whatever the save held. Load brings back
  // only the weapon number, so the statics must already hold the right looks when a game is saved.
  // The names are not touched here.
  d->Female_HairColor = SaveData::HairColorNo_Female;
  d->Female_AccBodyNo = SaveData::BodyNo_Female;
  d->Female_AccHeadNo = SaveData::HatNo_Female;
  d->Female_AccFaceNo = SaveData::MeganeNo_Female;
  d->Female_CostumeNo = SaveData::CostumeNo_Female;
  d->Female_FaceNo = SaveData::FaceNo_Female;
  d->Female_HairNo = SaveData::HairNo_Female;
  d->Male_HairColor = SaveData::HairColorNo_Male;
  d->Male_AccBodyNo = SaveData::BodyNo_Male;
  d->Male_AccHeadNo = SaveData::HatNo_Male;
  d->Male_AccFaceNo = SaveData::MeganeNo_Male;
  d->Male_CostumeNo = SaveData::CostumeNo_Male;
  d->Male_FaceNo = SaveData::FaceNo_Male;
  d->Male_HairNo = SaveData::HairNo_Male;
  d->WeaponNo = SaveData::WeponNo;
  return SaveManager::OnGameSave();
}

KW_REGISTER_COMPONENT(VariableMgr, "VariableMgr") {
  t.Priority(-1000);
  // Save is static and its result is dropped here, so a caller by name cannot tell whether the
  // game was stored.
  t.Operation("Save", std::function<void(VariableMgr&, const eng::Json&)>(
                          [](VariableMgr&, const eng::Json&) { VariableMgr::Save(); }));
}

// The statics belong to no instance and so are registered apart from the component.
// StudentDataList and s_minutesSaved are not in the table, so they cannot be reached through it.
KW_REGISTER_STATICS("VariableMgr") {
  s.Field("PlayerObj", &VariableMgr::PlayerObj);
  s.Field("PlayerScript", &VariableMgr::PlayerScript);
  s.Field("weatherSystemObj", &VariableMgr::weatherSystemObj);
  s.Field("weatherSystem", &VariableMgr::weatherSystem);
  s.Field("makerMgr", &VariableMgr::makerMgr);
  s.Field("posmgr", &VariableMgr::posmgr);
  s.Field("effectMgr", &VariableMgr::effectMgr);
  s.Field("soundMgr", &VariableMgr::soundMgr);
  s.Field("objectMgr", &VariableMgr::objectMgr);
  s.Field("gameMgr", &VariableMgr::gameMgr);
  s.Field("policeMgr", &VariableMgr::policeMgr);
  s.Field("noticeUI", &VariableMgr::noticeUI);
  s.Field("bgmMgr", &VariableMgr::bgmMgr);
  s.Field("editcanvas", &VariableMgr::editcanvas);
  s.Field("LayerMaskEnemy", &VariableMgr::LayerMaskEnemy);
  s.Field("LayerMaskPlayer", &VariableMgr::LayerMaskPlayer);
  s.Field("LayerMaskShitai", &VariableMgr::LayerMaskShitai);
  s.Field("LayerMaskMap", &VariableMgr::LayerMaskMap);
  s.Field("StudentCreateFlag", &VariableMgr::StudentCreateFlag);
  s.Field("timecount", &VariableMgr::timecount);
  s.Field("PlayTime", &VariableMgr::PlayTime);
}
