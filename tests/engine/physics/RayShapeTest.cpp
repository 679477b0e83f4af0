// The exact ray hits on boxes, spheres and capsules agree with Bullet's own cast, and world rays
// find the nearest of many colliders however the broadphase is searched.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "PhysicsFixture.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsRay.h"

using namespace eng;
using namespace eng::physics_detail;
using physics_test::PhysicsFixture;

namespace {

bool BulletRay(btCollisionShape& shape, const btTransform& xf, const btVector3& from, const btVector3& to,
               ShapeHit& out) {
  btCollisionObject object;
  object.setCollisionShape(&shape);
  object.setWorldTransform(xf);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
  a.setOrigin(from);
  b.setOrigin(to);
  btCollisionWorld::rayTestSingle(a, b, &object, &shape, xf, cb);
  if (!cb.hasHit()) return false;
  out.fraction = cb.m_closestHitFraction;
  out.normal = cb.m_hitNormalWorld.normalized();
  return true;
}

btVector3 RandomPoint(Random& rng, float extent) {
  return {rng.Range(-extent, extent), rng.Range(-extent, extent), rng.Range(-extent, extent)};
}

/// Signed distance from a point (in the shape's frame) to the shape's surface, negative inside.
btScalar Distance(const btCollisionShape& shape, const btVector3& p) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      const btVector3 q(std::abs(p.x()) - h.x(), std::abs(p.y()) - h.y(), std::abs(p.z()) - h.z());
      const btVector3 out(std::max(q.x(), btScalar(0)), std::max(q.y(), btScalar(0)), std::max(q.z(), btScalar(0)));
      return out.length() + std::min(std::max(q.x(), std::max(q.y(), q.z())), btScalar(0));
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return p.length() - static_cast<const btSphereShape&>(shape).getRadius();
    default: {
      const auto& c = static_cast<const btCapsuleShape&>(shape);
      btVector3 core(0, 0, 0);
      core[c.getUpAxis()] = std::clamp(p[c.getUpAxis()], -c.getHalfHeight(), c.getHalfHeight());
      return (p - core).length() - c.getRadius();
    }
  }
}

}  // namespace

TEST(RayShapeTest, exact_hits_are_on_the_surface_first_met_and_mostly_agree_with_bullets_cast) {
  struct Case {
    const char* name;
    std::unique_ptr<btCollisionShape> shape;
  };
  Case cases[5];
  cases[0] = {"box", std::make_unique<btBoxShape>(btVector3(0.5f, 1.2f, 2.0f))};
  cases[1] = {"thin box", std::make_unique<btBoxShape>(btVector3(3.0f, 0.05f, 3.0f))};
  cases[2] = {"sphere", std::make_unique<btSphereShape>(0.7f)};
  cases[3] = {"upright capsule", std::make_unique<btCapsuleShape>(0.3f, 1.1f)};
  cases[4] = {"lying capsule", std::make_unique<btCapsuleShapeZ>(0.25f, 1.6f)};
  Random rng(5);
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    int hits = 0, misses = 0, agreed = 0, compared = 0;
    for (int i = 0; i < 400; ++i) {
      btTransform xf(btQuaternion(RandomPoint(rng, 1).safeNormalize(), rng.Range(0.0f, 6.2f)), RandomPoint(rng, 1));
      // From outside towards somewhere near the shape, so that many rays hit and many miss.
      btVector3 from = RandomPoint(rng, 1).safeNormalize() * rng.Range(3.5f, 6.0f) + xf.getOrigin();
      btVector3 to = from + (xf.getOrigin() + RandomPoint(rng, 1.5f) - from) * 2.0f;
      const float length = (to - from).length();
      auto local = [&](btScalar f) { return xf.invXform(from + (to - from) * f); };
      if (Distance(*c.shape, local(0)) <= 0) continue;
      ShapeHit mine, theirs;
      const bool a = RayPrimitive(*c.shape, xf, from, to, 1, mine) == 1;
      const bool b = BulletRay(*c.shape, xf, from, to, theirs);
      if (a) {
        ++hits;
        EXPECT_NEAR(Distance(*c.shape, local(mine.fraction)), 0, 1e-4f) << "ray " << i << " hits on the surface";
        EXPECT_GT(Distance(*c.shape, local(mine.fraction - 0.002f / length)), 0) << "ray " << i << " met it first";
        EXPECT_NEAR(mine.normal.length(), 1, 1e-4f);
        EXPECT_LT(mine.normal.dot(to - from), 0) << "ray " << i << ": the normal faces the ray";
        // The normal points out of the surface.
        const btVector3 p = from + (to - from) * mine.fraction;
        EXPECT_GT(Distance(*c.shape, xf.invXform(p + mine.normal * 0.01f)), 0.005f) << "ray " << i;
      } else {
        ++misses;
        for (int k = 0; k <= 500; ++k) {
          ASSERT_GT(Distance(*c.shape, local(k / 500.0f)), -1e-4f) << "ray " << i << " passes through it";
        }
      }
      // Bullet's iterative cast is less exact (it can stop short of the surface, or call a
      // graze of an edge a hit), so it is only a cross-check that the shapes were read and
      // placed the same way: nearly every ray must come out the same.
      const bool same = a == b && (!a || std::abs(mine.fraction - theirs.fraction) * length < 0.02f);
      if (same) ++agreed;
      ++compared;
    }
    EXPECT_GT(agreed, compared * 95 / 100) << agreed << " of " << compared << " like Bullet";
    EXPECT_GT(hits, 40);
    EXPECT_GT(misses, 40);
  }
}

