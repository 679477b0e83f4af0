// The school's fittings. Coordinates as in School.cpp.
#include "tools/worldgen/SchoolLook.h"

#include <cmath>
#include <string>

#include "tools/worldgen/Build.h"

namespace worldgen {
namespace {

constexpr float kStorey = 4.0f;
constexpr float kPi = 3.14159265f;
const Paint kWood{"#b58b5e", "Wood"};
const Paint kDarkWood{"#7a5434", "Wood"};
const Paint kMetal{"#9aa3a8"};
const Paint kWhite{"#f2f2ee"};
const Paint kLine{"#f4f4f0"};

std::string N(const std::string& a, int i) { return a + " " + std::to_string(i); }

/// A wall clock facing +X (east) or -X on a wall: a white face in a dark rim.
Json Clock(const std::string& name, V3 at, float radius, float facing) {
  Json o = Object(name, at, facing);
  AddChild(o, DecoMesh("Rim", "cylinder", {0, 0, 0}, {radius * 2.1f, 0.05f, radius * 2.1f}, {"#2b2b2b"}, {0, 0, 90}));
  AddChild(o, DecoMesh("Face", "cylinder", {0.03f, 0, 0}, {radius * 1.9f, 0.02f, radius * 1.9f}, kWhite, {0, 0, 90}));
  AddChild(o, DecoBox("Hour hand", {0.05f, radius * 0.25f, 0}, {0.01f, radius * 0.5f, 0.03f}, {"#111111"}));
  AddChild(o, DecoBox("Minute hand", {0.05f, 0, radius * 0.35f}, {0.01f, 0.025f, radius * 0.7f}, {"#111111"}));
  return o;
}

void Classroom(Json& parent, const std::string& name, float x0, float z0, float x1, float z1, float floorY, bool desk,
               bool board) {
  const float zc = (z0 + z1) / 2;
  Json room = Object(name + " fittings");
  if (board) {
    // Blackboard on the west wall, which the desks face, with its chalk tray and a clock above.
    AddChild(room, DecoBox("Board frame", {x0 + 0.13f, floorY + 1.55f, zc}, {0.04f, 1.35f, 5.2f}, kDarkWood));
    AddChild(room, DecoBox("Blackboard", {x0 + 0.16f, floorY + 1.55f, zc}, {0.03f, 1.2f, 5.0f}, {"#2e4b3c"}));
    AddChild(room, DecoBox("Chalk tray", {x0 + 0.2f, floorY + 0.92f, zc}, {0.1f, 0.04f, 5.0f}, kDarkWood));
    AddChild(room, Clock("Clock", {x0 + 0.14f, floorY + 2.85f, zc}, 0.2f, 0));
    // A low platform along the board and the lectern desk at which the teacher stands.
    AddChild(room, DecoBox("Platform", {x0 + 1.2f, floorY + 0.05f, zc}, {2.2f, 0.1f, 7.0f}, kDarkWood));
  }
  if (desk) AddChild(room, PropBox("Teacher desk", {x0 + 3.1f, floorY + 0.4f, zc - 0.6f}, {0.7f, 0.8f, 1.4f}, kWood));
  // Ceiling lights in two rows, burning by day as classroom lights do, and the light they give.
  for (int i = 0; i < 4; ++i) {
    const float lx = x0 + 3.5f + static_cast<float>(i % 2) * 8, lz = zc + (i / 2 ? 3.0f : -3.0f);
    AddChild(room, GlowBox(N("Ceiling light", i), {lx, floorY + kStorey - 0.34f, lz}, {1.4f, 0.06f, 0.25f}, "#ffffff",
                           {0.9f, 0.9f, 0.85f}, true));
  }
  AddChild(room, Light("Room light", {(x0 + x1) / 2, floorY + 3.0f, zc}, 11, 0.5f, false, {1.0f, 0.97f, 0.9f}));
  // The sliding doors of the front and back doorways (on the corridor side, x0 + 2 and x1 - 2),
  // standing open inside the room beside their doorways.
  const bool north = z0 > 12;
  const float doorZ = north ? z0 + 0.14f : z1 - 0.14f;
  for (int d = 0; d < 2; ++d) {
    const float x = d ? x1 - 3.8f : x0 + 3.8f;
    AddChild(room, DecoBox(N("Door", d), {x, floorY + 1.15f, doorZ}, {1.2f, 2.3f, 0.05f}, {"#c9b48a", "Wood"}));
    AddChild(room, DecoBox(N("Door window", d), {x, floorY + 1.6f, doorZ + (north ? 0.03f : -0.03f)},
                           {0.7f, 0.6f, 0.01f}, {"#a9c4d0"}));
  }
  AddChild(parent, room);
}

/// Floors of the building, laid over the slabs: to look at only.
void Floors(Json& look) {
  AddChild(look, DecoBox("Corridor floor", {-88, 0.01f, 12}, {48, 0.02f, 4}, {"#9fb3a6", "Linoleum"}));
  AddChild(look, DecoBox("Corridor floor 2", {-88, kStorey + 0.01f, 12}, {48, 0.02f, 4}, {"#9fb3a6", "Linoleum"}));
  for (int r = 0; r < 6; ++r) {
    const float x0 = -112 + static_cast<float>(r % 3) * 16, z0 = r < 3 ? 14.0f : -6.0f;
    AddChild(look, DecoBox(N("Upper floor", r), {x0 + 8, kStorey + 0.01f, z0 + 8}, {16, 0.02f, 16}, kWood));
  }
  AddChild(look, DecoBox("Gym floor", {-20, 0.01f, 60}, {40, 0.02f, 30}, {"#c89a62", "Wood"}));
}

void Lockers(Json& look) {
  // Door seams and handles on the corridor's shoe-locker cabinets (the cabinets are in School.cpp).
  for (int c = 0; c < 6; ++c) {
    const bool north = c < 3;
    const float x0 = -112 + static_cast<float>(c % 3) * 16, z = north ? 13.78f - 0.13f : 10.22f + 0.13f;
    for (int k = 0; k <= 14; ++k) {
      const float x = x0 + 3.8f + static_cast<float>(k) * 0.6f;
      AddChild(look,
               DecoBox(N("Locker seam " + std::to_string(c), k), {x, 0.6f, z}, {0.02f, 1.2f, 0.01f}, {"#5d666b"}));
      if (k < 14) {
        AddChild(look, DecoBox(N("Locker handle " + std::to_string(c), k), {x + 0.45f, 0.75f, z}, {0.05f, 0.12f, 0.02f},
                               {"#3b4245"}));
      }
    }
    AddChild(look, DecoBox(N("Locker shelf", c), {x0 + 8, 0.6f, z}, {8.4f, 0.02f, 0.01f}, {"#5d666b"}));
  }
}

void Stairs(Json& look) {
  // Steps over the ramp from the yard (x -50, y 0) to the upper floor (x -64, y 4), with rails.
  const int steps = 20;
  for (int i = 0; i < steps; ++i) {
    const float t = (static_cast<float>(i) + 0.5f) / steps;
    const float x = -50.5f - t * 13.5f, y = 0.14f + t * 3.86f;
    AddChild(look, DecoBox(N("Step", i), {x, y - 0.05f, 12}, {0.7f, 0.2f, 3.6f}, {"#b3ada3", "Concrete"}));
  }
  for (float z : {10.1f, 13.9f}) {
    Json rail = DecoBox(z < 12 ? "Rail S" : "Rail N", {-57, 2.95f, z}, {14.6f, 0.06f, 0.06f}, {"#56606a"});
    rail["rotation"] = Json::array({0, 0, -15.3f});
    AddChild(look, rail);
    for (int p = 0; p < 5; ++p) {
      const float x = -51 - static_cast<float>(p) * 3.2f, y = 0.14f + (-50 - x) / 14 * 3.86f;
      AddChild(look, DecoBox(N(z < 12 ? "Post S" : "Post N", p), {x, y + 0.5f, z}, {0.05f, 1.0f, 0.05f}, {"#56606a"}));
    }
  }
}

void Building(Json& look) {
  // Roof parapet and a wire fence above it, the school clock on the east face.
  AddChild(look, DecoBox("Parapet S", {-88, 8.5f, -6.1f}, {48.4f, 0.7f, 0.2f}, {"#e8e0cf", "Plaster"}));
  AddChild(look, DecoBox("Parapet N", {-88, 8.5f, 30.1f}, {48.4f, 0.7f, 0.2f}, {"#e8e0cf", "Plaster"}));
  AddChild(look, DecoBox("Parapet W", {-112.1f, 8.5f, 12}, {0.2f, 0.7f, 36.4f}, {"#e8e0cf", "Plaster"}));
  AddChild(look, DecoBox("Parapet E", {-63.9f, 8.5f, 12}, {0.2f, 0.7f, 36.4f}, {"#e8e0cf", "Plaster"}));
  AddChild(look, DecoBox("Floor band", {-88, kStorey - 0.15f, -6.15f}, {48.4f, 0.32f, 0.12f}, {"#c9c2b4"}));
  AddChild(look, DecoBox("Floor band N", {-88, kStorey - 0.15f, 30.15f}, {48.4f, 0.32f, 0.12f}, {"#c9c2b4"}));
  AddChild(look, Clock("School clock", {-63.8f, 7.0f, 22}, 0.7f, 0));
  // The school's name board beside the gate.
  AddChild(look, SolidBox("Gate post W", {-20.5f, 1.3f, -80}, {0.8f, 2.6f, 0.8f}, {"#a29a8c", "Brick"}));
  AddChild(look, SolidBox("Gate post E", {10.5f, 1.3f, -80}, {0.8f, 2.6f, 0.8f}, {"#a29a8c", "Brick"}));
  AddChild(look, DecoBox("Name board", {-20.5f, 1.6f, -80.45f}, {0.5f, 1.6f, 0.06f}, {"#f0ede4"}));
  AddChild(look, DecoBox("Gate rail", {14.5f, 0.8f, -80.3f}, {7, 1.4f, 0.1f}, {"#6a737a"}));
  for (const V3& p : std::initializer_list<V3>{{-41, 0, -14},
                                               {-41, 0, 2},
                                               {-41, 0, 18},
                                               {-41, 0, 32},
                                               {-14, 0, 12},
                                               {-14, 0, 28},
                                               {-18, 0, -76},
                                               {8, 0, -76},
                                               {-60, 0, 36}}) {
    AddChild(look, LampPost(N("Lamp", static_cast<int>(p.x * 100 + p.z)), p));
  }
  // Lit windows of the ground-floor corridor seen from the yard at night: the corridor's own lights.
  for (int i = 0; i < 6; ++i) {
    AddChild(look, GlowBox(N("Corridor light", i), {-108 + static_cast<float>(i) * 8, kStorey - 0.34f, 12},
                           {1.4f, 0.06f, 0.25f}, "#ffffff", {0.9f, 0.9f, 0.85f}, true));
  }
}

Json Tree(const std::string& name, V3 at, float h) {
  Json t = Object(name, at);
  AddChild(t, DecoMesh("Trunk", "cylinder", {0, h * 0.3f, 0}, {0.3f, h * 0.6f, 0.3f}, {"#6b4a2f"}));
  AddChild(t, DecoMesh("Crown", "sphere", {0, h * 0.75f, 0}, {h * 0.6f, h * 0.55f, h * 0.6f}, {"#4f8a3c"}));
  return t;
}

void Gym(Json& look) {
  Json g = Object("Gym fittings");
  // Court lines, a basketball hoop on the north wall, the volleyball net and the kendo mats.
  AddChild(g, DecoBox("Court line N", {-20, 0.025f, 73}, {36, 0.01f, 0.08f}, {"#f0e6c8"}));
  AddChild(g, DecoBox("Court line S", {-20, 0.025f, 47}, {36, 0.01f, 0.08f}, {"#f0e6c8"}));
  AddChild(g, DecoBox("Court line mid", {-20, 0.025f, 60}, {0.08f, 0.01f, 26}, {"#f0e6c8"}));
  AddChild(g, DecoMesh("Centre circle", "cylinder", {-20, 0.022f, 60}, {3.6f, 0.01f, 3.6f}, {"#b5845a", "Wood"}));
  AddChild(g, DecoBox("Backboard", {-14, 3.3f, 74.5f}, {1.8f, 1.05f, 0.05f}, kWhite));
  AddChild(g, DecoMesh("Hoop", "torus", {-14, 3.05f, 74.0f}, {0.46f, 0.05f, 0.46f}, {"#e0551b"}));
  AddChild(g, DecoBox("Hoop arm", {-14, 3.1f, 74.75f}, {0.1f, 0.1f, 0.4f}, {"#444444"}));
  for (float x : {-38.5f, -25.5f})
    AddChild(g, PropBox(N("Net post", static_cast<int>(x)), {x, 1.2f, 56.5f}, {0.1f, 2.4f, 0.1f}, kMetal));
  AddChild(g, NetBox("Volley net", {-32, 2.0f, 56.5f}, {13, 0.9f, 0.02f}));
  AddChild(g, DecoBox("Net band", {-32, 2.45f, 56.5f}, {13, 0.06f, 0.03f}, kWhite));
  for (int i = 0; i < 8; ++i) {
    AddChild(g,
             DecoBox(N("Mat", i), {-35 + static_cast<float>(i % 4) * 2, 0.03f, 67.5f + static_cast<float>(i / 4) * 2},
                     {1.95f, 0.04f, 1.95f}, {"#a7b36b"}));
  }
  AddChild(g, PropBox("Sword rack", {-39.7f, 0.9f, 64}, {0.3f, 1.8f, 2.5f}, kDarkWood));
  for (int i = 0; i < 6; ++i) {
    AddChild(g, DecoBox(N("Sword", i), {-39.5f, 1.0f, 63.0f + static_cast<float>(i) * 0.4f}, {0.04f, 1.2f, 0.04f},
                        {"#d9c48a"}));
  }
  AddChild(g, DecoBox("Stage", {-20, 0.5f, 74.2f}, {10, 1.0f, 1.4f}, kDarkWood));
  AddChild(g, Light("Gym light W", {-30, 6.5f, 60}, 16, 0.5f, false));
  AddChild(g, Light("Gym light E", {-10, 6.5f, 60}, 16, 0.5f, false));
  for (int i = 0; i < 6; ++i) {
    AddChild(
        g, GlowBox(N("Gym lamp", i), {-32 + static_cast<float>(i % 3) * 12, 7.7f, 52 + static_cast<float>(i / 3) * 16},
                   {1.0f, 0.1f, 1.0f}, "#ffffff", {0.9f, 0.9f, 0.85f}, true));
  }
  AddChild(look, g);
}

void Pool(Json& look) {
  Json p = Object("Pool fittings");
  // Tiled basin walls (the ground's edges are its solid sides), lane ropes, starting blocks.
  const Paint tile{"#9fd0e6", "Tile"};
  AddChild(p, DecoBox("Basin wall W", {10.02f, -0.675f, 57.5f}, {0.04f, 1.35f, 17}, tile));
  AddChild(p, DecoBox("Basin wall E", {39.98f, -0.675f, 57.5f}, {0.04f, 1.35f, 17}, tile));
  AddChild(p, DecoBox("Basin wall N", {25, -0.675f, 65.98f}, {30, 1.35f, 0.04f}, tile));
  for (int i = 1; i < 6; ++i) {
    AddChild(p, DecoBox(N("Lane rope", i), {10 + static_cast<float>(i) * 5, -0.05f, 57.5f}, {0.08f, 0.08f, 17},
                        {i % 2 ? "#d23b3b" : "#f2f2f2"}));
    AddChild(p, DecoBox(N("Lane line", i), {7.5f + static_cast<float>(i) * 5, -1.34f, 59.5f}, {0.2f, 0.01f, 12},
                        {"#2b4f8a"}));
  }
  for (int i = 0; i < 6; ++i) {
    AddChild(p, PropBox(N("Starting block", i), {12.5f + static_cast<float>(i) * 5, 0.45f, 67.0f}, {0.5f, 0.5f, 0.6f},
                        {"#e8e8e8"}));
  }
  // The changing room south of the pool, its door facing the deck.
  const Paint wall{"#e6e0d2", "Plaster"};
  AddChild(p, SolidBox("Changing room wall S", {35, 1.4f, 36}, {10.2f, 2.8f, 0.2f}, wall));
  AddChild(p, SolidBox("Changing room wall W", {30, 1.4f, 39.5f}, {0.2f, 2.8f, 7.2f}, wall));
  AddChild(p, SolidBox("Changing room wall E", {40, 1.4f, 39.5f}, {0.2f, 2.8f, 7.2f}, wall));
  AddChild(p, SolidBox("Changing room wall Na", {31.6f, 1.4f, 43}, {3.4f, 2.8f, 0.2f}, wall));
  AddChild(p, SolidBox("Changing room wall Nb", {37.6f, 1.4f, 43}, {5.0f, 2.8f, 0.2f}, wall));
  AddChild(p, SolidBox("Changing room lintel", {34.2f, 2.6f, 43}, {1.8f, 0.4f, 0.2f}, wall));
  AddChild(p, SolidBox("Changing room roof", {35, 2.9f, 39.5f}, {10.4f, 0.2f, 7.4f}, {"#7f8a8f", "Concrete"}));
  AddChild(p, DecoBox("Changing room floor", {35, 0.01f, 39.5f}, {9.8f, 0.02f, 6.8f}, {"#c8c8c0", "Tile"}));
  AddChild(p, PropBox("Changing bench", {35, 0.22f, 38.4f}, {5, 0.44f, 0.4f}, kWood));
  AddChild(p, PropBox("Changing lockers", {35, 0.9f, 36.35f}, {6, 1.8f, 0.45f}, kMetal));
  AddChild(p,
           GlowBox("Changing light", {35, 2.77f, 39.5f}, {1.2f, 0.05f, 0.25f}, "#ffffff", {0.9f, 0.9f, 0.85f}, true));
  AddChild(p, Light("Changing room light", {35, 2.3f, 39.5f}, 6, 0.5f, false));
  AddChild(look, p);
}

void Field(Json& look) {
  Json f = Object("Field fittings");
  AddChild(f, DecoBox("Field dirt", {0, 0.006f, -42}, {80, 0.01f, 60}, {"#b89f78", "Dirt"}));
  // A running track drawn on the dirt: two lane lines round an oval, straights along X.
  const float cx = 4, cz = -49, half = 16;
  for (float r : {14.0f, 17.0f}) {
    for (float side : {-1.0f, 1.0f}) {
      AddChild(f, DecoBox(N("Track straight", static_cast<int>(r * side)), {cx, 0.015f, cz + side * r},
                          {2 * half, 0.01f, 0.1f}, kLine));
      for (int k = 0; k < 14; ++k) {
        const float a0 = kPi * static_cast<float>(k) / 14, a1 = kPi * static_cast<float>(k + 1) / 14,
                    am = (a0 + a1) / 2;
        const float x = cx + side * (half + r * std::sin(am)), z = cz + r * std::cos(am);
        const float len = 2 * r * std::sin((a1 - a0) / 2) + 0.05f;
        AddChild(f, DecoBox(N("Track bend " + std::to_string(static_cast<int>(r * side)), k), {x, 0.015f, z},
                            {0.1f, 0.01f, len}, kLine, std::atan2(side * std::cos(am), -std::sin(am)) * 180 / kPi));
      }
    }
  }
  // Football goals at both ends of the pitch inside the track, a little south of its middle so
  // that the straight walk from the gate to the yard passes the west goal's posts.
  for (float side : {-1.0f, 1.0f}) {
    const float x = cx + side * 26, gz = -50.0f;
    const std::string g = side < 0 ? "Goal W" : "Goal E";
    AddChild(f, PropBox(g + " post S", {x, 1.2f, gz - 3.6f}, {0.12f, 2.4f, 0.12f}, kWhite));
    AddChild(f, PropBox(g + " post N", {x, 1.2f, gz + 3.6f}, {0.12f, 2.4f, 0.12f}, kWhite));
    AddChild(f, DecoBox(g + " bar", {x, 2.4f, gz}, {0.12f, 0.12f, 7.3f}, kWhite));
    AddChild(f, NetBox(g + " net", {x + side * 1.0f, 1.2f, gz}, {0.02f, 2.4f, 7.2f}, "#e8e8e8aa"));
    AddChild(f, NetBox(g + " net top", {x + side * 0.5f, 2.4f, gz}, {1.0f, 0.02f, 7.2f}, "#e8e8e8aa"));
  }
  AddChild(f, DecoBox("Halfway line", {cx, 0.016f, cz}, {0.1f, 0.01f, 26}, kLine));
  // The tennis court north of the field (places at x -22..-14, z -24..-22), net at z -25.2.
  AddChild(f, DecoBox("Tennis court", {-18, 0.02f, -25}, {16, 0.02f, 18}, {"#4f7f5a", "Asphalt"}));
  AddChild(f, DecoBox("Tennis line N", {-18, 0.035f, -17}, {11, 0.01f, 0.08f}, kLine));
  AddChild(f, DecoBox("Tennis line S", {-18, 0.035f, -33}, {11, 0.01f, 0.08f}, kLine));
  AddChild(f, DecoBox("Tennis line W", {-23.5f, 0.035f, -25}, {0.08f, 0.01f, 16}, kLine));
  AddChild(f, DecoBox("Tennis line E", {-12.5f, 0.035f, -25}, {0.08f, 0.01f, 16}, kLine));
  AddChild(f, DecoBox("Tennis centre", {-18, 0.035f, -25}, {0.08f, 0.01f, 16}, kLine));
  for (float x : {-24.5f, -11.5f})
    AddChild(f, PropBox(N("Tennis post", static_cast<int>(x)), {x, 0.55f, -25.2f}, {0.08f, 1.1f, 0.08f}, kMetal));
  AddChild(f, NetBox("Tennis net", {-18, 0.5f, -25.2f}, {13, 0.9f, 0.02f}));
  AddChild(f, DecoBox("Tennis net band", {-18, 0.95f, -25.2f}, {13, 0.07f, 0.03f}, kWhite));
  AddChild(look, f);
}

void Garden(Json& look) {
  Json g = Object("Garden fittings");
  // Beds either side of the gardeners' rows (z 0 and 2), plants and flowers in them.
  const char* flowers[] = {"#e8505b", "#f5d547", "#f2f2f2", "#b45fd1"};
  for (int b = 0; b < 2; ++b) {
    const float z = b ? 3.5f : -1.4f;
    AddChild(g, DecoBox(N("Bed", b), {-6, 0.1f, z}, {11, 0.2f, 1.0f}, {"#6b4a32", "Concrete"}));
    AddChild(g, DecoBox(N("Bed edge", b), {-6, 0.12f, z - 0.55f}, {11.2f, 0.24f, 0.1f}, {"#a79f93", "Brick"}));
    for (int k = 0; k < 10; ++k) {
      const float x = -11 + static_cast<float>(k) * 1.1f;
      AddChild(g,
               DecoMesh(N("Plant " + std::to_string(b), k), "sphere", {x, 0.35f, z}, {0.5f, 0.4f, 0.5f}, {"#3f8a3a"}));
      AddChild(g, DecoMesh(N("Flower " + std::to_string(b), k), "sphere", {x + 0.1f, 0.58f, z + 0.1f},
                           {0.16f, 0.12f, 0.16f}, {flowers[(k + b) % 4]}));
    }
  }
  AddChild(g, DecoMesh("Watering can", "cylinder", {-1.2f, 0.15f, 1}, {0.25f, 0.3f, 0.25f}, {"#3f7fc4"}));
  int t = 0;
  for (const V3& p : std::initializer_list<V3>{{-45, 0, 38},
                                               {-15, 0, 38},
                                               {-2, 0, 12},
                                               {-44, 0, -16},
                                               {44, 0, -10},
                                               {44, 0, -30},
                                               {44, 0, -50},
                                               {-44, 0, -40},
                                               {-44, 0, -60},
                                               {2, 0, 40}}) {
    AddChild(g, Tree(N("Tree", t++), p, 6));
  }
  AddChild(look, g);
}

void Lunch(Json& look) {
  // Tables between each pair of facing rows of the lunch places (rows at z 7 + 3.4 k; even rows
  // face north, odd rows south), and a bench under every row, so that nobody sits on air.
  Json l = Object("Lunch tables");
  AddChild(l, DecoBox("Courtyard paving", {-30, 0.005f, 20}, {30, 0.01f, 30}, {"#bdb6a8", "Tile"}));
  for (int row = 0; row < 8; ++row) {
    const float z = 7.0f + static_cast<float>(row) * 3.4f;
    const float back = row % 2 ? 0.12f : -0.12f;  // the bench sits under the hips, a little behind the place
    AddChild(l, PropBox(N("Lunch bench", row), {-30.8f, 0.21f, z + back}, {28.0f, 0.42f, 0.38f}, kWood));
    if (row % 2 == 0) {
      AddChild(l, PropBox(N("Lunch table", row / 2), {-30.8f, 0.7f, z + 1.7f}, {28.0f, 0.06f, 1.9f}, kWood));
      for (int leg = 0; leg < 6; ++leg) {
        AddChild(l, DecoBox(N("Table leg " + std::to_string(row / 2), leg),
                            {-44 + static_cast<float>(leg) * 5.3f, 0.34f, z + 1.7f}, {0.08f, 0.68f, 1.6f}, kMetal));
      }
    }
  }
  // The teachers' table by the courtyard's north edge (places at z 34 facing south).
  AddChild(l, PropBox("Staff lunch bench", {-15.5f, 0.21f, 34.12f}, {10.5f, 0.42f, 0.38f}, kWood));
  AddChild(l, PropBox("Staff lunch table", {-15.5f, 0.7f, 32.6f}, {10.5f, 0.06f, 1.0f}, kWood));
  AddChild(look, l);
}

void ClubRooms(Json& look) {
  Json c = Object("Club rooms");
  const float y = kStorey;
  // Music room (x -96..-80, z 14..30): a piano and stands.
  AddChild(c, PropBox("Piano", {-84, y + 0.6f, 27.5f}, {1.6f, 1.2f, 0.7f}, {"#151515"}));
  AddChild(c, DecoBox("Piano keys", {-84, y + 0.75f, 27.1f}, {1.4f, 0.04f, 0.2f}, kWhite));
  for (int i = 0; i < 5; ++i) {
    AddChild(c, DecoBox(N("Music stand", i), {-93.5f + static_cast<float>(i) * 2, y + 1.1f, 17.3f},
                        {0.45f, 0.35f, 0.03f}, {"#2a2a2a"}));
    AddChild(c, DecoBox(N("Stand pole", i), {-93.5f + static_cast<float>(i) * 2, y + 0.5f, 17.3f}, {0.03f, 1.0f, 0.03f},
                        {"#2a2a2a"}));
  }
  // Library (x -80..-64, z 14..30): shelves of books along the walls.
  const char* books[] = {"#8a2f2f", "#2f4f8a", "#2f7a4a", "#b08a3a"};
  for (int s = 0; s < 6; ++s) {
    const float x = -78.5f + static_cast<float>(s) * 2.6f;
    AddChild(c, PropBox(N("Bookshelf", s), {x, y + 1.0f, 29.6f}, {2.4f, 2.0f, 0.5f}, kDarkWood));
    for (int b = 0; b < 4; ++b) {
      AddChild(c, DecoBox(N("Books " + std::to_string(s), b), {x, y + 0.3f + static_cast<float>(b) * 0.45f, 29.3f},
                          {2.2f, 0.32f, 0.05f}, {books[(s + b) % 4]}));
    }
  }
  AddChild(c, PropBox("Library table", {-72, y + 0.37f, 21}, {4, 0.06f, 1.4f}, kWood));
  // Science room (x -96..-80, z -6..10): lab benches and flasks.
  for (int i = 0; i < 2; ++i) {
    AddChild(c, PropBox(N("Lab bench", i), {-90 + static_cast<float>(i) * 6, y + 0.45f, 0.5f}, {3.5f, 0.9f, 1.2f},
                        {"#2f3b3a"}));
    AddChild(c, DecoMesh(N("Flask", i), "sphere", {-90.5f + static_cast<float>(i) * 6, y + 1.0f, 0.4f},
                         {0.2f, 0.22f, 0.2f}, {"#8fe0c8"}));
  }
  // Art room (x -80..-64, z -6..10): easels with canvases.
  for (int i = 0; i < 5; ++i) {
    const float x = -77.5f + static_cast<float>(i) * 2;
    AddChild(c, DecoBox(N("Easel", i), {x, y + 0.8f, -1.2f}, {0.06f, 1.6f, 0.06f}, kDarkWood));
    AddChild(c, DecoBox(N("Canvas", i), {x, y + 1.3f, -1.15f}, {0.7f, 0.55f, 0.03f}, {i % 2 ? "#f0e8d8" : "#e6d2b0"}));
  }
  // Staff room (x -112..-96, z 14..30): a cabinet and the kettle corner.
  AddChild(c, PropBox("Staff cabinet", {-111.6f, y + 0.9f, 17}, {0.5f, 1.8f, 2.5f}, kMetal));
  AddChild(look, c);
}

}  // namespace

Json MakeSchoolLook() {
  Json look = Object("SchoolLook");
  Floors(look);
  for (int c = 0; c < 6; ++c) {
    const float x0 = -112 + static_cast<float>(c % 3) * 16, z0 = c < 3 ? 14.0f : -6.0f;
    Classroom(look, "Class" + std::to_string(c + 1), x0, z0, x0 + 16, z0 + 16, 0, true, true);
    static const char* upper[] = {"StaffRoom", "MusicRoom", "Library", "ComputerRoom", "ScienceRoom", "ArtRoom"};
    Classroom(look, upper[c], x0, z0, x0 + 16, z0 + 16, kStorey, false, c != 0 && c != 2);
  }
  Lockers(look);
  Stairs(look);
  Building(look);
  Gym(look);
  Pool(look);
  Field(look);
  Garden(look);
  Lunch(look);
  ClubRooms(look);
  return look;
}

}  // namespace worldgen
