// Slot files of the save record: fresh records, atomic writes, and reads that set damaged files
// aside instead of losing them.
#include "game/save/SaveManager.h"

#include <array>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/data/Prefs.h"
#include "game/save/SaveData.h"
#include "game/save/SaveSerializer.h"

// Keeps the single save record in memory and moves it between there and the numbered slot files.
// Init replaces the record with a fresh one, Load replaces it only after a complete read, and Save
// and OnGameSave stamp the current record with slot, flag and time before writing it. Slot numbers
// are range checked before a file is touched, and failures come back as a logged reason with
// false. The field traits and registration at the end open the same record to the engine's
// snapshot and get/set.
std::unique_ptr<KestrelSaveData> SaveManager::m_data;

namespace {
// Each row is x, y, z and then a turn in degrees about the up axis. InitialPlacement wraps with
// the literal 15, so the row count and that modulus must change together.
constexpr std::array<SaveManager::Placement, 15> kPlacements{{
    {40.6f, 0.6800004f, -183.38f, 0},
    {-145.56f, 0.6800004f, -182.79f, 0},
    {-16.66f, 6.21f, 108.76f, 180},
    {51.6f, 6.28f, 89.3f, -90},
    {-134.75f, 0.6800004f, 89.62f, 90},
    {42.85f, 0.6800004f, -183.38f, 0},
    {38.24f, 0.6800004f, -183.38f, 0},
    {-143.47f, 0.6800004f, -182.79f, 0},
    {-147.76f, 0.6800004f, -182.79f, 0},
    {-14.4f, 6.21f, 108.76f, 180},
    {-18.47f, 6.21f, 108.76f, 180},
    {51.6f, 6.28f, 91.32f, -90},
    {51.6f, 6.28f, 87.59f, -90},
    {-134.75f, 0.6800004f, 87.49f, 90},
    {-134.75f, 0.6800004f, 91.82f, 90},
}};

// A function-local static returned by reference: it is built on first use, whatever the order of
// static initialisation, and SetLocalTimeSource assigns through it. An empty function means the
// system clock.
std::function<std::tm()>& TimeSource() {
  static std::function<std::tm()> source;
  return source;
}

std::tm LocalNow() {
  if (TimeSource()) return TimeSource()();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// Returns false in every case so that a caller can log, report and leave in one return statement;
// error may be null.
bool Refuse(std::string* error, const std::string& why) {
  eng::Log::Error("SaveManager: " + why);
  if (error) *error = why;
  return false;
}

std::string SlotRange(int no) {
  return "slot " + std::to_string(no) + " is outside " + std::to_string(SaveManager::kFirstSlot) + ".." +
         std::to_string(SaveManager::kLastSlot);
}
}  // namespace

const SaveManager::Placement& SaveManager::InitialPlacement(int student) {
  // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
  // then 14, so the last row; 17 gives 2, then 17, then 2 again.
  int row = ((student % 15) + 15) % 15;
  return kPlacements[static_cast<std::size_t>(row)];
}

// Loading, saving, deleting and the sweep all find a slot through this name (slot 3 is
// "data3.sav"), so changing it cuts off files already written.
std::string SaveManager::FileName(int no) { return "data" + std::to_string(no) + ".sav"; }

void SaveManager::SetLocalTimeSource(std::function<std::tm()> source) { TimeSource() = std::move(source); }

void SaveManager::ResetForTests() { m_data.reset(); }

void SaveManager::Init() {
  auto d = std::make_unique<KestrelSaveData>();
  d->FileVersion = savefileversion;
  d->MaleName = "Yamamoto";
  d->FemaleName = "Yamada";
  d->bFemale = true;
  d->bSaveData = false;
  d->ChapterNo = 1;
  d->PlayTime = 0;
  d->Score = 0;
  d->Money = 10000;
  d->ClubNo = 0;
  d->DayCount = 1;
  d->DayHour = 7;
  d->DayMinute = 0;
  d->DayWeather = 0;
  m_data = std::move(d);
  // SetTimeData writes to m_data, so the new record must be installed first. The move above also
  // destroys the previous record, and pointers into it with it.
  SetTimeData();
  KestrelSaveData& r = *m_data;
  r.OtherStudentsUniform_Female = 1;
  r.OtherStudentsUniform_Male = 1;
  // A new record holds 0 in all fourteen appearance fields (not the settings' defaults): the
  // creation screens fill them in.
  r.Male_CostumeNo = r.Male_HairNo = r.Male_HairColor = r.Male_FaceNo = 0;
  r.Male_AccHeadNo = r.Male_AccBodyNo = r.Male_AccFaceNo = 0;
  r.Female_CostumeNo = r.Female_HairNo = r.Female_HairColor = r.Female_FaceNo = 0;
  r.Female_AccHeadNo = r.Female_AccBodyNo = r.Female_AccFaceNo = 0;
  r.Position = {-42, 1.4f, 46};
  r.LoverNo = 26;
  r.Rotation = eng::math::AngleAxis(180, eng::math::Up);
  r.Study_Literature = r.Study_Arts = r.Study_Physical = r.Study_Science = r.Study_Trivia = 5;
  // GameMode is read here, once, so it must be set before Init runs: any nonzero mode starts all
  // students with the home flag on.
  const bool story = SaveData::GameMode != 0;
  for (int i = 0; i < KestrelSaveData::kStudentCount; ++i) {
    auto k = static_cast<std::size_t>(i);
    r.bStudentHomeFlag[k] = story;
    r.StudentState[k] = r.StudentCostumeFemale[k] = r.StudentCostumeMale[k] = 0;
    r.StudentWeapon[k] = 1;
    r.bErasure[k] = r.bKill[k] = r.bMission[k] = false;
    r.Inventory[k] = r.bAssessment[k] = 0;
    const Placement& p = InitialPlacement(i);
    r.StudentPos[k] = {p.x, p.y, p.z};
    r.StudentRot[k] = eng::math::AngleAxis(p.turn, eng::math::Up);
  }
  eng::Log::Info("Init SaveManager");
}

// tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become "2024/3". Without a record it
// does nothing.
void SaveManager::SetTimeData() {
  if (!m_data) return;
  std::tm t = LocalNow();
  m_data->SaveDataTime = std::to_string(t.tm_year + 1900) + "/" + std::to_string(t.tm_mon + 1) + "/" +
                         std::to_string(t.tm_mday) + "  " + std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min);
}

