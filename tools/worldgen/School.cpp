// The school map. Coordinates in metres: +X east, +Y up, +Z north; the ground's top is y = 0.
//
//   main building (two floors, six classrooms below, special rooms and the staff room above)
//     x -112..-64, z -6..30; its door opens east onto the yard where the morning files stand
//     (x -56..-47, z -3..22)
//   courtyard with the lunch benches  x -45..-15, z 5..35
//   gym x -40..0, z 45..75; pool x 10..40, z 45..70; field x -40..40, z -70..-10
//   tennis courts x -24..-12, z -26..-18; garden x -12..0, z -2..8; gate on the south edge, z -78
// Students walk at 1 m/s and the evening gives them about three minutes to fetch their bags and
// leave, so every club meets within about 120 m of the classrooms.
#include "tools/worldgen/School.h"

#include "tools/worldgen/Audio.h"
#include "tools/worldgen/Build.h"
#include "tools/worldgen/Disposal.h"
#include "tools/worldgen/Editor.h"
#include "tools/worldgen/Player.h"
#include "tools/worldgen/Police.h"
#include "tools/worldgen/Props.h"
#include "tools/worldgen/SchoolLook.h"
#include "tools/worldgen/Screen.h"
#include "tools/worldgen/Town.h"
#include "tools/worldgen/Vending.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace worldgen {
namespace {

constexpr int kMapLayer = 13;    // world geometry that sight stops at and agents walk on
constexpr float kStorey = 4.0f;  // floor-to-floor height of the main building
constexpr float kWall = 0.2f;
constexpr float kPoolFloor = -1.35f;  // top of the pool basin's floor
constexpr float kWallHeight = 3.6f;
// Room doors are wide enough for a student to pass one coming the other way: the walkable gap
// is the door less a shoulder's width at each post.
constexpr float kDoor = 2.4f;

struct Box {
  std::string name;
  V3 center, size;
  const char* color;
  const char* pattern = nullptr;
};

/// A look for a mesh: a built-in mesh with a plain colour.
Json Renderer(const char* mesh, const char* color, bool isStatic, const char* pattern = nullptr) {
  Json r = {{"type", "MeshRenderer"}, {"mesh", mesh}, {"isStatic", isStatic}, {"material", {{"color", color}}}};
  if (pattern) r["material"]["pattern"] = pattern;
  return r;
}

/// The collider of a scaled unit box, for an object on the props' layer.
Json SolidBox() { return {{"type", "BoxCollider"}, {"size", Vec({1, 1, 1})}}; }

/// A solid box: collision for bodies, sight and the navigation mesh, and a look. The unit box
/// is scaled to size, so that collider and mesh agree.
Json Solid(const Box& b) {
  Json o = Object(b.name, b.center);
  o["layer"] = kMapLayer;
  o["tag"] = "Map";
  o["scale"] = Vec(b.size);
  AddComponent(o, {{"type", "BoxCollider"}, {"size", Vec({1, 1, 1})}});
  AddComponent(o, Renderer("box", b.color, true, b.pattern));
  return o;
}

/// A place marker: an empty object whose position and facing an NPC takes on arrival.
Json Marker(const std::string& name, V3 p, float yaw) { return Object(name, p, yaw); }

struct Group {
  std::string name;
  Json object;
  std::vector<std::string> paths;  ///< of the markers, for the waypoint lists
  explicit Group(std::string n) : name(std::move(n)), object(Object(name)) {}
  Json& Add(const std::string& marker, V3 p, float yaw) {
    paths.push_back("Places/" + name + "/" + marker);
    return AddChild(object, Marker(marker, p, yaw));
  }
};

/// Walls of a rectangular room with a door gap in one wall, and a second one in the same wall
/// at `door2At` when it is not negative-infinite: classrooms have a front and a back door, so
/// students going in and those coming out do not block one doorway.
/// How a room's walls are built: their height (up to the slab or roof above, so that no light
/// comes in over them), the walls that carry a band of windows, and the band's sill and top.
struct WallStyle {
  float height = kWallHeight;
  const char* windowSides = "";
  float sill = 0.9f, top = 2.5f;
};

void Room(Json& parent, const std::string& name, float x0, float z0, float x1, float z1, float floorY, char doorSide,
          float doorAt, const char* color, float door2At = -1e9f, WallStyle style = {}) {
  const float h = style.height, y = floorY + h / 2, door = kDoor;
  const Paint paint{color, "Plaster"};
  auto windowed = [&](const std::string& n) {
    const char side = n[n.find(" wall ") + 6];
    return std::string(style.windowSides).find(side) != std::string::npos;
  };
  // Wall pieces run a wall's thickness past the room's corners, so that the corners overlap and
  // leave no seam for light.
  auto wallX = [&](const std::string& n, float z, float xa, float xb) {  // runs along X
    if (xa <= x0 + 0.01f) xa -= kWall / 2;
    if (xb >= x1 - 0.01f) xb += kWall / 2;
    if (xb - xa <= 0.05f) return;
    if (windowed(n)) {
      WindowWall(parent, n, true, z, xa, xb, floorY, h, style.sill, style.top, paint);
    } else {
      AddChild(parent, Solid({n, {(xa + xb) / 2, y, z}, {xb - xa, h, kWall}, color, "Plaster"}));
    }
  };
  auto wallZ = [&](const std::string& n, float x, float za, float zb) {  // runs along Z
    if (zb - za <= 0.05f) return;
    if (windowed(n)) {
      WindowWall(parent, n, false, x, za, zb, floorY, h, style.sill, style.top, paint);
    } else {
      AddChild(parent, Solid({n, {x, y, (za + zb) / 2}, {kWall, h, zb - za}, color, "Plaster"}));
    }
  };
  // Over each doorway the wall closes again above head height.
  auto lintel = [&](float at) {
    const float lh = h - 2.4f;
    if (lh <= 0.05f) return;
    const float ly = floorY + 2.4f + lh / 2;
    const std::string n = name + " lintel " + std::to_string(static_cast<int>(std::lround(at * 10)));
    if (doorSide == 'S' || doorSide == 'N') {
      AddChild(parent, Solid({n, {at, ly, doorSide == 'S' ? z0 : z1}, {door, lh, kWall}, color, "Plaster"}));
    } else {
      AddChild(parent, Solid({n, {doorSide == 'W' ? x0 : x1, ly, at}, {kWall, lh, door}, color, "Plaster"}));
    }
  };
  lintel(doorAt);
  if (door2At > -1e8f) lintel(door2At);
  auto split = [&](char side, float a, float b, const std::function<void(const std::string&, float, float)>& wall) {
    if (side == doorSide && door2At > -1e8f) {
      const float lo = std::min(doorAt, door2At), hi = std::max(doorAt, door2At);
      wall("a", a, lo - door / 2);
      wall("b", lo + door / 2, hi - door / 2);
      wall("c", hi + door / 2, b);
    } else if (side == doorSide) {
      wall("a", a, doorAt - door / 2);
      wall("b", doorAt + door / 2, b);
    } else {
      wall("", a, b);
    }
  };
  split('S', x0, x1, [&](const std::string& s, float a, float b) { wallX(name + " wall S" + s, z0, a, b); });
  split('N', x0, x1, [&](const std::string& s, float a, float b) { wallX(name + " wall N" + s, z1, a, b); });
  split('W', z0, z1, [&](const std::string& s, float a, float b) { wallZ(name + " wall W" + s, x0, a, b); });
  split('E', z0, z1, [&](const std::string& s, float a, float b) { wallZ(name + " wall E" + s, x1, a, b); });
}

/// A chair under a person seated at a marker and a desk in front of it (with a screen for a
/// computer desk), solid on the props' layer like the classroom seats' furniture.
void AddDeskAndChair(Json& marker, bool screen) {
  Json set = Object("Desk set");
  AddChild(set, PropBox("Chair", {0, 0.21f, -0.05f}, {0.42f, 0.42f, 0.40f}, {"#4a4f57"}));
  AddChild(set, DecoBox("Chair back", {0, 0.68f, -0.23f}, {0.42f, 0.52f, 0.04f}, {"#4a4f57"}));
  AddChild(set, PropBox("Desk", {0, 0.36f, 0.55f}, {0.9f, 0.72f, 0.5f}, {"#c9a66b", "Wood"}));
  if (screen) {
    AddChild(set, DecoBox("Screen", {0, 0.98f, 0.68f}, {0.5f, 0.34f, 0.04f}, {"#1c1f24"}));
    AddChild(set, GlowBox("Display", {0, 0.98f, 0.655f}, {0.44f, 0.28f, 0.01f}, "#3a6ea8", {0.15f, 0.3f, 0.5f}, true));
  }
  AddChild(marker, set);
}

}  // namespace

