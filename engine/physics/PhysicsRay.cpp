// Ray casts through the world. Bullet walks its whole broadphase for every ray and meets each
// convex shape with an iterative cast; sight checks and ground probes of a full school run
// hundreds of rays a frame, so the objects' boxes are searched here in flat trees of our own,
// nearest box first, giving up on everything beyond the closest hit, and the shapes colliders are
// made of are hit exactly.
#include "engine/physics/PhysicsRay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng::physics_detail {

namespace {

constexpr btScalar kParallel = btScalar(1e-12);
/// How loose the moving tree may grow from refitting before it is built afresh.
constexpr float kMaxLooseness = 1.25f;

/// Entry of the segment into the sphere of radius `r` at the origin, for a start outside it.
bool SphereEntry(const btVector3& o, const btVector3& d, btScalar r, btScalar& t) {
  const btScalar a = d.dot(d);
  const btScalar b = o.dot(d);
  const btScalar c = o.dot(o) - r * r;
  if (a < kParallel || b >= 0) return false;  // standing still, or heading away
  const btScalar disc = b * b - a * c;
  if (disc < 0) return false;
  t = (-b - std::sqrt(disc)) / a;
  return t >= 0;
}

int RayBox(const btVector3& h, const btVector3& o, const btVector3& d, btScalar maxFraction, btScalar& t,
           btVector3& n) {
  btScalar tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kParallel) {
      if (o[i] < -h[i] || o[i] > h[i]) return 0;
      continue;
    }
    const btScalar inv = 1 / d[i];
    btScalar t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
    btScalar s = -1;  // entering through the negative face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      side = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return 0;
  }
  if (tmax < 0) return 0;
  if (tmin <= 0 || axis < 0) return 0;  // starts inside
  if (tmin >= maxFraction) return 0;
  t = tmin;
  n = btVector3(0, 0, 0);
  n[axis] = side;
  return 1;
}

int RaySphere(btScalar r, const btVector3& o, const btVector3& d, btScalar maxFraction, btScalar& t, btVector3& n) {
  if (o.length2() <= r * r) return 0;  // starts inside
  if (!SphereEntry(o, d, r, t) || t >= maxFraction) return 0;
  n = (o + d * t) / r;
  return 1;
}

int RayCapsule(int up, btScalar r, btScalar hh, const btVector3& o, const btVector3& d, btScalar maxFraction,
               btScalar& t, btVector3& n) {
  // Nearest point of the capsule's core segment to the start decides whether it starts inside.
  btVector3 core(0, 0, 0);
  core[up] = std::clamp(o[up], -hh, hh);
  if ((o - core).length2() <= r * r) return 0;  // starts inside
  // The capsule is a convex union, so the segment enters it where it first enters a part: the
  // side of the cylinder (within its length) or one of the end spheres.
  btScalar best = maxFraction;
  bool found = false;
  btVector3 oc = o, dc = d;
  oc[up] = 0;
  dc[up] = 0;
  btScalar tc;
  if (SphereEntry(oc, dc, r, tc) && tc < best && std::abs(o[up] + d[up] * tc) <= hh) {
    best = tc;
    n = (oc + dc * tc) / r;
    found = true;
  }
  for (btScalar end : {-hh, hh}) {
    btVector3 c(0, 0, 0);
    c[up] = end;
    btScalar ts;
    if (SphereEntry(o - c, d, r, ts) && ts < best) {
      best = ts;
      n = (o - c + d * ts) / r;
      found = true;
    }
  }
  if (!found) return 0;
  t = best;
  return 1;
}

/// Shapes hit exactly here.
bool IsPrimitive(int type) {
  return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

struct Walker {
  const btVector3& from;
  const btVector3& to;
  btCollisionWorld::RayResultCallback& callback;

  void Report(const btCollisionObject* object, int child, const ShapeHit& hit) {
    if (!(hit.fraction < callback.m_closestHitFraction)) return;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = child;
    btCollisionWorld::LocalRayResult r(object, child >= 0 ? &info : nullptr, hit.normal, hit.fraction);
    callback.addSingleResult(r, true);
  }

  void Test(btCollisionObject* object) {
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& xf = object->getWorldTransform();
    ShapeHit hit;
    if (IsPrimitive(shape->getShapeType())) {
      if (RayPrimitive(*shape, xf, from, to, callback.m_closestHitFraction, hit) == 1) Report(object, -1, hit);
      return;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      const int n = compound->getNumChildShapes();
      bool simple = true;
      for (int i = 0; i < n && simple; ++i) simple = IsPrimitive(compound->getChildShape(i)->getShapeType());
      if (simple) {
        // Every child is reported, nearest or not: a callback that wants all hits gets each part.
        for (int i = 0; i < n; ++i) {
          const btTransform childXf = xf * compound->getChildTransform(i);
          if (RayPrimitive(*compound->getChildShape(i), childXf, from, to, callback.m_closestHitFraction, hit) == 1) {
            Report(object, i, hit);
          }
        }
        return;
      }
    }
    const btTransform fromTrans(btMatrix3x3::getIdentity(), from), toTrans(btMatrix3x3::getIdentity(), to);
    btCollisionWorld::rayTestSingle(fromTrans, toTrans, object, shape, xf, callback);
  }
};

}  // namespace

