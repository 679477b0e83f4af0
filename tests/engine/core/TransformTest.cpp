// Transform hierarchy, Euler convention and searches.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"

namespace {
using eng::Vec3;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, yaw_of_plus_ninety_turns_forward_to_right) {
  ExpectNear(eng::math::Euler(0, 90, 0) * eng::math::Forward, eng::math::Right);
  ExpectNear(eng::math::Euler(90, 0, 0) * eng::math::Forward, eng::math::Down);
}

TEST(Math, euler_round_trips_in_the_z_x_y_order) {
  const Vec3 cases[] = {{10, 20, 30}, {80, 190, 5}, {0, 270, 0}, {350, 45, 120}};
  for (const Vec3& e : cases) {
    eng::Quat q = eng::math::Euler(e);
    eng::Quat back = eng::math::Euler(eng::math::ToEuler(q));
    EXPECT_LT(eng::math::Angle(q, back), 0.01f) << e.x << " " << e.y << " " << e.z;
  }
  // Applied Z first, then X, then Y: the composition order matters.
  eng::Quat zxy = eng::math::AngleAxis(40, eng::math::Up) * eng::math::AngleAxis(30, eng::math::Right) *
                  eng::math::AngleAxis(20, eng::math::Forward);
  EXPECT_LT(eng::math::Angle(eng::math::Euler(30, 40, 20), zxy), 0.01f);
}

TEST(Math, look_rotation_and_delta_angle) {
  ExpectNear(eng::math::LookRotation({1, 0, 0}) * eng::math::Forward, {1, 0, 0});
  ExpectNear(eng::math::LookRotation({0, 1, 0}) * eng::math::Forward, {0, 1, 0});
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
  ExpectNear(child.GetTransform().Position(), {12, 0, 0});
  ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
  child.GetTransform().SetPosition({10, 4, 0});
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
  ExpectNear(leaf.GetTransform().Position(), {0, 0, 2});
  ExpectNear(leaf.GetTransform().Forward(), {0, 0, 1});
  struct Case {
    const char* what;
    std::function<void()> change;
    Vec3 position, forward;
  };
  const Case cases[] = {
      {"root turned",
       [&] {
         root.GetTransform().SetEulerAngles({0, 90, 0});
       },
       {2, 0, 0},
       {1, 0, 0}},
      {"mid turned",
       [&] {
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
         mid.GetTransform().SetLocalEulerAngles({0, 0, 0});
       },
       {1, 5, -1},
       {0, 0, -1}},
      {"root turned back",
       [&] {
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
    ExpectNear(leaf.GetTransform().Rotation() * eng::math::Forward,
               Vec3(leaf.GetTransform().LocalToWorld() * eng::Vec4(eng::math::Forward, 0)));
  }
}

TEST_F(TransformTest, reparenting_keeps_or_resets_the_world_placement) {
  auto& a = world.CreateObject("A");
  auto& b = world.CreateObject("B");
  a.GetTransform().SetPosition({5, 0, 0});
  b.GetTransform().SetPosition({1, 2, 3});
  b.GetTransform().SetParent(&a.GetTransform(), true);
  ExpectNear(b.GetTransform().Position(), {1, 2, 3});
  b.GetTransform().SetParent(nullptr, true);
  ExpectNear(b.GetTransform().Position(), {1, 2, 3});
  EXPECT_EQ(world.Roots().size(), 2u);
  b.GetTransform().SetParent(&a.GetTransform(), false);
  ExpectNear(b.GetTransform().Position(), {6, 2, 3});  // the local placement is kept
  a.GetTransform().SetParent(&b.GetTransform());       // a cycle is refused
  EXPECT_EQ(a.GetTransform().Parent(), nullptr);
}

TEST_F(TransformTest, find_deep_includes_the_start_and_inactive_only_when_asked) {
  auto& root = world.CreateObject("Root");
  auto& mid = world.CreateObject("Mid", &root);
  auto& head = world.CreateObject("Head", &mid);
  mid.SetActive(false);
  EXPECT_EQ(root.GetTransform().FindDeep("Root"), &root.GetTransform());
  EXPECT_EQ(root.GetTransform().FindDeep("Head"), nullptr);
  EXPECT_EQ(root.GetTransform().FindDeep("Head", true), &head.GetTransform());
  EXPECT_EQ(root.GetTransform().Find("Mid/Head"), &head.GetTransform());
  EXPECT_EQ(world.Find("Head"), nullptr) << "Find sees active objects only";
  EXPECT_EQ(world.FindIncludingInactive("Root/Mid/Head"), &head);
  EXPECT_EQ(head.Path(), "Root/Mid/Head");
}

TEST_F(TransformTest, tags_and_layers) {
  auto& a = world.CreateObject("A");
  a.SetTag("Enemy");
  a.SetLayer(40);
  EXPECT_EQ(a.Layer(), 31);
  auto& b = world.CreateObject("B", &a);
  b.SetTag("Enemy");
  EXPECT_EQ(world.FindAllWithTag("Enemy").size(), 2u);
  EXPECT_EQ(world.FindWithTag("Enemy"), &a);
  EXPECT_EQ(eng::LayerBit(13) | eng::LayerBit(17), (1u << 13) | (1u << 17));
  EXPECT_EQ(eng::LayerBit(32), 0u);
}

}  // namespace
