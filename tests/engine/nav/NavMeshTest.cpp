// Building the mesh from static geometry, and the queries on it.
#include <gtest/gtest.h>

#include "NavTestMap.h"
#include "engine/nav/NavBuilder.h"
#include "engine/nav/NavMesh.h"

using eng::NavStatus;
using eng::Vec3;
using navtest::NavFixture;

namespace {

// Builds navigation meshes from boxes and ramps placed in a test world, then checks path, sampling
// and random-point queries against positions worked out from that geometry. A test places its
// geometry first, calls Build on the NavSystem of that world and only then queries the mesh.
// BuildMap does these steps for the two-storey map; tests with other geometry or settings do them
// by hand. Tests that compare several geometries create a World in each pass of the loop, so that
// no boxes carry over from one case to the next.
class NavMeshTest : public NavFixture {
 protected:
  eng::NavMesh& BuildMap() {
    navtest::BuildTwoFloorMap(world);
    auto& nav = eng::NavSystem::Of(world);
    const auto& report = nav.Build();
    EXPECT_TRUE(report.ok) << report.error;
    eng::NavMesh* mesh = nav.Mesh();
    // ASSERT macros need a function returning void, so a missing mesh is thrown instead.
    // GoogleTest reports the exception as a failure of the test, and no caller gets a reference
    // made from null.
    if (!mesh) throw std::runtime_error("no mesh");
    return *mesh;
  }
};

}  // namespace

TEST_F(NavMeshTest, path_from_the_ground_floor_to_the_floor_above_climbs_the_ramp) {
  eng::NavMesh& mesh = BuildMap();
  eng::NavPath path = mesh.CalculatePath(navtest::kGroundUnderUpper, navtest::kUpperFloor);
  ASSERT_EQ(path.status, NavStatus::Ok) << eng::NavStatusText(path.status);
  // A start, at least one turn and an end. Two corners would mean a straight line up through the
  // upper floor.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().y, 0, 0.15f);
  EXPECT_NEAR(glm::distance(path.corners.back(), navtest::kUpperFloor), 0, 0.15f);
  // The floors are 3 m apart straight up; walking round by the ramp is about 40 m.
  EXPECT_GT(path.Length(), 35);
  // From x = 10 to the ramp's foot at x = -9 is 19 m, the ramp's surface is sqrt(9² + 3²), about
  // 9.5 m, and from its top to x = 10 is another 10 m: about 38.5 m in all.
  EXPECT_LT(path.Length(), 45);
  // The path goes west to the ramp's foot and comes back along the upper floor.
  float westmost = 0;
  for (const Vec3& c : path.corners) westmost = std::min(westmost, c.x);
  EXPECT_LT(westmost, -8);
  for (std::size_t i = 1; i < path.corners.size(); ++i) {
    const Vec3 a = path.corners[i - 1], b = path.corners[i];
    const float rise = std::abs(b.y - a.y), run = glm::length(glm::vec2(b.x - a.x, b.z - a.z));
    // The ramp rises 3 m over a run of 9 m, a ratio of 0.33, so 0.45 lets it pass. The added 0.2 m
    // forgives small height differences on very short segments, while a vertical jump of 3 m has
    // no run and fails.
    EXPECT_LE(rise, run * 0.45f + 0.2f) << "segment " << i << " climbs straight up";
  }
}

