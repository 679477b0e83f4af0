// Rays, sweeps and overlaps against layer masks and triggers.
#include "PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

// Queries a row of static boxes on the Z axis through the static Physics calls and checks what
// comes back: object, distance, point, normal and body. SetUp rebuilds the same row in a new world
// for each test, so a test may move, disable or destroy a box without affecting the next. Most
// tests query straight after SetUp with no step between, so new colliders must be findable at
// once. Expected distances are to the near face, which is the centre's z minus half the depth: the
// wall at 5, 1 deep, is met at 4.5.
struct QueryTest : PhysicsFixture {
  // Along +Z from the origin: a trigger at 2, a wall on layer 13 at 5, an NPC on layer 15 at 8,
  // a far wall on layer 17 at 12.
  void SetUp() override {
    PhysicsFixture::SetUp();
    auto& zone = Box("Zone", {0, 0, 2}, {2, 2, 1}, 0, "Location");
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    Box("Wall", {0, 0, 5}, {4, 4, 1}, 13, "Map");
    Box("Npc", {0, 0, 8}, {1, 2, 1}, 15, "Enemy");
    Box("FarWall", {0, 0, 12}, {4, 4, 1}, 17, "Map");
  }
};

TEST_F(QueryTest, masked_rays_hit_the_first_collider_on_an_allowed_layer) {
  struct Case {
    const char* why;
    LayerMask mask;
    QueryTriggers triggers;
    const char* object;  // nullptr: no hit
    float distance;
  };
  // The mask and the trigger setting filter independently, and a collider must pass both. The last
  // two rows show each refusing alone: layer 3 holds nothing even with triggers wanted, and layer
  // 0 holds only the zone, which Ignore drops.
  const Case cases[] = {
      {"every layer, triggers ignored", AllLayers, QueryTriggers::Ignore, "Wall", 4.5f},
      {"triggers wanted", AllLayers, QueryTriggers::Collide, "Zone", 1.5f},
      {"the wall's layer left out", LayerBit(15) | LayerBit(17), QueryTriggers::Ignore, "Npc", 7.5f},
      {"only the far layer", LayerBit(17), QueryTriggers::Ignore, "FarWall", 11.5f},
      {"no layer of any collider", LayerBit(3), QueryTriggers::Collide, nullptr, 0},
      {"trigger's layer but triggers ignored", LayerBit(0), QueryTriggers::Ignore, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RaycastHit hit;
    bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.triggers);
    // Checked before any field of the hit is read, since a miss has no object to look at.
    ASSERT_EQ(any, c.object != nullptr);
    // The overload without a hit result must give the same answer for the same filter.
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, c.mask, c.triggers), any);
    if (!any) continue;
    ASSERT_NE(hit.Object(), nullptr);
    EXPECT_EQ(hit.Object()->Name(), c.object);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    // The ray starts at z = 0 and runs along +Z, so the point's z equals the distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3) << "the normal faces the ray";
    EXPECT_FALSE(hit.rigidbody) << "static colliders have no body";
  }
}

TEST_F(QueryTest, the_hit_object_carries_its_tag_and_layer) {
  RaycastHit hit;
  // Layer 13 is left out, so the ray passes through the wall and the NPC is the nearest box left.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerBit(15) | LayerBit(17)));
  EXPECT_TRUE(hit.Object()->CompareTag("Enemy"));
  EXPECT_EQ(hit.Object()->Layer(), 15);
  EXPECT_EQ(hit.GetTransform(), &hit.Object()->GetTransform());
}

TEST_F(QueryTest, rays_stop_at_their_length_and_refuse_degenerate_input) {
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f)) << "the wall starts at 4.5";
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.6f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100)) << "no direction";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0)) << "no length";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100)) << "nothing behind";
  RaycastHit hit;
  // The distance stays in world units whatever the direction's length: 4.5, not 4.5 / 7. With the
  // filter arguments left at their defaults, the zone at 1.5 is passed over because it is a
  // trigger.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 7}, hit)) << "the direction need not be unit length";
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
}

TEST_F(QueryTest, raycast_all_lists_every_collider_nearest_first) {
  auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, AllLayers, QueryTriggers::Collide);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.Object()->Name());
  // Compared without sorting, so the order of the hits is part of the check.
  EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Wall", "Npc", "FarWall"}));
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_NEAR(hits[1].distance, 4.5f, 1e-3);
  auto masked = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 10, LayerBit(13) | LayerBit(17));
  ASSERT_EQ(masked.size(), 1u) << "the far wall is beyond 10 m";
  EXPECT_EQ(masked[0].Object()->Name(), "Wall");
}

TEST_F(QueryTest, a_moved_collider_is_found_where_it_went_after_a_step) {
  SceneObject* wall = world.Find("Wall");
  // With its centre at 3 and a half depth of 0.5, the wall's near face is now at 2.5.
  wall->GetTransform().SetPosition({0, 0, 3});
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerBit(13)));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3);
  // Raised to y = 10 and 4 high, the wall spans 8 to 12, well above the ray at y = 0.
  wall->GetTransform().SetPosition({0, 10, 3});
  Physics::SyncTransforms();  // without waiting for a step
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerBit(13)));
}

TEST_F(QueryTest, disabled_and_destroyed_colliders_are_not_hit) {
  SceneObject* wall = world.Find("Wall");
  // Switching a collider off or on must show in the very next query, with no step or sync between.
  wall->GetComponent<BoxCollider>()->SetEnabled(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.Object()->Name(), "Npc");
  wall->GetComponent<BoxCollider>()->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.Object()->Name(), "Wall");
  // The pointer is not used again after this; the step runs before the next query.
  world.Destroy(wall);
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.Object()->Name(), "Npc");
}

