// The save record's field-by-field serializer and its registration.
#include "game/save/KestrelSaveData.h"

#include "game/save/SaveSerializer.h"

// Holds the save record's starting values, its conversion to and from a stream, and two separate
// registrations. `Write` and `Read` handle the same members in the same order, and no call passes
// a field name, so order alone tells the values apart. A new field therefore goes at the same
// place in both, and in the reflection list if it should be visible there. The constructor gives
// each vector below `kStudentCount` elements; the parentheses matter, since braces on an int
// vector would make a list of two elements.
KestrelSaveData::KestrelSaveData()
    : StudentWeapon(kStudentCount, 0),
      StudentCostumeFemale(kStudentCount, 0),
      StudentCostumeMale(kStudentCount, 0),
      StudentState(kStudentCount, 0),
      bStudentHomeFlag(kStudentCount, false),
      StudentPos(kStudentCount, eng::Vec3{0, 0, 0}),
      StudentRot(kStudentCount, eng::Quat{1, 0, 0, 0}),
      Inventory(kStudentCount, 0),
      bAssessment(kStudentCount, 0),
      bKill(kStudentCount, false),
      bErasure(kStudentCount, false),
      bMission(kStudentCount, false),
      bOrder(kStudentCount, false) {}

// Writes scalars and texts first and the arrays last. Swapping two neighbouring ints here without
// doing the same in `Read` would raise no type mismatch: for example, `Score` and `Money` would
// simply trade values on loading.
void KestrelSaveDataSerializer::Write(const KestrelSaveData& r, save::SaveOutput& w) {
  w.WriteInt(r.FileVersion);
  w.WriteText(r.MaleName);
  w.WriteText(r.FemaleName);
  w.WriteText(r.SaveDataTime);
  w.WriteBool(r.bFemale);
  w.WriteBool(r.bSaveData);
  w.WriteInt(r.FileNo);
  w.WriteInt(r.ChapterNo);
  w.WriteInt(r.DayCount);
  w.WriteInt(r.DayHour);
  w.WriteInt(r.DayMinute);
  w.WriteInt(r.DayWeather);
  w.WriteInt(r.PlayTime);
  w.WriteInt(r.Score);
  w.WriteInt(r.Money);
  w.WriteInt(r.KillCount);
  w.WriteInt(r.GameOverCount);
  w.WriteInt(r.ClubNo);
  w.WriteInt(r.LoverNo);
  w.WriteInt(r.WeaponNo);
  // The position and rotation sit in the middle of the ints, so `Read` has to switch to the vector
  // and quaternion calls at exactly this point.
  w.WriteVector3(r.Position);
  w.WriteQuaternion(r.Rotation);
  w.WriteInt(r.OtherStudentsUniform_Female);
  w.WriteInt(r.OtherStudentsUniform_Male);
  w.WriteInt(r.Study_Literature);
  w.WriteInt(r.Study_Arts);
  w.WriteInt(r.Study_Physical);
  w.WriteInt(r.Study_Science);
  w.WriteInt(r.Study_Trivia);
  // The male block and the female block after it use the same inner order: costume, hair, hair
  // colour, face, then head, body and face accessories.
  w.WriteInt(r.Male_CostumeNo);
  w.WriteInt(r.Male_HairNo);
  w.WriteInt(r.Male_HairColor);
  w.WriteInt(r.Male_FaceNo);
  w.WriteInt(r.Male_AccHeadNo);
  w.WriteInt(r.Male_AccBodyNo);
  w.WriteInt(r.Male_AccFaceNo);
  w.WriteInt(r.Female_CostumeNo);
  w.WriteInt(r.Female_HairNo);
  w.WriteInt(r.Female_HairColor);
  w.WriteInt(r.Female_FaceNo);
  w.WriteInt(r.Female_AccHeadNo);
  w.WriteInt(r.Female_AccBodyNo);
  w.WriteInt(r.Female_AccFaceNo);
  w.WriteIntArray(r.StudentWeapon);
  w.WriteIntArray(r.StudentCostumeFemale);
  w.WriteIntArray(r.StudentCostumeMale);
  w.WriteIntArray(r.StudentState);
  w.WriteBoolArray(r.bStudentHomeFlag);
  w.WriteVector3Array(r.StudentPos);
  w.WriteQuaternionArray(r.StudentRot);
  w.WriteIntArray(r.Inventory);
  // Despite its `b` prefix, `bAssessment` holds ints and goes through the int array calls; the
  // four arrays after it are bool arrays.
  w.WriteIntArray(r.bAssessment);
  w.WriteBoolArray(r.bKill);
  w.WriteBoolArray(r.bErasure);
  w.WriteBoolArray(r.bMission);
  w.WriteBoolArray(r.bOrder);
}

