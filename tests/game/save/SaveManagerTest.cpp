// Slot files: new records, round trips, damaged files set aside, failed and interrupted writes,
// and slot bounds.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "SaveFixture.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"

namespace {

using SaveManagerTest = SaveFixture;

/// A record with a distinct value in every field, arrays included.
KestrelSaveData FullRecord() {
  // Used for the round trip and as raw material for damaged files. Values unlike those of a new
  // record matter here: a field that is lost on the way would otherwise come back with its initial
  // value and pass unnoticed.
  KestrelSaveData d;
  d.FileVersion = 3;
  d.MaleName = "Kaito Mori";
  d.FemaleName = "Rin \xE6\xA1\x9C";  // names may hold any UTF-8
  // Save overwrites the time, bSaveData and FileNo, so these three hold values that a save to slot
  // 7 has to change.
  d.SaveDataTime = "x";
  d.bFemale = false;
  d.bSaveData = false;
  d.FileNo = 0;
  d.ChapterNo = 4;
  d.DayCount = 12;
  d.DayHour = 15;
  d.DayMinute = 42;
  d.DayWeather = 6;
  d.PlayTime = 1234;
  d.Score = -17;
  // The largest 32-bit int, to check that a value at the limit survives.
  d.Money = 2147483647;
  d.KillCount = 9;
  d.GameOverCount = 2;
  d.ClubNo = 11;
  d.LoverNo = 31;
  d.WeaponNo = 12;
  // The damaged file test expects these numbers in an error text, (-52.15, nan, 8.28), so a change
  // here has to be made there too.
  d.Position = {-52.15f, 0.68f, 8.28f};
  d.Rotation = eng::math::Euler(10, 200, -5);
  d.OtherStudentsUniform_Female = 3;
  d.OtherStudentsUniform_Male = 4;
  d.Study_Literature = 1;
  d.Study_Arts = 2;
  d.Study_Physical = 3;
  d.Study_Science = 4;
  d.Study_Trivia = 6;
  // The fourteen look fields get 100 to 113, one number each, so two that are swapped between
  // writer and reader show up.
  int n = 100;
  for (int* f : {&d.Male_CostumeNo, &d.Male_HairNo, &d.Male_HairColor, &d.Male_FaceNo, &d.Male_AccHeadNo,
                 &d.Male_AccBodyNo, &d.Male_AccFaceNo, &d.Female_CostumeNo, &d.Female_HairNo, &d.Female_HairColor,
                 &d.Female_FaceNo, &d.Female_AccHeadNo, &d.Female_AccBodyNo, &d.Female_AccFaceNo}) {
    *f = n++;
  }
  // Indexing does not grow an array, so this relies on a default record already having 128 entries
  // in each.
  for (std::size_t i = 0; i < 128; ++i) {
    const int k = static_cast<int>(i);
    d.StudentWeapon[i] = k % 19;
    d.StudentCostumeFemale[i] = k % 18;
    d.StudentCostumeMale[i] = k % 12;
    d.StudentState[i] = -k;
    d.bStudentHomeFlag[i] = k % 3 == 0;
    d.StudentPos[i] = {k * 0.5f, -k * 0.25f, k * 1.125f};
    d.StudentRot[i] = eng::math::AngleAxis(static_cast<float>(k * 7), eng::math::Up);
    d.Inventory[i] = k * 1000;
    d.bAssessment[i] = k + 1;
    d.bKill[i] = k % 5 == 1;
    d.bErasure[i] = k % 7 == 2;
    d.bMission[i] = k % 2 == 1;
    // Only entry 127 is true, so an array that loses its end loses its single set flag.
    d.bOrder[i] = k == 127;
  }
  return d;
}

/// Lists the fields that differ, so a failing round trip names them.
std::vector<std::string> Differences(const KestrelSaveData& a, const KestrelSaveData& b) {
  std::vector<std::string> out;
  // Going through the type's own field descriptions gives each difference a name. Both records
  // have the same type and so the same keys, which is why walking the first is enough.
  eng::Json ja = eng::RecordToJson(KestrelSaveData::StaticType(), &a);
  eng::Json jb = eng::RecordToJson(KestrelSaveData::StaticType(), &b);
  for (auto it = ja.begin(); it != ja.end(); ++it) {
    if (jb[it.key()] != it.value()) out.push_back(it.key());
  }
  return out;
}

}  // namespace

