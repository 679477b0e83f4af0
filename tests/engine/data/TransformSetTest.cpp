// Named get/set of an object's transform ("Path:Transform.position"), as scripts place a camera.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Snapshot.h"

namespace {

TEST(TransformSet, scripts_move_and_turn_an_object_through_its_transform) {
  eng::Log::SetEcho(false);
  eng::World world;
  auto& rig = world.CreateObject("Rig");
  // The parent stands away from the origin so that world and local positions differ: a world x of
  // -100 under a parent at 10 is a local x of -110.
  rig.GetTransform().SetPosition({10, 0, 0});
  auto& cam = world.CreateObject("Main Camera", &rig);
  std::string err;
  ASSERT_TRUE(eng::SetNamedValue(world, "Rig/Main Camera:Transform.position", "[-100, 2.5, 22]", err)) << err;
  EXPECT_LT(eng::math::Distance(cam.GetTransform().Position(), {-100, 2.5f, 22}), 1e-4f);
  EXPECT_LT(eng::math::Distance(cam.GetTransform().LocalPosition(), {-110, 2.5f, 22}), 1e-4f);
  // Angles are given in degrees in the order x, y, z, and the checks allow for rounding.
  ASSERT_TRUE(eng::SetNamedValue(world, "Rig/Main Camera:Transform.euler", "[15, 90, 0]", err)) << err;
  EXPECT_NEAR(cam.GetTransform().EulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(cam.GetTransform().EulerAngles().x, 15, 1e-3);
  ASSERT_TRUE(eng::SetNamedValue(world, "Rig:Transform.localScale", "[2, 2, 2]", err)) << err;
  eng::Json v;
  ASSERT_TRUE(eng::GetNamedValue(world, "Rig/Main Camera:Transform.position", v, err)) << err;
  // Scaling the parent leaves the child's local x at -110, so its world x becomes 10 + 2 * -110 =
  // -210.
  EXPECT_NEAR(v[0].get<double>(), 10 - 2 * 110, 1e-3) << "under a parent scaled by 2";
}

TEST(TransformSet, wrong_names_and_values_are_refused_with_the_reason) {
  eng::Log::SetEcho(false);
  eng::World world;
  world.CreateObject("Cam");
  std::string err;
  EXPECT_FALSE(eng::SetNamedValue(world, "Cam:Transform.size", "[1, 2, 3]", err));
  EXPECT_NE(err.find("Transform has no field \"size\""), std::string::npos) << err;
  // A position needs three numbers. The message must repeat the full name, so that a script's
  // author can tell which write was refused.
  EXPECT_FALSE(eng::SetNamedValue(world, "Cam:Transform.position", "[1, 2]", err));
  EXPECT_NE(err.find("Cam:Transform.position"), std::string::npos) << err;
  EXPECT_FALSE(eng::SetNamedValue(world, "Nobody:Transform.position", "[1, 2, 3]", err));
  EXPECT_NE(err.find("no object"), std::string::npos) << err;
}

}  // namespace
