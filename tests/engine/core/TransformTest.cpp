// Transform hierarchy, Euler convention and searches.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace {
using eng::Vec3;

// Checks the rotation conventions first, then how local and world placement follow each other
// through a hierarchy. World values are cached and marked stale by changes above, so several tests
// read a value, change something and read again, since a stale cache shows up in no other way.
// Transform::Version is the visible sign of such a change. The random test compares the cached
// matrices with ReferenceWorld, which multiplies the local values afresh. The last tests cover
// re-parenting, searches by name or path, tags and layers.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, yaw_of_plus_ninety_turns_forward_to_right) {
  ExpectNear(eng::math::Euler(0, 90, 0) * eng::math::Forward, eng::math::Right);
  // A positive turn about x tips forward downwards; angles are in degrees.
  ExpectNear(eng::math::Euler(90, 0, 0) * eng::math::Forward, eng::math::Down);
}

TEST(Math, euler_round_trips_in_the_z_x_y_order) {
  const Vec3 cases[] = {{10, 20, 30}, {80, 190, 5}, {0, 270, 0}, {350, 45, 120}};
  for (const Vec3& e : cases) {
    eng::Quat q = eng::math::Euler(e);
    eng::Quat back = eng::math::Euler(eng::math::ToEuler(q));
    // Rotations are compared, not angles, because different triples can name the same rotation:
    // 350 and -10 degrees about one axis are equal.
    EXPECT_LT(eng::math::Angle(q, back), 0.01f) << e.x << " " << e.y << " " << e.z;
  }
  // Applied Z first, then X, then Y: the composition order matters.
  eng::Quat zxy = eng::math::AngleAxis(40, eng::math::Up) * eng::math::AngleAxis(30, eng::math::Right) *
                  eng::math::AngleAxis(20, eng::math::Forward);
  // Euler takes x, y, z, so 30, 40, 20 are the Right, Up and Forward angles above. In the product
  // the rightmost factor acts first.
  EXPECT_LT(eng::math::Angle(eng::math::Euler(30, 40, 20), zxy), 0.01f);
}