TEST_F(NavMeshTest, sample_position_finds_the_storey_nearest_the_point) {
  eng::NavMesh& mesh = BuildMap();
  struct Case {
    const char* what;
    Vec3 at;
    float maxDistance;
    NavStatus status;
    float floorY;
  };
  // Each distance is chosen so that only one answer is possible. From y = 1.2 the ground is 1.2 m
  // away and the upper floor 1.8 m, so a limit of 1.5 m reaches only the ground. Half-way along
  // the ramp, at x = -4.5, its surface is at 1.5 m. The middle of the pillar is 1.5 m from its
  // sides, out of reach of 0.8 m.
  const Case cases[] = {
      {"just above the ground floor", {10, 0.4f, 2}, 1, NavStatus::Ok, 0},
      {"under the upper floor", {10, 1.2f, 2}, 1.5f, NavStatus::Ok, 0},
      {"just above the upper floor", {10, 3.4f, 2}, 1, NavStatus::Ok, 3},
      {"half-way up the ramp", {-4.5f, 1.8f, 0}, 1, NavStatus::Ok, 1.5f},
      {"high above everything", {10, 20, 2}, 2, NavStatus::NotFound, 0},
      {"outside the map", {40, 0, 0}, 2, NavStatus::NotFound, 0},
      {"inside the solid pillar", navtest::kPillar + Vec3(0, 0.2f, 0), 0.8f, NavStatus::NotFound, 0},
      {"a negative distance", {10, 0, 2}, -1, NavStatus::InvalidInput, 0},
      {"not a point", {NAN, 0, 0}, 1, NavStatus::InvalidInput, 0},
  };
  for (const Case& c : cases) {
    eng::NavHit hit;
    NavStatus st = mesh.SamplePosition(c.at, c.maxDistance, hit);
    EXPECT_EQ(st, c.status) << c.what << ": " << eng::NavStatusText(st);
    // A failed query must leave the hit unset, and there is then no position for the checks below
    // to look at.
    if (st != NavStatus::Ok) {
      EXPECT_FALSE(hit.hit) << c.what;
      continue;
    }
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.y, c.floorY, 0.2f) << c.what;
    // The distance is the full 3D one from the point asked about, height included, so it can be
    // compared directly with the limit that was passed in.
    EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.at), 1e-4f) << c.what;
    EXPECT_LE(hit.distance, c.maxDistance) << c.what;
  }
}

TEST_F(NavMeshTest, walls_keep_the_agent_radius_clear) {
  eng::NavMesh& mesh = BuildMap();
  // The pillar's west face is at x = -16.5; the mesh stops about one radius (0.3 m) short of it.
  eng::NavHit hit;
  // The point lies 0.05 m inside the pillar, so the answer is the nearest edge of the mesh to the
  // west, expected at about -16.5 - 0.3 = -16.8. The bounds below leave some 0.2 m on either side
  // of that.
  ASSERT_EQ(mesh.SamplePosition({-16.45f, 0, 6}, 1, hit), NavStatus::Ok);
  EXPECT_LT(hit.position.x, -16.6f);
  EXPECT_GT(hit.position.x, -17.05f);
}

TEST_F(NavMeshTest, an_unreachable_end_gives_a_partial_path_to_the_nearest_point) {
  navtest::BuildTwoFloorMap(world);
  navtest::AddBox(world, "Island", {30, -0.1f, 0}, {6, 0.2f, 6});  // 7 m off the ground floor's east edge
  auto& nav = eng::NavSystem::Of(world);
  ASSERT_TRUE(nav.Build().ok);
  eng::NavPath path = nav.Mesh()->CalculatePath({-10, 0, 0}, {30, 0, 0});
  ASSERT_EQ(path.status, NavStatus::PartialPath);
  ASSERT_FALSE(path.corners.empty());
  // The nearest reachable point is on the ground floor's edge, pulled in by the agent radius: 10.3
  // m from the target, against about 10.7 m from the upper floor's edge, which has the same x but
  // lies 3 m higher.
  EXPECT_NEAR(path.corners.back().x, 20 - 0.3f, 0.2f) << "ends at the ground floor's east edge";
}

TEST_F(NavMeshTest, path_queries_name_the_end_that_is_off_the_mesh) {
  eng::NavMesh& mesh = BuildMap();
  EXPECT_EQ(mesh.CalculatePath({50, 0, 0}, {0, 0, 0}).status, NavStatus::StartOffMesh);
  EXPECT_EQ(mesh.CalculatePath({0, 0, 0}, {50, 0, 0}).status, NavStatus::EndOffMesh);
  // A coordinate that is not finite is bad input, and is reported as such rather than as a start
  // off the mesh.
  EXPECT_EQ(mesh.CalculatePath({0, 0, INFINITY}, {0, 0, 0}).status, NavStatus::InvalidInput);
  // An end off the mesh gives no corners at all, unlike a partial path, which still leads
  // somewhere.
  EXPECT_TRUE(mesh.CalculatePath({50, 0, 0}, {0, 0, 0}).corners.empty());
}

