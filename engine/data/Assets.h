// Data assets: registered records read from content/NAME.json, cached for the run.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/data/Content.h"

namespace eng {

/// Reads the record behind `path` ("DATA/StudentData 5" reads content/DATA/StudentData 5.json).
/// Every field in the file must be a field of T. Null, with `error`, when it cannot.
Json LoadAssetJson(const std::string& path, LoadError& error);

template <class T>
std::shared_ptr<T> LoadAsset(const std::string& path, LoadError* errorOut = nullptr) {
  static std::map<std::string, std::shared_ptr<T>> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  LoadError error;
  Json j = LoadAssetJson(path, error);
  std::shared_ptr<T> asset;
  if (error.reason.empty()) {
    asset = std::make_shared<T>();
    std::string err = RecordFromJson(T::StaticType(), asset.get(), j, nullptr);
    if (!err.empty()) {
      error = {"content/" + path + ".json", "", err};
      asset.reset();
    }
  }
  if (!asset) {
    Log::Error("cannot load asset \"" + path + "\": " + error.Message());
    if (errorOut) *errorOut = error;
    return nullptr;
  }
  cache[path] = asset;
  return asset;
}

}  // namespace eng
