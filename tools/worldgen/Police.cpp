// The police station and the officers' templates.
#include "tools/worldgen/Police.h"

#include <stdexcept>
#include <string>

namespace worldgen {
namespace {

constexpr int kMapLayer = 13;  // walked on by the agents and stops sight, like the school's ground

Json Solid(const std::string& name, V3 center, V3 size, const char* color) {
  Json o = Object(name, center);
  o["layer"] = kMapLayer;
  o["tag"] = "Map";
  o["scale"] = Vec(size);
  AddComponent(o, {{"type", "BoxCollider"}, {"size", Vec({1, 1, 1})}});
  AddComponent(o, {{"type", "MeshRenderer"}, {"mesh", "box"}, {"isStatic", true}, {"material", {{"color", color}}}});
  return o;
}

/// The component `type` of the top-level object `name`; throws when the scene lacks it.
Json& ComponentOf(Json& objects, const std::string& name, const std::string& type) {
  for (Json& o : objects) {
    if (o.value("name", "") != name || !o.contains("components")) continue;
    for (Json& c : o["components"]) {
      if (c.value("type", "") == type) return c;
    }
  }
  throw std::runtime_error("no " + type + " on an object \"" + name + "\" to point at the police station");
}

}  // namespace

void AddPolice(Json& objects) {
  // South of the gate (x -20..10 at z -80) the ground ends; a road leads on to the station.
  Json station = Object("PoliceStation");
  AddChild(station, Solid("Road", {-5, -0.5f, -96}, {14, 1, 32}, "#6b6b70"));
  AddChild(station, Solid("Booth", {4, 1.5f, -106}, {5, 3, 4}, "#e8e8ec"));
  AddChild(station, Solid("Booth roof", {4, 3.1f, -106}, {5.6f, 0.25f, 4.6f}, "#1c2a4a"));
  AddChild(station, Solid("Booth sign", {4, 2.5f, -103.9f}, {2.2f, 0.5f, 0.1f}, "#2a50b0"));
  // Officers stand here facing the school.
  AddChild(station, Object("Marker", kPoliceStation, 0));
  objects.push_back(station);

  const std::string marker = "PoliceStation/Marker";
  ComponentOf(objects, "PositionMgr", "PositionMgr")["PoliceObj"] = marker;
  Json& police = ComponentOf(objects, "PoliceMgr", "PoliceMgr");
  police["PositionObj"] = marker;
  police["PoliceObjList"] = Json::array({"Police/Keisatsu", "Police/KeisatsuF"});
}

}  // namespace worldgen
