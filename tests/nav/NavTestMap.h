// Test fixtures for navigation: a box-shaped geometry provider and a two-storey map with a ramp.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"
#include "engine/platform/UserFolders.h"

namespace navtest {

/// A box of `size` centred on its object, standing in for a static collider.
class TestBox : public eng::Component, public eng::GeometryProvider {
  KW_COMPONENT(TestBox, eng::Component)
 public:
  eng::Vec3 size{1, 1, 1};
  bool isStatic = true;
  /// Leaves out one face, so the box no longer encloses a volume.
  bool open = false;
  /// Hands out an index past the end of its vertices.
  bool broken = false;
  void AppendWorldTriangles(std::vector<eng::Vec3>& vertices, std::vector<int>& indices) const override;
  bool IsStaticGeometry() const override { return isStatic; }
};

constexpr int kWalkLayer = 13;

/// Adds a static box; `center` is its middle, `eulerDegrees` its rotation.
eng::SceneObject& AddBox(eng::World& world, const std::string& name, const eng::Vec3& center, const eng::Vec3& size,
                         const eng::Vec3& eulerDegrees = {0, 0, 0}, int layer = kWalkLayer);

/// A ramp whose top surface runs straight from `low` to `high` (both mid-points of its ends).
eng::SceneObject& AddRamp(eng::World& world, const std::string& name, const eng::Vec3& low, const eng::Vec3& high,
                          float width, float thickness = 0.3f);

/// Two storeys: the ground floor spans x -20..20, z -10..10 at height 0; the upper floor spans
/// x 0..20 at height 3, above the east half of the ground floor; a ramp 6 m wide climbs from
/// x -9 (ground) to x 0 (upper) along z 0. A solid pillar stands at (-15, 0, 6).
void BuildTwoFloorMap(eng::World& world);
inline const eng::Vec3 kGroundUnderUpper{10, 0, 0};
inline const eng::Vec3 kUpperFloor{10, 3, 0};
inline const eng::Vec3 kPillar{-15, 0, 6};

/// Gives each test its own data and cache folders, and a quiet log.
class NavFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Steps the world `seconds` in headless frames.
  void Run(float seconds);
  eng::World world;
  std::filesystem::path dir;
};

}  // namespace navtest