TEST_F(NavMeshTest, random_points_stay_within_the_radius_and_on_the_mesh) {
  eng::NavMesh& mesh = BuildMap();
  eng::Random rng(7);
  const Vec3 center{-10, 0, 0};
  std::vector<Vec3> first;
  for (int i = 0; i < 100; ++i) {
    Vec3 p;
    ASSERT_EQ(mesh.RandomPointNear(center, 4, rng, p), NavStatus::Ok);
    // The radius is measured flat, without height: the circle takes in the foot of the ramp, whose
    // surface is already 1 m up at x = -6.
    EXPECT_LE(glm::length(glm::vec2(p.x - center.x, p.z - center.z)), 4.0f + 1e-4f);
    eng::NavHit hit;
    EXPECT_EQ(mesh.SamplePosition(p, 0.05f, hit), NavStatus::Ok) << "point " << i << " is not on the mesh";
    first.push_back(p);
  }
  // Same seed, same points: headless runs repeat.
  eng::Random again(7);
  // By now rng has moved on by a hundred points, so only a fresh generator with the same seed can
  // give first[0] again. The exact comparison holds only while RandomPointNear takes all its
  // randomness from the generator it is handed.
  Vec3 p;
  ASSERT_EQ(mesh.RandomPointNear(center, 4, again, p), NavStatus::Ok);
  EXPECT_EQ(p, first[0]);
  EXPECT_EQ(mesh.RandomPointNear(center, -1, rng, p), NavStatus::InvalidInput);
  // The centre is 40 m beyond the map's east edge, so a radius of 2 m holds no mesh. That is a
  // valid question without an answer, unlike the negative radius above.
  EXPECT_EQ(mesh.RandomPointNear({60, 0, 0}, 2, rng, p), NavStatus::NotFound);
}

TEST_F(NavMeshTest, only_enabled_static_geometry_on_walkable_layers_is_used) {
  navtest::AddBox(world, "Walk", {0, -0.1f, 0}, {10, 0.2f, 10});
  // The boxes stand 20 m apart and are 10 m wide, so a sample of 0.5 m at one centre cannot find a
  // neighbour's mesh. Under the default settings layer 13, which AddBox uses unless told
  // otherwise, and layer 17 are walkable, and layer 0 is not.
  navtest::AddBox(world, "OtherLayer", {20, -0.1f, 0}, {10, 0.2f, 10}, {0, 0, 0}, 0);
  navtest::AddBox(world, "Moving", {40, -0.1f, 0}, {10, 0.2f, 10}).GetComponent<navtest::TestBox>()->isStatic = false;
  navtest::AddBox(world, "Off", {60, -0.1f, 0}, {10, 0.2f, 10}).SetActive(false);
  navtest::AddBox(world, "Layer17", {80, -0.1f, 0}, {10, 0.2f, 10}, {0, 0, 0}, 17);
  auto& nav = eng::NavSystem::Of(world);
  ASSERT_TRUE(nav.Build().ok);
  // Two boxes are accepted, each with six faces of two triangles: 2 * 12 = 24.
  EXPECT_EQ(nav.LastReport().triangles, 24);
  eng::NavHit hit;
  for (float x : {0.0f, 80.0f}) EXPECT_EQ(nav.Mesh()->SamplePosition({x, 0, 0}, 0.5f, hit), NavStatus::Ok) << x;
  for (float x : {20.0f, 40.0f, 60.0f}) {
    EXPECT_EQ(nav.Mesh()->SamplePosition({x, 0, 0}, 0.5f, hit), NavStatus::NotFound) << x;
  }
}

TEST_F(NavMeshTest, malformed_geometry_is_reported_and_left_out) {
  navtest::AddBox(world, "Good", {0, -0.1f, 0}, {10, 0.2f, 10});
  navtest::AddBox(world, "Bad", {20, -0.1f, 0}, {10, 0.2f, 10}).GetComponent<navtest::TestBox>()->broken = true;
  auto& nav = eng::NavSystem::Of(world);
  ASSERT_TRUE(nav.Build().ok);
  // Only the good box's 12 triangles count. One bad index drops the whole of the other box,
  // although its first 11 triangles are well formed, and the build still succeeds.
  EXPECT_EQ(nav.LastReport().triangles, 12);
  bool reported = false;
  for (const auto& line : eng::Log::Lines()) {
    if (line.level == eng::LogLevel::Error && line.text.find("Bad") != std::string::npos &&
        line.text.find("outside the 8 vertices") != std::string::npos) {
      reported = true;
    }
  }
  EXPECT_TRUE(reported);
}

