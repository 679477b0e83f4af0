// A flat tree of boxes, four children to a node, for ray casts through the world. Each node keeps
// its children's boxes side by side, so a ray meets all four with one set of vector operations and
// never follows a pointer to learn whether a child is worth a visit. Private to the module.
#pragma once

#include <emmintrin.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace eng::physics_detail {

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

template <class Visit>
void QueryTree::Ray(const float from[3], const float inverse[3], float limit, Visit&& visit) const {
  if (m_nodes.empty()) return;
  // Each axis meets the near face first: the lower one when the segment runs towards +axis.
  const int nearX = inverse[0] >= 0 ? 0 : 3, nearY = inverse[1] >= 0 ? 1 : 4, nearZ = inverse[2] >= 0 ? 2 : 5;
  const int farX = 3 - nearX, farY = 5 - nearY, farZ = 7 - nearZ;
  const __m128 ox = _mm_set1_ps(from[0]), oy = _mm_set1_ps(from[1]), oz = _mm_set1_ps(from[2]);
  const __m128 ix = _mm_set1_ps(inverse[0]), iy = _mm_set1_ps(inverse[1]), iz = _mm_set1_ps(inverse[2]);
  const __m128 zero = _mm_setzero_ps();
  __m128 far = _mm_set1_ps(limit);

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
      const __m128 tnx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.box[nearX]), ox), ix);
      const __m128 tny = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.box[nearY]), oy), iy);
      const __m128 tnz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.box[nearZ]), oz), iz);
      const __m128 tfx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.box[farX]), ox), ix);
      const __m128 tfy = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.box[farY]), oy), iy);
      const __m128 tfz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.box[farZ]), oz), iz);
      const __m128 enter = _mm_max_ps(_mm_max_ps(tnx, tny), _mm_max_ps(tnz, zero));
      const __m128 exit = _mm_min_ps(_mm_min_ps(tfx, tfy), _mm_min_ps(tfz, far));
      int hits = _mm_movemask_ps(_mm_cmple_ps(enter, exit)) & n.used;
      if (hits) {
        alignas(16) float at[4];
        _mm_store_ps(at, enter);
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
      far = _mm_set1_ps(limit);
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

}  // namespace eng::physics_detail
