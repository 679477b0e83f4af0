// The police station and the officers' templates.
#include "tools/worldgen/Police.h"

#include <stdexcept>
#include <string>

namespace worldgen {
namespace {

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
  // The station itself is a building of the town; officers come out of its door onto the street.
  Json station = Object("PoliceStation");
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
