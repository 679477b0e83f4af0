// The preference store: typed values, persistence, atomic writes and damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "engine/data/Prefs.h"

namespace {
namespace fs = std::filesystem;

// Exercises eng::Prefs against real files in a folder of its own for each test. The store is
// reached through static calls, so it outlives a single test; ResetForTests makes it forget its
// state in SetUp, in TearDown and wherever a test must prove that values come back from disk. The
// usual path is Open, some sets, Save, reset, and Open again. Damaged input goes the other way:
// Open returns false, logs the reason, moves the file aside and leaves the store empty. The last
// test covers the file helpers directly.
struct PrefsTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    // Process id and test name keep runs at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("kw-prefs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.json";
    eng::Prefs::ResetForTests();
  }
  // Write permission comes back first, because one test takes it from the folder and its files
  // could not be removed without it.
  void TearDown() override {
    ::chmod(dir.c_str(), 0755);
    fs::remove_all(dir);
    eng::Prefs::ResetForTests();
  }
  fs::path dir, file;
};

TEST_F(PrefsTest, typed_values_survive_a_save_and_reopen) {
  eng::Prefs::Open(file);
  eng::Prefs::SetInt("Coin", 120);
  eng::Prefs::SetFloat("Volume", 0.25f);
  eng::Prefs::SetString("Agree to the privacy policy", "Agreed");
  eng::Prefs::SetString("name", "佐藤 はな");
  ASSERT_TRUE(eng::Prefs::Save());
  // Without the reset the reads below could be answered from memory and would prove nothing about
  // the file.
  eng::Prefs::ResetForTests();
  ASSERT_TRUE(eng::Prefs::Open(file));
  EXPECT_EQ(eng::Prefs::GetInt("Coin"), 120);
  EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("Volume"), 0.25f);
  EXPECT_EQ(eng::Prefs::GetString("Agree to the privacy policy"), "Agreed");
  EXPECT_EQ(eng::Prefs::GetString("name"), "佐藤 はな");
  // A key holding another type answers with the fallback, like a missing one.
  EXPECT_EQ(eng::Prefs::GetInt("Volume", -1), -1);
  EXPECT_EQ(eng::Prefs::GetString("Missing", "x"), "x");
}

TEST_F(PrefsTest, delete_key_and_delete_all) {
  eng::Prefs::Open(file);
  eng::Prefs::SetInt("a", 1);
  eng::Prefs::SetInt("b", 2);
  eng::Prefs::DeleteKey("a");
  EXPECT_FALSE(eng::Prefs::HasKey("a"));
  EXPECT_TRUE(eng::Prefs::HasKey("b"));
  eng::Prefs::DeleteAll();
  EXPECT_FALSE(eng::Prefs::HasKey("b"));
  // The deletion has to be saved as well; the reopened file shows that the keys are gone from
  // disk.
  ASSERT_TRUE(eng::Prefs::Save());
  eng::Prefs::ResetForTests();
  eng::Prefs::Open(file);
  EXPECT_FALSE(eng::Prefs::HasKey("b"));
}

TEST_F(PrefsTest, a_damaged_file_is_reported_kept_aside_and_the_store_starts_empty) {
  // Text cut off midway, a list where an object belongs, a value of the wrong type, and an empty
  // file.
  const char* damaged[] = {"{\"values\": {\"Coin\": {\"int\": 1", "[1, 2, 3]",
                           "{\"format\": 1, \"values\": {\"Coin\": {\"int\": \"many\"}}}", ""};
  for (const char* text : damaged) {
    // The temporary stream closes at the end of this statement, so the text is on disk before Open
    // reads it.
    std::ofstream(file) << text;
    // Emptied for each case, so that the last line can only come from this Open.
    eng::Log::Clear();
    EXPECT_FALSE(eng::Prefs::Open(file)) << text;
    EXPECT_FALSE(eng::Prefs::HasKey("Coin"));
    ASSERT_FALSE(eng::Log::Lines().empty());
    EXPECT_NE(eng::Log::Lines().back().text.find("preferences damaged"), std::string::npos);
    EXPECT_FALSE(fs::exists(file)) << "the damaged file is moved, not left to be overwritten";
    bool kept = false;
    for (auto& e : fs::directory_iterator(dir))
      kept |= e.path().filename().string().rfind("prefs.json.corrupt", 0) == 0;
    EXPECT_TRUE(kept);
    // Clears the kept copy, which would otherwise satisfy the next case's search.
    for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
  }
}

