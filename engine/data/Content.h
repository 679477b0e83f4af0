// The content folder: scenes, templates, data assets and media, found at run time.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

using Json = nlohmann::json;

/// A JSON file that failed to load: which file, where in it (a JSON pointer) and why.
struct LoadError {
  std::string file;
  std::string pointer;
  std::string reason;
  std::string Message() const;
};

class Content {
 public:
  /// The content root: --content, else $KW_CONTENT_DIR, else "content" beside the executable,
  /// else the source tree's content folder.
  static const std::filesystem::path& Root();
  static void SetRoot(const std::filesystem::path& root);
  /// Absolute path of a content file given relative to the root.
  static std::filesystem::path Path(const std::string& relative);
  static bool Exists(const std::string& relative);
  /// Parses a JSON content file (cached for the run); null with `error` when it fails.
  static std::shared_ptr<const Json> ReadJson(const std::string& relative, LoadError* error);
  /// Forgets cached files (tests that write content).
  static void ClearCache();
};

}  // namespace eng
