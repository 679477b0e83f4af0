// The preference store: typed int, float and text values by key, kept in one file in the user's
// data folder.
#pragma once

#include <filesystem>
#include <string>

namespace eng {

class Prefs {
 public:
  /// Reads the store from `file`. A missing file is an empty store; a damaged one is reported,
  /// moved aside (".corrupt") and the store starts empty. Returns false only for a damaged file.
  static bool Open(const std::filesystem::path& file);
  /// The file in use ("prefs.json" in the data folder until Open says otherwise).
  static const std::filesystem::path& File();

  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  /// The stored value, or `fallback` when the key is missing or holds another type.
  static int GetInt(const std::string& key, int fallback = 0);
  static float GetFloat(const std::string& key, float fallback = 0);
  static std::string GetString(const std::string& key, const std::string& fallback = {});
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Writes the store now (atomically). False, with the reason logged, when it cannot.
  static bool Save();
  /// Writes only if something changed since the last write.
  static bool SaveIfDirty();
  /// Forgets everything in memory without touching the file (tests).
  static void ResetForTests();
};

}  // namespace eng
