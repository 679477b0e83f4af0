// The school's population: 96 students in six classes of sixteen and 11 teachers.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace worldgen {

constexpr int kRosterSize = 107;
constexpr int kClasses = 6;
constexpr int kPerClass = 16;
constexpr int kStudents = kClasses * kPerClass;     // roster indices 0..95
constexpr int kTeachers = kRosterSize - kStudents;  // roster indices 96..106
constexpr int kClubs = 12;
constexpr int kSenpai = 26;

struct Person {
  std::string Name;
  int StudentNo = 0, HairNo = 0, FaceNo = 0, ClubNo = -1, ClubIndex = 0, GenderNo = 0;
  int meganeno = 0, hatno = 8, bodyno = 21, HairColor = 0, ClassNo = 0, AttendNo = 0, type = 0;
};

std::vector<Person> MakeRoster();
/// Members of each club, so that the map holds a place for every one of them.
std::vector<int> ClubSizes(const std::vector<Person>& roster);
/// Writes "DATA/StudentData N.json" for every index.
void WriteRoster(const std::filesystem::path& out, const std::vector<Person>& roster);

}  // namespace worldgen
