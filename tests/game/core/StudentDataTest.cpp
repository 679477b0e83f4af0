// Roster records read as data assets.
#include <gtest/gtest.h>

#include "engine/data/Assets.h"
#include "game/core/StudentData.h"
#include "tests/support/TempContent.h"

using Student::StudentData;
using Student::StudentType;

// Covers how a roster record gets from a JSON file to a StudentData object: the asset name is
// built from an index, the fields are read with type and range checks, and a bad file yields null
// plus a LoadError. The tests write their files into a TempContent folder and load them by asset
// name, so the real loader runs throughout.
TEST(StudentData, asset_name_has_a_space_before_the_index) {
  EXPECT_EQ(StudentData::AssetName(0), "DATA/StudentData 0");
  EXPECT_EQ(StudentData::AssetName(106), "DATA/StudentData 106");
}

TEST(StudentData, a_record_loads_every_field_and_the_type_by_name) {
  eng::Log::SetEcho(false);
  TempContent content;
  // The numbers differ in nearly every field, so a value read into the wrong member is noticed.
  content.Write("DATA/StudentData 900.json", R"({"Name": "Mio", "StudentNo": 12, "HairNo": 3, "FaceNo": 4,
    "ClubNo": 7, "ClubIndex": 2, "GenderNo": 0, "meganeno": 1, "hatno": 9, "bodyno": 21, "HairColor": 5,
    "ClassNo": 2, "AttendNo": 6, "type": "Report"})");
  auto d = eng::LoadAsset<StudentData>(StudentData::AssetName(900));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Name, "Mio");
  EXPECT_EQ(d->StudentNo, 12);
  EXPECT_EQ(d->HairNo, 3);
  EXPECT_EQ(d->FaceNo, 4);
  EXPECT_EQ(d->ClubNo, 7);
  EXPECT_EQ(d->ClubIndex, 2);
  EXPECT_EQ(d->GenderNo, 0);
  EXPECT_EQ(d->meganeno, 1);
  EXPECT_EQ(d->hatno, 9);
  EXPECT_EQ(d->bodyno, 21);
  EXPECT_EQ(d->HairColor, 5);
  EXPECT_EQ(d->ClassNo, 2);
  EXPECT_EQ(d->AttendNo, 6);
  EXPECT_EQ(d->type, StudentType::Report);
  // ClubNo 7 counts as having a club, and this record is not a teacher's.
  EXPECT_TRUE(d->HasClub());
  EXPECT_FALSE(d->IsTeacher());
  // The snapshot and the save show the type by name.
  EXPECT_EQ(eng::RecordToJson(StudentData::StaticType(), d.get())["type"], "Report");
}

TEST(StudentData, bad_records_are_refused_with_the_reason) {
  eng::Log::SetEcho(false);
  TempContent content;
  // The integers are chosen around the 32-bit limit: 3000000000 exceeds 2147483647, and 4294967296
  // is 2 to the power 32, which would turn into 0, a plausible type, if its upper bits were simply
  // cut off.
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {R"({"type": "Captain"})", "unknown value \"Captain\""},
      {R"({"StudentNo": "five"})", "StudentNo: expected an integer"},
      {R"({"Age": 3})", "unknown field \"Age\""},
      // Numbers that do not fit, and nesting beyond the bound, are load errors like any other.
      {R"({"StudentNo": 1e999})", "line 1, column 15: number out of range"},
      {R"({"StudentNo": 3000000000})", "StudentNo: integer 3000000000 out of range"},
      {R"({"ClubNo": -1e300})", "ClubNo: integer -1e+300 out of range"},
      {R"({"type": 4294967296})", "type: integer 4294967296 out of range"},
  };
  // A new number per case gives each text its own asset name, so no case can meet a result loaded
  // for another.
  int n = 950;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    content.Write("DATA/StudentData " + std::to_string(n) + ".json", c.text);
    eng::LoadError error;
    EXPECT_EQ(eng::LoadAsset<StudentData>(StudentData::AssetName(n), &error), nullptr);
    // A part of the message is searched for, since the full text also carries details such as the
    // file.
    EXPECT_NE(error.Message().find(c.reason), std::string::npos) << error.Message();
    ++n;
  }
}

TEST(StudentData, a_deeply_nested_record_is_refused_before_it_is_walked) {
  eng::Log::SetEcho(false);
  TempContent content;
  // The record has 10000 nested arrays around one name, far beyond the limit, so a reader that
  // recursed freely could exhaust the stack.
  content.Write("DATA/StudentData 990.json",
                R"({"Name": )" + std::string(10000, '[') + "\"Mio\"" + std::string(10000, ']') + "}");
  eng::LoadError error;
  EXPECT_EQ(eng::LoadAsset<StudentData>(StudentData::AssetName(990), &error), nullptr);
  // The first bracket is at column 10, after nine characters, and lies at depth 2 because the
  // object is depth 1. Bracket 256 is then at column 265 and depth 257, the first one over the
  // limit.
  EXPECT_NE(
      error.Message().find("content/DATA/StudentData 990.json: line 1, column 265: nested deeper than 256 levels"),
      std::string::npos)
      << error.Message();
  // The game's roster load logs the record and goes on without that person.
  EXPECT_TRUE(eng::Log::Contains("cannot load asset \"DATA/StudentData 990\": " + error.Message()));
}
