// A throwaway user data folder with an empty preference store, settings at their defaults and no
// save record, as at a first launch.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Prefs.h"
#include "engine/platform/UserFolders.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"
#include "game/save/SaveSerializer.h"

// Gives each test a data folder of its own and resets the static state of the log, preferences,
// settings and save code. SetUp redirects the data folder before opening the preferences; TearDown
// undoes the redirection and then removes the folder. A derived fixture calls this SetUp first and
// this TearDown last.
struct SaveFixture : ::testing::Test {
  std::filesystem::path dir;
  std::filesystem::path previousData;

  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    // The process number and the test's name keep test programs running at the same time out of
    // each other's folders.
    dir = std::filesystem::temp_directory_path() / ("kw-save-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    previousData = eng::UserFolders::DataDir();
    eng::UserFolders::OverrideDataDir(dir);
    save::SaveFiles::SetFolder({});
    save::SaveWriter::SetWriteFunction(nullptr);
    eng::Prefs::ResetForTests();
    eng::Prefs::Open(dir / "prefs.json");
    SaveData::ResetToDefaults();
    SaveManager::ResetForTests();
    // 5 March 2026, 9:07: numbers are written without leading zeros.
    SaveManager::SetLocalTimeSource([] {
      std::tm t{};
      // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026.
      t.tm_year = 2026 - 1900;
      t.tm_mon = 2;
      t.tm_mday = 5;
      t.tm_hour = 9;
      t.tm_min = 7;
      return t;
    });
  }
  void TearDown() override {
    SaveManager::SetLocalTimeSource(nullptr);
    save::SaveWriter::SetWriteFunction(nullptr);
    SaveManager::ResetForTests();
    SaveData::ResetToDefaults();
    eng::Prefs::ResetForTests();
    eng::UserFolders::OverrideDataDir(previousData);
    std::error_code ec;
    // With an error code nothing is thrown, so a folder that cannot be removed does not fail the
    // test.
    std::filesystem::remove_all(dir, ec);
  }

  static std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::filesystem::path Slot(int no) const { return dir / SaveManager::FileName(no); }
};