TEST(RayShapeTest, a_ray_starting_inside_or_ending_short_misses_and_other_shapes_are_left_to_bullet) {
  btBoxShape box(btVector3(1, 1, 1));
  btSphereShape sphere(1);
  btCapsuleShape capsule(0.5f, 2);
  const btTransform at = btTransform::getIdentity();
  ShapeHit hit;
  for (btCollisionShape* s : {static_cast<btCollisionShape*>(&box), static_cast<btCollisionShape*>(&sphere),
                              static_cast<btCollisionShape*>(&capsule)}) {
    EXPECT_EQ(RayPrimitive(*s, at, {0, 0.2f, 0}, {5, 0.2f, 0}, 1, hit), 0) << "from inside";
    EXPECT_EQ(RayPrimitive(*s, at, {5, 0, 0}, {3, 0, 0}, 1, hit), 0) << "stops short";
    EXPECT_EQ(RayPrimitive(*s, at, {5, 0, 0}, {-5, 0, 0}, 0.3f, hit), 0) << "beyond the closest hit so far";
    ASSERT_EQ(RayPrimitive(*s, at, {5, 0, 0}, {-5, 0, 0}, 1, hit), 1);
    EXPECT_NEAR(hit.fraction, s == &capsule ? 0.45f : 0.4f, 1e-5f);
    EXPECT_NEAR(hit.normal.x(), 1, 1e-5f);
  }
  // The capsule's end caps are round: a ray down onto its top meets the cap's pole.
  ASSERT_EQ(RayPrimitive(capsule, at, {0, 5, 0}, {0, -5, 0}, 1, hit), 1);
  EXPECT_NEAR(hit.fraction * 10, 5 - 1.5f, 1e-4f);
  btCylinderShape cylinder(btVector3(1, 1, 1));
  EXPECT_EQ(RayPrimitive(cylinder, at, {5, 0, 0}, {-5, 0, 0}, 1, hit), -1);
}

struct WorldRayTest : PhysicsFixture {};

