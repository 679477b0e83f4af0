// JSON output for the generators.
#include "tools/worldgen/Emit.h"

#include <fstream>
#include <stdexcept>

namespace worldgen {

Json Vec(V3 v) { return Json::array({v.x, v.y, v.z}); }

Json Object(const std::string& name, V3 position, float yaw) {
  Json o;
  o["name"] = name;
  if (position.x != 0 || position.y != 0 || position.z != 0) o["position"] = Vec(position);
  if (yaw != 0) o["rotation"] = Json::array({0, yaw, 0});
  return o;
}

Json& AddChild(Json& parent, Json child) {
  Json& list = parent["children"];
  if (list.is_null()) list = Json::array();
  list.push_back(std::move(child));
  return list.back();
}

Json& AddComponent(Json& object, Json component) {
  Json& list = object["components"];
  if (list.is_null()) list = Json::array();
  list.push_back(std::move(component));
  return list.back();
}

void WriteJson(const std::filesystem::path& file, const Json& doc) {
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp);
    out << doc.dump(1) << "\n";
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  std::filesystem::rename(tmp, file);
}

int Pick(unsigned a, unsigned b, int n) {
  // A small integer hash (splitmix-style); std distributions differ between library versions.
  std::uint64_t x = (static_cast<std::uint64_t>(a) << 32) ^ b ^ 0x9E3779B97F4A7C15ull;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return n > 0 ? static_cast<int>(x % static_cast<std::uint64_t>(n)) : 0;
}

}  // namespace worldgen
