// The generated school and town as a player finds them: floors indoors are floors, rooms are
// closed up to their ceilings, whoever sits has a seat under them, swimmers stand in the water,
// and the town beyond the gate can be walked to, its police station entered by its door.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/PositionMgr.h"
#include "game/core/VariableMgr.h"
#include "tools/worldgen/Town.h"

namespace {
using eng::Vec3;

constexpr eng::LayerMask kMap = eng::LayerBit(13);
constexpr eng::LayerMask kProps = eng::LayerBit(20);

Vec3 V(worldgen::V3 v) { return {v.x, v.y, v.z}; }

struct SchoolAndTownTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::SceneFiles::Install(world);
    std::string err;
    ASSERT_TRUE(world.LoadScene("world", &err)) << err;
    world.Step(1.0 / 60);
    pos = VariableMgr::posmgr.Get();
    ASSERT_NE(pos, nullptr);
  }
  /// The look of the floor at (x, z): the top of the highest surface under `floorY` + 5 cm that
  /// spreads over a square metre at least (painted lines and marks are not the floor).
  const eng::MeshRenderer* FloorAt(float x, float floorY, float z) {
    const eng::MeshRenderer* best = nullptr;
    float top = -1e9f;
    for (const eng::MeshRenderer* r : world.FindComponents<eng::MeshRenderer>()) {
      const eng::Bounds b = r->WorldBounds();
      if (x < b.min.x || x > b.max.x || z < b.min.z || z > b.max.z) continue;
      if ((b.max.x - b.min.x) * (b.max.z - b.min.z) < 1) continue;
      if (b.max.y > floorY + 0.05f || b.max.y < floorY - 0.6f || b.max.y <= top) continue;
      best = r;
      top = b.max.y;
    }
    return best;
  }
  eng::World world;
  PositionMgr* pos = nullptr;
};

struct Room {
  const char* name;
  float x0, z0, x1, z1, floorY, ceiling;
};
// Rooms of the school and the town, their floor and the underside of what closes them above.
const Room kRooms[] = {
    {"class 1", -112, 14, -96, 30, 0, 3.7f},
    {"class 6", -80, -6, -64, 10, 0, 3.7f},
    {"the corridor", -112, 10, -64, 14, 0, 3.7f},
    {"the music room", -96, 14, -80, 30, 4, 7.85f},
    {"the staff room", -112, 14, -96, 30, 4, 7.85f},
    {"the gym", -40, 45, 0, 75, 0, 7.85f},
    {"the changing room", 30, 36, 40, 43, 0, 2.8f},
    {"the convenience store", -40, -110, -28, -98, 0, 3.6f},
    {"the police station", -60, -114, -44, -98, 0, 4.2f},
};

}  // namespace

TEST_F(SchoolAndTownTest, indoor_floors_are_wood_tile_or_linoleum_never_grass) {
  for (const Room& r : kRooms) {
    SCOPED_TRACE(r.name);
    for (float fx : {0.3f, 0.5f, 0.7f}) {
      const float x = r.x0 + (r.x1 - r.x0) * fx, z = (r.z0 + r.z1) / 2;
      const eng::MeshRenderer* floor = FloorAt(x, r.floorY, z);
      ASSERT_NE(floor, nullptr) << "no floor at " << x << ", " << z;
      const eng::SurfacePattern p = floor->material.pattern;
      EXPECT_TRUE(p == eng::SurfacePattern::Wood || p == eng::SurfacePattern::Tile ||
                  p == eng::SurfacePattern::Linoleum)
          << floor->GetObject().Path() << " is not a floor's surface";
    }
  }
}

TEST_F(SchoolAndTownTest, rooms_are_closed_above_and_their_walls_reach_the_ceiling) {
  for (const Room& r : kRooms) {
    SCOPED_TRACE(r.name);
    const Vec3 mid{(r.x0 + r.x1) / 2, r.floorY + 1.5f, (r.z0 + r.z1) / 2};
    eng::RaycastHit up;
    ASSERT_TRUE(eng::Physics::Raycast(mid, {0, 1, 0}, up, 20, kMap)) << "open to the sky";
    EXPECT_NEAR(up.point.y, r.ceiling, 0.06f);
    // Just under the ceiling, above any door or window, a ray to each side meets the wall: no
    // gap between wall and ceiling lets the sky or the sun in.
    const Vec3 high{mid.x, r.ceiling - 0.1f, mid.z};
    const float halfX = (r.x1 - r.x0) / 2, halfZ = (r.z1 - r.z0) / 2;
    const struct {
      Vec3 dir;
      float reach;
    } sides[] = {{{1, 0, 0}, halfX}, {{-1, 0, 0}, halfX}, {{0, 0, 1}, halfZ}, {{0, 0, -1}, halfZ}};
    for (const auto& s : sides) {
      eng::RaycastHit wall;
      EXPECT_TRUE(eng::Physics::Raycast(high, s.dir, wall, s.reach + 0.3f, kMap))
          << "a gap over the wall towards " << s.dir.x << ", " << s.dir.z;
    }
  }
}