bool SaveManager::WriteRecord(const std::string& identifier, const KestrelSaveData& record, std::string* error) {
  save::SaveWriter writer(identifier);
  // Commit runs only when Write succeeded, so a record that could not be written never replaces
  // the slot's file.
  bool ok = writer.Write(kTag, record) && writer.Commit(error);
  // Write has no error argument, so a failure with the text still empty is taken as coming from
  // it. This works only if the caller passes in an empty string, as Save and OnGameSave do.
  if (!ok && error && error->empty()) *error = identifier + ": record type not registered";
  writer.Close();
  return ok;
}

// Reads into a new record that is dropped on failure, so a half-filled one never reaches the
// caller. The reader is closed before returning, ahead of Load moving a bad file aside.
std::unique_ptr<KestrelSaveData> SaveManager::ReadRecord(const std::string& identifier, std::string* error) {
  save::SaveReader reader(identifier);
  auto record = std::make_unique<KestrelSaveData>();
  bool ok = reader.Open(error) && reader.Read(kTag, *record, error);
  reader.Close();
  if (!ok) return nullptr;
  return record;
}

bool SaveManager::Save(int no, std::string* error) {
  if (!IsSlot(no)) return Refuse(error, "cannot save: " + SlotRange(no));
  if (!m_data) return Refuse(error, "cannot save slot " + std::to_string(no) + ": no record");
  // Storing the slot number in the record is what lets OnGameSave find the same file later without
  // being given one.
  m_data->FileNo = no;
  m_data->bSaveData = true;
  SetTimeData();
  std::string why;
  if (!WriteRecord(FileName(no), *m_data, &why)) return Refuse(error, "save failed: " + why);
  return true;
}

// Saves to the slot named by the record itself. That number may come from a file or from a set
// through the field traits, so it is checked again here.
bool SaveManager::OnGameSave(std::string* error) {
  if (!m_data) return Refuse(error, "cannot save: no record");
  const int no = m_data->FileNo;
  if (!IsSlot(no)) return Refuse(error, "cannot save: the record's " + SlotRange(no));
  m_data->bSaveData = true;
  SetTimeData();
  std::string why;
  if (!WriteRecord(FileName(no), *m_data, &why)) return Refuse(error, "save failed: " + why);
  return true;
}

