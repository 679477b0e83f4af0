// Pieces of the world's look, written as scene objects.
#include "tools/worldgen/Build.h"

#include <algorithm>
#include <cmath>

#include "tools/worldgen/Props.h"

namespace worldgen {

// Reads two hex digits per channel and scales them to 0..1: "#4a4d52" gives 74/255, 77/255 and
// 82/255, about 0.29, 0.30 and 0.32. Null, a short string or a missing '#' gives a default V3,
// while a channel that does not begin as a hex number makes std::stoi throw. Characters after the
// seventh are ignored.
V3 HexColor(const char* hex) {
  const std::string s = hex ? hex : "";
  if (s.size() < 7 || s[0] != '#') return {};
  auto channel = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
  return {channel(1), channel(3), channel(5)};
}

V3 Scaled(V3 c, float k) { return {c.x * k, c.y * k, c.z * k}; }

Json Material(Paint p) {
  Json m = {{"color", p.color}};
  if (p.pattern) m["pattern"] = p.pattern;
  return m;
}

Json StaticLook(const char* mesh, Paint p) {
  return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"isStatic", true}, {"material", Material(p)}};
}

namespace {
Json Box(const std::string& name, V3 center, V3 size, Paint p, float yaw) {
  Json o = Object(name, center, yaw);
  o["scale"] = Vec(size);
  AddComponent(o, StaticLook("box", p));
  return o;
}
// The size stays 1 on each axis because the object's own scale stretches the collider together
// with its mesh; writing the real size here would apply it twice.
Json UnitCollider() { return {{"type", "BoxCollider"}, {"size", Vec({1, 1, 1})}}; }
}  // namespace

Json SolidBox(const std::string& name, V3 center, V3 size, Paint p, float yaw) {
  Json o = Box(name, center, size, p, yaw);
  o["layer"] = kSolidLayer;
  o["tag"] = "Map";
  AddComponent(o, UnitCollider());
  return o;
}

namespace {
// SolidPropsTest skips shapes by the same limit, so the two values have to change together.
constexpr float kFlat = 0.05f;  // metres: thinner than this, a piece is a mark to walk over
/// What stands up from the floor is solid to the player (a props' layer collider), as it looks.
Json& SolidToPlayer(Json& o, float height) {
  if (height >= kFlat) {
    o["layer"] = kPropLayer;
    AddComponent(o, UnitCollider());
  }
  return o;
}
}  // namespace

Json DecoBox(const std::string& name, V3 center, V3 size, Paint p, float yaw) {
  Json o = Box(name, center, size, p, yaw);
  return SolidToPlayer(o, size.y);
}

// Gets its collider at any thickness, where DecoBox would leave a piece lower than kFlat without
// one.
Json PropBox(const std::string& name, V3 center, V3 size, Paint p, float yaw) {
  Json o = Box(name, center, size, p, yaw);
  o["layer"] = kPropLayer;
  AddComponent(o, UnitCollider());
  return o;
}

Json DecoMesh(const std::string& name, const char* mesh, V3 center, V3 size, Paint p, V3 euler) {
  Json o = Object(name, center);
  if (euler.x != 0 || euler.y != 0 || euler.z != 0) o["rotation"] = Vec(euler);
  o["scale"] = Vec(size);
  AddComponent(o, StaticLook(mesh, p));
  // A tilt about x or z can stand a wide side upright, so the longest side then counts as the
  // height. A sheet of 2 x 0.02 x 1 gets a collider when tilted and none when it lies flat or only
  // turns about y.
  const bool turned = euler.x != 0 || euler.z != 0;
  return SolidToPlayer(o, turned ? std::max({size.x, size.y, size.z}) : size.y);
}

Json GlowBox(const std::string& name, V3 center, V3 size, const char* color, V3 emission, bool always, float yaw) {
  Json o = Object(name, center, yaw);
  o["scale"] = Vec(size);
  Json look = StaticLook("box", {color});
  look["material"]["emission"] = Json::array({emission.x, emission.y, emission.z, 1});
  look["material"]["emissionAtNight"] = !always;
  look["castShadows"] = false;
  AddComponent(o, look);
  return SolidToPlayer(o, size.y);
}

Json GlassPane(const std::string& name, V3 center, V3 size, bool litAtNight) {
  Json o = Object(name, center);
  o["scale"] = Vec(size);
  o["layer"] = kPropLayer;
  Json look = {{"type", "MeshRenderer"},
               {"mesh", "box"},
               {"isStatic", true},
               {"castShadows", false},
               {"material",
                {{"color", Json::array({0.62f, 0.76f, 0.84f, 0.35f})},
                 {"transparent", true},
                 {"emission", litAtNight ? Json::array({0.55f, 0.45f, 0.25f, 1}) : Json::array({0, 0, 0, 1})},
                 {"emissionAtNight", true}}}};
  AddComponent(o, look);
  AddComponent(o, UnitCollider());
  return o;
}