TEST_F(SaveManagerTest, a_new_record_holds_the_initial_values) {
  SaveManager::Init();
  ASSERT_NE(SaveManager::m_data, nullptr);
  const KestrelSaveData& d = *SaveManager::m_data;
  EXPECT_EQ(d.FileVersion, 1);
  EXPECT_EQ(d.MaleName, "Yamamoto");
  EXPECT_EQ(d.FemaleName, "Yamada");
  EXPECT_EQ(d.SaveDataTime, "2026/3/5  9:7") << "no leading zeros, two spaces between date and time";
  EXPECT_TRUE(d.bFemale);
  EXPECT_FALSE(d.bSaveData);
  EXPECT_EQ(d.FileNo, 0);
  EXPECT_EQ(d.ChapterNo, 1);
  EXPECT_EQ(d.DayCount, 1);
  EXPECT_EQ(d.DayHour, 7);
  EXPECT_EQ(d.DayMinute, 0);
  EXPECT_EQ(d.Money, 10000);
  EXPECT_EQ(d.LoverNo, 26);
  EXPECT_EQ(d.OtherStudentsUniform_Female, 1);
  EXPECT_EQ(d.OtherStudentsUniform_Male, 1);
  for (int s : {d.Study_Literature, d.Study_Arts, d.Study_Physical, d.Study_Science, d.Study_Trivia}) EXPECT_EQ(s, 5);
  EXPECT_EQ(d.Male_AccHeadNo, 0) << "a new record holds 0, not the settings' accessory defaults";
  EXPECT_EQ(d.Female_AccBodyNo, 0);
  EXPECT_EQ(d.Position, eng::Vec3(-42, 1.4f, 46));
  // The half turn sends forward from z = 1 to z = -1. The tolerance allows for rounding in the
  // rotation.
  EXPECT_NEAR((d.Rotation * eng::math::Forward).z, -1, 1e-5) << "a half turn about the vertical axis";
  for (std::size_t i = 0; i < 128; ++i) {
    EXPECT_EQ(d.StudentWeapon[i], 1);
    EXPECT_FALSE(d.bKill[i]);
    EXPECT_FALSE(d.bStudentHomeFlag[i]) << "free play starts with every student out";
  }
  // Student 17 takes row 2; student 33 row 3 (a quarter turn to the left).
  EXPECT_EQ(d.StudentPos[17], eng::Vec3(-16.66f, 6.21f, 108.76f));
  EXPECT_NEAR((d.StudentRot[17] * eng::math::Forward).z, -1, 1e-5);
  EXPECT_EQ(d.StudentPos[33], eng::Vec3(51.6f, 6.28f, 89.3f));
  EXPECT_NEAR((d.StudentRot[33] * eng::math::Forward).x, -1, 1e-5);
  EXPECT_EQ(d.StudentPos[0], eng::Vec3(40.6f, 0.6800004f, -183.38f));
  // Start places repeat every 15 students: 127 % 15 is 7, so the last student stands where student
  // 7 does.
  EXPECT_EQ(d.StudentPos[127], d.StudentPos[127 % 15]);
  EXPECT_TRUE(eng::Log::Contains("Init SaveManager"));
}

TEST_F(SaveManagerTest, story_mode_starts_with_every_student_at_home) {
  // Has to come before Init, which picks the home flags by the mode while it fills the record. In
  // the settings' default mode they are all false, as the test above shows.
  SaveData::GameMode = 1;
  SaveManager::Init();
  for (bool home : SaveManager::m_data->bStudentHomeFlag) EXPECT_TRUE(home);
}

