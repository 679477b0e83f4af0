// The town. Coordinates as in School.cpp; the school's fence runs along z -80 with the gate at
// x -20..10. One street runs east-west in front of the gate (z -97..-87), another south from
// the gate (x -9..-1); the shops face the first, houses line the second, the park lies east.
#include "tools/worldgen/Town.h"

#include <string>

#include "tools/worldgen/Build.h"

namespace worldgen {
namespace {

constexpr float kDoorWidth = 2.4f;
const Paint kAsphalt{"#4a4c50", "Asphalt"};
const Paint kPavement{"#b4b0a8", "Tile"};
const Paint kWood{"#b58b5e", "Wood"};
const Paint kMetal{"#9aa3a8"};

std::string N(const std::string& a, int i) { return a + " " + std::to_string(i); }

/// A building of one storey, x0..x1 by z0..z1, its door and shop window in the north wall (the
/// street side) or the west wall; a flat roof, a floor, a light inside and a sign over the door.
Json Shop(const std::string& name, float x0, float z0, float x1, float z1, char doorSide, float doorAt,
          const char* wallColor, const char* signColor, float height = 3.6f, const char* label = nullptr) {
  Json b = Object(name);
  const Paint wall{wallColor, "Plaster"};
  const float y = height / 2, t = 0.2f;
  auto wallX = [&](const std::string& n, float z, float a, float c, bool door) {
    if (!door) {
      AddChild(b, SolidBox(n, {(a + c) / 2, y, z}, {c - a + t, height, t}, wall));
      return;
    }
    const float d0 = doorAt - kDoorWidth / 2, d1 = doorAt + kDoorWidth / 2;
    WindowWall(b, n + " a", true, z, a - t / 2, d0, 0, height, 0.6f, 2.5f, wall, t, 2.0f);
    WindowWall(b, n + " b", true, z, d1, c + t / 2, 0, height, 0.6f, 2.5f, wall, t, 2.0f);
    AddChild(b, SolidBox(n + " lintel", {doorAt, 2.4f + (height - 2.4f) / 2, z}, {kDoorWidth, height - 2.4f, t}, wall));
    // The shop's sign: a band across the front above the door and windows, lit at night.
    AddChild(b, GlowBox(n + " sign", {(a + c) / 2, height - 0.5f, z + 0.16f}, {c - a + 0.2f, 0.7f, 0.1f}, signColor,
                        Scaled(HexColor(signColor), 0.6f), false));
    if (label) {
      // The name on the sign, read from the street (looking south).
      Json text = Object(n + " name", {(a + c) / 2, height - 0.5f, z + 0.22f}, 180);
      AddComponent(text, {{"type", "TextLabel3D"}, {"text", label}, {"size", 0.42f}, {"faceCamera", false}});
      AddChild(b, text);
    }
  };
  auto wallZ = [&](const std::string& n, float x, float a, float c, bool door) {
    if (!door) {
      AddChild(b, SolidBox(n, {x, y, (a + c) / 2}, {t, height, c - a}, wall));
      return;
    }
    const float d0 = doorAt - kDoorWidth / 2, d1 = doorAt + kDoorWidth / 2;
    WindowWall(b, n + " a", false, x, a, d0, 0, height, 0.6f, 2.5f, wall, t, 2.0f);
    WindowWall(b, n + " b", false, x, d1, c, 0, height, 0.6f, 2.5f, wall, t, 2.0f);
    AddChild(b, SolidBox(n + " lintel", {x, 2.4f + (height - 2.4f) / 2, doorAt}, {t, height - 2.4f, kDoorWidth}, wall));
    AddChild(b, GlowBox(n + " sign", {x - 0.16f, height - 0.45f, doorAt}, {0.08f, 0.6f, 4.0f}, signColor,
                        {0.5f, 0.5f, 0.45f}, false));
  };
  wallX(name + " wall N", z1, x0, x1, doorSide == 'N');
  wallX(name + " wall S", z0, x0, x1, false);
  wallZ(name + " wall W", x0, z0, z1, doorSide == 'W');
  wallZ(name + " wall E", x1, z0, z1, false);
  AddChild(b, SolidBox(name + " roof", {(x0 + x1) / 2, height + 0.1f, (z0 + z1) / 2},
                       {x1 - x0 + 0.6f, 0.2f, z1 - z0 + 0.6f}, {"#6f7478", "Concrete"}));
  AddChild(b, DecoBox(name + " floor", {(x0 + x1) / 2, 0.012f, (z0 + z1) / 2}, {x1 - x0, 0.02f, z1 - z0},
                      {"#d6d2c8", "Tile"}));
  AddChild(b, GlowBox(name + " ceiling light", {(x0 + x1) / 2, height - 0.05f, (z0 + z1) / 2}, {2, 0.05f, 0.4f},
                      "#ffffff", {0.9f, 0.9f, 0.85f}, true));
  AddChild(b, Light(name + " light", {(x0 + x1) / 2, height - 0.6f, (z0 + z1) / 2}, 9, 0.55f, false));
  return b;
}

/// A house with a pitched roof, a chimney and a fireplace glowing inside; door towards the street.
Json House(const std::string& name, float x0, float z0, char doorSide, float doorAt, const char* color) {
  const float x1 = x0 + 9, z1 = z0 + 8;
  Json h = Shop(name, x0, z0, x1, z1, doorSide, doorAt, color, "#e6d2a8", 3.0f);
  const float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
  for (int s = 0; s < 2; ++s) {
    Json roof = DecoBox(N(name + " roof slope", s), {cx, 3.9f, cz + (s ? 2.1f : -2.1f)}, {x1 - x0 + 0.8f, 0.15f, 4.9f},
                        {"#8c3b32", "RoofTile"});
    roof["rotation"] = Json::array({s ? -28.0f : 28.0f, 0, 0});
    AddChild(h, roof);
  }
  AddChild(h, SolidBox(name + " chimney", {x1 - 1.5f, 4.2f, z0 + 1.5f}, {0.8f, 2.6f, 0.8f}, {"#8a5a48", "Brick"}));
  AddChild(h, PropBox(name + " fireplace", {x1 - 1.5f, 0.6f, z0 + 0.55f}, {1.6f, 1.2f, 0.7f}, {"#8a5a48", "Brick"}));
  AddChild(h, GlowBox(name + " fire", {x1 - 1.5f, 0.35f, z0 + 0.92f}, {0.7f, 0.4f, 0.05f}, "#3a1a0a",
                      {1.0f, 0.45f, 0.12f}, true));
  AddChild(h, Light(name + " firelight", {x1 - 1.5f, 0.8f, z0 + 1.6f}, 5, 0.6f, false, {1.0f, 0.55f, 0.25f}));
  AddChild(h, PropBox(name + " sofa", {cx - 1, 0.35f, z0 + 2.6f}, {2.2f, 0.7f, 0.8f}, {"#6b7fa3"}));
  AddChild(h, PropBox(name + " table", {cx, 0.37f, cz + 1.5f}, {1.4f, 0.06f, 0.9f}, kWood));
  return h;
}

/// A parked car facing along X or Z: body, cabin, four wheels.
Json Car(const std::string& name, V3 at, float yaw, const char* color) {
  Json c = Object(name, at, yaw);
  AddChild(c, PropBox("Body", {0, 0.55f, 0}, {1.7f, 0.7f, 4.2f}, {color}));
  AddChild(c, PropBox("Cabin", {0, 1.15f, -0.2f}, {1.55f, 0.55f, 2.2f}, {color}));
  AddChild(c, DecoBox("Windows", {0, 1.15f, -0.2f}, {1.58f, 0.4f, 2.0f}, {"#2c3a48"}));
  for (int w = 0; w < 4; ++w) {
    AddChild(c, DecoMesh(N("Wheel", w), "cylinder", {w % 2 ? 0.8f : -0.8f, 0.32f, w / 2 ? 1.35f : -1.35f},
                         {0.62f, 0.22f, 0.62f}, {"#1b1b1b"}, {0, 0, 90}));
  }
  AddChild(c, GlowBox("Lights", {0, 0.65f, 2.11f}, {1.4f, 0.12f, 0.03f}, "#f4f0d8", {0.4f, 0.4f, 0.3f}, false));
  return c;
}

/// A drinks vending machine with a lit front.
Json Vending(const std::string& name, V3 at, float yaw) {
  Json v = Object(name, at, yaw);
  AddChild(v, PropBox("Cabinet", {0, 0.9f, 0}, {1.0f, 1.8f, 0.7f}, {"#c8323a"}));
  AddChild(v, GlowBox("Front", {0, 1.2f, 0.36f}, {0.8f, 0.8f, 0.02f}, "#e8f0f4", {0.55f, 0.6f, 0.65f}, true));
  AddChild(v, DecoBox("Slot", {0, 0.3f, 0.36f}, {0.6f, 0.15f, 0.03f}, {"#222222"}));
  return v;
}

/// A bench for two, facing its forward.
Json Bench(const std::string& name, V3 at, float yaw) {
  Json b = Object(name, at, yaw);
  AddChild(b, PropBox("Seat", {0, 0.42f, 0}, {1.6f, 0.06f, 0.45f}, kWood));
  AddChild(b, DecoBox("Back", {0, 0.72f, -0.22f}, {1.6f, 0.4f, 0.05f}, kWood));
  for (float x : {-0.7f, 0.7f})
    AddChild(b, DecoBox(N("Leg", static_cast<int>(x * 10)), {x, 0.2f, 0}, {0.06f, 0.4f, 0.4f}, kMetal));
  return b;
}

/// A chair under a seated person standing at `at`: the seat under the hips, the back behind.
Json SeatUnder(const std::string& name, V3 at, float yaw) {
  Json c = Object(name, at, yaw);
  AddChild(c, PropBox("Seat", {0, 0.21f, -0.05f}, {0.45f, 0.42f, 0.42f}, {"#5a4636"}));
  AddChild(c, DecoBox("Back", {0, 0.7f, -0.24f}, {0.45f, 0.56f, 0.05f}, {"#5a4636"}));
  return c;
}

/// A town marker: where a person of the town stands or sits, facing its forward.
struct Place {
  const char* name;
  V3 at;
  float yaw;
};

// The places of the people the town and school hold (by their kinds' names); those who sit get
// a seat under them in MakeTown.
const Place kNpcPlaces[] = {
    {"Librarian", {-72, 4, 24}, 180},  {"Nurse", {-104, 4, 26.5f}, 270},    {"StoreClerk", {-34, 0, -107.6f}, 0},
    {"HairStylist", {23, 0, -104}, 0}, {"DragClerk", {-17, 0, -107.5f}, 0}, {"CoffeeShopClerk", {8, 0, -108}, 0},
    {"Director", {39, 0, -111}, 0},    {"Sukeban", {-30, 0, -95.2f}, 180},  {"Bancho", {54, 0, -138}, 0},
    {"Yakuza", {-68, 0, -112}, 90},    {"Council", {-56, 0, 30}, 180},
};
constexpr int kSeatedFrom = 6;  // Director, Sukeban, Bancho and Yakuza sit at their places

// The club leaders stand before their clubs' places, facing the members.
const Place kLeaderPlaces[] = {
    {"ClubLeader 0", {14, 0.2f, 47.5f}, 0}, {"ClubLeader 1", {-38, 0, -36}, 45},
    {"ClubLeader 2", {-38, 0, 48}, 45},     {"ClubLeader 3", {-111, 4, -5.5f}, 90},
    {"ClubLeader 4", {-20, 0, 60}, 45},     {"ClubLeader 5", {-24, 0, -22}, 90},
    {"ClubLeader 6", {-95.5f, 4, 15}, 45},  {"ClubLeader 7", {-79.5f, 4, 15}, 45},
    {"ClubLeader 8", {-95.5f, 4, -5}, 45},  {"ClubLeader 9", {-32, 0, 73}, 180},
    {"ClubLeader 10", {-79.5f, 4, -5}, 45}, {"ClubLeader 11", {-11.5f, 0, 1}, 90},
};

// The people of the town who come and go on its streets.
const Place kTownPeople[] = {{"Townsperson 0", {-40, 0, -90}, 90}, {"Townsperson 1", {20, 0, -93}, 270},
                             {"Townsperson 2", {-5, 0, -130}, 0},  {"Townsperson 3", {58, 0, -132}, 180},
                             {"Townsperson 4", {-70, 0, -92}, 90}, {"Townsperson 5", {30, 0, -90}, 270}};

}  // namespace

Json MakeTown() {
  Json town = Object("Town");
  // Ground beyond the fence, the streets and pavements laid over it.
  AddChild(town, SolidBox("Town ground", {-20, -0.5f, -126}, {200, 1, 92}, {"#6f9a4e", "Grass"}));
  AddChild(town, DecoBox("Street", {-20, 0.01f, -92}, {200, 0.02f, 10}, kAsphalt));
  AddChild(town, DecoBox("Street S", {-5, 0.011f, -134}, {8, 0.02f, 74}, kAsphalt));
  AddChild(town, DecoBox("Gate path", {-5, 0.012f, -83.5f}, {30, 0.02f, 7}, kPavement));
  AddChild(town, DecoBox("Pavement S", {-20, 0.015f, -97.9f}, {200, 0.03f, 1.8f}, kPavement));
  for (int i = 0; i < 20; ++i) {
    AddChild(town, DecoBox(N("Lane mark", i), {-115 + static_cast<float>(i) * 10, 0.025f, -92}, {3, 0.01f, 0.15f},
                           {"#f0f0e8"}));
  }
  // Shops and offices along the street's south side, their doors facing it.
  Json police =
      Shop("Police station", -60, -114, -44, -98, 'N', kPoliceStationDoor.x, "#d8dde4", "#2d4f9a", 4.2f, "POLICE");
  AddChild(police, PropBox("Police desk", {-52, 0.5f, -103}, {4, 1.0f, 0.8f}, {"#6a7480"}));
  AddChild(police,
           GlowBox("Police lamp", {-47, 4.0f, -97.7f}, {0.5f, 0.5f, 0.3f}, "#c82020", {0.9f, 0.1f, 0.1f}, false));
  AddChild(town, police);
  Json store =
      Shop("Convenience store", -40, -110, -28, -98, 'N', kStoreDoor.x, "#f4f4f0", "#2f9a5a", 3.6f, "24H MART");
  AddChild(store, PropBox("Counter", {kStoreCounter.x, 0.5f, kStoreCounter.z}, {4, 1.0f, 0.7f}, {"#c9c2b0"}));
  AddChild(store, DecoBox("Register", {kStoreCounter.x + 1, 1.15f, kStoreCounter.z}, {0.4f, 0.3f, 0.35f}, {"#333333"}));
  for (int s = 0; s < 3; ++s) {
    AddChild(store,
             PropBox(N("Shelf", s), {-38 + static_cast<float>(s) * 3, 0.8f, -102.5f}, {0.8f, 1.6f, 3}, {"#e0e0e0"}));
    for (int k = 0; k < 3; ++k) {
      AddChild(store, DecoBox(N("Goods " + std::to_string(s), k),
                              {-38 + static_cast<float>(s) * 3, 0.4f + static_cast<float>(k) * 0.5f, -102.5f},
                              {0.85f, 0.2f, 2.8f},
                              {k == 0   ? "#e8a23a"
                               : k == 1 ? "#3a8ae8"
                                        : "#e83a5a"}));
    }
  }
  AddChild(town, store);
  Json drug = Shop("Drugstore", -24, -110, -12, -98, 'N', -18, "#e8f0ee", "#2f8fa8", 3.6f, "DRUGSTORE");
  AddChild(drug, PropBox("Drug counter", {-17, 0.5f, -106.5f}, {4, 1.0f, 0.7f}, {"#f0f0f0"}));
  AddChild(drug, PropBox("Medicine shelf", {-18, 1.0f, -109.5f}, {8, 2.0f, 0.5f}, {"#dfe8ea"}));
  AddChild(town, drug);
  Json coffee = Shop("Coffee shop", 2, -112, 14, -98, 'N', 8, "#d8c4a8", "#7a4a2a", 3.6f, "COFFEE");
  AddChild(coffee, PropBox("Coffee counter", {8, 0.5f, -107}, {5, 1.0f, 0.7f}, {"#6b4a32", "Wood"}));
  for (int t = 0; t < 2; ++t) {
    const float x = 4.5f + static_cast<float>(t) * 7;
    AddChild(coffee, PropBox(N("Cafe table", t), {x, 0.7f, -101.5f}, {0.8f, 0.06f, 0.8f}, kWood));
    AddChild(coffee, SeatUnder(N("Cafe chair", t), {x, 0, -102.4f}, 0));
  }
  AddChild(town, coffee);
  Json salon = Shop("Hair salon", 18, -110, 28, -98, 'N', 23, "#f0e0ea", "#c84f8a", 3.6f, "HAIR SALON");
  AddChild(salon, PropBox("Salon mirror", {23, 1.4f, -109.7f}, {3, 1.2f, 0.05f}, {"#dff3ff"}));
  AddChild(salon, SeatUnder("Salon chair", {23, 0, -106}, 180));
  AddChild(town, salon);
  Json office = Shop("Director office", 32, -116, 46, -98, 'N', 36, "#c9c4b8", "#4a4a6a", 4.0f, "OFFICE");
  AddChild(office, PropBox("Director desk", {39, 0.4f, -110.2f}, {2.2f, 0.8f, 0.9f}, {"#5a3a22", "Wood"}));
  AddChild(town, office);
  // The police station's yard and the back room the yakuza keep, west of the station.
  Json den = Shop("Back room", -76, -118, -64, -106, 'N', -70, "#8a8478", "#6a2a2a", 3.2f);
  AddChild(town, den);
  // Houses with fireplaces along the south street.
  const char* houseColors[] = {"#e8dcc4", "#d4e0e8", "#e8d4d0", "#dce8d0"};
  for (int i = 0; i < 6; ++i) {
    const bool west = i % 2 == 0;
    const float z0 = -124 - static_cast<float>(i / 2) * 14;
    const float x0 = west ? -22.0f : 3.0f;
    AddChild(town, House(N("House", i), x0, z0, west ? 'N' : 'N', x0 + 4.5f, houseColors[i % 4]));
  }
  // The park east of the south street: paths, benches, trees, a vending machine.
  AddChild(town, DecoBox("Park path", {52, 0.015f, -136}, {30, 0.02f, 3}, kPavement));
  for (int i = 0; i < 4; ++i) {
    const float x = 42 + static_cast<float>(i) * 6;
    AddChild(town, Bench(N("Park bench", i), {x, 0, -138}, 0));
    Json tree = Object(N("Park tree", i), {x + 3, 0, -144});
    AddChild(tree, DecoMesh("Trunk", "cylinder", {0, 1.5f, 0}, {0.3f, 3, 0.3f}, {"#6b4a2f"}));
    AddChild(tree, DecoMesh("Crown", "sphere", {0, 4.2f, 0}, {3.2f, 3, 3.2f}, {"#4f8a3c"}));
    AddChild(town, tree);
  }
  // Cars parked along the north kerb, vending machines by the shops and in the park.
  const char* carColors[] = {"#c8c8cc", "#2a4a8a", "#a82a2a", "#1e1e22", "#e8e2d0"};
  for (int i = 0; i < 5; ++i) {
    AddChild(town, Car(N("Parked car", i), {-100 + static_cast<float>(i) * 22, 0, -88.2f}, 90, carColors[i]));
  }
  AddChild(town, Car("Parked car 5", {-1.5f, 0, -150}, 0, "#3a6a4a"));
  AddChild(town, Vending("Vending machine 0", {-26.5f, 0, -97.6f}, 180));
  AddChild(town, Vending("Vending machine 1", {15.5f, 0, -97.6f}, 180));
  AddChild(town, Vending("Vending machine 2", {40, 0, -134}, 180));
  AddChild(town, Vending("Vending machine 3", {12, 0, -78.5f}, 180));
  AddChild(town, Bench("Store bench", {-30, 0, -95.2f}, 180));
  // Street lamps.
  for (int i = 0; i < 9; ++i) {
    AddChild(town, LampPost(N("Street lamp", i), {-100 + static_cast<float>(i) * 20, 0, -86.4f}, 5));
  }
  for (int i = 0; i < 4; ++i) {
    AddChild(town, LampPost(N("South lamp", i), {-10, 0, -105 - static_cast<float>(i) * 18}, 5));
  }
  // Seats under the town's seated people.
  for (int i = kSeatedFrom; i < static_cast<int>(std::size(kNpcPlaces)) - 1; ++i) {
    const Place& p = kNpcPlaces[i];
    if (std::string(p.name) == "Sukeban" || std::string(p.name) == "Bancho") continue;  // on benches
    AddChild(town, SeatUnder(std::string(p.name) + " seat", p.at, p.yaw));
  }
  return town;
}

Json MakeTownPlaces() {
  Json places = Object("TownPlaces");
  auto group = [&](const char* name, const auto& list) {
    Json g = Object(name);
    for (const Place& p : list) AddChild(g, Object(p.name, p.at, p.yaw));
    AddChild(places, g);
  };
  group("NpcPlaces", kNpcPlaces);
  group("ClubLeaderPlaces", kLeaderPlaces);
  group("TownPeople", kTownPeople);
  // Zombies: where each waits, and the rounds the patrolling ones walk, school and town alike.
  const Place zombies[] = {{"Zombie 0", {-52, 0, -20}, 0},   {"Zombie 1", {-88, 0, 12}, 90},
                           {"Zombie 2", {-20, 0, 55}, 180},  {"Zombie 3", {0, 0, -45}, 0},
                           {"Zombie 4", {-34, 0, -92}, 90},  {"Zombie 5", {-5, 0, -140}, 0},
                           {"Zombie 6", {50, 0, -140}, 270}, {"Zombie 7", {25, 0.2f, 47}, 0}};
  group("ZombiePlaces", zombies);
  Json routes = Object("ZombieRoutes");
  const V3 rounds[][4] = {{{-52, 0, -20}, {-52, 0, 28}, {-30, 0, 30}, {-30, 0, -6}},
                          {{-34, 0, -92}, {30, 0, -92}, {-5, 0, -150}, {-60, 0, -92}},
                          {{0, 0, -45}, {30, 0, -60}, {30, 0, -30}, {-20, 0, -40}}};
  for (int r = 0; r < 3; ++r) {
    Json route = Object(N("Route", r));
    for (int k = 0; k < 4; ++k) AddChild(route, Object(N("Point", k), rounds[r][k]));
    AddChild(routes, route);
  }
  AddChild(places, routes);
  return places;
}

}  // namespace worldgen
