// The settings and unlock store: defaults, stored lists and their registration for automation.
#include "game/save/SaveData.h"

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/data/Prefs.h"
#include "game/save/PrefsHelper.h"
#include "game/save/SaveKeys.h"
#include "game/save/SaveManager.h"

// These initial values are repeated in ResetToDefaults; change both places together, or a reset
// would differ from a process start.
bool SaveData::bSaveData = false;
SaveData::UnlockList SaveData::bUnlockFemaleHair{};
SaveData::UnlockList SaveData::bUnlockFemaleMegane{};
SaveData::UnlockList SaveData::bUnlockFemaleUniform{};
SaveData::UnlockList SaveData::bUnlockMaleHair{};
SaveData::UnlockList SaveData::bUnlockMaleMegane{};
SaveData::UnlockList SaveData::bUnlockMaleUniform{};
int SaveData::WeponNo = 0;
int SaveData::CostumeNo_Female = 9;
int SaveData::HairNo_Female = 0;
int SaveData::HairColorNo_Female = 0;
int SaveData::FaceNo_Female = 0;
int SaveData::MeganeNo_Female = 0;
int SaveData::HatNo_Female = 8;
int SaveData::BodyNo_Female = 21;
int SaveData::MeganeNo_Male = 0;
int SaveData::HatNo_Male = 8;
int SaveData::BodyNo_Male = 21;
int SaveData::CostumeNo_Male = 6;
int SaveData::FaceNo_Male = 0;
int SaveData::HairNo_Male = 0;
int SaveData::HairColorNo_Male = 0;
int SaveData::GraphicsNo = 1;
int SaveData::LanguageNo = 1;
int SaveData::GenderNo = 0;
bool SaveData::bBgmOffFlag = false;
bool SaveData::bSeOffFlag = false;
int SaveData::StudentCostumeNo_Male = 2;
int SaveData::StudentCostumeNo_Female = 2;
int SaveData::GameMode = 0;

// The table pairs each key with the address of its static array, so loading, saving and clearing
// share one loop. Position 0 has a special role: OnLoad resets the whole store when that list
// cannot be read, so reordering the entries changes which list decides this.
const std::array<SaveData::ListKey, 6>& SaveData::Lists() {
  static const std::array<ListKey, 6> lists{{
      {SaveKeys::kFemaleHair, &bUnlockFemaleHair},
      {SaveKeys::kFemaleMegane, &bUnlockFemaleMegane},
      {SaveKeys::kFemaleUniform, &bUnlockFemaleUniform},
      {SaveKeys::kMaleHair, &bUnlockMaleHair},
      {SaveKeys::kMaleMegane, &bUnlockMaleMegane},
      {SaveKeys::kMaleUniform, &bUnlockMaleUniform},
  }};
  return lists;
}

namespace {
void ClearLists() {
  for (const auto& l : SaveData::Lists()) l.list->fill(false);
}
/// Copies up to 64 stored entries; entries beyond the 64th are ignored, missing ones stay false.
void CopyInto(SaveData::UnlockList& list, const std::vector<bool>& stored) {
  // Both bounds are needed: a stored list of 70 entries stops at 64, and one of 10 leaves entries
  // 10..63 as they were.
  for (std::size_t i = 0; i < list.size() && i < stored.size(); ++i) list[i] = stored[i];
}
}  // namespace

namespace {
// Process-wide rather than per component, because a new SaveData component runs OnStart in later
// scenes too.
bool g_dataFolderSwept = false;
}  // namespace

// The lists are static and outlive the scene, so they are cleared before loading; CopyInto does
// not touch entries the store lacks, and old unlocks would otherwise remain.
void SaveData::OnStart() {
  if (!g_dataFolderSwept) {
    g_dataFolderSwept = true;
    SaveManager::SweepStaleTemporaries();
  }
  ClearLists();
  if (CheckSaveData()) {
    OnLoad();
  } else {
    InitSaveData();
  }
}

// Text that is neither True nor False also reads as false here, so OnStart then takes the
// InitSaveData path and erases the store.
bool SaveData::CheckSaveData() const { return PrefsHelper::GetBool(SaveKeys::kSaveData); }

// Does not clear the lists first; OnStart does that. Called on its own, it leaves entries that the
// store does not hold at their present values.
void SaveData::OnLoad() {
  const auto& lists = Lists();
  std::optional<std::vector<bool>> first = PrefsHelper::GetBoolArray(lists[0].key);
  if (!first) {
    // InitSaveData has already cleared and written the six lists, so there is nothing left to
    // load.
    InitSaveData();
    return;
  }
  CopyInto(*lists[0].list, *first);
  for (std::size_t i = 1; i < lists.size(); ++i) {
    std::optional<std::vector<bool>> stored = PrefsHelper::GetBoolArray(lists[i].key);
    // The lists are always written together, so a missing one means a damaged store; its items
    // simply stay locked rather than wiping the coins and sign-ins a reset would take with it.
    if (!stored) {
      eng::Log::Warning(std::string("unlock list \"") + lists[i].key + "\" missing; its items stay locked");
      continue;
    }
    CopyInto(*lists[i].list, *stored);
  }
}