TEST_F(SaveManagerTest, a_full_record_round_trips_field_by_field) {
  const KestrelSaveData original = FullRecord();
  // Save takes its record from m_data, so the prepared one is put there in place of Init's.
  SaveManager::m_data = std::make_unique<KestrelSaveData>(original);
  ASSERT_TRUE(SaveManager::Save(7));
  // Empties the memory first, so the record compared below can only come from the file.
  SaveManager::ResetForTests();
  ASSERT_TRUE(SaveManager::Load(7));
  // Save stamps slot, flag and time on the record. The time is known because the fixture replaces
  // the clock.
  KestrelSaveData expected = original;
  expected.FileNo = 7;
  expected.bSaveData = true;
  expected.SaveDataTime = "2026/3/5  9:7";
  EXPECT_EQ(Differences(*SaveManager::m_data, expected), std::vector<std::string>{});
  EXPECT_TRUE(*SaveManager::m_data == expected);
}

TEST_F(SaveManagerTest, arrays_keep_the_element_count_stored_in_the_file) {
  KestrelSaveData d = FullRecord();
  // One array shorter than the usual 128, one empty and one longer: reading must neither pad nor
  // cut to a fixed size. WriteRecord and ReadRecord take a file name, so no slot number is
  // involved.
  d.StudentPos.resize(3);
  d.bOrder.clear();
  d.Inventory.resize(200, 8);
  ASSERT_TRUE(SaveManager::WriteRecord("sizes.sav", d, nullptr));
  std::string err;
  auto back = SaveManager::ReadRecord("sizes.sav", &err);
  ASSERT_NE(back, nullptr) << err;
  EXPECT_EQ(back->StudentPos.size(), 3u);
  EXPECT_TRUE(back->bOrder.empty());
  EXPECT_EQ(back->Inventory.size(), 200u);
  EXPECT_TRUE(*back == d);
}

TEST_F(SaveManagerTest, save_exists_and_remove_follow_the_slot_file) {
  SaveManager::Init();
  EXPECT_FALSE(SaveManager::IsGameFile(3));
  ASSERT_TRUE(SaveManager::Save(3));
  EXPECT_TRUE(std::filesystem::exists(Slot(3))) << "the slot file is data3.sav in the data folder";
  EXPECT_TRUE(SaveManager::IsGameFile(3));
  EXPECT_EQ(SaveManager::m_data->FileNo, 3);
  EXPECT_TRUE(SaveManager::m_data->bSaveData);
  EXPECT_TRUE(SaveManager::RemoveGameFile(3));
  EXPECT_FALSE(SaveManager::IsGameFile(3));
  // For a valid slot the result says that no file is there afterwards, not that one was deleted.
  EXPECT_TRUE(SaveManager::RemoveGameFile(3)) << "removing a missing file leaves it missing";
}

TEST_F(SaveManagerTest, a_game_save_after_loading_a_slot_writes_that_slot_again) {
  SaveManager::Init();
  SaveManager::m_data->Money = 55;
  ASSERT_TRUE(SaveManager::Save(4));
  // The new record has FileNo 0, so OnGameSave can reach slot 4 only if Load has brought the
  // number in from the file.
  SaveManager::Init();
  ASSERT_TRUE(SaveManager::Load(4));
  SaveManager::m_data->Money = 66;
  ASSERT_TRUE(SaveManager::OnGameSave());
  auto back = SaveManager::ReadRecord(SaveManager::FileName(4), nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->FileNo, 4);
  EXPECT_EQ(back->Money, 66);
  EXPECT_FALSE(SaveManager::IsGameFile(0)) << "nothing went to the record's default slot";
}

TEST_F(SaveManagerTest, slots_outside_0_to_9_are_refused_without_touching_anything) {
  SaveManager::Init();
  // A slot that none of the calls below names, so a refused save that still changed the number
  // would be seen.
  SaveManager::m_data->FileNo = 2;
  // Just below the range, just above it and far above it.
  for (int bad : {-1, 10, 1000}) {
    std::string err;
    EXPECT_FALSE(SaveManager::Save(bad, &err)) << bad;
    EXPECT_NE(err.find("slot " + std::to_string(bad) + " is outside 0..9"), std::string::npos) << err;
    EXPECT_FALSE(SaveManager::Load(bad)) << bad;
    EXPECT_FALSE(SaveManager::IsGameFile(bad)) << bad;
    EXPECT_FALSE(SaveManager::RemoveGameFile(bad)) << bad;
  }
  EXPECT_EQ(SaveManager::m_data->FileNo, 2) << "a refused save does not take the slot";
  EXPECT_FALSE(eng::Log::Contains("error Remove File")) << "a refused load is not a damaged file";
  EXPECT_FALSE(std::filesystem::exists(dir / "data10.sav"));
  // OnGameSave takes the slot from the record itself, so the same bound has to hold on that way in
  // too.
  SaveManager::m_data->FileNo = 12;
  EXPECT_FALSE(SaveManager::OnGameSave()) << "a record whose own slot is out of range is not written";
  EXPECT_FALSE(std::filesystem::exists(dir / "data12.sav"));
}

