// Drinks machines: one beside the gate, where the player starts, facing the path.
#include "tools/worldgen/Vending.h"

#include <string>

#include "tools/worldgen/Props.h"

namespace worldgen {
namespace {

/// A solid part of the machine on the props' layer; the window and the slot stand proud of the
/// cabinet's face, so they are solid too.
Json Box(const std::string& name, V3 at, V3 size, const char* color) {
  Json o = Object(name, at);
  o["scale"] = Vec(size);
  o["layer"] = kPropLayer;
  AddComponent(o, {{"type", "MeshRenderer"}, {"mesh", "box"}, {"material", {{"color", color}}}});
  AddComponent(o, {{"type", "BoxCollider"}, {"size", Vec({1, 1, 1})}});
  return o;
}

/// A machine standing at `p`, its front (where the player stands and the drinks come out) along
/// its forward, turned by `yaw`.
Json Machine(const std::string& name, V3 p, float yaw) {
  Json m = Object(name, p, yaw);
  AddComponent(m, {{"type", "VendingMachine"}, {"Obj", "Items/Loose 16"}, {"trans", Json::array({name + "/Exit"})}});
  AddChild(m, Box("Cabinet", {0, 0.9f, 0}, {1.0f, 1.8f, 0.8f}, "#c8312b"));
  AddChild(m, Box("Window", {0, 1.25f, 0.41f}, {0.8f, 0.7f, 0.02f}, "#dfeef7"));
  AddChild(m, Box("Slot", {0, 0.25f, 0.41f}, {0.6f, 0.18f, 0.02f}, "#222222"));
  Json exit = Object("Exit", {0, 0.3f, 0.6f});
  AddChild(m, exit);
  // The trigger stands in front of the machine, on the default layer like the other spots.
  Json front = Object("Front", {0, 0, 0.9f});
  front["tag"] = "VendingMachine";
  AddComponent(
      front,
      {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", Vec({0, 1, 0})}, {"size", Vec({1.2f, 2, 1.0f})}});
  AddChild(m, front);
  return m;
}

}  // namespace

void AddVendingMachines(Json& objects) { objects.push_back(Machine("VendingMachine", {-5, 0, -70}, 90)); }

}  // namespace worldgen