// On failure the record in memory stays as it was. keptAs is written only when a read failed; a
// refused slot number or a successful load leaves it untouched.
bool SaveManager::Load(int no, std::string* error, std::string* keptAs) {
  if (!IsSlot(no)) return Refuse(error, "cannot load: " + SlotRange(no));
  std::string why;
  std::unique_ptr<KestrelSaveData> record = ReadRecord(FileName(no), &why);
  if (record) {
    m_data = std::move(record);
    return true;
  }
  // The slot shows as empty from now on, as if deleted, but the bytes stay beside it for a
  // rescue instead of being lost.
  std::filesystem::path aside = save::SaveFiles::MoveAside(FileName(no));
  eng::Log::Error("SaveManager: cannot load slot " + std::to_string(no) + ": " + why +
                  (aside.empty() ? std::string() : "; kept as " + aside.filename().string()));
  eng::Log::Info("error Remove File");
  if (error) *error = why;
  if (keptAs) *keptAs = aside.empty() ? std::string() : aside.filename().string();
  return false;
}

// Names are grouped by folder so that slots and preferences sharing one are handled in a single
// pass. Returns how many files were removed.
int SaveManager::SweepStaleTemporaries() {
  std::map<std::filesystem::path, std::vector<std::string>> byFolder;
  for (int no = kFirstSlot; no <= kLastSlot; ++no) byFolder[save::SaveFiles::Folder()].push_back(FileName(no));
  const std::filesystem::path& prefs = eng::Prefs::File();
  // A bare file name has an empty parent path, so "." stands in for the current folder.
  if (!prefs.empty()) byFolder[prefs.has_parent_path() ? prefs.parent_path() : "."].push_back(prefs.filename());
  int count = 0;
  for (const auto& [folder, files] : byFolder) {
    for (const auto& p : save::SaveFiles::RemoveStaleTemporaries(folder, files)) {
      eng::Log::Info("SaveManager: removed " + p.filename().string() + ", left by an interrupted write");
      ++count;
    }
  }
  return count;
}

// Tests existence only: a damaged file still counts until Load has moved it aside.
bool SaveManager::IsGameFile(int no) { return IsSlot(no) && save::SaveFiles::Exists(FileName(no)); }

// Only the file goes; the record in memory keeps its FileNo, so a later OnGameSave with that
// slot's record creates the file again.
bool SaveManager::RemoveGameFile(int no) {
  if (!IsSlot(no)) return Refuse(nullptr, "cannot delete: " + SlotRange(no));
  return save::SaveFiles::Delete(FileName(no));
}

namespace eng {
/// The record in the snapshot and for `get`/`set SaveManager.m_data`: null while there is none; a
/// set fills the fields it names into the current record (making one first if needed).
template <>
struct FieldTraits<std::unique_ptr<KestrelSaveData>> {
  static const char* Name() { return "KestrelSaveData"; }
  static Json Get(const std::unique_ptr<KestrelSaveData>& v) {
    return v ? RecordToJson(KestrelSaveData::StaticType(), v.get()) : Json(nullptr);
  }
  // JSON null drops the record; an empty return means success.
  static std::string Set(std::unique_ptr<KestrelSaveData>& v, const Json& j, const RefResolver* r) {
    if (j.is_null()) {
      v.reset();
      return {};
    }
    // Fields are filled into a copy that replaces the record only if all went well, so a failed
    // set changes nothing. Setting just Money keeps the other fields; with no record yet, they
    // hold the type's defaults, not Init's values.
    auto record = v ? std::make_unique<KestrelSaveData>(*v) : std::make_unique<KestrelSaveData>();
    std::string err = RecordFromJson(KestrelSaveData::StaticType(), record.get(), j, r);
    if (err.empty()) v = std::move(record);
    return err;
  }
};
}  // namespace eng

// Must stay below the FieldTraits specialisation, which has to be declared before its first use
// for this field type.
KW_REGISTER_STATICS("SaveManager") { s.Field("m_data", &SaveManager::m_data); }