// SetUp resets SaveManager and nothing calls Init, so m_data is null here; both ways of saving
// have to report that instead of using it.
TEST_F(SaveManagerTest, saving_without_a_record_fails_with_a_reason) {
  std::string err;
  EXPECT_FALSE(SaveManager::Save(1, &err));
  EXPECT_NE(err.find("no record"), std::string::npos);
  EXPECT_FALSE(SaveManager::OnGameSave());
  EXPECT_FALSE(SaveManager::IsGameFile(1));
}

TEST_F(SaveManagerTest, a_damaged_slot_file_is_set_aside_and_the_record_kept) {
  SaveManager::m_data = std::make_unique<KestrelSaveData>(FullRecord());
  ASSERT_TRUE(SaveManager::Save(5));
  const std::string good = ReadBytes(Slot(5));
  // The cases below cut off the last 2500 bytes or change one 700 bytes from the end. Both must
  // land beyond the header, so a much smaller file would no longer test what their names say.
  ASSERT_GT(good.size(), 4000u);

  // Recomputes the checksum over everything after the header and stores it at bytes 12 to 15,
  // lowest byte first: 0x11223344 becomes 44 33 22 11. With it a changed payload passes the
  // checksum and gets as far as the checks on its values.
  auto withCrc = [](std::string bytes) {
    std::string_view payload(bytes);
    payload.remove_prefix(save::kHeaderSize);
    std::uint32_t crc = save::Crc32(payload);
    for (int i = 0; i < 4; ++i) bytes[12 + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xff);
    return bytes;
  };
  // The bytes the writer makes of a record, as a crafted file would hold them.
  auto written = [&](const KestrelSaveData& d) {
    // Overwrites slot 5 and the record in memory while the table is being built. That is fine
    // because the bytes in good were read earlier and the loop starts each case with its own file
    // and a new Init.
    SaveManager::m_data = std::make_unique<KestrelSaveData>(d);
    EXPECT_TRUE(SaveManager::Save(5));
    return ReadBytes(Slot(5));
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"truncated in the arrays", good.substr(0, good.size() - 2500), "truncated"},
      {"empty", std::string(), "shorter than the header"},
      {"bad checksum",
       [&] {
         std::string b = good;
         // Flips a single bit of the payload and leaves the length alone, so only the checksum can
         // tell.
         b[b.size() - 700] ^= 0x20;
         return b;
       }(),
       "checksum mismatch"},
      {"wrong magic",
       [&] {
         std::string b = good;
         b[0] = 'X';
         return b;
       }(),
       "wrong magic"},
      {"newer version",
       [&] {
         std::string b = good;
         // Byte 4 is in the header, which the checksum does not cover, so the version itself has
         // to be what stops this file.
         b[4] = 2;
         return b;
       }(),
       "format version 2"},
      // A sound container whose record is wrong: the bool flag bFemale stored as an int.
      {"wrong value type",
       [&] {
         std::string b = good;
         // Just past the save time text comes the type code of bFemale.
         std::size_t at = b.find("2026/3/5  9:7") + std::string("2026/3/5  9:7").size();
         b[at] = static_cast<char>(save::ValueType::Int);
         return withCrc(b);
       }(),
       "expected bool, found int"},
      // A sound container (checksum and all) whose position or rotation is not a number or infinite.
      {"position not a number",
       [&] {
         KestrelSaveData d = FullRecord();
         d.Position.y = std::numeric_limits<float>::quiet_NaN();
         return written(d);
       }(),
       "record KestrelSaveData, value 22: a 3-vector that is not finite (-52.15, nan, 8.28)"},
      {"rotation infinite",
       [&] {
         KestrelSaveData d = FullRecord();
         d.Rotation.w = -std::numeric_limits<float>::infinity();
         return written(d);
       }(),
       "value 23: a quaternion that is not finite"},
      {"a student's position infinite",
       [&] {
         KestrelSaveData d = FullRecord();
         // The index returns in the expected reason as "item 3".
         d.StudentPos.at(3).z = std::numeric_limits<float>::infinity();
         return written(d);
       }(),
       "item 3 of the array is a 3-vector that is not finite"},
      {"a student's rotation not a number",
       [&] {
         KestrelSaveData d = FullRecord();
         d.StudentRot.at(0).x = std::numeric_limits<float>::quiet_NaN();
         return written(d);
       }(),
       "item 0 of the array is a quaternion that is not finite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::Clear();
    WriteBytes(Slot(5), c.bytes);
    // A copy left from the case before would push the new one to another name, as the test of a
    // second damaged copy shows.
    std::filesystem::remove(dir / "data5.sav.corrupt");
    SaveManager::Init();
    SaveManager::m_data->Money = 777;
    // The same pointer and the 777 afterwards show that the failed load neither replaced the
    // record nor filled part of it.
    KestrelSaveData* before = SaveManager::m_data.get();
    std::string err;
    EXPECT_FALSE(SaveManager::Load(5, &err));
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(SaveManager::m_data.get(), before);
    EXPECT_EQ(SaveManager::m_data->Money, 777);
    EXPECT_TRUE(eng::Log::Contains("error Remove File"));
    EXPECT_FALSE(SaveManager::IsGameFile(5)) << "the slot shows as empty";
    ASSERT_TRUE(std::filesystem::exists(dir / "data5.sav.corrupt"));
    EXPECT_EQ(ReadBytes(dir / "data5.sav.corrupt"), c.bytes) << "the bytes are kept, not lost";
  }
}

