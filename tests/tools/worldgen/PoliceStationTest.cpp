// The police station of the generated world: beyond the school gate, on ground the officers can
// walk, and known to the waypoint registry and the police manager with its two officer looks.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/physics/Physics.h"
#include "game/core/PositionMgr.h"
#include "game/core/VariableMgr.h"
#include "game/npc/PoliceMgr.h"

namespace {

TEST(PoliceStationTest, the_officers_come_out_of_the_towns_station_and_the_police_know_it) {
  eng::Log::SetEcho(false);
  eng::World world;
  eng::SceneFiles::Install(world);
  std::string err;
  ASSERT_TRUE(world.LoadScene("world", &err)) << err;
  world.Step(1.0 / 60);
  PositionMgr* pos = VariableMgr::posmgr.Get();
  ASSERT_NE(pos, nullptr);
  eng::SceneObject* station = pos->PoliceObj.Get();
  ASSERT_NE(station, nullptr);
  const eng::Vec3 at = station->GetTransform().Position();
  EXPECT_LT(at.z, -80) << "south of the gate, in the town";
  EXPECT_LT(glm::distance(at, eng::Vec3{-52, 0, -96.1f}), 0.5f) << "on the street outside the station's door";
  EXPECT_TRUE(eng::Physics::Raycast(at + eng::Vec3{0, 1, 0}, {0, -1, 0}, 2, VariableMgr::LayerMaskMap))
      << "ground to stand on";
  PoliceMgr* police = VariableMgr::policeMgr.Get();
  ASSERT_NE(police, nullptr);
  EXPECT_EQ(police->PositionObj.Get(), station);
  EXPECT_EQ(police->PoliceObjList, (std::vector<std::string>{"Police/Keisatsu", "Police/KeisatsuF"}));
}

}  // namespace