TEST_F(NavMeshTest, a_closed_box_is_solid_but_an_open_one_has_a_floor_inside) {
  navtest::AddBox(world, "Ground", {0, -0.1f, 0}, {30, 0.2f, 10});
  navtest::AddBox(world, "Closed", {-8, 1.5f, 0}, {4, 3, 4});
  navtest::AddBox(world, "Open", {8, 1.5f, 0}, {4, 3, 4}).GetComponent<navtest::TestBox>()->open = true;
  auto& nav = eng::NavSystem::Of(world);
  ASSERT_TRUE(nav.Build().ok);
  eng::NavHit hit;
  // The point is 2 m from the box's sides, farther than the 0.8 m searched, so the ground outside
  // cannot answer for the inside.
  EXPECT_EQ(nav.Mesh()->SamplePosition({-8, 0.1f, 0}, 0.8f, hit), NavStatus::NotFound);
  // Without its bottom face the box is a shell, whose inside is a room with a floor.
  EXPECT_EQ(nav.Mesh()->SamplePosition({8, 0.1f, 0}, 0.8f, hit), NavStatus::Ok);
  // Both tops are floors of their own.
  EXPECT_EQ(nav.Mesh()->SamplePosition({-8, 3.1f, 0}, 0.3f, hit), NavStatus::Ok);
}

TEST_F(NavMeshTest, a_scene_without_walkable_geometry_has_no_mesh) {
  navtest::AddBox(world, "Elsewhere", {0, 0, 0}, {10, 0.2f, 10}, {0, 0, 0}, 3);
  auto& nav = eng::NavSystem::Of(world);
  const auto& report = nav.Build();
  // Finding nothing to walk on is not an error: the build succeeds and there is still no mesh.
  // Callers must therefore test Mesh() for null even when the report is ok.
  EXPECT_TRUE(report.ok);
  EXPECT_EQ(report.triangles, 0);
  EXPECT_EQ(nav.Mesh(), nullptr);
  EXPECT_EQ(eng::NavMesh::Current(), nullptr);
}

TEST_F(NavMeshTest, settings_out_of_range_fail_the_build_with_the_reason) {
  navtest::BuildTwoFloorMap(world);
  struct Case {
    void (*change)(eng::NavBuildSettings&);
    const char* reason;
  };
  const Case cases[] = {
      {[](eng::NavBuildSettings& s) { s.agentRadius = 0; }, "agent radius"},
      {[](eng::NavBuildSettings& s) { s.agentMaxSlope = 90; }, "slope"},
      {[](eng::NavBuildSettings& s) { s.cellSize = NAN; }, "cell size"},
      {[](eng::NavBuildSettings& s) { s.tileSize = 4; }, "tile size"},
  };
  auto& nav = eng::NavSystem::Of(world);
  for (const Case& c : cases) {
    // Each case starts from default settings, so exactly one value is out of range and the error
    // can only be about that one.
    eng::NavBuildSettings s;
    c.change(s);
    nav.SetSettings(s);
    const auto& report = nav.Build();
    EXPECT_FALSE(report.ok) << c.reason;
    EXPECT_NE(report.error.find(c.reason), std::string::npos) << report.error;
    EXPECT_EQ(nav.Mesh(), nullptr);
  }
}

TEST_F(NavMeshTest, tiles_join_so_a_path_crosses_many_of_them) {
  // Small tiles: the map spans many, and a path across it must pass their shared edges.
  navtest::BuildTwoFloorMap(world);
  auto& nav = eng::NavSystem::Of(world);
  eng::NavBuildSettings s;
  s.tileSize = 32;
  nav.SetSettings(s);
  ASSERT_TRUE(nav.Build().ok);
  EXPECT_GT(nav.LastReport().tiles, 20);
  // The straight line is about 42 m long and meets the ramp's side near x = -6.3, z = -3, where
  // the ramp is 0.9 m high, so the path has to bend round it. The 1.5 m of slack leaves room for
  // that detour but not for a long way round.
  eng::NavPath path = nav.Mesh()->CalculatePath({-19, 0, -9}, {19, 0, 9});
  ASSERT_EQ(path.status, NavStatus::Ok);
  EXPECT_NEAR(path.Length(), glm::distance(Vec3(-19, 0, -9), Vec3(19, 0, 9)), 1.5f);
}

