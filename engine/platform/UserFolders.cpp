// XDG user folders.
#include "engine/platform/UserFolders.h"

#include <cstdlib>
#include <system_error>

namespace eng {
namespace {
// Works out the data and cache folders from the environment once, on first use, and keeps them in
// one shared Folders that OverrideDataDir can change. A set XDG variable wins, then HOME, then the
// temp folder; an empty variable counts as unset.
std::filesystem::path FromEnv(const char* var, const char* fallbackUnderHome) {
  if (const char* v = std::getenv(var); v && *v) return std::filesystem::path(v) / "kestrelwood";
  const char* home = std::getenv("HOME");
  std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
  return base / fallbackUnderHome / "kestrelwood";
}
struct Folders {
  std::filesystem::path data = FromEnv("XDG_DATA_HOME", ".local/share");
  std::filesystem::path cache = FromEnv("XDG_CACHE_HOME", ".cache");
};
Folders& TheFolders() {
  static Folders f;
  return f;
}
}  // namespace

const std::filesystem::path& UserFolders::DataDir() { return TheFolders().data; }
const std::filesystem::path& UserFolders::CacheDir() { return TheFolders().cache; }
std::filesystem::path UserFolders::ScreenshotDir() { return DataDir() / "screenshots"; }

void UserFolders::OverrideDataDir(const std::filesystem::path& dir) {
  // DataDir and CacheDir return references into this object, so ones taken earlier show the new
  // paths.
  TheFolders().data = dir;
  TheFolders().cache = dir / "cache";
}

bool UserFolders::Ensure(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories returns false for a folder that already exists, so the error code decides
  // instead.
  return !ec && std::filesystem::is_directory(dir, ec);
}

}  // namespace eng