TEST_F(SchoolAndTownTest, everyone_who_sits_has_a_seat_under_them) {
  std::vector<eng::SceneObject*> sitters;
  for (int i = 0; i < 96; ++i) sitters.push_back(pos->GetSeatObj(i));
  for (int i = 0; i < 96; ++i) sitters.push_back(pos->GetEatObj(i));
  for (int i = 0; i < 11; ++i) sitters.push_back(pos->GetSenseiEatObj(i));
  for (int i = 0; i < 11; ++i) sitters.push_back(pos->GetSenseiStaffRoomObj(i));
  for (const auto& m : pos->ComputerClubPositionList) sitters.push_back(m.Get());
  for (const char* seated : {"Director", "Sukeban", "Bancho", "Yakuza"}) {
    sitters.push_back(world.Find(std::string("Places/TownPlaces/NpcPlaces/") + seated));
  }
  for (eng::SceneObject* m : sitters) {
    ASSERT_NE(m, nullptr);
    SCOPED_TRACE(m->Path());
    const Vec3 p = m->GetTransform().Position();
    eng::RaycastHit seat;
    ASSERT_TRUE(eng::Physics::Raycast(p + Vec3{0, 1.0f, 0}, {0, -1, 0}, seat, 1.0f, kProps)) << "sits on air";
    EXPECT_NEAR(seat.point.y - p.y, 0.43f, 0.05f) << "the seat is not at sitting height";
  }
}

TEST_F(SchoolAndTownTest, swimmers_stand_on_the_basin_floor_in_chest_deep_water_they_walk_into) {
  eng::NavMesh* mesh = eng::NavSystem::Of(world).Mesh();
  ASSERT_NE(mesh, nullptr);
  const eng::SceneObject* water = world.Find("Props/PoolWater/Surface");
  ASSERT_NE(water, nullptr);
  const float surface = water->GetComponent<eng::MeshRenderer>()->WorldBounds().max.y;
  const Vec3 deck = pos->WarpObj(5)->GetTransform().Position();  // the pool's warp, on the deck
  ASSERT_FALSE(pos->SwimClubPositionList.empty());
  for (const auto& ref : pos->SwimClubPositionList) {
    eng::SceneObject* m = ref.Get();
    ASSERT_NE(m, nullptr);
    SCOPED_TRACE(m->Path());
    const Vec3 p = m->GetTransform().Position();
    EXPECT_GT(surface - p.y, 0.9f) << "not in the water";
    eng::RaycastHit floor;
    ASSERT_TRUE(eng::Physics::Raycast(p + Vec3{0, 0.5f, 0}, {0, -1, 0}, floor, 1.0f, kMap));
    EXPECT_NEAR(floor.point.y, p.y, 0.05f) << "not standing on the basin floor";
    EXPECT_EQ(mesh->CalculatePath(deck, p).status, eng::NavStatus::Ok) << "cannot walk in from the deck";
  }
}

TEST_F(SchoolAndTownTest, every_place_of_the_town_is_walked_to_from_the_school_gate) {
  eng::NavMesh* mesh = eng::NavSystem::Of(world).Mesh();
  ASSERT_NE(mesh, nullptr);
  const Vec3 gate = pos->WarpObj(0)->GetTransform().Position();
  const eng::SceneObject* places = world.Find("Places/TownPlaces");
  ASSERT_NE(places, nullptr);
  int count = 0;
  for (const char* group : {"NpcPlaces", "ClubLeaderPlaces", "TownPeople", "ZombiePlaces"}) {
    const eng::SceneObject* g = world.Find(std::string("Places/TownPlaces/") + group);
    ASSERT_NE(g, nullptr) << group;
    ASSERT_GT(g->GetTransform().ChildCount(), 0) << group;
    for (const eng::Transform* t : g->GetTransform().Children()) {
      SCOPED_TRACE(t->GetObject().Path());
      const eng::NavPath path = mesh->CalculatePath(gate, t->Position());
      ASSERT_EQ(path.status, eng::NavStatus::Ok) << eng::NavStatusText(path.status);
      EXPECT_LT(glm::distance(path.corners.back(), t->Position()), 0.5f) << "the path stops short";
      ++count;
    }
  }
  EXPECT_GE(count, 11 + 12);
  const eng::NavPath toStation = mesh->CalculatePath(gate, V(worldgen::kPoliceStationDoor));
  EXPECT_EQ(toStation.status, eng::NavStatus::Ok);
}

TEST_F(SchoolAndTownTest, the_police_station_and_the_store_are_entered_through_their_doors) {
  // Straight in through the door from the street; a few metres along the front the wall stops the ray.
  for (const Vec3 door : {V(worldgen::kPoliceStationDoor), V(worldgen::kStoreDoor)}) {
    const Vec3 street{door.x, 1.0f, door.z + 3};
    EXPECT_FALSE(eng::Physics::Raycast(street, {0, 0, -1}, 8, kMap)) << "the doorway is closed";
    EXPECT_TRUE(eng::Physics::Raycast(street + Vec3{3, 0, 0}, {0, 0, -1}, 8, kMap | kProps)) << "no wall beside it";
  }
  // The clerk stands behind the store's counter, which stands between the clerk and the door.
  const eng::SceneObject* clerk = world.Find("Places/TownPlaces/NpcPlaces/StoreClerk");
  ASSERT_NE(clerk, nullptr);
  const Vec3 c = clerk->GetTransform().Position();
  EXPECT_TRUE(eng::Physics::Raycast(c + Vec3{0, 0.8f, 0}, {0, 0, 1}, 2.0f, kProps)) << "no counter before the clerk";
}
