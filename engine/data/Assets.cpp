// Data asset files.
#include "engine/data/Assets.h"

namespace eng {

// Reads one asset's JSON object for LoadAsset, refusing an empty path or one containing "..";
// LoadAsset detects failure by a non-empty error.reason, so a failure must fill it.
Json LoadAssetJson(const std::string& path, LoadError& error) {
  if (path.empty() || path.find("..") != std::string::npos) {
    error = {"content/" + path + ".json", "", "not an asset path"};
    return nullptr;
  }
  auto doc = Content::ReadJson(path + ".json", &error);
  if (!doc) return nullptr;
  if (!doc->is_object()) {
    error = {"content/" + path + ".json", "", "expected an object of fields"};
    return nullptr;
  }
  return *doc;
}

}  // namespace eng