TEST_F(NavMeshTest, stairs_join_the_floors_when_each_step_is_within_the_climb) {
  // Steps 0.3 m deep climb from x = -4.5 to the upper floor's edge at x = 0; the climb is 0.4 m.
  struct Case {
    float rise;
    NavStatus status;
  };
  for (const Case& c : {Case{0.2f, NavStatus::Ok}, Case{0.5f, NavStatus::PartialPath}}) {
    eng::World w;
    navtest::AddBox(w, "Ground", {0, -0.1f, 0}, {40, 0.2f, 20});
    navtest::AddBox(w, "Upper", {10, 2.9f, 0}, {20, 0.2f, 20});
    // The upper floor itself is the last step, so the loop builds one fewer. A rise of 0.2 m gives
    // 15 steps, 14 of them boxes with tops from 0.2 to 2.8 m; a rise of 0.5 m gives 6, with 5
    // boxes up to 2.5 m. Rounding keeps a quotient just under a whole number from losing a step.
    const int steps = static_cast<int>(std::round(3 / c.rise));
    const float depth = 4.5f / (steps - 1);
    for (int i = 0; i < steps - 1; ++i) {
      const float top = c.rise * (i + 1);
      // Each step is a solid block standing on the ground, so its centre is at half its height and
      // no space is left beneath it.
      navtest::AddBox(w, "Step" + std::to_string(i), {-4.5f + depth * (i + 0.5f), top / 2, 0}, {depth, top, 3});
    }
    auto& nav = eng::NavSystem::Of(w);
    ASSERT_TRUE(nav.Build().ok);
    eng::NavPath path = nav.Mesh()->CalculatePath(navtest::kGroundUnderUpper, navtest::kUpperFloor);
    EXPECT_EQ(path.status, c.status) << "rise " << c.rise << ": " << eng::NavStatusText(path.status);
    if (c.status == NavStatus::Ok) {
      // Walking west to the foot of the stairs and back east is about 2 * (10 + 4.5) = 29 m, while
      // going straight up would be 3 m.
      EXPECT_GT(path.Length(), 2 * 10 + 4.5f - 1);
      EXPECT_NEAR(path.corners.back().y, 3, 0.15f);
    } else {
      ASSERT_FALSE(path.corners.empty());
      EXPECT_LT(path.corners.back().y, 2.9f) << "ends on a step below the floor";
    }
  }
}

TEST_F(NavMeshTest, a_ramp_is_walkable_up_to_the_slope_limit_whichever_way_its_faces_wind) {
  struct Case {
    float degrees;
    bool mirrored;  ///< a negative scale turns every triangle's winding round
    NavStatus status;
  };
  const Case cases[] = {{30, false, NavStatus::Ok},
                        {30, true, NavStatus::Ok},
                        {40, false, NavStatus::Ok},
                        {50, false, NavStatus::PartialPath}};
  for (const Case& c : cases) {
    eng::World w;
    // The ramp exactly fills the gap between the low slab, which ends at x = 0, and the high one,
    // which starts at x = run. At 30 degrees the run is about 3.5 m, at 50 degrees about 1.7 m.
    const float rise = 2, run = rise / std::tan(c.degrees * eng::math::Deg2Rad);
    // Slabs thicker than a step, so that no underside can pass its area on to the top.
    std::vector<eng::SceneObject*> parts = {&navtest::AddBox(w, "Low", {-10, -0.5f, 0}, {20, 1, 10}),
                                            &navtest::AddBox(w, "High", {run + 10, rise - 0.5f, 0}, {20, 1, 10}),
                                            &navtest::AddRamp(w, "Ramp", {0, 0, 0}, {run, rise, 0}, 4, 1)};
    if (c.mirrored) {
      // Each part is mirrored about its own middle. The boxes are symmetric, so they keep their
      // shape and place, and only the winding of their triangles changes.
      for (auto* o : parts) o->GetTransform().SetLocalScale({-1, 1, 1});
    }
    auto& nav = eng::NavSystem::Of(w);
    ASSERT_TRUE(nav.Build().ok);
    const Vec3 to{run + 10, rise, 0};
    eng::NavPath path = nav.Mesh()->CalculatePath({-10, 0, 0}, to);
    EXPECT_EQ(path.status, c.status) << c.degrees << " degrees" << (c.mirrored ? ", mirrored" : "");
    if (c.status == NavStatus::Ok && !path.corners.empty()) {
      EXPECT_LT(glm::distance(path.corners.back(), to), 0.15f);
    }
  }
}
