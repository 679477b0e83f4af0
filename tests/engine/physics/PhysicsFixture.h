// A world with helpers that build small physics scenes and step them by hand.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

struct PhysicsFixture : ::testing::Test {
  void SetUp() override { eng::Log::SetEcho(false); }

  eng::SceneObject& Box(const std::string& name, const eng::Vec3& pos, const eng::Vec3& size, int layer = 0,
                        const std::string& tag = "Untagged") {
    auto& o = world.CreateObject(name);
    o.GetTransform().SetPosition(pos);
    o.SetLayer(layer);
    o.SetTag(tag);
    o.AddComponent<eng::BoxCollider>().size = size;
    return o;
  }
  eng::SceneObject& Sphere(const std::string& name, const eng::Vec3& pos, float radius, int layer = 0) {
    auto& o = world.CreateObject(name);
    o.GetTransform().SetPosition(pos);
    o.SetLayer(layer);
    o.AddComponent<eng::SphereCollider>().radius = radius;
    return o;
  }
  eng::Rigidbody& Body(eng::SceneObject& o, float mass = 1) {
    auto& rb = o.AddComponent<eng::Rigidbody>();
    rb.mass = mass;
    return rb;
  }
  /// A 40 m square floor whose top is at height 0.
  eng::SceneObject& Floor(int layer = 0) { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, layer, "Ground"); }
  /// Advances by whole physics steps.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02);
  }

  eng::World world;
};

}  // namespace physics_test
