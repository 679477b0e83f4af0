// Roster records: names, classes, clubs and looks, deterministic from the index.
#include "tools/worldgen/Roster.h"

#include "tools/worldgen/Emit.h"

namespace worldgen {
namespace {
// Builds the whole population in memory, then writes it out one JSON file per person. MakeRoster
// fills students first and teachers after them, so a person's place in the vector is the number
// used in its file name. It hands out club indices as it goes, and ClubSizes turns these back into
// the number of places each club needs on the map. Name tables and their Pick limits (24 and 30)
// must change together.
const char* kFamily[] = {"Sato",     "Suzuki",    "Takahashi", "Tanaka", "Ito",     "Watanabe",
                         "Yamamoto", "Nakamura",  "Kobayashi", "Kato",   "Yoshida", "Yamada",
                         "Sasaki",   "Yamaguchi", "Matsumoto", "Inoue",  "Kimura",  "Hayashi",
                         "Shimizu",  "Yamazaki",  "Mori",      "Abe",    "Ikeda",   "Hashimoto"};
const char* kGirls[] = {"Hana",    "Yui",   "Aoi",    "Rin",   "Mei",    "Sakura", "Yuna",  "Koharu",
                        "Mio",     "Akari", "Hinata", "Riko",  "Nanami", "Saki",   "Kaede", "Emi",
                        "Ayaka",   "Miyu",  "Nao",    "Chika", "Honoka", "Misaki", "Sora",  "Kanon",
                        "Tsubaki", "Yuzu",  "Asuka",  "Momo",  "Haruka", "Shiori"};
const char* kBoys[] = {"Haruto", "Sota",   "Yuto",   "Riku",  "Ren",   "Kaito",  "Daiki",  "Sho",  "Kenta",   "Takumi",
                       "Yamato", "Hayato", "Kota",   "Shun",  "Ryota", "Itsuki", "Minato", "Soma", "Tsubasa", "Yusei",
                       "Kazuki", "Naoki",  "Hiroto", "Taiga", "Asahi", "Ryo",    "Kei",    "Jun",  "Masato",  "Akira"};
// Indexed by Person::type, so the order must match the 0, 1 and 2 that MakeRoster assigns.
const char* const kTypeNames[] = {"Normal", "Council", "Report"};
}  // namespace

std::vector<Person> MakeRoster() {
  std::vector<Person> roster(kRosterSize);
  int clubCount[kClubs] = {};
  for (int i = 0; i < kStudents; ++i) {
    Person& p = roster[i];
    // Classes are consecutive blocks of sixteen: index 37 gives class 2, attendance number 5.
    p.ClassNo = i / kPerClass;
    p.AttendNo = i % kPerClass;
    p.StudentNo = i;  // seat and lunch spot
    p.GenderNo = (i % 2 == 0) ? 0 : 1;
    const char* given = p.GenderNo == 0 ? kGirls[Pick(i, 1, 30)] : kBoys[Pick(i, 1, 30)];
    p.Name = std::string(given) + " " + kFamily[Pick(i, 2, 24)];
    p.HairNo = p.GenderNo == 0 ? Pick(i, 3, 33) : Pick(i, 3, 8);
    p.FaceNo = Pick(i, 4, 14);
    p.HairColor = Pick(i, 5, 10) < 7 ? Pick(i, 6, 3) : Pick(i, 6, 15);
    p.meganeno = Pick(i, 7, 10) < 7 ? 0 : 1 + Pick(i, 8, 7);
    // 8 is the default and also the value in Person; the other students get 9 and up.
    p.hatno = Pick(i, 9, 20) < 18 ? 8 : 9 + Pick(i, 10, 12);
    p.bodyno = Pick(i, 11, 20) < 17 ? 21 : 22 + Pick(i, 12, 2);
    // One student in eight has no club; the others are spread over the twelve clubs.
    if (Pick(i, 13, 8) != 0) {
      p.ClubNo = Pick(i, 14, kClubs);
      // The running count gives members 0, 1, 2 and so on, in roster order.
      p.ClubIndex = clubCount[p.ClubNo]++;
    } else {
      p.ClubNo = -1;
    }
    // The two lowest attendance numbers of each class sit on the student council; the next one
    // is the kind who reports what it sees to a teacher.
    p.type = p.AttendNo < 2 ? 1 : (p.AttendNo == 2 ? 2 : 0);
  }
  // Runs after the loop and takes the next free index, so no member already placed in club 6
  // shares it.
  roster[kSenpai].ClubNo = 6;  // the senpai plays music after school
  roster[kSenpai].ClubIndex = clubCount[6]++;
  for (int t = 0; t < kTeachers; ++t) {
    Person& p = roster[kStudents + t];
    p.GenderNo = 2;
    p.StudentNo = t;  // classroom place, staff-room chair, lunch spot; 0..5 teach classes 0..5
    p.ClassNo = t < kClasses ? t : 0;
    p.AttendNo = 0;
    bool woman = Pick(t, 20, 2) == 0;
    // 7 and 24 have no common factor, so the eleven teachers get different family names: t = 0, 1,
    // 2 pick entries 3, 10, 17.
    p.Name = std::string(woman ? "Ms. " : "Mr. ") + kFamily[(t * 7 + 3) % 24];
    p.HairNo = Pick(t, 21, 8);
    p.FaceNo = Pick(t, 22, 14);
    p.HairColor = Pick(t, 23, 3);
    p.meganeno = Pick(t, 24, 3) == 0 ? 1 + Pick(t, 25, 7) : 0;
    p.ClubNo = -1;
  }
  return roster;
}

std::vector<int> ClubSizes(const std::vector<Person>& roster) {
  std::vector<int> sizes(kClubs, 0);
  for (const Person& p : roster) {
    // Uses the highest index plus one, not a head count, because moving the senpai can leave a gap
    // in the indices. People without a club (-1) are skipped.
    if (p.ClubNo >= 0 && p.ClubNo < kClubs) sizes[p.ClubNo] = std::max(sizes[p.ClubNo], p.ClubIndex + 1);
  }
  return sizes;
}

void WriteRoster(const std::filesystem::path& out, const std::vector<Person>& roster) {
  for (std::size_t i = 0; i < roster.size(); ++i) {
    const Person& p = roster[i];
    Json j = {{"Name", p.Name},         {"StudentNo", p.StudentNo},  {"HairNo", p.HairNo},
              {"FaceNo", p.FaceNo},     {"ClubNo", p.ClubNo},        {"ClubIndex", p.ClubIndex},
              {"GenderNo", p.GenderNo}, {"meganeno", p.meganeno},    {"hatno", p.hatno},
              {"bodyno", p.bodyno},     {"HairColor", p.HairColor},  {"ClassNo", p.ClassNo},
              {"AttendNo", p.AttendNo}, {"type", kTypeNames[p.type]}};
    // Numbered by roster index because StudentNo restarts at 0 for teachers: the first teacher is
    // file 96.
    WriteJson(out / "DATA" / ("StudentData " + std::to_string(i) + ".json"), j);
  }
}

}  // namespace worldgen
