// Small helpers to write scene objects and data assets as the content loader reads them.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace worldgen {

using Json = nlohmann::json;

struct V3 {
  float x = 0, y = 0, z = 0;
};

/// A scene object with a name, transform and optional tag and layer.
Json Object(const std::string& name, V3 position = {}, float yaw = 0);
/// Adds a child and returns a reference to it.
Json& AddChild(Json& parent, Json child);
Json& AddComponent(Json& object, Json component);
Json Vec(V3 v);
/// Writes JSON text, creating folders; throws on failure so the build stops with the reason.
void WriteJson(const std::filesystem::path& file, const Json& doc);
/// A stable pseudo-random number for (a, b) in [0, n): the same content on every build.
int Pick(unsigned a, unsigned b, int n);

}  // namespace worldgen