TEST_F(SaveManagerTest, a_missing_slot_file_logs_the_same_line_and_keeps_the_record) {
  SaveManager::Init();
  KestrelSaveData* before = SaveManager::m_data.get();
  std::string err;
  // Load counts a missing file as a failure, while RemoveGameFile counts it as done.
  EXPECT_FALSE(SaveManager::Load(8, &err));
  EXPECT_NE(err.find("no such file"), std::string::npos) << err;
  EXPECT_TRUE(eng::Log::Contains("error Remove File"));
  EXPECT_EQ(SaveManager::m_data.get(), before);
}

TEST_F(SaveManagerTest, a_second_damaged_copy_does_not_overwrite_the_first) {
  WriteBytes(Slot(1), "first");
  SaveManager::Load(1);
  // The failed load has moved data1.sav away, so this creates the file anew, and the next copy has
  // to find a free name beside the first.
  WriteBytes(Slot(1), "second");
  SaveManager::Load(1);
  EXPECT_EQ(ReadBytes(dir / "data1.sav.corrupt"), "first");
  EXPECT_EQ(ReadBytes(dir / "data1.sav.corrupt.1"), "second");
}

TEST_F(SaveManagerTest, a_failed_write_is_reported_and_keeps_the_old_file) {
  SaveManager::Init();
  SaveManager::m_data->Money = 100;
  ASSERT_TRUE(SaveManager::Save(6));
  const std::string old = ReadBytes(Slot(6));

  // A disk that fails after writing part of the temporary file.
  save::SaveWriter::SetWriteFunction([](const std::filesystem::path& p, const std::string& bytes, std::string* e) {
    std::filesystem::path tmp = p;
    tmp += ".partial";
    WriteBytes(tmp, bytes.substr(0, bytes.size() / 2));
    *e = "no space left on device";
    return false;
  });
  SaveManager::m_data->Money = 200;
  std::string err;
  EXPECT_FALSE(SaveManager::Save(6, &err));
  EXPECT_NE(err.find("no space left on device"), std::string::npos) << err;
  EXPECT_TRUE(eng::Log::Contains("SaveManager: save failed: data6.sav: no space left on device"));
  EXPECT_EQ(ReadBytes(Slot(6)), old);
  // The record in memory keeps its slot, flag and time; it can be written again later.
  EXPECT_EQ(SaveManager::m_data->FileNo, 6);
  EXPECT_TRUE(SaveManager::m_data->bSaveData);
  save::SaveWriter::SetWriteFunction(nullptr);
  ASSERT_TRUE(SaveManager::Load(6));
  // The record in memory held 200, so 100 can only have come from the old file.
  EXPECT_EQ(SaveManager::m_data->Money, 100);
}