// Fills a fresh record through the overload below. On failure the half-filled record is freed on
// return and the caller gets null, so a non-null result has had every field read.
std::unique_ptr<KestrelSaveData> KestrelSaveDataSerializer::Read(save::SaveInput& reader) {
  auto record = std::make_unique<KestrelSaveData>();
  if (!Read(reader, *record)) return nullptr;
  return record;
}

// Reads into an existing record. The `&&` chain runs strictly left to right, which is what keeps
// the reads in stream order. On false, `d` is partly overwritten: if `ChapterNo` fails, the fields
// from `FileVersion` to `FileNo` already hold new values while those after `ChapterNo` keep their
// old ones. Use `d` only after true, or call the overload above, which discards a partial record.
bool KestrelSaveDataSerializer::Read(save::SaveInput& r, KestrelSaveData& d) {
  // Each read stops at the first failure and leaves the reason in the reader.
  return r.ReadInt(d.FileVersion) && r.ReadText(d.MaleName) && r.ReadText(d.FemaleName) && r.ReadText(d.SaveDataTime) &&
         r.ReadBool(d.bFemale) && r.ReadBool(d.bSaveData) && r.ReadInt(d.FileNo) && r.ReadInt(d.ChapterNo) &&
         r.ReadInt(d.DayCount) && r.ReadInt(d.DayHour) && r.ReadInt(d.DayMinute) && r.ReadInt(d.DayWeather) &&
         r.ReadInt(d.PlayTime) && r.ReadInt(d.Score) && r.ReadInt(d.Money) && r.ReadInt(d.KillCount) &&
         r.ReadInt(d.GameOverCount) && r.ReadInt(d.ClubNo) && r.ReadInt(d.LoverNo) && r.ReadInt(d.WeaponNo) &&
         r.ReadVector3(d.Position) && r.ReadQuaternion(d.Rotation) && r.ReadInt(d.OtherStudentsUniform_Female) &&
         r.ReadInt(d.OtherStudentsUniform_Male) && r.ReadInt(d.Study_Literature) && r.ReadInt(d.Study_Arts) &&
         r.ReadInt(d.Study_Physical) && r.ReadInt(d.Study_Science) && r.ReadInt(d.Study_Trivia) &&
         r.ReadInt(d.Male_CostumeNo) && r.ReadInt(d.Male_HairNo) && r.ReadInt(d.Male_HairColor) &&
         r.ReadInt(d.Male_FaceNo) && r.ReadInt(d.Male_AccHeadNo) && r.ReadInt(d.Male_AccBodyNo) &&
         r.ReadInt(d.Male_AccFaceNo) && r.ReadInt(d.Female_CostumeNo) && r.ReadInt(d.Female_HairNo) &&
         r.ReadInt(d.Female_HairColor) && r.ReadInt(d.Female_FaceNo) && r.ReadInt(d.Female_AccHeadNo) &&
         r.ReadInt(d.Female_AccBodyNo) && r.ReadInt(d.Female_AccFaceNo) && r.ReadIntArray(d.StudentWeapon) &&
         r.ReadIntArray(d.StudentCostumeFemale) && r.ReadIntArray(d.StudentCostumeMale) &&
         r.ReadIntArray(d.StudentState) && r.ReadBoolArray(d.bStudentHomeFlag) && r.ReadVector3Array(d.StudentPos) &&
         r.ReadQuaternionArray(d.StudentRot) && r.ReadIntArray(d.Inventory) && r.ReadIntArray(d.bAssessment) &&
         r.ReadBoolArray(d.bKill) && r.ReadBoolArray(d.bErasure) && r.ReadBoolArray(d.bMission) &&
         r.ReadBoolArray(d.bOrder);
}

namespace {
// The constant exists for its initializer: running the lambda during static initialization
// registers the type without an explicit call. The value itself is not read, hence `maybe_unused`.
[[maybe_unused]] const bool kRegistered = [] {
  // `Read` is overloaded, so its address alone would be ambiguous; the cast selects the version
  // that fills an existing record and returns bool.
  save::SaveTypes::Register<KestrelSaveData>(
      "KestrelSaveData", &KestrelSaveDataSerializer::Write,
      static_cast<bool (*)(save::SaveInput&, KestrelSaveData&)>(&KestrelSaveDataSerializer::Read));
  return true;
}();
}  // namespace