Json NetBox(const std::string& name, V3 center, V3 size, const char* color) {
  Json o = Object(name, center);
  o["scale"] = Vec(size);
  o["layer"] = kPropLayer;
  Json look = StaticLook("box", {color});
  look["material"]["transparent"] = true;
  look["material"]["doubleSided"] = true;
  look["castShadows"] = false;
  AddComponent(o, look);
  AddComponent(o, UnitCollider());
  return o;
}

Json Light(const std::string& name, V3 at, float range, float intensity, bool atNight, V3 color) {
  Json o = Object(name, at);
  AddComponent(o, {{"type", "PointLight"},
                   {"color", Json::array({color.x, color.y, color.z, 1})},
                   {"range", range},
                   {"intensity", intensity},
                   {"atNight", atNight}});
  return o;
}

// The parts are placed relative to the base. At height 4 the head hangs at 3.85, near the end of
// the arm, and the light sits at 3.6, clear below it. Head and light are both set for night, so
// change the two flags together.
Json LampPost(const std::string& name, V3 base, float height) {
  Json o = Object(name, base);
  AddChild(o, DecoBox("Pole", {0, height / 2, 0}, {0.12f, height, 0.12f}, {"#4a4d52"}));
  AddChild(o, DecoBox("Arm", {0, height - 0.05f, 0.3f}, {0.08f, 0.08f, 0.7f}, {"#4a4d52"}));
  AddChild(o, GlowBox("Head", {0, height - 0.15f, 0.6f}, {0.35f, 0.12f, 0.25f}, "#f2eee0", {1.4f, 1.25f, 0.9f}, false));
  AddChild(o, Light("Light", {0, height - 0.4f, 0.6f}, 11, 1.1f, true));
  return o;
}

// `z` is the wall's fixed coordinate and a..b its run: with alongX false, `z` is a position on X
// and a..b runs along Z. Sill, top and height are measured up from floorY.
void WindowWall(Json& parent, const std::string& name, bool alongX, float z, float a, float b, float floorY,
                float height, float sill, float top, Paint wall, float thickness, float pane, bool litAtNight) {
  if (b - a < 0.05f) return;
  auto piece = [&](const std::string& n, float lo, float hi, float y0, float y1) {
    // Drops slivers and empty pieces, so a sill of 0 or a window reaching the full height simply
    // leaves out that strip.
    if (hi - lo < 0.02f || y1 - y0 < 0.02f) return;
    V3 c = alongX ? V3{(lo + hi) / 2, floorY + (y0 + y1) / 2, z} : V3{z, floorY + (y0 + y1) / 2, (lo + hi) / 2};
    V3 s = alongX ? V3{hi - lo, y1 - y0, thickness} : V3{thickness, y1 - y0, hi - lo};
    AddChild(parent, SolidBox(n, c, s, wall));
  };
  top = std::min(top, height);
  const float len = b - a;
  // Piers at both ends and between panes; too short a wall for a window stays whole.
  const float pier = 0.35f;
  // n panes need n * pane + (n + 1) * pier of wall, solved here for n. A 10 m wall with 2 m panes
  // gives 9.65 / 2.35, so 4 panes; the remainder widens the openings to about 2.06 m, which makes
  // `pane` a minimum width.
  const int panes = std::max(0, static_cast<int>(std::floor((len - pier) / (pane + pier))));
  if (panes == 0) {
    piece(name, a, b, 0, height);
    return;
  }
  piece(name + " sill", a, b, 0, sill);
  piece(name + " lintel", a, b, top, height);
  const float step = (len - pier) / static_cast<float>(panes);
  // Runs to `panes` inclusive, since there is one pier more than panes; the last one starts at b -
  // pier and ends exactly at b.
  for (int i = 0; i <= panes; ++i) {
    const float p0 = a + static_cast<float>(i) * step;
    piece(name + " pier " + std::to_string(i), p0, p0 + pier, sill, top);
  }
  // One pane of glass along the whole band, set into the wall's middle, behind the piers.
  V3 c = alongX ? V3{(a + b) / 2, floorY + (sill + top) / 2, z} : V3{z, floorY + (sill + top) / 2, (a + b) / 2};
  // The length leaves out the two end piers, so the glass runs between their inner faces: 9.3 m in
  // a 10 m wall. GlassPane gives it a collider, which keeps the window openings closed to the
  // player.
  V3 s = alongX ? V3{len - 2 * pier, top - sill, 0.03f} : V3{0.03f, top - sill, len - 2 * pier};
  AddChild(parent, GlassPane(name + " glass", c, s, litAtNight));
}

}  // namespace worldgen