int RayPrimitive(const btCollisionShape& shape, const btTransform& xf, const btVector3& from, const btVector3& to,
                 btScalar maxFraction, ShapeHit& hit) {
  const int type = shape.getShapeType();
  if (!IsPrimitive(type)) return -1;
  // Into the shape's own frame; the transform is rigid, so fractions carry over unchanged.
  const btVector3 o = xf.invXform(from);
  const btVector3 d = (to - from) * xf.getBasis();  // the basis transposed, applied
  btScalar t = 0;
  btVector3 n(0, 0, 0);
  int r = 0;
  if (type == BOX_SHAPE_PROXYTYPE) {
    r = RayBox(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), o, d, maxFraction, t, n);
  } else if (type == SPHERE_SHAPE_PROXYTYPE) {
    r = RaySphere(static_cast<const btSphereShape&>(shape).getRadius(), o, d, maxFraction, t, n);
  } else {
    const auto& c = static_cast<const btCapsuleShape&>(shape);
    r = RayCapsule(c.getUpAxis(), c.getRadius(), c.getHalfHeight(), o, d, maxFraction, t, n);
  }
  if (r != 1) return r;
  hit.fraction = t;
  hit.normal = xf.getBasis() * n;
  return 1;
}

void RayIndex::Boxes(const std::vector<btCollisionObject*>& objects, std::vector<QueryBox>& out) {
  out.resize(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const btBroadphaseProxy* p = objects[i]->getBroadphaseHandle();
    for (int k = 0; k < 3; ++k) {
      out[i].lo[k] = p->m_aabbMin[k];
      out[i].hi[k] = p->m_aabbMax[k];
    }
  }
}

void RayIndex::SetStill(std::vector<btCollisionObject*> objects) {
  const bool awake = std::find(m_stillAwake.begin(), m_stillAwake.end(), 1) != m_stillAwake.end();
  if (objects == m_still && !awake) return;
  m_still = std::move(objects);
  m_stillAwake.assign(m_still.size(), 0);
  Boxes(m_still, m_boxes);
  m_stillTree.Build(m_boxes);
}

void RayIndex::SetMoving(std::vector<btCollisionObject*> objects) {
  m_moving = std::move(objects);
  m_movingChanged = true;
}

void RayIndex::Wake(int slot) {
  if (slot < 0 || slot >= static_cast<int>(m_still.size()) || m_stillAwake[slot]) return;
  m_stillAwake[slot] = 1;
  m_moving.push_back(m_still[slot]);
  m_movingChanged = true;
}

void RayIndex::Refresh() {
  Boxes(m_moving, m_boxes);
  if (!m_movingChanged) {
    // Refitting keeps the tree's shape while its objects wander apart; once that has cost too
    // much, a fresh build brings near objects together again.
    m_movingTree.Refit(m_boxes);
    if (m_movingTree.Looseness() <= kMaxLooseness) return;
  }
  m_movingTree.Build(m_boxes);
  m_movingChanged = false;
}

void RayTest(const RayIndex& index, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback) {
  Walker walker{from, to, callback};
  const btVector3 delta = to - from;
  float origin[3], inverse[3];
  for (int i = 0; i < 3; ++i) {
    origin[i] = from[i];
    inverse[i] = delta[i] == 0 ? BT_LARGE_FLOAT : 1 / delta[i];
  }
  auto search = [&](const QueryTree& tree, const std::vector<btCollisionObject*>& objects,
                    const std::vector<std::uint8_t>* awake) {
    tree.Ray(origin, inverse, callback.m_closestHitFraction, [&](std::uint32_t leaf, float limit) {
      // A still object that has started moving is searched with the moving ones instead.
      if (awake && (*awake)[leaf]) return limit;
      btCollisionObject* object = objects[leaf];
      if (callback.needsCollision(object->getBroadphaseHandle())) walker.Test(object);
      return std::min(limit, static_cast<float>(callback.m_closestHitFraction));
    });
  };
  // The smaller tree first: it is quicker to search, and a hit in it shortens the other search.
  if (index.m_movingTree.Leaves() <= index.m_stillTree.Leaves()) {
    search(index.m_movingTree, index.m_moving, nullptr);
    search(index.m_stillTree, index.m_still, &index.m_stillAwake);
  } else {
    search(index.m_stillTree, index.m_still, &index.m_stillAwake);
    search(index.m_movingTree, index.m_moving, nullptr);
  }
}

}  // namespace eng::physics_detail
