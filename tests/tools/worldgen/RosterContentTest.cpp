// The generated roster: every record loads and fits the places the map provides.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "game/core/StudentData.h"

namespace {
using Student::StudentData;

std::vector<std::shared_ptr<StudentData>> LoadAll() {
  std::vector<std::shared_ptr<StudentData>> all;
  for (int i = 0; i < StudentData::kCount; ++i) all.push_back(eng::LoadAsset<StudentData>(StudentData::AssetName(i)));
  return all;
}

TEST(RosterContent, all_records_load_with_sane_numbers) {
  eng::Log::SetEcho(false);
  auto all = LoadAll();
  int teachers = 0;
  std::set<int> seats;
  std::map<int, std::set<int>> clubPlaces;
  for (int i = 0; i < StudentData::kCount; ++i) {
    ASSERT_NE(all[i], nullptr) << "record " << i;
    const StudentData& s = *all[i];
    EXPECT_FALSE(s.Name.empty());
    EXPECT_GE(s.ClassNo, 0);
    EXPECT_LE(s.ClassNo, 5);
    if (s.IsTeacher()) {
      ++teachers;
      EXPECT_FALSE(s.HasClub());
      continue;
    }
    EXPECT_TRUE(s.GenderNo == 0 || s.GenderNo == 1) << i;
    EXPECT_TRUE(seats.insert(s.StudentNo).second) << "two students share seat " << s.StudentNo;
    EXPECT_LT(s.HairNo, s.GenderNo == 0 ? 33 : 8);
    EXPECT_LT(s.FaceNo, 14);
    EXPECT_LT(s.HairColor, 15);
    EXPECT_TRUE(s.meganeno >= 0 && s.meganeno <= 7);
    // Record 26 is the senpai: once a world has run in this process it wears the story's second
    // character's accessories (whatever the save record holds), not the roster file's.
    if (i != 26) {
      EXPECT_TRUE(s.hatno >= 8 && s.hatno <= 20) << i;
      EXPECT_TRUE(s.bodyno >= 21 && s.bodyno <= 23) << i;
    }
    if (s.HasClub()) {
      EXPECT_TRUE(clubPlaces[s.ClubNo].insert(s.ClubIndex).second) << "club place taken twice";
    }
  }
  EXPECT_EQ(teachers, 11);
  EXPECT_FALSE(all[StudentData::kSenpaiIndex]->IsTeacher()) << "the senpai is a student";
  int early = 0;
  for (auto& s : all) early += (!s->IsTeacher() && s->AttendNo <= 5);
  EXPECT_GT(early, 0) << "some students meet in the morning places";
}
}  // namespace
