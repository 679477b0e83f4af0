// Test fixtures for navigation: a box-shaped geometry provider and a two-storey map with a ramp.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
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

/// Agents on the two-storey map: adding them, stepping until something holds, checking the mesh.
class TwoFloorAgents : public NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    BuildTwoFloorMap(world);
    nav = &eng::NavSystem::Of(world);
    ASSERT_TRUE(nav->Build().ok);
  }
  eng::NavMeshAgent& AddAgent(const std::string& name, const eng::Vec3& at) {
    eng::SceneObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(at);
    return o.AddComponent<eng::NavMeshAgent>();
  }
  /// One frame; counts the agents that sat out the crowd's steering in it.
  void Frame() {
    world.Step(1.0 / 60);
    coasted += nav->CoastingAgents();
    ++frames;
  }
  /// Steps until `done` holds or `seconds` pass; returns the seconds taken, or -1.
  template <class F>
  float RunUntil(float seconds, F&& done) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frame();
      if (done()) return (i + 1) / 60.0f;
    }
    return -1;
  }
  bool OnMesh(const eng::Vec3& p, float tolerance = 0.2f) {
    eng::NavHit hit;
    return nav->Mesh()->SamplePosition(p, tolerance, hit) == eng::NavStatus::Ok;
  }

  /// Fifty agents sent from random places to random targets at least 1.5 m apart.
  struct ScatteredWalk {
    std::vector<eng::NavMeshAgent*> agents;
    std::vector<eng::Vec3> targets;
    float took = -1;  ///< seconds until every agent stood within 0.3 m of its target, or -1
    int offMesh = 0;  ///< agent-frames spent off the mesh
  };
  void WalkFiftyToScatteredTargets(std::uint64_t seed, ScatteredWalk& walk) {
    eng::Random rng(seed);
    auto farFromAll = [&](const eng::Vec3& p) {
      for (const eng::Vec3& q : walk.targets) {
        if (glm::distance(p, q) < 1.5f) return false;
      }
      return true;
    };
    while (walk.targets.size() < 50) {
      eng::Vec3 p;
      ASSERT_EQ(nav->Mesh()->RandomPointNear({0, 0, 0}, 19, rng, p), eng::NavStatus::Ok);
      if (farFromAll(p)) walk.targets.push_back(p);
    }
    for (int i = 0; i < 50; ++i) {
      eng::Vec3 start;
      ASSERT_EQ(nav->Mesh()->RandomPointNear({0, 0, 0}, 19, rng, start), eng::NavStatus::Ok);
      eng::NavMeshAgent& a = AddAgent("A" + std::to_string(i), start);
      ASSERT_TRUE(a.SetDestination(walk.targets[i]));
      walk.agents.push_back(&a);
    }
    walk.took = RunUntil(90, [&] {
      int arrived = 0;
      for (int i = 0; i < 50; ++i) {
        const eng::Vec3 p = walk.agents[i]->GetTransform().Position();
        if (!OnMesh(p)) ++walk.offMesh;
        if (glm::distance(p, walk.targets[i]) < 0.3f) ++arrived;
      }
      return arrived == 50;
    });
  }

  eng::NavSystem* nav = nullptr;
  long coasted = 0;  ///< agent-frames spent walking on between steering turns
  long frames = 0;
};

inline float Flat(const eng::Vec3& a, const eng::Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace navtest