TEST_F(SaveManagerTest, an_unwritable_data_folder_is_a_reported_failure) {
  // No folder can be created beneath a plain file. Unlike missing permissions, that also stops a
  // test run as root.
  WriteBytes(dir / "blocker", "a file where a folder should be");
  eng::UserFolders::OverrideDataDir(dir / "blocker" / "saves");
  SaveManager::Init();
  std::string err;
  EXPECT_FALSE(SaveManager::Save(2, &err));
  EXPECT_NE(err.find("data2.sav"), std::string::npos) << err;
  EXPECT_FALSE(SaveManager::IsGameFile(2));
}

TEST_F(SaveManagerTest, a_process_killed_mid_write_leaves_the_previous_file_readable) {
  SaveManager::Init();
  SaveManager::m_data->Money = 1111;
  ASSERT_TRUE(SaveManager::Save(3));
  const std::string old = ReadBytes(Slot(3));

  // The write happens in a child so that its death does not end the tests. The child has its own
  // copy of the memory, so the 2222 set there never reaches the parent.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The file size limit kills the process with SIGXFSZ partway through the record.
    rlimit core{0, 0};
    // No core file, which would otherwise be a possible side effect of the signal.
    setrlimit(RLIMIT_CORE, &core);
    // 1024 bytes is less than a record takes, so the limit is hit with part of it already written.
    rlimit size{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &size);
    // If the signal were ignored, the write would return an error and the child would live on.
    signal(SIGXFSZ, SIG_DFL);
    SaveManager::m_data->Money = 2222;
    SaveManager::Save(3);
    // Reached only if the write did not kill the child; WIFSIGNALED below then fails. _exit skips
    // the exit handlers that the child copied from the test program.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was expected to die mid-write";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(ReadBytes(Slot(3)), old);
  ASSERT_TRUE(SaveManager::Load(3));
  EXPECT_EQ(SaveManager::m_data->Money, 1111);

  // The dead writer's temporary file is swept away by the next successful save.
  auto temporaries = [&] {
    // rfind with position 0 asks whether the name starts with the prefix, and the comparison adds
    // 1 or 0.
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      n += e.path().filename().string().rfind("data3.sav.tmp", 0) == 0;
    }
    return n;
  };
  EXPECT_EQ(temporaries(), 1);
  // Another game writing the same slot at this moment (process 1 is always running).
  WriteBytes(dir / "data3.sav.tmp1", "a write in progress");
  ASSERT_TRUE(SaveManager::Save(3));
  // Still one, but not the same one: the dead child's file is gone and data3.sav.tmp1 remains.
  EXPECT_EQ(temporaries(), 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "data3.sav.tmp1")) << "a live writer's file is no leftover";
}

namespace {
/// The number of a process that has ended: a child that exits at once, already reaped.
long EndedProcess() {
  // Without the waitpid the child would stay a zombie, and its number would still count as an
  // existing process.
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}
}  // namespace

