// Still scenery, moved scenery and colliders handed from one body to another: what the step and
// the queries see once scenery has settled and while code moves things about.
#include "PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

struct SceneryTest : PhysicsFixture {};

// Returns the distance to the nearest hit within 100 m, or -1 when the ray meets nothing; a real
// distance is not negative, so tests can compare against -1 for a miss.
float HitDistance(const Vec3& from, const Vec3& dir, LayerMask mask = AllLayers) {
  RaycastHit hit;
  return Physics::Raycast(from, dir, hit, 100, mask) ? hit.distance : -1;
}

}  // namespace

TEST_F(SceneryTest, settled_scenery_is_hit_by_rays_and_found_where_code_moves_it) {
  for (int i = 0; i < 6; ++i) Box("Wall" + std::to_string(i), {i * 4.0f, 1, 10}, {1, 2, 1});
  Steps(10);  // long enough to settle
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(HitDistance({i * 4.0f, 1, 0}, {0, 0, 1}), 9.5f, 1e-3f) << "wall " << i;
  // The ray runs lengthwise through the row at z = 10, starting at x = -2, outside the first
  // wall's face at -0.5, so each wall counts once.
  EXPECT_EQ(Physics::RaycastAll({-2, 1, 10}, {1, 0, 0}, 100).size(), 6u);

  SceneObject* moved = world.Find("Wall2");
  moved->GetTransform().SetPosition({8, 1, 5});
  Steps(1);
  EXPECT_NEAR(HitDistance({8, 1, 0}, {0, 0, 1}), 4.5f, 1e-3f) << "found where it went";
  Steps(10);  // and after it has settled again
  EXPECT_NEAR(HitDistance({8, 1, 0}, {0, 0, 1}), 4.5f, 1e-3f);
  // Starts at z = 6, past the moved wall's far face at 5.5, so only something left at z = 10 could
  // be hit. The zero tolerance accepts nothing but the miss value.
  EXPECT_NEAR(HitDistance({8, 1, 6}, {0, 0, 1}), -1, 0) << "nothing is left at its old place";
  EXPECT_NEAR(HitDistance({4, 1, 0}, {0, 0, 1}), 9.5f, 1e-3f) << "the others stay";
}

TEST_F(SceneryTest, scenery_long_still_then_moved_again_and_again_is_found_where_it_is_and_gone_when_destroyed) {
  // Posts in a row at x = 0, 2, 4 ... and z = 10, each 0.5 m thick.
  for (int i = 0; i < 40; ++i) Box("Post" + std::to_string(i), {i * 2.0f, 1, 10}, {0.5f, 2, 0.5f});
  // The ray starts 10 m before the post's centre and half its thickness is 0.25, so 9.75 is
  // expected; anything standing nearer would shorten it and fail too.
  auto expectPostAt = [&](float x, float z, const std::string& when) {
    EXPECT_NEAR(HitDistance({x, 1, z - 10}, {0, 0, 1}), 10 - 0.25f, 1e-3f) << when;
  };
  // Starts just 1 m before z, so the post's new place at z = 4, 3 or 2 lies behind the ray and
  // can't be mistaken for a leftover at z = 10.
  auto expectNothingAt = [&](float x, float z, const std::string& when) {
    EXPECT_EQ(HitDistance({x, 1, z - 1}, {0, 0, 1}, AllLayers), -1) << when;
  };
  Steps(300);  // far longer than scenery takes to count as still
  expectPostAt(10, 10, "settled");
  SceneObject& post = *world.Find("Post5");
  for (int round = 0; round < 3; ++round) {
    const std::string r = "round " + std::to_string(round);
    const float z = 4.0f - round;
    post.GetTransform().SetPosition({10, 1, z});
    Steps(1);
    expectPostAt(10, z, r + ": just moved");
    expectNothingAt(10, 10, r + ": just moved, old place");
    Steps(300);
    expectPostAt(10, z, r + ": settled again");
    expectNothingAt(10, 10, r + ": settled again, old place");
  }
  expectPostAt(8, 10, "its neighbour stays");
  world.Destroy(world.Find("Post7"));
  Steps(1);
  expectNothingAt(14, 10, "destroyed");
  Box("NewPost", {100, 1, 10}, {0.5f, 2, 0.5f});
  Steps(1);
  expectPostAt(100, 10, "added late");
  // Of the 40 posts, Post7 is destroyed and Post5 stands at z = 2, off this line. The length of
  // 200 is needed to reach the new post at x = 100.
  EXPECT_EQ(Physics::RaycastAll({-2, 1, 10}, {1, 0, 0}, 200).size(), 39u) << "38 of the row and the new one";
}

TEST_F(SceneryTest, a_body_dropped_on_settled_scenery_lands_and_one_in_scenery_moved_under_it_is_stopped) {
  Floor();
  // The floor settles before the ball exists, so the ball has to wake or find scenery already at
  // rest.
  Steps(10);
  SceneObject& ball = Sphere("Ball", {0, 2, 0}, 0.5f);
  Rigidbody& rb = Body(ball);
  Steps(150);
  EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f) << "rests on the floor";
  EXPECT_TRUE(rb.IsSleeping());

  // A shelf slid by code under a falling box catches it.
  SceneObject& shelf = Box("Shelf", {10, 1, 0}, {2, 0.2f, 2});
  SceneObject& crate = Box("Crate", {0, 3, 5}, {0.5f, 0.5f, 0.5f});
  Body(crate);
  Steps(10);
  // The shelf has no body and is moved while the crate is still above it. Its top is at 1 + 0.1 =
  // 1.1, and the crate's centre rests half its height, 0.25, higher.
  shelf.GetTransform().SetPosition({0, 1, 5});
  Steps(100);
  EXPECT_NEAR(crate.GetTransform().Position().y, 1.1f + 0.25f, 0.05f);
}

TEST_F(SceneryTest, a_collider_hung_under_another_body_moves_with_that_body) {
  SceneObject& a = Box("A", {0, 5, 0}, {1, 1, 1});
  SceneObject& b = Box("B", {10, 5, 0}, {1, 1, 1});
  for (SceneObject* o : {&a, &b}) {
    Rigidbody& rb = Body(*o);
    rb.isKinematic = true;
  }
  // Layer 3 belongs to the handle alone, so the masked rays below pass through A and B.
  SceneObject& handle = Box("Handle", {0, 5, 2}, {0.5f, 0.5f, 0.5f}, 3);
  handle.GetTransform().SetParent(&a.GetTransform());
  Steps(2);
  // Passing false keeps the local offset (0, 0, 2) instead of the world position, which puts the
  // handle at (10, 5, 2).
  handle.GetTransform().SetParent(&b.GetTransform(), false);  // now 2 m in front of B
  Steps(2);
  b.GetTransform().SetPosition({10, 5, 4});
  Steps(2);
  // B at z = 4 carries the handle to z = 6, whose near face is at 6 - 0.25 = 5.75.
  EXPECT_NEAR(HitDistance({10, 5, 0}, {0, 0, 1}, LayerBit(3)), 5.75f, 1e-3f) << "rides on B";
  a.GetTransform().SetPosition({0, 5, -4});
  Steps(2);
  // Were the handle still A's, it would now be at z = -2, in this ray's path; the ray also crosses
  // its first place at z = 2.
  EXPECT_EQ(HitDistance({0, 5, -10}, {0, 0, 1}, LayerBit(3)), -1) << "no longer part of A";
}
