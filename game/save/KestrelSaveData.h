// The save record of a story-mode game: the two main characters, the player, the clock, money
// and per-student state for up to 128 roster indices.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace save {
class SaveInput;
class SaveOutput;
}  // namespace save

class KestrelSaveData {
  KW_RECORD(KestrelSaveData)
 public:
  static constexpr int kStudentCount = 128;

  /// Allocates the thirteen arrays with 128 zero or false elements; the initial values of a new
  /// game are set by SaveManager::Init.
  KestrelSaveData();

  // Declaration order is the order written and read.
  int FileVersion = 0;
  std::string MaleName;
  std::string FemaleName;
  std::string SaveDataTime;
  bool bFemale = false;
  bool bSaveData = false;
  int FileNo = 0;
  int ChapterNo = 0;
  int DayCount = 0;
  int DayHour = 0;
  int DayMinute = 0;
  int DayWeather = 0;
  int PlayTime = 0;  ///< minutes
  int Score = 0;
  int Money = 0;  ///< yen
  int KillCount = 0;
  int GameOverCount = 0;
  int ClubNo = 0;
  int LoverNo = 0;
  int WeaponNo = 0;
  eng::Vec3 Position{0, 0, 0};
  eng::Quat Rotation{1, 0, 0, 0};
  int OtherStudentsUniform_Female = 0;
  int OtherStudentsUniform_Male = 0;
  int Study_Literature = 0;
  int Study_Arts = 0;
  int Study_Physical = 0;
  int Study_Science = 0;
  int Study_Trivia = 0;
  int Male_CostumeNo = 0;
  int Male_HairNo = 0;
  int Male_HairColor = 0;
  int Male_FaceNo = 0;
  int Male_AccHeadNo = 0;
  int Male_AccBodyNo = 0;
  int Male_AccFaceNo = 0;
  int Female_CostumeNo = 0;
  int Female_HairNo = 0;
  int Female_HairColor = 0;
  int Female_FaceNo = 0;
  int Female_AccHeadNo = 0;
  int Female_AccBodyNo = 0;
  int Female_AccFaceNo = 0;
  std::vector<int> StudentWeapon;
  std::vector<int> StudentCostumeFemale;
  std::vector<int> StudentCostumeMale;
  std::vector<int> StudentState;
  std::vector<bool> bStudentHomeFlag;
  std::vector<eng::Vec3> StudentPos;
  std::vector<eng::Quat> StudentRot;
  std::vector<int> Inventory;
  std::vector<int> bAssessment;
  std::vector<bool> bKill;
  std::vector<bool> bErasure;
  std::vector<bool> bMission;
  std::vector<bool> bOrder;

  bool operator==(const KestrelSaveData&) const = default;
};

/// Writes and reads the record field by field for the save serializer; registered as the record
/// type "KestrelSaveData".
class KestrelSaveDataSerializer {
 public:
  static void Write(const KestrelSaveData& record, save::SaveOutput& writer);
  /// A new record filled from `reader`, or null when reading fails (the reader holds the reason).
  static std::unique_ptr<KestrelSaveData> Read(save::SaveInput& reader);
  /// Fills `record` with fields 1..56; arrays take the element count stored in the file.
  static bool Read(save::SaveInput& reader, KestrelSaveData& record);
};