TEST_F(SaveManagerTest, the_start_up_sweep_removes_only_what_ended_writers_left_of_the_games_files) {
  const std::string dead = std::to_string(EndedProcess());
  const std::string self = std::to_string(::getpid());
  // Slots at both ends and in the middle, plus the preferences. The number of an ended process is
  // appended to each below.
  const char* removed[] = {"data0.sav.tmp", "data3.sav.tmp", "data9.sav.tmp", "prefs.json.tmp"};
  for (const char* r : removed) WriteBytes(dir / (r + dead), "half a file");
  WriteBytes(dir / ("data5.sav.tmp" + std::string("2147483000")), "a writer number no process can have now");

  // Not leftovers of this game's writes: other files, other names, live writers, no files.
  const std::string kept[] = {"data3.sav.tmp1",
                              "data3.sav.tmp" + self,
                              "data3.sav",
                              "data3.sav.tmp",
                              "data3.sav.tmp0" + dead,
                              "data3.sav.tmp-" + dead,
                              "data3.sav.tmp12ab",
                              "data3.sav.tmp99999999999",
                              "data3.sav.corrupt",
                              "data3.sav.tmp" + dead + ".bak",
                              "data10.sav.tmp" + dead,
                              "xdata3.sav.tmp" + dead,
                              "notes.txt.tmp" + dead,
                              "prefs.json.corrupt"};
  for (const std::string& k : kept) WriteBytes(dir / k, "keep me");
  // A folder and a link whose names match in full with an ended writer: the name alone is not
  // enough for removal.
  std::filesystem::create_directory(dir / ("data4.sav.tmp" + dead));
  std::filesystem::create_symlink(dir / "data3.sav", dir / ("data6.sav.tmp" + dead));

  // The four names in the removed list and the data5 file.
  EXPECT_EQ(SaveManager::SweepStaleTemporaries(), 5);
  for (const char* r : removed) EXPECT_FALSE(std::filesystem::exists(dir / (r + dead))) << r;
  EXPECT_FALSE(std::filesystem::exists(dir / "data5.sav.tmp2147483000"));
  for (const std::string& k : kept) EXPECT_EQ(ReadBytes(dir / k), "keep me") << k;
  EXPECT_TRUE(std::filesystem::is_directory(dir / ("data4.sav.tmp" + dead)));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / ("data6.sav.tmp" + dead)));
  EXPECT_TRUE(eng::Log::Contains("SaveManager: removed data3.sav.tmp" + dead + ", left by an interrupted write"));
  EXPECT_EQ(SaveManager::SweepStaleTemporaries(), 0) << "nothing is left to sweep";
}

TEST_F(SaveManagerTest, the_settings_owner_sweeps_the_data_folder_once_a_process) {
  const std::string dead = std::to_string(EndedProcess());
  // Stands for a start of the game: one step of a world that holds a SaveData component is enough
  // for the sweep to run.
  auto launch = [] {
    eng::World world;
    world.CreateObject("SaveData").AddComponent<SaveData>();
    world.Step(1.0 / 60);
  };
  WriteBytes(dir / ("data2.sav.tmp" + dead), "half a file");
  launch();
  EXPECT_FALSE(std::filesystem::exists(dir / ("data2.sav.tmp" + dead)));

  WriteBytes(dir / ("data7.sav.tmp" + dead), "half a file");
  launch();  // a later scene of the same run: the sweep is a start-up step
  EXPECT_TRUE(std::filesystem::exists(dir / ("data7.sav.tmp" + dead)));
  // Clears the mark that the sweep has run. SetUp calls it too, which is why the first launch in
  // this test sweeps.
  SaveData::ResetToDefaults();  // a new process
  launch();
  EXPECT_FALSE(std::filesystem::exists(dir / ("data7.sav.tmp" + dead)));
}

TEST_F(SaveManagerTest, the_record_is_visible_to_the_automation) {
  // Static fields are registered under class and field name. With no object to point to, get and
  // set are given null.
  const eng::FieldInfo* f = eng::StaticRegistry::Find("SaveManager.m_data");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->get(nullptr).is_null()) << "no record at process start";
  SaveManager::Init();
  eng::Json j = f->get(nullptr);
  EXPECT_EQ(j["Money"], 10000);
  EXPECT_EQ(j["StudentWeapon"].size(), 128u);
  // set returns an error text, empty on success, and changes only the fields named in the JSON.
  EXPECT_EQ(f->set(nullptr, eng::Json{{"Money", 42}}, nullptr), "");
  EXPECT_EQ(SaveManager::m_data->Money, 42);
  EXPECT_EQ(SaveManager::m_data->LoverNo, 26) << "fields not named keep their values";
  // Text where a number belongs is refused with a reason, and the 42 from before stays.
  EXPECT_NE(f->set(nullptr, eng::Json{{"Money", "lots"}}, nullptr), "");
  EXPECT_EQ(SaveManager::m_data->Money, 42);
}
