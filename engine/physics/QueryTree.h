// A flat tree of boxes, four children to a node, for ray casts through the world. Each node keeps
// its children's boxes side by side, so a ray meets all four with one set of vector operations and
// never follows a pointer to learn whether a child is worth a visit. Private to the module.
//
// The build picks how the four boxes are met: with SSE2 (KW_SIMD=1, the default on x86) or in plain
// C++ (KW_SIMD=0, for any other processor). Both give the same answers; each lives in its own
// namespace, so a program may hold both (the tests run each).
#pragma once

#ifndef KW_SIMD
#if defined(__SSE2__)
#define KW_SIMD 1
#else
#define KW_SIMD 0
#endif
#endif

#if KW_SIMD
#if !defined(__SSE2__)
#error "KW_SIMD needs SSE2: configure with -DKW_SIMD=OFF on this processor"
#endif
#include <emmintrin.h>
#endif

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace eng::physics_detail {
#if KW_SIMD
inline namespace sse2 {
#else
inline namespace plain {
#endif

struct QueryBox {
  float lo[3];
  float hi[3];
};

class QueryTree {
 public:
  /// Builds the tree over `boxes`; leaf `i` stands for `boxes[i]`.
  void Build(std::span<const QueryBox> boxes);
  /// Takes in new boxes for the same leaves, keeping the tree's shape. Cheap, but the tree grows
  /// looser as its leaves wander; rebuild now and then.
  void Refit(std::span<const QueryBox> boxes);
  void Clear();

  std::size_t Leaves() const { return m_leaves; }
  /// How much larger the boxes of the nodes are, all together, than when the tree was built: a
  /// ray's expected work grows with it.
  float Looseness() const { return m_builtCost > 0 ? m_cost / m_builtCost : 1; }
  bool Empty() const { return m_nodes.empty(); }

  /// The leaves whose boxes the segment `from + t * delta` crosses for t in [0, limit], nearer
  /// boxes first. `inverse` holds 1 / delta per axis (a large number of either sign where delta
  /// is 0). `visit(leaf, limit)` tests the leaf's own shape and returns the new limit: a
  /// closest-hit search lowers it, and boxes beyond it are then passed over.
  template <class Visit>
  void Ray(const float from[3], const float inverse[3], float limit, Visit&& visit) const;

 private:
  /// Lanes of `box`: the four children's lower x, y, z, then upper x, y, z.
  struct alignas(16) Node {
    float box[6][4];
    std::int32_t child[4];  ///< >= 0: a node; < 0: ~leaf
    std::int32_t used = 0;  ///< bit k set when slot k holds a child
  };
  struct Entry {
    std::int32_t ref;
    float enter;
  };

  std::int32_t BuildRange(std::uint32_t begin, std::uint32_t end, std::span<const QueryBox> boxes, int depth);
  std::uint32_t Split(std::uint32_t begin, std::uint32_t end, std::span<const QueryBox> boxes);

  std::vector<Node> m_nodes;  ///< parents before their children; node 0 is the root
  std::vector<std::uint32_t> m_order;
  // Scratch of a build: each box's centre and area.
  std::vector<std::array<float, 3>> m_centre;
  std::vector<float> m_area;
  std::size_t m_leaves = 0;
  int m_depth = 0;
  float m_cost = 0, m_builtCost = 0;  ///< the children's box areas summed, now and when built
};

namespace query_lanes {
// Four lanes of floats, met together: SSE2 registers, or plain arrays with the same rules (a
// comparison with not-a-number is false; max and min then give their second operand).
#if KW_SIMD
using Lanes = __m128;
inline Lanes Splat(float v) { return _mm_set1_ps(v); }
inline Lanes Load(const float* p) { return _mm_load_ps(p); }
inline Lanes Sub(Lanes a, Lanes b) { return _mm_sub_ps(a, b); }
inline Lanes Mul(Lanes a, Lanes b) { return _mm_mul_ps(a, b); }
inline Lanes Max(Lanes a, Lanes b) { return _mm_max_ps(a, b); }
inline Lanes Min(Lanes a, Lanes b) { return _mm_min_ps(a, b); }
/// Bit k set where lane k of `a` <= lane k of `b`.
inline int LessEqualMask(Lanes a, Lanes b) { return _mm_movemask_ps(_mm_cmple_ps(a, b)); }
inline void Store(float* p, Lanes a) { _mm_store_ps(p, a); }
#else
struct Lanes {
  float v[4];
};
inline Lanes Splat(float x) { return {{x, x, x, x}}; }
inline Lanes Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
template <class Op>
inline Lanes Each(const Lanes& a, const Lanes& b, Op op) {
  return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
}
inline Lanes Sub(const Lanes& a, const Lanes& b) {
  return Each(a, b, [](float x, float y) { return x - y; });
}
inline Lanes Mul(const Lanes& a, const Lanes& b) {
  return Each(a, b, [](float x, float y) { return x * y; });
}
inline Lanes Max(const Lanes& a, const Lanes& b) {
  return Each(a, b, [](float x, float y) { return x > y ? x : y; });
}
inline Lanes Min(const Lanes& a, const Lanes& b) {
  return Each(a, b, [](float x, float y) { return x < y ? x : y; });
}
inline int LessEqualMask(const Lanes& a, const Lanes& b) {
  int mask = 0;
  for (int k = 0; k < 4; ++k) mask |= (a.v[k] <= b.v[k] ? 1 : 0) << k;
  return mask;
}
inline void Store(float* p, const Lanes& a) {
  for (int k = 0; k < 4; ++k) p[k] = a.v[k];
}
#endif
}  // namespace query_lanes

template <class Visit>
void QueryTree::Ray(const float from[3], const float inverse[3], float limit, Visit&& visit) const {
  using namespace query_lanes;
  if (m_nodes.empty()) return;
  // Each axis meets the near face first: the lower one when the segment runs towards +axis.
  const int nearX = inverse[0] >= 0 ? 0 : 3, nearY = inverse[1] >= 0 ? 1 : 4, nearZ = inverse[2] >= 0 ? 2 : 5;
  const int farX = 3 - nearX, farY = 5 - nearY, farZ = 7 - nearZ;
  const Lanes ox = Splat(from[0]), oy = Splat(from[1]), oz = Splat(from[2]);
  const Lanes ix = Splat(inverse[0]), iy = Splat(inverse[1]), iz = Splat(inverse[2]);
  const Lanes zero = Splat(0);
  Lanes far = Splat(limit);

  // Each level pushes at most three children and goes on with the fourth.
  thread_local std::vector<Entry> stack;
  const std::size_t need = static_cast<std::size_t>(3 * m_depth + 4);
  if (stack.size() < need) stack.resize(need);
  Entry* st = stack.data();
  std::size_t top = 0;

  std::int32_t ref = 0;
  for (;;) {
    if (ref >= 0) {
      const Node& n = m_nodes[static_cast<std::size_t>(ref)];
      const Lanes tnx = Mul(Sub(Load(n.box[nearX]), ox), ix);
      const Lanes tny = Mul(Sub(Load(n.box[nearY]), oy), iy);
      const Lanes tnz = Mul(Sub(Load(n.box[nearZ]), oz), iz);
      const Lanes tfx = Mul(Sub(Load(n.box[farX]), ox), ix);
      const Lanes tfy = Mul(Sub(Load(n.box[farY]), oy), iy);
      const Lanes tfz = Mul(Sub(Load(n.box[farZ]), oz), iz);
      const Lanes enter = Max(Max(tnx, tny), Max(tnz, zero));
      const Lanes exit = Min(Min(tfx, tfy), Min(tfz, far));
      int hits = LessEqualMask(enter, exit) & n.used;
      if (hits) {
        alignas(16) float at[4];
        Store(at, enter);
        // The children crossed, nearest first (at most four: a few compares).
        Entry found[4];
        int count = 0;
        for (; hits; hits &= hits - 1) {
          const int k = __builtin_ctz(static_cast<unsigned>(hits));
          Entry e{n.child[k], at[k]};
          int j = count++;
          for (; j > 0 && found[j - 1].enter > e.enter; --j) found[j] = found[j - 1];
          found[j] = e;
        }
        for (int j = count - 1; j > 0; --j) st[top++] = found[j];
        ref = found[0].ref;
        continue;
      }
    } else {
      limit = visit(static_cast<std::uint32_t>(~ref), limit);
      far = Splat(limit);
    }
    // Next: the nearest waiting entry that still lies within the limit.
    for (;;) {
      if (top == 0) return;
      const Entry& e = st[--top];
      if (e.enter <= limit) {
        ref = e.ref;
        break;
      }
    }
  }
}

}  // inline namespace
}  // namespace eng::physics_detail
