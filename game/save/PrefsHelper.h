// Bools and bool lists kept as text in the preference store, in the forms the stored keys use:
// "True" / "False", and lists as "True#False#...#" (every element followed by "#").
#pragma once

#include <optional>
#include <string>
#include <vector>

class PrefsHelper {
 public:
  static constexpr char kSeparator = '#';

  /// Stores "True" or "False" under `key`.
  static void SetBool(const std::string& key, bool value);
  /// The stored bool; case does not matter. An absent key reads false; any other text reads false
  /// and is logged as an error naming the key.
  static bool GetBool(const std::string& key);

  /// Stores every element as "True" or "False" followed by the separator.
  static void SetBoolArray(const std::string& key, const bool* values, std::size_t count);
  static void SetBoolArray(const std::string& key, const std::vector<bool>& values);
  /// The stored list, or nothing when the key is absent or a piece is not a bool (logged with the
  /// key and the piece). The empty piece after the last separator is dropped.
  static std::optional<std::vector<bool>> GetBoolArray(const std::string& key);

  /// Text forms, exposed for the store's tests and tools.
  static std::string BoolText(bool value) { return value ? "True" : "False"; }
  static std::optional<bool> ParseBool(const std::string& text);
  static std::string JoinBools(const bool* values, std::size_t count);
  static std::optional<std::vector<bool>> SplitBools(const std::string& text, std::string* badPiece = nullptr);
};
