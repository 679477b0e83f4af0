// World ray casts: the objects' boxes searched nearest first in two flat trees, stopping at the
// closest hit found so far, and exact hits on boxes, spheres and capsules. Private to the module.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/QueryTree.h"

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

/// The world's collision objects as ray casts search them. Scenery that keeps still is one tree,
/// built again only when that set changes (a piece that starts moving is passed over there and
/// joins the other tree); everything else, bodies and what has moved lately, is the other tree,
/// refitted to the objects' broadphase boxes whenever the world has moved.
class RayIndex {
 public:
  /// Sets the still objects; the tree is rebuilt only if they differ from the last ones. An
  /// object's slot is its place in `objects`.
  void SetStill(std::vector<btCollisionObject*> objects);
  void SetMoving(std::vector<btCollisionObject*> objects);
  /// A still object (by slot) that started moving: passed over in the still tree from now on,
  /// and searched with the moving ones.
  void Wake(int slot);
  /// Brings the moving tree up to its objects' current boxes.
  void Refresh();

 private:
  friend void RayTest(const RayIndex&, const btVector3&, const btVector3&, btCollisionWorld::RayResultCallback&);
  static void Boxes(const std::vector<btCollisionObject*>& objects, std::vector<QueryBox>& out);

  std::vector<btCollisionObject*> m_still, m_moving;
  std::vector<std::uint8_t> m_stillAwake;  ///< by still slot: moved since, searched as moving
  QueryTree m_stillTree, m_movingTree;
  std::vector<QueryBox> m_boxes;
  bool m_movingChanged = true;
};

/// As btCollisionWorld::rayTest, for the objects of `index`: every object whose box the segment
/// crosses nearer than the callback's closest hit is offered to the callback's filter and then
/// tested, boxes, spheres, capsules and compounds of them exactly, other shapes by Bullet.
void RayTest(const RayIndex& index, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback);

}  // namespace eng::physics_detail
