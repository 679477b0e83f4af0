// The real program started as the README's run command starts it (no scene named: build position
// 0) on a data folder that has never held settings, with what writes cut short by a crash of an
// earlier run left in it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// The number of a process that has ended: a child that exits at once, already reaped.
long EndedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

struct FirstLaunch : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kw-first-launch-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }
  /// Runs the game headless for a second of game time on the data folder; its exit status.
  int Run(std::string& err) {
    std::string cmd = std::string(KW_TEST_BINARY_DIR) + "/app/kestrelwood --headless --seconds 1 --data-dir " +
                      (dir / "data").string() + " 2>" + (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    err = Read(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir;
};

}  // namespace

TEST_F(FirstLaunch, a_plain_first_run_stores_the_settings_keys_and_sweeps_what_ended_writers_left) {
  const fs::path data = dir / "data";
  const std::string dead = std::to_string(EndedProcess());
  for (const std::string& stale : {"data2.sav.tmp" + dead, "data9.sav.tmp" + dead, "prefs.json.tmp" + dead}) {
    std::ofstream(data / stale) << "half a file";
  }
  // A write of another game still running (process 1 always is), and a file that is not the game's.
  std::ofstream(data / "data4.sav.tmp1") << "in progress";
  std::ofstream(data / ("notes.txt.tmp" + dead)) << "the user's";

  std::string err;
  ASSERT_EQ(Run(err), 0) << err;

  auto prefs = nlohmann::json::parse(Read(data / "prefs.json"), nullptr, false);
  ASSERT_TRUE(prefs.is_object() && prefs.contains("values")) << Read(data / "prefs.json");
  const nlohmann::json& values = prefs["values"];
  EXPECT_EQ(values.size(), 7u) << values.dump();
  EXPECT_EQ(values["Kestrelwood_SaveData"], (nlohmann::json{{"text", "True"}}));
  std::string locked;
  for (int i = 0; i < 64; ++i) locked += "False#";
  for (const char* key : {"FemaleHair", "FemaleMegane", "FemaleUniform", "MaleHair", "MaleMegane", "MaleUniform"}) {
    EXPECT_EQ(values[key], (nlohmann::json{{"text", locked}})) << key;
  }

  for (const std::string& stale : {"data2.sav.tmp" + dead, "data9.sav.tmp" + dead, "prefs.json.tmp" + dead}) {
    EXPECT_FALSE(fs::exists(data / stale)) << stale;
  }
  EXPECT_EQ(Read(data / "data4.sav.tmp1"), "in progress");
  EXPECT_EQ(Read(data / ("notes.txt.tmp" + dead)), "the user's");
}
