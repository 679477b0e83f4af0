// Where the game keeps the user's files: saves and preferences, caches, screenshots.
#pragma once

#include <filesystem>
#include <string>

namespace eng {

class UserFolders {
 public:
  /// `$XDG_DATA_HOME/kestrelwood` (or `~/.local/share/kestrelwood`) unless overridden.
  static const std::filesystem::path& DataDir();
  /// `$XDG_CACHE_HOME/kestrelwood` (or `~/.cache/kestrelwood`) unless overridden; with a data
  /// folder given on the command line, its "cache" subfolder.
  static const std::filesystem::path& CacheDir();
  /// The "screenshots" folder inside the data folder.
  static std::filesystem::path ScreenshotDir();
  /// Used by --data-dir; also moves the cache beneath it so a run touches one folder only.
  static void OverrideDataDir(const std::filesystem::path& dir);
  /// Creates a folder and its parents; false when that fails.
  static bool Ensure(const std::filesystem::path& dir);
};

}  // namespace eng