TEST_F(WorldRayTest, the_nearest_of_many_colliders_is_hit_whatever_the_order_they_were_made) {
  // A crowd of spheres, boxes and capsules, some on bodies; every ray's first hit is checked
  // against the nearest of all the hits along it.
  Random rng(21);
  for (int i = 0; i < 200; ++i) {
    Vec3 p{rng.Range(-15.0f, 15.0f), rng.Range(0.0f, 4.0f), rng.Range(-15.0f, 15.0f)};
    SceneObject* o = nullptr;
    if (i % 3 == 0) {
      o = &Sphere("S" + std::to_string(i), p, rng.Range(0.2f, 1.0f));
    } else if (i % 3 == 1) {
      o = &Box("B" + std::to_string(i), p, {rng.Range(0.2f, 3.0f), rng.Range(0.2f, 3.0f), rng.Range(0.2f, 3.0f)});
      o->GetTransform().SetEulerAngles({0, rng.Range(0.0f, 360.0f), 0});
    } else {
      o = &world.CreateObject("C" + std::to_string(i));
      o->GetTransform().SetPosition(p);
      auto& c = o->AddComponent<CapsuleCollider>();
      c.radius = 0.3f;
      c.height = 1.7f;
      c.center = {0, 0.85f, 0};
    }
    if (i % 4 == 0) Body(*o).isKinematic = true;
  }
  Steps(1);
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    Vec3 from{rng.Range(-18.0f, 18.0f), rng.Range(0.0f, 4.0f), rng.Range(-18.0f, 18.0f)};
    Vec3 dir{rng.Range(-1.0f, 1.0f), rng.Range(-0.2f, 0.2f), rng.Range(-1.0f, 1.0f)};
    RaycastHit first;
    const bool hit = Physics::Raycast(from, dir, first, 40.0f);
    const std::vector<RaycastHit> all = Physics::RaycastAll(from, dir, 40.0f);
    ASSERT_EQ(hit, !all.empty()) << "ray " << i;
    if (!hit) continue;
    ++hits;
    EXPECT_EQ(first.collider, all.front().collider) << "ray " << i;
    EXPECT_NEAR(first.distance, all.front().distance, 1e-4f) << "ray " << i;
    EXPECT_NEAR(glm::distance(first.point, from + glm::normalize(dir) * first.distance), 0, 1e-3f);
  }
  EXPECT_GT(hits, 100);
}

TEST_F(WorldRayTest, still_colliders_leave_each_other_alone_but_still_meet_dynamic_bodies) {
  // Kinematic capsules standing on a static floor and inside each other, as walking students
  // do; a crate dropped onto one of them, another onto the floor.
  Floor();
  auto capsule = [&](const std::string& name, Vec3 p) -> SceneObject& {
    auto& o = world.CreateObject(name);
    o.GetTransform().SetPosition(p);
    auto& c = o.AddComponent<CapsuleCollider>();
    c.center = {0, 0.85f, 0};
    c.height = 1.7f;
    c.radius = 0.3f;
    Body(o).isKinematic = true;
    return o;
  };
  auto& a = capsule("A", {0, -0.2f, 0});
  capsule("B", {0.4f, 0, 0});
  auto& onCapsule = Box("CrateOnB", {0.4f, 2.5f, 0}, {0.4f, 0.4f, 0.4f});
  Body(onCapsule, 2).freezeRotation = true;
  auto& onFloor = Box("CrateOnFloor", {5, 1, 0}, {1, 1, 1});
  Body(onFloor, 2);
  Steps(60);
  EXPECT_NEAR(onCapsule.GetTransform().Position().y, 1.7f + 0.2f, 0.03f) << "held up by the kinematic capsule";
  EXPECT_NEAR(onFloor.GetTransform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(a.GetTransform().Position().y, -0.2f, 1e-5f) << "a kinematic capsule stays where code put it";
  // Switched to dynamic, a capsule meets the floor again and is pushed out of it.
  a.GetComponent<Rigidbody>()->isKinematic = false;
  a.GetComponent<Rigidbody>()->freezeRotation = true;
  a.GetTransform().SetPosition({-3, -0.2f, 0});
  Steps(60);
  EXPECT_NEAR(a.GetTransform().Position().y, 0.0f, 0.03f) << "the capsule's foot rests on the floor";
}
