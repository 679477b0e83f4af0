// Roster pass and NPC creation.
#include "game/core/StudentMgr.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherSystem.h"
#include "game/npc/GirlAI.h"
#include "game/npc/PoliceMgr.h"
#include "game/npc/SenseiAI.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

// Walks the roster one entry at a time and puts missing people into the scene. OnFrame owns the
// timer and index and passes the index to HandleEntry, which checks the flags and the record, then
// creates, sets up and places the object. Roster and create flags are statics of VariableMgr,
// which must have loaded them first.
KW_REGISTER_COMPONENT(StudentMgr, "StudentMgr") {
  t.Field("BoyPrefub", &StudentMgr::BoyPrefub);
  t.Field("GirlPrefub", &StudentMgr::GirlPrefub);
  t.Field("SenseiPrefub", &StudentMgr::SenseiPrefub);
  t.Field("framecount", &StudentMgr::framecount);
  t.Field("index", &StudentMgr::index);
  t.Operation("InitFlag", &StudentMgr::InitFlag);
}

namespace {
// A list shorter than the roster reads as false here and as 0 in Value.
bool Flag(const std::vector<bool>& list, int i) { return i >= 0 && i < static_cast<int>(list.size()) && list[i]; }
int Value(const std::vector<int>& list, int i) { return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : 0; }
}  // namespace

void StudentMgr::InitFlag() {
  framecount = 0;
  index = 0;
}

void StudentMgr::OnFrame() {
  // Police discovery halts the whole pass, the morning restart included.
  if (PoliceMgr* police = VariableMgr::policeMgr.Get(); police && police->IsDiscovery()) return;
  if (index <= VariableMgr::kRosterCount - 1) {
    KestrelSaveData* d = SaveManager::m_data.get();
    bool home = d && Flag(d->bStudentHomeFlag, index);
    // An NPC still at school comes back within 1/24 s; one who went home only after a second.
    framecount += (home ? 1.0f : 24.0f) * eng::Time::DeltaTime();
    // At 60 frames a second the timer grows by 0.4 a frame, so an entry at school is handled on
    // every third frame (1.2). At most one entry is handled per frame, which spreads the cost of
    // creation.
    if (framecount > 1) {
      HandleEntry(index);
      framecount = 0;
      ++index;
    }
  }
  // Holds on every frame of hour 7, so the index is kept at 0 and the walk moves on only when the
  // hour changes.
  if (WeatherSystem* w = VariableMgr::weatherSystem.Get(); w && w->CurrentHour == 7) InitFlag();
}

eng::SceneObject* StudentMgr::HandleEntry(int i) {
  if (i < 0 || i >= VariableMgr::kRosterCount) return nullptr;
  // Only read here; HandleEntry does not set the flag itself.
  if (VariableMgr::StudentCreateFlag[static_cast<std::size_t>(i)]) return nullptr;
  const auto& data = VariableMgr::StudentDataList[static_cast<std::size_t>(i)];
  if (!data) return nullptr;
  KestrelSaveData* d = SaveManager::m_data.get();
  const bool story = SaveData::GameMode == 1;
  const bool killed = d && Flag(d->bKill, i);
  const bool home = d && Flag(d->bStudentHomeFlag, i);
  if (killed && (!story || Flag(d->bErasure, i))) return nullptr;  // killed NPCs never return in free play

  const int gender = data->GenderNo;
  if (gender != 0 && gender != 1 && gender != 2) return nullptr;
  const std::string& prefab = gender == 2 ? SenseiPrefub : (gender == 1 ? BoyPrefub : GirlPrefub);
  eng::SceneObject* obj = eng::Instantiate(prefab);
  if (!obj) return nullptr;  // Instantiate has logged why
  // The roster index makes the name unique ("Girl 12", "Sensei 100"), so labels, blows, reports and
  // scripts can tell people apart; the template's name stays its first word.
  obj->SetName(obj->Name() + " " + std::to_string(i));

  if (gender == 2) {
    SenseiAI* t = obj->GetComponent<SenseiAI>();
    if (!t) {
      eng::Log::Error("StudentMgr: template \"" + prefab + "\" has no SenseiAI");
      return obj;
    }
    t->Create(i);
    // Killed is tested before home, so a body goes to its saved place, and it is moved there
    // before OnDead is called.
    if (killed) {
      t->WarpSavePos();
      t->OnDead(eng::Vec3{0, 0, 0});
    } else if (home) {
      t->WarpHomePos();
    } else if (story) {
      t->WarpSavePos();
    } else {
      t->WarpStartPos();
    }
    return obj;
  }

  GirlAI* s = obj->GetComponent<GirlAI>();
  if (!s) {
    eng::Log::Error("StudentMgr: template \"" + prefab + "\" has no GirlAI");
    return obj;
  }
  int costume = gender == 1 ? SaveData::StudentCostumeNo_Male : SaveData::StudentCostumeNo_Female;
  int weapon = 1;  // the school bag
  if (story && d) {
    // Story play takes outfit and weapon per person from the save; free play uses one costume
    // setting per gender.
    costume = Value(gender == 1 ? d->StudentCostumeMale : d->StudentCostumeFemale, i);
    weapon = Value(d->StudentWeapon, i);
  }
  if (killed) weapon = 0;
  // Create comes first because the placing calls below are not given the roster index.
  s->Create(i, weapon, costume);
  if (killed) {
    s->WarpSavePos();
    s->OnDead(eng::Vec3{0, 0, 0});
  } else if (home) {
    s->WarpHomePos();
  } else if (story) {
    s->WarpSavePos();
  } else {
    s->WarpStartPos();
  }
  return obj;
}