// The order matters: the store is emptied, the lists are cleared in memory, and OnSave then writes
// those false values back. Clearing after OnSave would store the old unlocks again. Settings such
// as GraphicsNo keep their current values in memory.
void SaveData::InitSaveData() {
  eng::Prefs::DeleteAll();
  ClearLists();
  OnSave();
}

// Each list is written at its full 64 entries, up to 384 characters when all are "False#". Save
// comes last so that the flush includes the flag and the lists.
void SaveData::OnSave() {
  bSaveData = true;
  PrefsHelper::SetBool(SaveKeys::kSaveData, bSaveData);
  for (const auto& l : Lists()) PrefsHelper::SetBoolArray(l.key, l.list->data(), l.list->size());
  eng::Prefs::Save();
}

// Touches memory only: the preference store keeps its keys, so a later OnStart can load the stored
// unlocks again.
void SaveData::ResetToDefaults() {
  g_dataFolderSwept = false;
  bSaveData = false;
  ClearLists();
  WeponNo = 0;
  CostumeNo_Female = 9;
  HairNo_Female = 0;
  HairColorNo_Female = 0;
  FaceNo_Female = 0;
  MeganeNo_Female = 0;
  HatNo_Female = 8;
  BodyNo_Female = 21;
  MeganeNo_Male = 0;
  HatNo_Male = 8;
  BodyNo_Male = 21;
  CostumeNo_Male = 6;
  FaceNo_Male = 0;
  HairNo_Male = 0;
  HairColorNo_Male = 0;
  GraphicsNo = 1;
  LanguageNo = 1;
  GenderNo = 0;
  bBgmOffFlag = false;
  bSeOffFlag = false;
  StudentCostumeNo_Male = 2;
  StudentCostumeNo_Female = 2;
  GameMode = 0;
}

KW_REGISTER_COMPONENT(SaveData, "SaveData") {
  // The lists are loaded before any other first run of the scene reads them (the lock overlays of
  // the creation screens do).
  t.Priority(-900);
  // Both operations wrap static functions, so the component instance and the Json argument are
  // ignored.
  t.Operation("OnSave", std::function<void(SaveData&, const eng::Json&)>(
                            [](SaveData&, const eng::Json&) { SaveData::OnSave(); }));
  t.Operation("InitSaveData", std::function<void(SaveData&, const eng::Json&)>(
                                  [](SaveData&, const eng::Json&) { SaveData::InitSaveData(); }));
}

// Registers the addresses of the live statics. A static added to the class needs a line here,
// besides its definition and its line in ResetToDefaults.
KW_REGISTER_STATICS("SaveData") {
  s.Field("bSaveData", &SaveData::bSaveData);
  s.Field("bUnlockFemaleHair", &SaveData::bUnlockFemaleHair);
  s.Field("bUnlockFemaleMegane", &SaveData::bUnlockFemaleMegane);
  s.Field("bUnlockFemaleUniform", &SaveData::bUnlockFemaleUniform);
  s.Field("bUnlockMaleHair", &SaveData::bUnlockMaleHair);
  s.Field("bUnlockMaleMegane", &SaveData::bUnlockMaleMegane);
  s.Field("bUnlockMaleUniform", &SaveData::bUnlockMaleUniform);
  s.Field("WeponNo", &SaveData::WeponNo);
  s.Field("CostumeNo_Female", &SaveData::CostumeNo_Female);
  s.Field("HairNo_Female", &SaveData::HairNo_Female);
  s.Field("HairColorNo_Female", &SaveData::HairColorNo_Female);
  s.Field("FaceNo_Female", &SaveData::FaceNo_Female);
  s.Field("MeganeNo_Female", &SaveData::MeganeNo_Female);
  s.Field("HatNo_Female", &SaveData::HatNo_Female);
  s.Field("BodyNo_Female", &SaveData::BodyNo_Female);
  s.Field("MeganeNo_Male", &SaveData::MeganeNo_Male);
  s.Field("HatNo_Male", &SaveData::HatNo_Male);
  s.Field("BodyNo_Male", &SaveData::BodyNo_Male);
  s.Field("CostumeNo_Male", &SaveData::CostumeNo_Male);
  s.Field("FaceNo_Male", &SaveData::FaceNo_Male);
  s.Field("HairNo_Male", &SaveData::HairNo_Male);
  s.Field("HairColorNo_Male", &SaveData::HairColorNo_Male);
  s.Field("GraphicsNo", &SaveData::GraphicsNo);
  s.Field("LanguageNo", &SaveData::LanguageNo);
  s.Field("GenderNo", &SaveData::GenderNo);
  s.Field("bBgmOffFlag", &SaveData::bBgmOffFlag);
  s.Field("bSeOffFlag", &SaveData::bSeOffFlag);
  s.Field("StudentCostumeNo_Male", &SaveData::StudentCostumeNo_Male);
  s.Field("StudentCostumeNo_Female", &SaveData::StudentCostumeNo_Female);
  s.Field("GameMode", &SaveData::GameMode);
}