TEST(Math, look_rotation_and_delta_angle) {
  ExpectNear(eng::math::LookRotation({1, 0, 0}) * eng::math::Forward, {1, 0, 0});
  // Looking along y is the edge case, where a basis built by crossing with a y up axis would
  // collapse.
  ExpectNear(eng::math::LookRotation({0, 1, 0}) * eng::math::Forward, {0, 1, 0});
  // The short way from 350 to 10 passes 360, so the result is +20 and not -340.
  EXPECT_FLOAT_EQ(eng::math::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(eng::math::DeltaAngle(10, 350), -20);
}

struct TransformTest : ::testing::Test {
  eng::World world;
};

TEST_F(TransformTest, world_values_compose_through_parents) {
  auto& parent = world.CreateObject("P");
  auto& child = world.CreateObject("C", &parent);
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetEulerAngles({0, 90, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  child.GetTransform().SetLocalPosition({0, 0, 1});
  // The parent's yaw turns local +z into +x and its scale doubles the length: 10 + 2 * 1 = 12.
  ExpectNear(child.GetTransform().Position(), {12, 0, 0});
  ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
  child.GetTransform().SetPosition({10, 4, 0});
  // The world offset from the parent is 4 along y; yaw leaves y alone and the scale of 2 halves it
  // to 2.
  ExpectNear(child.GetTransform().LocalPosition(), {0, 2, 0});
  ExpectNear(parent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, world_values_read_once_follow_later_changes_above) {
  // Three levels, read before each change so that every level holds a cached world value.
  auto& root = world.CreateObject("Root");
  auto& mid = world.CreateObject("Mid", &root);
  auto& leaf = world.CreateObject("Leaf", &mid);
  mid.GetTransform().SetLocalPosition({0, 0, 1});
  leaf.GetTransform().SetLocalPosition({0, 0, 1});
  // These two reads fill the caches that the changes below have to invalidate.
  ExpectNear(leaf.GetTransform().Position(), {0, 0, 2});
  ExpectNear(leaf.GetTransform().Forward(), {0, 0, 1});
  // The changes add up: each entry starts from the state the one before it left, so the order of
  // the table matters.
  struct Case {
    const char* what;
    std::function<void()> change;
    Vec3 position, forward;
  };
  const Case cases[] = {
      {"root turned",
       [&] {
         // The leaf lies 2 along the root's z, which a yaw of 90 turns into x.
         root.GetTransform().SetEulerAngles({0, 90, 0});
       },
       {2, 0, 0},
       {1, 0, 0}},
      {"mid turned",
       [&] {
         // Both yaws add to 180, so the leaf sits one step along -z from mid, which is at (1, 0,
         // 0).
         mid.GetTransform().SetLocalEulerAngles({0, 90, 0});
       },
       {1, 0, -1},
       {0, 0, -1}},
      {"root moved",
       [&] {
         root.GetTransform().SetPosition({0, 5, 0});
       },
       {1, 5, -1},
       {0, 0, -1}},
      {"leaf re-parented to root, keeping its world placement",
       [&] { leaf.GetTransform().SetParent(&root.GetTransform(), true); },
       {1, 5, -1},
       {0, 0, -1}},
      {"mid turned back, the leaf no longer below it",
       [&] {
         // The leaf hangs from root by now, so its expected values equal those of the entry
         // before.
         mid.GetTransform().SetLocalEulerAngles({0, 0, 0});
       },
       {1, 5, -1},
       {0, 0, -1}},
      {"root turned back",
       [&] {
         // Re-parenting gave the leaf the local position (1, 0, 1) under the turned root; with the
         // turn gone and root at y = 5 that reads (1, 5, 1).
         root.GetTransform().SetEulerAngles({0, 0, 0});
       },
       {1, 5, 1},
       {1, 0, 0}},
  };
  for (const Case& c : cases) {
    c.change();
    SCOPED_TRACE(c.what);
    ExpectNear(leaf.GetTransform().Position(), c.position);
    ExpectNear(leaf.GetTransform().Forward(), c.forward);
    // Rotation and matrix must agree on the direction. The w of 0 leaves out translation, and as
    // no scale is set here the lengths match too.
    ExpectNear(leaf.GetTransform().Rotation() * eng::math::Forward,
               Vec3(leaf.GetTransform().LocalToWorld() * eng::Vec4(eng::math::Forward, 0)));
  }
}

/// The world matrix worked out from the local values alone, with no cache.
eng::Mat4 ReferenceWorld(const eng::Transform& t) {
  eng::Mat4 m = eng::math::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  // Walks from the transform up to its root, putting each parent's matrix on the left so that it
  // acts after those below it.
  for (const eng::Transform* p = t.Parent(); p; p = p->Parent())
    m = eng::math::TRS(p->LocalPosition(), p->LocalRotation(), p->LocalScale()) * m;
  return m;
}

TEST_F(TransformTest, world_matrices_stay_right_through_mixed_sets_above_and_below) {
  // A figure-like tree: a root, a spine of four, and two leaves on each spine bone. Random sets
  // of every kind land anywhere, with reads of random transforms now and then, so that changes
  // meet subtrees that are already marked and ones that were just read clean.
  std::vector<eng::Transform*> all;
  auto& root = world.CreateObject("Root");
  all.push_back(&root.GetTransform());
  // Moves down the chain as the loop builds it, so each new bone hangs from the previous one. With
  // the root that makes 1 + 4 * 3 = 13 transforms.
  eng::SceneObject* spine = &root;
  for (int i = 0; i < 4; ++i) {
    spine = &world.CreateObject("Spine" + std::to_string(i), spine);
    all.push_back(&spine->GetTransform());
    for (int k = 0; k < 2; ++k) all.push_back(&world.CreateObject("Leaf", spine).GetTransform());
  }
  // A fixed seed keeps the sequence the same from run to run, so a failing round can be
  // reproduced.
  eng::Random rng(5);
  auto vec = [&](float r) { return Vec3(rng.Range(-r, r), rng.Range(-r, r), rng.Range(-r, r)); };
  auto rot = [&] { return eng::math::Euler(vec(180)); };
  std::vector<unsigned long> versions(all.size());
  for (int round = 0; round < 400; ++round) {
    // Taken before the change; the comparison after the switch needs the old versions.
    for (std::size_t i = 0; i < all.size(); ++i) versions[i] = all[i]->Version();
    // The result is used directly as an index, which relies on the upper bound of Range being
    // exclusive for integers.
    eng::Transform& t = *all[static_cast<std::size_t>(rng.Range(0, static_cast<int>(all.size())))];
    switch (rng.Range(0, 7)) {
      case 0:
        t.SetLocalPosition(vec(3));
        break;
      case 1:
        t.SetLocalRotation(rot());
        break;
      case 2:
        // One factor for all three axes avoids shear, which a rotation cannot express, and staying
        // at 0.5 or above keeps the parent's scale invertible for the world setters.
        t.SetLocalScale(Vec3(rng.Range(0.5f, 2.0f)));
        break;
      case 3:
        t.SetPosition(vec(5));
        break;
      case 4:
        t.SetRotation(rot());
        break;
      case 5:
        t.SetPositionAndRotation(vec(5), rot());
        break;
      default:
        t.SetLocalPositionAndRotation(vec(3), rot());
        break;
    }
    // Whatever was set and wherever, everything at and below it has a new version, and
    // nothing else does.
    for (std::size_t i = 0; i < all.size(); ++i) {
      // The check counts on IsChildOf being true for the transform itself, since t too must get a
      // new version.
      const bool below = all[i]->IsChildOf(t);
      EXPECT_EQ(all[i]->Version() != versions[i], below) << "round " << round << ", transform " << i;
    }
    if (rng.Range(0, 3) == 0) {
      eng::Transform& read = *all[static_cast<std::size_t>(rng.Range(0, static_cast<int>(all.size())))];
      (void)read.Position();
    }
    // The full comparison reads every matrix and so cleans every mark. Doing it in one round of
    // ten leaves nine in which stale and fresh subtrees can mix.
    if (round % 10 == 9) {
      for (std::size_t i = 0; i < all.size(); ++i) {
        const eng::Mat4 want = ReferenceWorld(*all[i]);
        const eng::Mat4& got = all[i]->LocalToWorld();
        for (int c = 0; c < 4; ++c) {
          for (int r = 0; r < 4; ++r) ASSERT_NEAR(got[c][r], want[c][r], 1e-3f) << "round " << round << ", " << i;
        }
      }
    }
  }
}

TEST_F(TransformTest, a_second_change_above_an_unread_child_still_moves_it) {
  auto& root = world.CreateObject("Root");
  auto& child = world.CreateObject("Child", &root);
  child.GetTransform().SetLocalPosition({0, 0, 1});
  ExpectNear(child.GetTransform().Position(), {0, 0, 1});
  // The version with a clean cache; the position is deliberately not read again until both changes
  // are made.
  const unsigned long clean = child.GetTransform().Version();
  root.GetTransform().SetPosition({1, 0, 0});
  const unsigned long once = child.GetTransform().Version();
  EXPECT_NE(once, clean);
  root.GetTransform().SetPosition({2, 0, 0});  // the child is still marked from the first change
  // Marking that stops at an already marked child must still give it a new version, or whoever
  // remembered the first one would miss the second move.
  EXPECT_NE(child.GetTransform().Version(), once);
  ExpectNear(child.GetTransform().Position(), {2, 0, 1});
  EXPECT_EQ(child.GetTransform().Version(), child.GetTransform().Version()) << "reading changes nothing";
}

TEST_F(TransformTest, position_and_rotation_in_one_call_match_the_two_calls) {
  auto& parent = world.CreateObject("P");
  parent.GetTransform().SetPosition({3, 1, -2});
  parent.GetTransform().SetEulerAngles({10, 70, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  auto& a = world.CreateObject("A", &parent);
  auto& b = world.CreateObject("B", &parent);
  const Vec3 p{5, -1, 4};
  const eng::Quat r = eng::math::Euler(20, -35, 5);
  // A gets the two calls and B the combined one under the same turned and scaled parent, so equal
  // local values show that both convert alike.
  a.GetTransform().SetPosition(p);
  a.GetTransform().SetRotation(r);
  b.GetTransform().SetPositionAndRotation(p, r);
  ExpectNear(b.GetTransform().Position(), p);
  ExpectNear(b.GetTransform().LocalPosition(), a.GetTransform().LocalPosition());
  EXPECT_LT(eng::math::Angle(b.GetTransform().Rotation(), r), 0.01f);
  EXPECT_LT(eng::math::Angle(b.GetTransform().LocalRotation(), a.GetTransform().LocalRotation()), 0.01f);
  b.GetTransform().SetLocalPositionAndRotation({0, 1, 0}, eng::math::Euler(0, 90, 0));
  ExpectNear(b.GetTransform().LocalPosition(), {0, 1, 0});
  ExpectNear(b.GetTransform().Position(), parent.GetTransform().TransformPoint({0, 1, 0}));
}

TEST_F(TransformTest, reparenting_keeps_or_resets_the_world_placement) {
  auto& a = world.CreateObject("A");
  auto& b = world.CreateObject("B");
  a.GetTransform().SetPosition({5, 0, 0});
  b.GetTransform().SetPosition({1, 2, 3});
  b.GetTransform().SetParent(&a.GetTransform(), true);
  ExpectNear(b.GetTransform().Position(), {1, 2, 3});
  // Without a parent the object becomes a root, hence the two roots counted below.
  b.GetTransform().SetParent(nullptr, true);
  ExpectNear(b.GetTransform().Position(), {1, 2, 3});
  EXPECT_EQ(world.Roots().size(), 2u);
  b.GetTransform().SetParent(&a.GetTransform(), false);
  // The local (1, 2, 3) now counts from A at x = 5, which gives x = 6.
  ExpectNear(b.GetTransform().Position(), {6, 2, 3});  // the local placement is kept
  a.GetTransform().SetParent(&b.GetTransform());       // a cycle is refused
  EXPECT_EQ(a.GetTransform().Parent(), nullptr);
}

TEST_F(TransformTest, find_deep_includes_the_start_and_inactive_only_when_asked) {
  auto& root = world.CreateObject("Root");
  auto& mid = world.CreateObject("Mid", &root);
  auto& head = world.CreateObject("Head", &mid);
  // Hides Head as well, although Head's own flag stays set.
  mid.SetActive(false);
  EXPECT_EQ(root.GetTransform().FindDeep("Root"), &root.GetTransform());
  EXPECT_EQ(root.GetTransform().FindDeep("Head"), nullptr);
  EXPECT_EQ(root.GetTransform().FindDeep("Head", true), &head.GetTransform());
  // A path search goes through inactive objects without being asked, and the path leaves out the
  // start's own name.
  EXPECT_EQ(root.GetTransform().Find("Mid/Head"), &head.GetTransform());
  EXPECT_EQ(world.Find("Head"), nullptr) << "Find sees active objects only";
  EXPECT_EQ(world.FindIncludingInactive("Root/Mid/Head"), &head);
  EXPECT_EQ(head.Path(), "Root/Mid/Head");
}

TEST_F(TransformTest, tags_and_layers) {
  auto& a = world.CreateObject("A");
  a.SetTag("Enemy");
  a.SetLayer(40);
  // A layer above the range is clamped to the highest, 31.
  EXPECT_EQ(a.Layer(), 31);
  auto& b = world.CreateObject("B", &a);
  b.SetTag("Enemy");
  EXPECT_EQ(world.FindAllWithTag("Enemy").size(), 2u);
  EXPECT_EQ(world.FindWithTag("Enemy"), &a);
  EXPECT_EQ(eng::LayerBit(13) | eng::LayerBit(17), (1u << 13) | (1u << 17));
  // Shifting a 32-bit one by 32 is undefined in C++, so the range has to be tested before the
  // shift.
  EXPECT_EQ(eng::LayerBit(32), 0u);
}

}  // namespace
