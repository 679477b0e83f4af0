// The props the player uses, placed in the rooms of School.cpp. Each is a tagged object the
// player's probe recognises:
//   "Chair"       a trigger whose own placement is where the player sits (one free desk at the back
//                 of every classroom, benches in the courtyard, the barber chair)
//   "Bed"         a trigger whose placement is where the player lies (the staff room's rest corner)
//   "DressChange" the changing booth in the gym's south-east corner
//   "HairChange"  the hair corner in the gym's north-east corner, around the barber chair (the
//                 hair cycles need the player seated inside it)
//   "Pool"        the water volume between the pool decks
//   "Location"    named areas (Location.No): 1 main building, 2 gym, 3 pool, 4 field, 5 courtyard
//   "Pushable"    loose crates and a cart with rigid bodies, on the field and in the yard
//   "PickUp"      items lying about, with their ItemWepon number (and a DrinkModel for drinks);
//                 their loose and held forms are the templates content/templates/Items/Loose N and
//                 Held N, which the player's item lists name too
// Triggers sit on the default layer, so that sight and ground rays (map layers) ignore them. The
// props' solid parts (chairs, beds, the booth's curtain, mirrors) are on the props' layer.
#include "tools/worldgen/Props.h"

#include <string>

namespace worldgen {
namespace {

constexpr float kStorey = 4.0f;  // upper floor of the main building (School.cpp)

Json Look(const char* mesh, const char* color) {
  return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", {{"color", color}}}};
}

/// A visible part of a prop: a primitive mesh scaled to `size`, placed in the prop's space.
Json Part(const std::string& name, const char* mesh, V3 at, V3 size, const char* color) {
  Json o = Object(name, at);
  o["scale"] = Vec(size);
  AddComponent(o, Look(mesh, color));
  return o;
}

/// A part that looks solid and is: the unit box collider scaled with the part, so that collider and
/// look agree, on the props' layer.
Json SolidPart(const std::string& name, V3 at, V3 size, const char* color) {
  Json o = Part(name, "box", at, size, color);
  o["layer"] = kPropLayer;
  AddComponent(o, {{"type", "BoxCollider"}, {"size", Vec({1, 1, 1})}});
  return o;
}

/// The player's layer (Player.cpp): its probe is the only reader of these props' triggers.
constexpr int kPlayerLayer = 8;

/// A trigger volume of `size` whose bottom sits on the object's origin. It is tested against the
/// player's layer only: people walking through the school's areas and rooms would otherwise each
/// be tested against it, and told of it, every physics step, for nothing.
Json Trigger(V3 size) {
  return {{"type", "BoxCollider"},
          {"isTrigger", true},
          {"layerMask", 1u << kPlayerLayer},
          {"center", Vec({0, size.y / 2, 0})},
          {"size", Vec(size)}};
}

/// A seat: the object's placement is where the player sits, facing its forward.
Json Chair(const std::string& name, V3 p, float yaw, const char* color = "#8b5a2b") {
  Json c = Object(name, p, yaw);
  c["tag"] = "Chair";
  AddComponent(c, Trigger({1.2f, 1.6f, 1.2f}));
  AddChild(c, SolidPart("Seat", {0, 0.42f, 0}, {0.45f, 0.05f, 0.45f}, color));
  AddChild(c, SolidPart("Back", {0, 0.7f, -0.22f}, {0.45f, 0.5f, 0.05f}, color));
  for (int i = 0; i < 4; ++i) {
    float x = (i % 2 ? 0.19f : -0.19f), z = (i / 2 ? 0.19f : -0.19f);
    AddChild(c, SolidPart("Leg " + std::to_string(i), {x, 0.2f, z}, {0.04f, 0.4f, 0.04f}, color));
  }
  return c;
}

/// A bed standing on the floor at `p`: the object's placement, on the mattress, is where the
/// player lies down (the lying pose rests the back on the placement, unlike the seated one, whose
/// placement is the floor at the seat).
Json Bed(const std::string& name, V3 p, float yaw) {
  constexpr float kTop = 0.51f;  // the mattress's top above the floor
  Json b = Object(name, {p.x, p.y + kTop, p.z}, yaw);
  b["tag"] = "Bed";
  const V3 trigger{1.6f, 1.4f, 2.6f};
  AddComponent(b, {{"type", "BoxCollider"},
                   {"isTrigger", true},
                   {"center", Vec({0, trigger.y / 2 - kTop, 0})},
                   {"size", Vec(trigger)}});
  AddChild(b, SolidPart("Frame", {0, 0.25f - kTop, 0}, {1.0f, 0.3f, 2.1f}, "#c8c8c8"));
  AddChild(b, SolidPart("Mattress", {0, 0.45f - kTop, 0}, {0.95f, 0.12f, 2.0f}, "#f4f4f4"));
  AddChild(b, SolidPart("Pillow", {0, 0.56f - kTop, -0.8f}, {0.6f, 0.1f, 0.3f}, "#dfe8f5"));
  return b;
}

/// A spot volume with a tag and a floor mark that shows where it is.
Json Spot(const std::string& name, const char* tag, V3 p, V3 size, const char* color) {
  Json s = Object(name, p);
  s["tag"] = tag;
  AddComponent(s, Trigger(size));
  AddChild(s, Part("Mark", "box", {0, 0.01f, 0}, {size.x, 0.02f, size.z}, color));
  return s;
}

Json Area(const std::string& name, int no, V3 center, V3 size) {
  Json a = Object(name, {center.x, 0, center.z});
  a["tag"] = "Location";
  AddComponent(a, Trigger(size));
  AddComponent(a, {{"type", "Location"}, {"No", no}});
  return a;
}

/// Something the player can grab and drag: a solid body with a rigid body, light enough for the
/// grab joint to hold up.
Json Pushable(const std::string& name, V3 p, V3 size, float mass, const char* color) {
  Json o = Object(name, {p.x, p.y + size.y / 2, p.z});
  o["tag"] = "Pushable";
  AddComponent(o, {{"type", "BoxCollider"}, {"size", Vec(size)}});
  AddComponent(o, {{"type", "Rigidbody"}, {"mass", mass}, {"drag", 0.5}, {"angularDrag", 0.5}});
  AddChild(o, Part("Look", "box", {}, size, color));
  return o;
}

/// An item lying on the ground: an instance of its loose form, content/templates/Items/Loose N
/// (the same template the player drops it as).
Json Item(const std::string& name, int no, V3 p, int drink = -1) {
  Json o = Object(name, {p.x, p.y + 0.2f, p.z});  // dropped from a hand's breadth, to settle
  o["template"] = "Items/Loose " + std::to_string(no);
  if (drink >= 0) AddComponent(o, {{"type", "DrinkModel"}, {"m_No", drink}});
  return o;
}

/// Item numbers with a loose and a held form under content/templates/Items.
constexpr int kItemsWithForms[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
constexpr int kItemListLength = 18;  // numbers 0..17: the item button steps 1..17

/// Gives the player's item lists (TPSPlayer.DropWeponList, PlayerWeapon.WeponList) the item
/// templates, unless the player object already names its own.
void FillItemLists(Json& objects) {
  Json loose = Json::array(), held = Json::array();
  for (int i = 0; i < kItemListLength; ++i) {
    loose.push_back("");
    held.push_back("");
  }
  for (int no : kItemsWithForms) {
    loose[static_cast<std::size_t>(no)] = "Items/Loose " + std::to_string(no);
    held[static_cast<std::size_t>(no)] = "Items/Held " + std::to_string(no);
  }
  for (Json& o : objects) {
    if (o.value("name", "") != "Player" || !o.contains("components")) continue;
    for (Json& c : o["components"]) {
      const std::string type = c.value("type", "");
      if (type == "TPSPlayer" && !c.contains("DropWeponList")) c["DropWeponList"] = loose;
      if (type == "PlayerWeapon" && !c.contains("WeponList")) c["WeponList"] = held;
    }
  }
}

}  // namespace

void AddProps(Json& objects) {
  Json props = Object("Props");

  // One free desk at the back of every classroom (the pupils' sixteen face the west wall).
  Json seats = Object("PlayerSeats");
  for (int c = 0; c < 6; ++c) {
    int col = c % 3;
    bool north = c < 3;
    float x0 = -112 + col * 16.0f, zc = north ? 22.0f : 2.0f;
    AddChild(seats, Chair("Class" + std::to_string(c + 1) + " seat", {x0 + 14.5f, 0, zc}, 270));
  }
  // Courtyard benches beside the lunch tables.
  for (int i = 0; i < 3; ++i) {
    AddChild(seats, Chair("Bench " + std::to_string(i), {-40.0f + i * 10.0f, 0, 36.5f}, 180, "#6d8f4e"));
  }
  AddChild(props, seats);

  // The rest corner of the staff room, upstairs against the north wall.
  Json beds = Object("Beds");
  AddChild(beds, Bed("Bed 0", {-101, kStorey, 27.5f}, 90));
  AddChild(beds, Bed("Bed 1", {-101, kStorey, 25.0f}, 90));
  AddChild(props, beds);

  // Costume and hair spots in the gym (x -40..0, z 45..75), clear of the club places.
  Json spots = Object("Spots");
  {
    Json booth = Spot("DressChange", "DressChange", {-3, 0, 48}, {2.4f, 2.2f, 2.4f}, "#c76fa8");
    AddChild(booth, SolidPart("Curtain", {0, 1.1f, 1.15f}, {2.2f, 2.1f, 0.05f}, "#a33f7f"));
    AddChild(booth, SolidPart("Mirror", {1.15f, 1.2f, 0}, {0.05f, 1.4f, 0.8f}, "#dff3ff"));
    AddChild(spots, booth);
    Json salon = Spot("HairChange", "HairChange", {-3, 0, 71}, {3.0f, 2.2f, 3.0f}, "#5fa8c7");
    AddChild(salon, SolidPart("Mirror", {0, 1.3f, 1.45f}, {1.0f, 1.2f, 0.05f}, "#dff3ff"));
    AddChild(spots, salon);
    AddChild(spots, Chair("Barber chair", {-3, 0, 71}, 0, "#2f4f6f"));
  }
  AddChild(props, spots);

  // The water between the pool decks (x 10..40, z 49..66).
  {
    // The trigger fills the basin from its floor (y -1.35) to above the water (y -0.03).
    Json pool = Object("PoolWater", {25, -1.4f, 57.5f});
    pool["tag"] = "Pool";
    AddComponent(pool, Trigger({30, 2.4f, 17}));
    Json water = Part("Surface", "box", {0, 1.35f, 0}, {30, 0.04f, 17}, "#3f8fd6");
    water["components"][0]["material"] = {
        {"color", Json::array({0.3f, 0.6f, 0.85f, 0.8f})}, {"transparent", true}, {"pattern", "Water"}};
    AddChild(pool, water);
    AddChild(props, pool);
  }

  // Named areas.
  Json areas = Object("Areas");
  AddChild(areas, Area("MainBuilding area", 1, {-88, 0, 12}, {48, 9, 36}));
  AddChild(areas, Area("Gym area", 2, {-20, 0, 60}, {40, 8, 30}));
  AddChild(areas, Area("Pool area", 3, {25, 0, 57.5f}, {30, 4, 25}));
  AddChild(areas, Area("Field area", 4, {0, 0, -40}, {80, 4, 60}));
  AddChild(areas, Area("Courtyard area", 5, {-30, 0, 20}, {30, 4, 30}));
  AddChild(props, areas);

  // Things to drag about: crates on the field, a cart in the yard. The grab holds them up at the
  // hands with a grip of 45 N, so each weighs well under that (at most 3 kg, 29 N), leaving room
  // for the knocks of being carried about.
  Json pushables = Object("Pushables");
  AddChild(pushables, Pushable("Crate 0", {-6, 0, -30}, {0.6f, 0.6f, 0.6f}, 2.5f, "#a5773f"));
  AddChild(pushables, Pushable("Crate 1", {-4.5f, 0, -30}, {0.6f, 0.6f, 0.6f}, 2.5f, "#a5773f"));
  AddChild(pushables, Pushable("Crate 2", {6, 0, -62}, {0.5f, 0.5f, 0.5f}, 2, "#b98a4f"));
  AddChild(pushables, Pushable("Cart", {-52, 0, -6}, {1.2f, 0.7f, 0.7f}, 3, "#6a6a7a"));
  AddChild(props, pushables);

  // Items lying about. Numbers: 2 mop, 3 bat, 4 broom, 8 football, 9 volleyball, 10 basketball,
  // 13 shovel, 14 school bag, 16 drink (its DrinkModel number 2 is the giant-mode drink).
  Json items = Object("Items");
  AddChild(items, Item("Bat", 3, {3, 0, -64}));
  AddChild(items, Item("Giant drink", 16, {-3, 0, -64}, 2));
  AddChild(items, Item("Juice", 16, {-3.5f, 0, -64}, 0));
  AddChild(items, Item("Football", 8, {4, 0, -35}));
  AddChild(items, Item("Volleyball", 9, {-30, 0, 47}));
  AddChild(items, Item("Basketball", 10, {-14, 0, 60}));
  AddChild(items, Item("Shovel", 13, {47, 0, 12}));
  AddChild(items, Item("Mop", 2, {-70, 0, 11}));
  AddChild(items, Item("Broom", 4, {-62, 0, 2}));
  // A school bag on the floor beside the free desk of the south-east classroom.
  AddChild(items, Item("Bag", 14, {-65.5f, 0, 0.6f}));
  AddChild(props, items);

  objects.push_back(props);
  FillItemLists(objects);
}

}  // namespace worldgen
