// One roster record: who a roster NPC is, where it sits and what it looks like. Read from the data
// assets "DATA/StudentData 0" .. "DATA/StudentData 106".
#pragma once

#include <string>

#include "engine/core/Reflect.h"

namespace Student {

/// How a student reacts to trouble: the council confronts an armed player, a reporter fetches a
/// teacher when it finds a body.
enum class StudentType : int { Normal = 0, Council = 1, Report = 2 };

class StudentData {
  KW_RECORD(StudentData)
 public:
  /// Number of roster records in the game; index 26 is the senpai.
  static constexpr int kCount = 107;
  static constexpr int kSenpaiIndex = 26;

  /// The asset path of roster record `index` ("DATA/StudentData 5"; note the space).
  static std::string AssetName(int index);

  std::string Name;
  int StudentNo = 0;  ///< selects seat, lunch spot and teacher places
  int HairNo = 0;
  int FaceNo = 0;
  int ClubNo = -1;  ///< 0..11 a club; any other value no club
  int ClubIndex = 0;
  int GenderNo = 0;  ///< 0 girl, 1 boy, 2 teacher; any other value creates no NPC
  int meganeno = 0;
  int hatno = 0;
  int bodyno = 0;
  int HairColor = 0;
  int ClassNo = 0;   ///< 0..5
  int AttendNo = 0;  ///< students with 5 or less meet in the morning places
  StudentType type = StudentType::Normal;

  bool IsTeacher() const { return GenderNo == 2; }
  bool HasClub() const { return ClubNo >= 0 && ClubNo <= 11; }
};

}  // namespace Student