TEST_F(QueryTest, a_sphere_sweep_stops_at_the_wall_before_touching_it) {
  // The camera's sweep: a 0.3 m sphere from the origin along +Z meets the wall face at 4.5.
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 100, LayerBit(13)));
  EXPECT_EQ(hit.Object()->Name(), "Wall");
  EXPECT_NEAR(hit.distance, 4.2f, 0.02f) << "centre travel = face distance - radius";
  EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-2);
  // A sphere passing beside the NPC's box (half width 0.5) misses it; a wider one clips it.
  EXPECT_FALSE(Physics::SphereCast({0.9f, 0, 0}, 0.3f, {0, 0, 1}, hit, 100, LayerBit(15)));
  // At x = 0.9 a radius of 0.3 reaches in to 0.6, clear of the box's side at 0.5, while a radius
  // of 0.5 reaches 0.4 and overlaps it.
  EXPECT_TRUE(Physics::SphereCast({0.9f, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, LayerBit(15)));
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 4.0f, LayerBit(13))) << "too short";
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, -1, {0, 0, 1}, hit)) << "a negative radius is refused";
  EXPECT_TRUE(Log::Contains("SphereCast: radius must be positive, got -1.000000"));
}

TEST_F(QueryTest, overlap_sphere_finds_touching_colliders_on_the_mask) {
  // Sorted by name, so the checks don't depend on the order in which overlaps are reported.
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->GetObject().Name());
    std::sort(out.begin(), out.end());
    return out;
  };
  // The sphere spans z 2.3 to 4.7, reaching 0.2 into both the zone and the wall; only the trigger
  // setting decides whether the zone is listed. At radius 0.9 it spans 2.6 to 4.4 and touches
  // neither.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 3.5f}, 1.2f)), (std::vector<std::string>{"Wall"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 3.5f}, 1.2f, AllLayers, QueryTriggers::Collide)),
            (std::vector<std::string>{"Wall", "Zone"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3.5f}, 0.9f, AllLayers, QueryTriggers::Collide).empty())
      << "between the zone (ends at 2.5) and the wall (starts at 4.5)";
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3.5f}, 1.2f, LayerBit(15)).empty());
}

TEST_F(QueryTest, each_collider_of_a_body_keeps_its_own_layer_and_tag) {
  // A body whose root capsule is on layer 15 and whose child sight box is on layer 26.
  auto& player = world.CreateObject("Player");
  // Off to the side at x = 5, clear of the row, whose widest boxes end at x = 2.
  player.GetTransform().SetPosition({5, 0, 0});
  player.SetLayer(15);
  player.AddComponent<CapsuleCollider>();
  auto& rb = Body(player, 60);
  rb.isKinematic = true;
  auto& look = world.CreateObject("Look", &player);
  look.SetLayer(26);
  look.SetTag("LookPlayer");
  look.GetTransform().SetLocalPosition({0, 0, 1.5f});
  look.AddComponent<BoxCollider>().size = {0.4f, 0.4f, 0.4f};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 0, -5}, {0, 0, 1}, hit, 100, LayerBit(26)));
  EXPECT_EQ(hit.Object()->Name(), "Look");
  EXPECT_TRUE(hit.Object()->CompareTag("LookPlayer"));
  EXPECT_EQ(hit.rigidbody.Get(), &rb) << "a collider on a child belongs to the parent's body";
  // The box's centre is at z = 1.5 and its near face at 1.3, which is 6.3 from the start at -5.
  // The ray crosses the parent's capsule on the way, but layer 15 is not in the mask.
  EXPECT_NEAR(hit.distance, 6.3f, 1e-3);
  ASSERT_TRUE(Physics::Raycast({5, 0, -5}, {0, 0, 1}, hit, 100, LayerBit(15)));
  EXPECT_EQ(hit.Object()->Name(), "Player");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-2) << "rounded shapes are hit to within a few millimetres";
  EXPECT_FALSE(Physics::Raycast({5, 0, 5}, {0, 0, 1}, 100, LayerBit(26) | LayerBit(15)));
}

TEST_F(QueryTest, layer_collision_matrix_is_symmetric_and_checks_its_layers) {
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(13, 15));
  Physics::IgnoreLayerCollision(13, 15);
  // Set as (13, 15) and read as (15, 13): the order of the pair must not matter. Both layers'
  // masks lose the other's bit, and the neighbouring layer 14 keeps its own.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(15, 13));
  EXPECT_EQ(Physics::CollisionMask(13) & LayerBit(15), 0u);
  EXPECT_EQ(Physics::CollisionMask(15) & LayerBit(13), 0u);
  EXPECT_NE(Physics::CollisionMask(13) & LayerBit(14), 0u);
  // Passing false lets the pair collide again, here with the layers swapped to show that undoing
  // is symmetric too.
  Physics::IgnoreLayerCollision(15, 13, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(13, 15));
  // 32 is the first number past the end, as a 32-bit mask has bits 0 to 31.
  Physics::IgnoreLayerCollision(13, 32);
  EXPECT_TRUE(Log::Contains("IgnoreLayerCollision: layers must be 0..31, got 13 and 32"));
  // Layer 31 works like any other: all 32 bits are real.
  Physics::IgnoreLayerCollision(31, 0);
  EXPECT_EQ(Physics::CollisionMask(0) & LayerBit(31), 0u);
}

}  // namespace
