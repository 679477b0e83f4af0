// World ray casts: the broadphase trees walked nearest box first, stopping at the closest hit
// found so far, and exact hits on boxes, spheres and capsules. Private to the module.
#pragma once

#include "engine/physics/BulletConvert.h"

namespace eng::physics_detail {

/// Where a segment first enters a shape.
struct ShapeHit {
  btScalar fraction = 1;      ///< along the segment, 0..1
  btVector3 normal{0, 0, 0};  ///< world space, unit length, facing the ray
};

/// Exact hit of the segment `from`..`to` on a box, sphere or capsule placed at `xf`, nearer than
/// `maxFraction`. A segment that starts inside the shape does not hit it (as with Bullet's own
/// cast). Returns 1 on a hit, 0 on a miss and -1 for other shapes (left to Bullet).
int RayPrimitive(const btCollisionShape& shape, const btTransform& xf, const btVector3& from, const btVector3& to,
                 btScalar maxFraction, ShapeHit& hit);

/// As btCollisionWorld::rayTest, for the objects of `broadphase`: every object whose box the
/// segment crosses nearer than the callback's closest hit is offered to the callback's filter and
/// then tested, boxes, spheres, capsules and compounds of them exactly, other shapes by Bullet.
void RayTest(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback);

}  // namespace eng::physics_detail
