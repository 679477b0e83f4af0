// The disposal places. Each stands at one named anchor below, so that it moves with the buildings
// by changing one line:
//   Incinerator   a brick oven with a chimney, two sliding iron doors, the sign "(Y) 火" /
//                 "(Y) Fire", fire and smoke; its burn volume (a FirePlace) covers the oven and
//                 the hearth in front of the doors. Its front faces the anchor's forward.
//   Washroom      two toilet booths; each bowl is a ToiletObj trigger
//   ChangingRoom  a shower stall: a Shawer trigger and its water
//   DigSite       a patch of soil that the shovel digs and fills (EmbedObj, three looks)
#include "tools/worldgen/Disposal.h"

#include <string>

namespace worldgen {
namespace {

struct Anchor {
  V3 at;
  float yaw;
};

// Where each place stands (the school's layout is described in School.cpp).
constexpr Anchor kIncinerator{{-88, 0, 42}, 180};  // behind (north of) the main building, facing it
constexpr Anchor kWashroom{{-60, 0, 34}, 0};       // between the main building and the courtyard
constexpr Anchor kChangingRoom{{44, 0, 50}, 270};  // east of the pool deck
constexpr Anchor kDigSite{{-4, 0, 6}, 0};          // in the garden

constexpr int kPropLayer = 20;  // solid props (Props.h)

Json Look(const char* mesh, const char* color) {
  return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", {{"color", color}}}};
}

Json Part(const std::string& name, const char* mesh, V3 at, V3 size, const char* color) {
  Json o = Object(name, at);
  o["scale"] = Vec(size);
  AddComponent(o, Look(mesh, color));
  return o;
}

Json Solid(const std::string& name, V3 at, V3 size, const char* color, const char* mesh = "box") {
  Json o = Part(name, mesh, at, size, color);
  o["layer"] = kPropLayer;
  AddComponent(o, {{"type", "BoxCollider"}, {"size", Vec({1, 1, 1})}});
  return o;
}

Json Trigger(V3 center, V3 size) {
  return {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", Vec(center)}, {"size", Vec(size)}};
}

Json Incinerator(const std::string& root) {
  const std::string self = root + "/Incinerator";
  Json inc = Object("Incinerator", kIncinerator.at, kIncinerator.yaw);
  const char* brick = "#8a4b3a";
  // A hollow oven: floor, back, sides and roof around an opening 1.2 wide and 1.0 high.
  AddChild(inc, Solid("Floor", {0, 0.15f, 0}, {2.4f, 0.3f, 2.0f}, brick));
  AddChild(inc, Solid("Back", {0, 1.1f, -0.9f}, {2.4f, 2.2f, 0.2f}, brick));
  AddChild(inc, Solid("Side L", {-1.0f, 1.1f, 0.05f}, {0.4f, 2.2f, 1.9f}, brick));
  AddChild(inc, Solid("Side R", {1.0f, 1.1f, 0.05f}, {0.4f, 2.2f, 1.9f}, brick));
  AddChild(inc, Solid("Roof", {0, 1.9f, 0.05f}, {2.4f, 0.6f, 1.9f}, brick));
  AddChild(inc, Solid("Front top", {0, 1.45f, 0.9f}, {1.6f, 0.3f, 0.2f}, brick));
  AddChild(inc, Solid("Chimney", {0, 3.6f, -0.5f}, {0.55f, 2.8f, 0.55f}, "#6f3b2e"));
  AddChild(inc, Part("Inside", "box", {0, 0.31f, 0}, {1.6f, 0.02f, 1.6f}, "#2a1c18"));
  // The doors slide sideways, off the opening, and back.
  AddChild(inc, Solid("DoorR", {0.3f, 0.8f, 1.05f}, {0.6f, 1.0f, 0.06f}, "#3c3c40"));
  AddChild(inc, Solid("DoorL", {-0.3f, 0.8f, 1.05f}, {0.6f, 1.0f, 0.06f}, "#3c3c40"));
  {
    Json fire = Object("Fire", {0, 0.35f, 0});
    AddComponent(fire, {{"type", "ParticleSystem"}, {"preset", "Fire"}, {"playOnAwake", false}});
    AddChild(inc, fire);
    Json smoke = Object("Smoke", {0, 5.0f, -0.5f});
    AddComponent(smoke, {{"type", "ParticleSystem"}, {"preset", "Smoke"}, {"playOnAwake", false}});
    AddChild(inc, smoke);
  }
  {
    Json sign = Object("ActionText", {0, 2.6f, 1.3f});
    AddComponent(sign, {{"type", "TextLabel3D"}, {"text", "(Y) Fire"}, {"size", 0.3}, {"color", "#ffd27a"}});
    AddChild(inc, sign);
  }
  {
    // What burns: inside the oven and on the hearth before its doors.
    Json burn = Object("BurnVolume");
    AddComponent(burn, Trigger({0, 0.8f, 0.9f}, {1.6f, 1.4f, 2.8f}));
    AddComponent(burn, {{"type", "FirePlace"}});
    AddChild(inc, burn);
    // Where the player stands to light it (the probe reads the tag).
    Json spot = Object("FireSpot");
    spot["tag"] = "Incinerator";
    AddComponent(spot, Trigger({0, 1.0f, 2.6f}, {3.0f, 2.0f, 2.4f}));
    AddChild(inc, spot);
  }
  AddComponent(inc, {{"type", "Incinerator"},
                     {"Collision", self + "/BurnVolume"},
                     {"doormoveR", self + "/DoorR"},
                     {"doormoveL", self + "/DoorL"},
                     {"DoorOpenOffset", Vec({0.65f, 0, 0})},
                     {"ActionText", self + "/ActionText"},
                     {"FireParticle", self + "/Fire"},
                     {"SmokeParticle", self + "/Smoke"}});
  return inc;
}

Json Toilet(const std::string& name, V3 at) {
  Json t = Object(name, at);
  AddChild(t, Solid("Wall L", {-0.6f, 1.0f, 0}, {0.05f, 2.0f, 1.6f}, "#cfd8dc"));
  AddChild(t, Solid("Wall R", {0.6f, 1.0f, 0}, {0.05f, 2.0f, 1.6f}, "#cfd8dc"));
  AddChild(t, Solid("Back", {0, 1.0f, -0.8f}, {1.2f, 2.0f, 0.05f}, "#cfd8dc"));
  AddChild(t, Solid("Cistern", {0, 0.75f, -0.68f}, {0.45f, 0.35f, 0.18f}, "#f4f4f4"));
  AddChild(t, Solid("Bowl", {0, 0.2f, -0.35f}, {0.42f, 0.4f, 0.5f}, "#f4f4f4", "cylinder"));
  AddChild(t, Part("Water", "cylinder", {0, 0.41f, -0.35f}, {0.3f, 0.01f, 0.36f}, "#8ec9e8"));
  Json bowl = Object("ToiletBowl", {0, 0, -0.35f});
  AddComponent(bowl, Trigger({0, 0.6f, 0}, {0.6f, 1.2f, 0.7f}));
  AddComponent(bowl, {{"type", "ToiletObj"}});
  AddChild(t, bowl);
  return t;
}

Json Washroom() {
  Json w = Object("Washroom", kWashroom.at, kWashroom.yaw);
  AddChild(w, Part("Tiles", "box", {0, 0.01f, 0}, {3.0f, 0.02f, 2.0f}, "#dfe6e9"));
  AddChild(w, Toilet("Toilet 0", {-0.65f, 0, 0}));
  AddChild(w, Toilet("Toilet 1", {0.65f, 0, 0}));
  return w;
}

Json ChangingRoom(const std::string& root) {
  const std::string self = root + "/ChangingRoom/Shower";
  Json room = Object("ChangingRoom", kChangingRoom.at, kChangingRoom.yaw);
  AddChild(room, Part("Tiles", "box", {0, 0.01f, 0}, {2.0f, 0.02f, 2.0f}, "#d6eef5"));
  AddChild(room, Solid("Wall back", {0, 1.1f, -1.0f}, {2.0f, 2.2f, 0.08f}, "#b8dce8"));
  AddChild(room, Solid("Wall L", {-1.0f, 1.1f, 0}, {0.08f, 2.2f, 2.0f}, "#b8dce8"));
  AddChild(room, Solid("Wall R", {1.0f, 1.1f, 0}, {0.08f, 2.2f, 2.0f}, "#b8dce8"));
  Json shower = Object("Shower");
  AddComponent(shower, Trigger({0, 1.1f, -0.2f}, {1.2f, 2.2f, 1.2f}));
  AddChild(shower, Part("Head", "cylinder", {0, 2.1f, -0.6f}, {0.2f, 0.02f, 0.2f}, "#9aa2aa"));
  Json water = Object("Water", {0, 2.05f, -0.5f});
  water["rotation"] = Json::array({180, 0, 0});
  AddComponent(water, {{"type", "ParticleSystem"}, {"preset", "Water"}, {"loop", true}});
  AddChild(shower, water);
  AddComponent(shower, {{"type", "Shawer"}, {"EffectObj", self + "/Water"}});
  AddChild(room, shower);
  return room;
}

Json DigSite(const std::string& root) {
  const std::string self = root + "/DigSite";
  Json site = Object("DigSite", kDigSite.at, kDigSite.yaw);
  AddComponent(site, Trigger({0, 0.5f, 0}, {1.6f, 1.0f, 1.6f}));
  Json filled = Object("Filled");
  AddChild(filled, Part("Soil", "box", {0, 0.02f, 0}, {1.4f, 0.04f, 1.4f}, "#6b4a2f"));
  Json dug = Object("Dug");
  AddChild(dug, Part("Hole", "cylinder", {0, 0.02f, 0}, {0.8f, 0.02f, 0.8f}, "#2e1f14"));
  AddChild(dug, Solid("Mound", {0.7f, 0.1f, 0}, {0.5f, 0.25f, 0.5f}, "#7a5535", "sphere"));
  Json deep = Object("Deep");
  AddChild(deep, Part("Hole", "cylinder", {0, 0.02f, 0}, {1.3f, 0.02f, 1.3f}, "#1c120b"));
  AddChild(deep, Solid("Mound", {0.9f, 0.18f, 0}, {0.8f, 0.4f, 0.8f}, "#7a5535", "sphere"));
  AddChild(site, filled);
  AddChild(site, dug);
  AddChild(site, deep);
  AddComponent(site,
               {{"type", "EmbedObj"}, {"ObjList", Json::array({self + "/Filled", self + "/Dug", self + "/Deep"})}});
  return site;
}

}  // namespace

void AddDisposal(Json& objects) {
  const std::string root = "Disposal";
  Json d = Object(root);
  AddChild(d, Incinerator(root));
  AddChild(d, Washroom());
  AddChild(d, ChangingRoom(root));
  AddChild(d, DigSite(root));
  objects.push_back(d);
}

}  // namespace worldgen
