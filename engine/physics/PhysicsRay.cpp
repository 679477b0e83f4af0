// Ray casts through the world. Bullet walks its whole broadphase for every ray and meets each
// convex shape with an iterative cast; sight checks and ground probes of a full school run
// hundreds of rays a frame, so the trees are walked here nearest box first, giving up on
// everything beyond the closest hit, and the shapes colliders are made of are hit exactly.
#include "engine/physics/PhysicsRay.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng::physics_detail {

namespace {

constexpr btScalar kParallel = btScalar(1e-12);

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
  btVector3 delta;
  btVector3 inverse;
  btCollisionWorld::RayResultCallback& callback;
  __m128 m_org, m_inv, m_xyz, m_farW;

  Walker(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& cb)
      : from(f), to(t), delta(t - f), callback(cb) {
    for (int i = 0; i < 3; ++i) {
      inverse[i] = delta[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / delta[i];
    }
    m_org = _mm_setr_ps(from[0], from[1], from[2], 0);
    m_inv = _mm_setr_ps(inverse[0], inverse[1], inverse[2], 0);
    m_xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    m_farW = _mm_setr_ps(0, 0, 0, BT_LARGE_FLOAT);
  }

  /// Where the segment enters the box, if it does before `limit` (a fraction of the segment).
  /// The three slabs are cut at once; the fourth lane of Bullet's vectors is padding and is
  /// masked out.
  bool Enters(const btDbvtVolume& box, btScalar limit, btScalar& enter) const {
    const __m128 lo = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&box.Mins()[0]), m_org), m_inv);
    const __m128 hi = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&box.Maxs()[0]), m_org), m_inv);
    __m128 tn = _mm_and_ps(_mm_min_ps(lo, hi), m_xyz);  // lane 3 becomes 0
    __m128 tf = _mm_or_ps(_mm_and_ps(_mm_max_ps(lo, hi), m_xyz), m_farW);
    tn = _mm_max_ps(tn, _mm_shuffle_ps(tn, tn, _MM_SHUFFLE(2, 3, 0, 1)));
    tn = _mm_max_ps(tn, _mm_shuffle_ps(tn, tn, _MM_SHUFFLE(1, 0, 3, 2)));
    tf = _mm_min_ps(tf, _mm_shuffle_ps(tf, tf, _MM_SHUFFLE(2, 3, 0, 1)));
    tf = _mm_min_ps(tf, _mm_shuffle_ps(tf, tf, _MM_SHUFFLE(1, 0, 3, 2)));
    const btScalar t0 = std::max(btScalar(0), _mm_cvtss_f32(tn));
    const btScalar t1 = std::min(limit, _mm_cvtss_f32(tf));
    enter = t0;
    return t0 <= t1;
  }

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

  struct Entry {
    const btDbvtNode* node;
    btScalar at;  ///< where the segment enters the node's box
  };

  void Walk(const btDbvtNode* root, std::vector<Entry>& stack) {
    btScalar enter = 0;
    if (!root || !Enters(root->volume, callback.m_closestHitFraction, enter)) return;
    // The stack grows by at most one entry per level of the tree.
    if (stack.size() < 64) stack.resize(64);
    Entry* st = stack.data();
    std::size_t cap = stack.size(), top = 0;
    st[top++] = {root, enter};
    btScalar closest = callback.m_closestHitFraction;
    while (top > 0) {
      const Entry e = st[--top];
      if (closest <= 0) return;
      if (e.at > closest) continue;  // a nearer hit turned up meanwhile
      const btDbvtNode* node = e.node;
      if (node->isleaf()) {
        auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
        if (callback.needsCollision(proxy)) {
          Test(static_cast<btCollisionObject*>(proxy->m_clientObject));
          closest = callback.m_closestHitFraction;
        }
        continue;
      }
      btScalar e0 = 0, e1 = 0;
      const bool in0 = Enters(node->childs[0]->volume, closest, e0);
      const bool in1 = Enters(node->childs[1]->volume, closest, e1);
      if (top + 2 > cap) {
        stack.resize(cap * 2);
        st = stack.data();
        cap = stack.size();
      }
      // The nearer child goes on top, so it is searched first.
      if (in0 && in1) {
        if (e0 < e1) {
          st[top++] = {node->childs[1], e1};
          st[top++] = {node->childs[0], e0};
        } else {
          st[top++] = {node->childs[0], e0};
          st[top++] = {node->childs[1], e1};
        }
      } else if (in0) {
        st[top++] = {node->childs[0], e0};
      } else if (in1) {
        st[top++] = {node->childs[1], e1};
      }
    }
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

void RayTest(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback) {
  thread_local std::vector<Walker::Entry> stack;
  Walker walker(from, to, callback);
  // The smaller of the two trees (moving objects, still ones) first: it is quicker to search,
  // and a hit in it shortens the search of the other.
  const btDbvt& moving = broadphase.m_sets[0];
  const btDbvt& still = broadphase.m_sets[1];
  const bool movingFirst = moving.m_leaves <= still.m_leaves;
  walker.Walk((movingFirst ? moving : still).m_root, stack);
  walker.Walk((movingFirst ? still : moving).m_root, stack);
}

}  // namespace eng::physics_detail