// Shown in the state snapshot and reachable by `get SaveManager.m_data`.
KW_REGISTER(KestrelSaveData, "KestrelSaveData") {
  // This list serves reflection only. `Write` and `Read` name the members directly, so the order
  // here does not affect the stream, and a field added only here would be visible but not saved.
  t.Field("FileVersion", &KestrelSaveData::FileVersion);
  t.Field("MaleName", &KestrelSaveData::MaleName);
  t.Field("FemaleName", &KestrelSaveData::FemaleName);
  t.Field("SaveDataTime", &KestrelSaveData::SaveDataTime);
  t.Field("bFemale", &KestrelSaveData::bFemale);
  t.Field("bSaveData", &KestrelSaveData::bSaveData);
  t.Field("FileNo", &KestrelSaveData::FileNo);
  t.Field("ChapterNo", &KestrelSaveData::ChapterNo);
  t.Field("DayCount", &KestrelSaveData::DayCount);
  t.Field("DayHour", &KestrelSaveData::DayHour);
  t.Field("DayMinute", &KestrelSaveData::DayMinute);
  t.Field("DayWeather", &KestrelSaveData::DayWeather);
  t.Field("PlayTime", &KestrelSaveData::PlayTime);
  t.Field("Score", &KestrelSaveData::Score);
  t.Field("Money", &KestrelSaveData::Money);
  t.Field("KillCount", &KestrelSaveData::KillCount);
  t.Field("GameOverCount", &KestrelSaveData::GameOverCount);
  t.Field("ClubNo", &KestrelSaveData::ClubNo);
  t.Field("LoverNo", &KestrelSaveData::LoverNo);
  t.Field("WeaponNo", &KestrelSaveData::WeaponNo);
  t.Field("Position", &KestrelSaveData::Position);
  t.Field("Rotation", &KestrelSaveData::Rotation);
  t.Field("OtherStudentsUniform_Female", &KestrelSaveData::OtherStudentsUniform_Female);
  t.Field("OtherStudentsUniform_Male", &KestrelSaveData::OtherStudentsUniform_Male);
  t.Field("Study_Literature", &KestrelSaveData::Study_Literature);
  t.Field("Study_Arts", &KestrelSaveData::Study_Arts);
  t.Field("Study_Physical", &KestrelSaveData::Study_Physical);
  t.Field("Study_Science", &KestrelSaveData::Study_Science);
  t.Field("Study_Trivia", &KestrelSaveData::Study_Trivia);
  t.Field("Male_CostumeNo", &KestrelSaveData::Male_CostumeNo);
  t.Field("Male_HairNo", &KestrelSaveData::Male_HairNo);
  t.Field("Male_HairColor", &KestrelSaveData::Male_HairColor);
  t.Field("Male_FaceNo", &KestrelSaveData::Male_FaceNo);
  t.Field("Male_AccHeadNo", &KestrelSaveData::Male_AccHeadNo);
  t.Field("Male_AccBodyNo", &KestrelSaveData::Male_AccBodyNo);
  t.Field("Male_AccFaceNo", &KestrelSaveData::Male_AccFaceNo);
  t.Field("Female_CostumeNo", &KestrelSaveData::Female_CostumeNo);
  t.Field("Female_HairNo", &KestrelSaveData::Female_HairNo);
  t.Field("Female_HairColor", &KestrelSaveData::Female_HairColor);
  t.Field("Female_FaceNo", &KestrelSaveData::Female_FaceNo);
  t.Field("Female_AccHeadNo", &KestrelSaveData::Female_AccHeadNo);
  t.Field("Female_AccBodyNo", &KestrelSaveData::Female_AccBodyNo);
  t.Field("Female_AccFaceNo", &KestrelSaveData::Female_AccFaceNo);
  t.Field("StudentWeapon", &KestrelSaveData::StudentWeapon);
  t.Field("StudentCostumeFemale", &KestrelSaveData::StudentCostumeFemale);
  t.Field("StudentCostumeMale", &KestrelSaveData::StudentCostumeMale);
  t.Field("StudentState", &KestrelSaveData::StudentState);
  t.Field("bStudentHomeFlag", &KestrelSaveData::bStudentHomeFlag);
  t.Field("StudentPos", &KestrelSaveData::StudentPos);
  t.Field("StudentRot", &KestrelSaveData::StudentRot);
  t.Field("Inventory", &KestrelSaveData::Inventory);
  t.Field("bAssessment", &KestrelSaveData::bAssessment);
  t.Field("bKill", &KestrelSaveData::bKill);
  t.Field("bErasure", &KestrelSaveData::bErasure);
  t.Field("bMission", &KestrelSaveData::bMission);
  t.Field("bOrder", &KestrelSaveData::bOrder);
}