Json MakeWorldScene(const std::vector<Person>& roster) {
  Json objects = Json::array();

  // ---- Geometry ----
  Json map = Object("Map");
  // The ground, in four pieces round the pool's basin (x 10..40, z 49..66).
  AddChild(map, Solid({"Ground", {-55, -0.5f, 0}, {130, 1, 160}, "#6f9a4e", "Grass"}));
  AddChild(map, Solid({"Ground E", {60, -0.5f, 0}, {40, 1, 160}, "#6f9a4e", "Grass"}));
  AddChild(map, Solid({"Ground S", {25, -0.5f, -15.5f}, {30, 1, 129}, "#6f9a4e", "Grass"}));
  AddChild(map, Solid({"Ground N", {25, -0.5f, 73}, {30, 1, 14}, "#6f9a4e", "Grass"}));
  AddChild(map, Solid({"Yard", {-52, -0.45f, 10}, {24, 0.92f, 44}, "#b9a27a", "Concrete"}));
  Json building = Object("MainBuilding");
  // Six classrooms on the ground floor, three each side of an east-west corridor (z 10..14).
  for (int c = 0; c < kClasses; ++c) {
    int col = c % 3;
    bool north = c < 3;
    float x0 = -112 + col * 16.0f, x1 = x0 + 16;
    float z0 = north ? 14.0f : -6.0f, z1 = north ? 30.0f : 10.0f;
    // Walls up into the slab above, windows on the outer side.
    Room(building, "Class" + std::to_string(c + 1), x0, z0, x1, z1, 0, north ? 'S' : 'N', x1 - 2, "#e8e0cf", x0 + 2,
         {kStorey - 0.25f, north ? "N" : "S"});
    // A wooden floor over the ground, to look at only (the ground below carries the walking).
    Json floor = Object("Class" + std::to_string(c + 1) + " floor", {(x0 + x1) / 2, 0.01f, (z0 + z1) / 2});
    floor["scale"] = Vec({x1 - x0, 0.02f, z1 - z0});
    AddComponent(floor, Renderer("box", "#b58b5e", true, "Wood"));
    AddChild(building, floor);
  }
  // East end of the corridor opens onto the yard; the west end is closed.
  // Both storeys' west end, a window at the end of each corridor.
  WindowWall(building, "Corridor wall W", false, -112, 10, 14, 0, 2 * kStorey - 0.1f, 1.0f, 2.6f,
             {"#e8e0cf", "Plaster"}, kWall, 1.2f);
  // Upper floor: a slab over the whole building, the special rooms and the staff room.
  AddChild(building, Solid({"Floor2", {-88, kStorey - 0.15f, 14}, {48, 0.3f, 40}, "#c9c2b4", "Concrete"}));
  const char* upper[] = {"StaffRoom", "MusicRoom", "Library", "ComputerRoom", "ScienceRoom", "ArtRoom"};
  for (int r = 0; r < 6; ++r) {
    int col = r % 3;
    bool north = r < 3;
    float x0 = -112 + col * 16.0f, x1 = x0 + 16;
    float z0 = north ? 14.0f : -6.0f, z1 = north ? 30.0f : 10.0f;
    Room(building, upper[r], x0, z0, x1, z1, kStorey, north ? 'S' : 'N', x1 - 2, "#ddd6c6", x0 + 2,
         {kStorey - 0.1f, north ? "N" : "S"});
  }
  // The stair ramp climbs from the yard beside the building to the upper corridor's east end.
  AddChild(building, Solid({"Roof", {-88, 2 * kStorey, 12}, {48.4f, 0.3f, 36.4f}, "#8e8a82", "Concrete"}));
  AddChild(building, Object("Speaker", {-64, 7, 12}));  // where the chime sounds from
  {
    Json ramp = Solid({"StairRamp", {-57, kStorey / 2 - 0.1f, 12}, {14.6f, 0.3f, 3.6f}, "#a49e94", "Concrete"});
    // Rises to the west, 4 m over 14 m: its top edge meets the upper floor's edge at x -64. A
    // landing laid over that end would leave a ledge higher than a step, cutting the floors apart.
    ramp["rotation"] = Json::array({0, 0, -15.3f});
    AddChild(building, ramp);
  }
  AddChild(map, building);
  Json gym = Object("Gym");
  // Two doors on the south side: the west one is the short way to the main building.
  // Walls up to the roof, high windows along the long sides.
  Room(gym, "Gym", -40, 45, 0, 75, 0, 'S', -20, "#d9cbb0", -36, {7.9f, "WE", 4.6f, 7.0f});
  AddChild(gym, Solid({"Gym roof", {-20, 8, 60}, {40.4f, 0.3f, 30.4f}, "#8a7f6e", "Concrete"}));
  AddChild(map, gym);
  Json pool = Object("Pool");
  AddChild(pool, Solid({"Pool deck N", {25, 0.1f, 68}, {30, 0.2f, 4}, "#d8d8d0", "Tile"}));
  AddChild(pool, Solid({"Pool deck S", {25, 0.1f, 47}, {30, 0.2f, 4}, "#d8d8d0", "Tile"}));
  // The basin: swimmers stand on its floor, the water up to their chests; a gentle slope at the
  // south end lets them walk in from the deck.
  AddChild(pool, Solid({"Pool floor", {25, kPoolFloor - 0.25f, 59.5f}, {30, 0.5f, 13}, "#9fd0e6", "Tile"}));
  {
    constexpr float kDeg = 57.29578f;
    const float drop = -kPoolFloor, run = 4.0f;
    const float angle = std::atan2(drop, run), length = std::sqrt(drop * drop + run * run);
    // The slope's top face runs from the ground's edge (z 49, y 0) down to the floor (z 53).
    const float cy = -drop / 2 - 0.15f * std::cos(angle), cz = 49 + run / 2 - 0.15f * std::sin(angle);
    Json slope = Solid({"Pool slope", {25, cy, cz}, {30, 0.3f, length + 0.2f}, "#9fd0e6", "Tile"});
    slope["rotation"] = Json::array({angle * kDeg, 0, 0});
    AddChild(pool, slope);
  }
  AddChild(map, pool);
  Json town = Object("Fence");
  AddChild(town, Solid({"Fence W", {-120, 1, 0}, {0.3f, 2, 160}, "#8f8a80", "Brick"}));
  AddChild(town, Solid({"Fence E", {80, 1, 0}, {0.3f, 2, 160}, "#8f8a80", "Brick"}));
  AddChild(town, Solid({"Fence N", {-20, 1, 80}, {200, 2, 0.3f}, "#8f8a80", "Brick"}));
  AddChild(town, Solid({"Fence SW", {-70, 1, -80}, {100, 2, 0.3f}, "#8f8a80", "Brick"}));
  AddChild(town, Solid({"Fence SE", {45, 1, -80}, {70, 2, 0.3f}, "#8f8a80", "Brick"}));
  AddChild(map, town);
  AddChild(map, MakeSchoolLook());
  AddChild(map, MakeTown());
  objects.push_back(map);

  // ---- Places ----
  Json places = Object("Places");
  Group seats("Seats"), eat("Eat"), senseiPos("SenseiPositions"), senseiChairs("SenseiChairs"), senseiEat("SenseiEat"),
      appear("Appear"), warp("Warp");
  std::vector<Group> morning;
  for (int c = 0; c < kClasses; ++c) morning.emplace_back("Morning" + std::to_string(c + 1));

  for (int i = 0; i < kStudents; ++i) {
    int c = i / kPerClass, k = i % kPerClass;
    int col = c % 3;
    bool north = c < 3;
    float x0 = -112 + col * 16.0f, zc = north ? 22.0f : 2.0f;
    // Four rows of four desks facing the blackboard on the west wall.
    V3 p{x0 + 5.0f + (k % 4) * 2.5f, 0, zc - 3.75f + (k / 4) * 2.5f};
    Json& seat = seats.Add("Seat " + std::to_string(i), p, 270);
    // A chair under the seated student and a desk in front, solid on the props' layer: the player
    // and the camera keep out, while the navigation mesh still reaches the seat.
    const struct {
      const char* name;
      V3 at, size;
      const char* color;
    } furniture[] = {{"Chair", {0, 0.21f, -0.05f}, {0.42f, 0.42f, 0.40f}, "#8a5a3b"},
                     {"Chair back", {0, 0.68f, -0.23f}, {0.42f, 0.52f, 0.04f}, "#8a5a3b"},
                     {"Desk", {0, 0.36f, 0.52f}, {0.62f, 0.72f, 0.44f}, "#c9a66b"}};
    for (const auto& f : furniture) {
      Json o = Object(f.name, f.at);
      o["scale"] = Vec(f.size);
      o["layer"] = kPropLayer;
      AddComponent(o, SolidBox());
      // The collider is the whole piece; the look is a top on legs (in the piece's unit space).
      const std::string what = f.name;
      if (what == "Chair back") {
        AddComponent(o, Renderer("box", f.color, true));
      } else {
        const bool desk = what == "Desk";
        const Paint top{f.color, desk ? "Wood" : nullptr};
        AddChild(o, DecoBox("Top", {0, desk ? 0.46f : 0.44f, 0}, {1, desk ? 0.08f : 0.12f, 1}, top));
        if (desk) AddChild(o, DecoBox("Shelf", {0, 0.3f, 0.05f}, {0.92f, 0.05f, 0.85f}, {"#9a9a9a"}));
        for (int leg = 0; leg < 4; ++leg) {
          const float lx = leg % 2 ? 0.43f : -0.43f, lz = leg / 2 ? 0.42f : -0.42f;
          AddChild(o, DecoBox("Leg " + std::to_string(leg), {lx, -0.06f, lz}, {0.08f, 0.88f, 0.08f}, {"#6f767c"}));
        }
      }
      AddChild(seat, o);
    }
    Json bag = Object("Bag", {0.4f, 0.45f, 0});
    bag["active"] = false;
    bag["scale"] = Vec({0.35f, 0.25f, 0.12f});
    bag["layer"] = kPropLayer;
    AddComponent(bag, Renderer("box", "#3b2f2a", false));
    AddComponent(bag, SolidBox());
    AddChild(seat, bag);
    AddComponent(seat, {{"type", "StudentChair"}, {"BagObj", "Places/Seats/Seat " + std::to_string(i) + "/Bag"}});
    // Lunch benches in the courtyard, eight rows of twelve, facing each other in pairs.
    int row = i / 12, n = i % 12;
    eat.Add("Eat " + std::to_string(i), {-44.0f + n * 2.4f, 0, 7.0f + row * 3.4f}, row % 2 ? 180.0f : 0.0f);
  }
  for (int t = 0; t < kTeachers; ++t) {
    int c = t % kClasses;
    float x0 = -112 + (c % 3) * 16.0f, zc = c < 3 ? 22.0f : 2.0f;
    senseiPos.Add("Sensei " + std::to_string(t), {x0 + 2.0f, 0, zc + (t >= kClasses ? 1.5f : 0.0f)}, 90);
    // Staff room upstairs, two rows of desks.
    AddDeskAndChair(
        senseiChairs.Add("Chair " + std::to_string(t), {-109.0f + (t % 6) * 2.2f, kStorey, 20.0f + (t / 6) * 3.0f}, 0),
        false);
    senseiEat.Add("Eat " + std::to_string(t), {-20.0f + t * 0.9f, 0, 34.0f}, 180);
  }
  // Morning meeting places: three chat circles per class in the yard north of the gate.
  for (int c = 0; c < kClasses; ++c) {
    for (int m = 0; m < 3; ++m) {
      float cx = -36.0f + c * 6.0f, cz = -4.0f - m * 4.0f;
      morning[c].Add("Spot " + std::to_string(m), {cx + (m - 1) * 1.2f, 0, cz}, static_cast<float>(m * 120));
    }
  }
  // The entrances are the shoe lockers, one per person (the list is as long as the roster, so each
  // index gets its own). A student's locker stands in the corridor outside its classroom, between
  // the two doors: it comes in there in the morning and leaves there after fetching its bag, a few
  // steps from its seat, so the walk home fits in the evening and those leaving never cross the
  // corridor against those coming in. The teachers' lockers stand outside, by the foot of the
  // stair ramp that brings them down from the staff room.
  Json lockers = Object("ShoeLockers");
  for (int i = 0; i < kRosterSize; ++i) {
    if (i < kStudents) {
      const int c = std::clamp(roster[static_cast<std::size_t>(i)].StudentNo, 0, kStudents - 1) / kPerClass;
      const int k = i % kPerClass;
      const bool north = c < 3;
      const float x0 = -112 + (c % 3) * 16.0f;
      appear.Add("Entrance " + std::to_string(i), {x0 + 4.25f + k * 0.5f, 0, north ? 13.4f : 10.6f},
                 north ? 0.0f : 180.0f);
    } else {
      const int t = i - kStudents;
      appear.Add("Entrance " + std::to_string(i), {-62.0f + t * 0.6f, 0, 15.5f}, 0);
    }
  }
  // The cabinets themselves, against the corridor walls and clear of the walkway, on the props'
  // layer like the seats' furniture, so that the entrances in front of them stay reachable.
  for (int c = 0; c < kClasses; ++c) {
    const bool north = c < 3;
    const float x0 = -112 + (c % 3) * 16.0f;
    Json o = Object("Lockers " + std::to_string(c + 1), {x0 + 8, 0.6f, north ? 13.78f : 10.22f});
    o["scale"] = Vec({8.4f, 1.2f, 0.25f});
    o["layer"] = kPropLayer;
    AddComponent(o, Renderer("box", "#9aa3a8", true));
    AddComponent(o, SolidBox());
    AddChild(lockers, o);
  }
  {
    Json o = Object("Lockers staff", {-59.0f, 0.6f, 16.1f});
    o["scale"] = Vec({7.0f, 1.2f, 0.3f});
    o["layer"] = kPropLayer;
    AddComponent(o, Renderer("box", "#9aa3a8", true));
    AddComponent(o, SolidBox());
    AddChild(lockers, o);
  }
  objects.push_back(lockers);
  const struct {
    const char* name;
    V3 p;
    float yaw;
  } warps[] = {{"Gate", {0, 0, -72}, 0},        {"Yard", {-50, 0, 26}, 180},
               {"Corridor", {-66, 0, 12}, 270}, {"StaffRoom", {-104, kStorey, 16}, 0},
               {"Gym", {-20, 0, 48}, 0},        {"Pool", {25, 0.2f, 48}, 0},
               {"Field", {0, 0, -40}, 0},       {"Garden", {-4, 0, 4}, 90}};
  for (const auto& w : warps) warp.Add(w.name, w.p, w.yaw);

  // Club places, one per member, at the club's home.
  const struct {
    const char* list;
    V3 origin;
    float yaw;
    float floorY;
  } clubs[kClubs] = {
      {"SwimClubPositionList", {16, kPoolFloor, 56}, 0, 0}, {"SoccerClubPositionList", {-36, 0, -34}, 0, 0},
      {"VolleyClubPositionList", {-36, 0, 50}, 0, 0},       {"ComputerClubPositionList", {-110, kStorey, -4}, 270, 0},
      {"BasketClubPositionList", {-18, 0, 62}, 0, 0},       {"TennisClubPositionList", {-22, 0, -24}, 0, 0},
      {"MusicClubPositionList", {-94, kStorey, 16}, 0, 0},  {"LibraryClubPositionList", {-78, kStorey, 16}, 0, 0},
      {"SienceClubPositionList", {-94, kStorey, -4}, 0, 0}, {"KendoClubPositionList", {-36, 0, 70}, 180, 0},
      {"ArtClubPositionList", {-78, kStorey, -4}, 0, 0},    {"GardenClubPositionList", {-10, 0, 0}, 90, 0}};
  std::vector<int> sizes = ClubSizes(roster);
  std::vector<Group> clubGroups;
  for (int k = 0; k < kClubs; ++k) {
    std::string name = clubs[k].list;
    clubGroups.emplace_back(name.substr(0, name.size() - std::string("PositionList").size()));
    int n = std::max(sizes[k], 1);
    for (int m = 0; m < n; ++m) {
      V3 p = clubs[k].origin;
      p.x += (m % 5) * 2.0f;
      p.z += (m / 5) * 2.0f;
      Json& place = clubGroups.back().Add("Place " + std::to_string(m), p, clubs[k].yaw);
      // The computer club sits: a chair under each member, a desk and screen in front.
      if (k == 3) AddDeskAndChair(place, true);
    }
  }

  for (Group* g : {&seats, &eat, &senseiPos, &senseiChairs, &senseiEat, &appear, &warp}) AddChild(places, g->object);
  for (Group& g : morning) AddChild(places, g.object);
  for (Group& g : clubGroups) AddChild(places, g.object);
  AddChild(places, MakeTownPlaces());
  objects.push_back(places);

  // ---- Managers ----
  Json posmgr = Object("PositionMgr");
  Json pm = {{"type", "PositionMgr"},
             {"SeatObjList", seats.paths},
             {"EatObjList", eat.paths},
             {"SenseiPositionObjList", senseiPos.paths},
             {"SenseiChairList", senseiChairs.paths},
             {"SenseiEatObjList", senseiEat.paths},
             {"AppearObjList", appear.paths},
             {"WarpPosObjList", warp.paths}};
  for (int c = 0; c < kClasses; ++c) pm["MorningPosClass" + std::to_string(c + 1) + "List"] = morning[c].paths;
  for (int k = 0; k < kClubs; ++k) pm[clubs[k].list] = clubGroups[k].paths;
  AddComponent(posmgr, pm);
  objects.push_back(posmgr);

  // The settings owner: its first run loads the preference store (a first launch initialises it)
  // and sweeps the data folder of what interrupted writes left. Every scene the game starts in
  // carries one.
  Json settings = Object("SaveData");
  AddComponent(settings, {{"type", "SaveData"}});
  objects.push_back(settings);

  // The time of day, the schedule and the registry with the managers it looks up by name.
  Json weather = Object("WeatherSystem");
  AddComponent(weather, {{"type", "WeatherSystem"}, {"TimeOfDay", 8.0 / 24.0}, {"ForecastCode", 8}});
  objects.push_back(weather);
  Json game = Object("GameMgr");
  AddComponent(game, {{"type", "GameMgr"},
                      {"GameOverCanvas", "GameOverCanvas"},
                      {"ChaimuPos", "Map/MainBuilding/Speaker"},
                      {"Fadein", "Fadein"},
                      {"NPCList", "NPCList"},
                      {"ClubLeaderList", "ClubLeaderList"},
                      {"ZombieList", "ZombieList"}});
  objects.push_back(game);
  objects.push_back(MakeGameOverCanvas());
  for (const char* holder : {"NPCList", "ClubLeaderList", "ZombieList"}) {
    Json h = Object(holder);
    h["active"] = false;
    objects.push_back(h);
  }
  objects.push_back(Object("Fadein"));
  const struct {
    const char* object;
    const char* component;
  } managers[] = {{"VariableMgr", "VariableMgr"},
                  {"MakerMgr", "MakerMgr"},
                  {"EffectMgr", "EffectMgr"},
                  {"PoliceMgr", "PoliceMgr"},
                  {"StudentMgr", "StudentMgr"}};
  for (const auto& m : managers) {
    Json o = Object(m.object);
    Json c = {{"type", m.component}};
    // Head markers by number: 0 the exclamation mark, 2 the heart (1 is not used).
    if (std::string(m.component) == "MakerMgr")
      c["MakerList"] = Json::array({"Markers/Exclamation", "", "Markers/Heart"});
    AddComponent(o, c);
    objects.push_back(o);
  }
  // The effect spawner's templates, under content/templates/Effects.
  for (Json& o : objects) {
    if (o["name"] != "EffectMgr") continue;
    for (const char* effect :
         {"BloodDead", "BloodPool", "BloodSlash", "BloodFire", "MagmaShot", "IceStrike", "BlowCollision", "TextEff"}) {
      o["components"][0][effect] = std::string("Effects/") + effect;
    }
  }
  AddEditor(objects);
  objects.push_back(MakePlayScreen());
  objects.push_back(MakeSoundMgr());
  objects.push_back(MakeBgmManager());

  // The player stands inside the gate, its camera behind it; the props it can use lie about.
  objects.push_back(MakePlayer());
  objects.push_back(MakeCamera());
  AddProps(objects);
  AddVendingMachines(objects);
  AddDisposal(objects);
  AddPolice(objects);
  Json sun = Object("Sun");
  sun["rotation"] = Json::array({50, 30, 0});
  AddComponent(sun, {{"type", "DirectionalLight"}, {"color", Json::array({1, 0.96, 0.88})}, {"intensity", 1.0}});
  objects.push_back(sun);

  Json doc;
  doc["comment"] = "Generated by tools/worldgen; edit the generator, not this file.";
  doc["objects"] = objects;
  return doc;
}

}  // namespace worldgen