// Values that do not fit their type are damage like any other: an int that would wrap, a float
// that would become infinity, a number beyond a double, nesting past the reader's bound.
TEST_F(PrefsTest, values_that_do_not_fit_their_type_mark_the_file_damaged) {
  // 4294967296 is 2^32 and would wrap to 0; -2147483649 is one below the smallest int. 1e300 still
  // fits a double and fails at the float, while 1e999 is already refused by the JSON reader, hence
  // the different message.
  struct Case {
    std::string text;
    const char* problem;
  } cases[] = {
      {R"({"format": 1, "values": {"Coin": {"int": 4294967296}}})", "bad value under key \"Coin\""},
      {R"({"format": 1, "values": {"Coin": {"int": -2147483649}}})", "bad value under key \"Coin\""},
      {R"({"format": 1, "values": {"Volume": {"float": 1e300}}})", "bad value under key \"Volume\""},
      {R"({"format": 1, "values": {"Volume": {"float": 1e999}}})", "number out of range"},
      {R"({"format": 1, "values": {"Deep": )" + std::string(100000, '[') + std::string(100000, ']') + "}}",
       "nested deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    std::ofstream(file) << c.text;
    eng::Log::Clear();
    EXPECT_FALSE(eng::Prefs::Open(file));
    EXPECT_FALSE(eng::Prefs::HasKey("Coin"));
    EXPECT_FALSE(eng::Prefs::HasKey("Volume"));
    ASSERT_FALSE(eng::Log::Lines().empty());
    EXPECT_NE(eng::Log::Lines().back().text.find(c.problem), std::string::npos) << eng::Log::Lines().back().text;
    for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
  }
  // The edges of each type still read.
  std::ofstream(file) << R"({"format": 1, "values": {"Min": {"int": -2147483648}, "Max": {"float": 3.4e38}}})";
  ASSERT_TRUE(eng::Prefs::Open(file));
  // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
  EXPECT_EQ(eng::Prefs::GetInt("Min"), -2147483647 - 1);
  // 3.4e38 lies just under the largest float, about 3.403e38.
  EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("Max"), 3.4e38f);
}

TEST_F(PrefsTest, a_second_damaged_file_does_not_overwrite_the_first_one_kept) {
  std::ofstream(file) << "first";
  eng::Prefs::Open(file);
  std::ofstream(file) << "second";
  // The name prefs.json.corrupt is taken by now, so this file gets a number at its end.
  eng::Prefs::Open(file);
  std::ifstream a(dir / "prefs.json.corrupt"), b(dir / "prefs.json.corrupt.1");
  std::string sa, sb;
  a >> sa;
  b >> sb;
  EXPECT_EQ(sa, "first");
  EXPECT_EQ(sb, "second");
}

TEST_F(PrefsTest, a_failed_write_keeps_the_old_file_and_reports_failure) {
  eng::Prefs::Open(file);
  eng::Prefs::SetInt("Coin", 5);
  // Puts 5 on disk as the value that has to outlive the failed save.
  ASSERT_TRUE(eng::Prefs::Save());
  if (::geteuid() == 0) {
    // Root writes into read-only folders; a store beneath a plain file cannot be written by anyone.
    std::ofstream(dir / "plain") << "x";
    // The store is pointed at another path here, so the good prefs.json stays untouched in this
    // branch too.
    eng::Prefs::ResetForTests();
    eng::Prefs::Open(dir / "plain" / "prefs.json");
  } else {
    ::chmod(dir.c_str(), 0555);
  }
  eng::Prefs::SetInt("Coin", 6);
  EXPECT_FALSE(eng::Prefs::Save());
  ::chmod(dir.c_str(), 0755);
  ASSERT_FALSE(eng::Log::Lines().empty());
  EXPECT_NE(eng::Log::Lines().back().text.find("preferences not saved"), std::string::npos);
  // Drops the unsaved 6 from memory; the 5 read next can only come from the file.
  eng::Prefs::ResetForTests();
  eng::Prefs::Open(file);
  EXPECT_EQ(eng::Prefs::GetInt("Coin"), 5);
}

TEST(Files, atomic_write_replaces_whole_files_and_leaves_no_temporary) {
  fs::path dir = fs::temp_directory_path() / ("kw-files-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::path f = dir / "sub" / "a.txt";
  // The folder "sub" does not exist yet, so the write has to create it.
  ASSERT_TRUE(eng::WriteFileAtomic(f, "one"));
  ASSERT_TRUE(eng::WriteFileAtomic(f, "two two"));
  EXPECT_EQ(*eng::ReadFile(f), "two two");
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir / "sub")) ++entries;
  // A temporary file left by either write would make this 2.
  EXPECT_EQ(entries, 1);
  std::string err;
  EXPECT_FALSE(eng::ReadFile(dir / "none", &err));
  EXPECT_FALSE(err.empty());
  fs::remove_all(dir);
}

}  // namespace
