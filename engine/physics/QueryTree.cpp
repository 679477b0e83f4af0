#include "engine/physics/QueryTree.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <utility>

namespace eng::physics_detail {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
/// Buckets along an axis when looking for where to split a range of boxes.
constexpr int kBins = 16;

struct Bounds {
  float lo[3] = {kInf, kInf, kInf};
  float hi[3] = {-kInf, -kInf, -kInf};

  void Add(const float a[3], const float b[3]) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], a[i]);
      hi[i] = std::max(hi[i], b[i]);
    }
  }
  void Add(const QueryBox& b) { Add(b.lo, b.hi); }
  void Add(const Bounds& b) { Add(b.lo, b.hi); }
  bool Empty() const { return lo[0] > hi[0]; }
  /// Half the surface area: what the chance of a ray meeting the box goes with.
  float Area() const {
    if (Empty()) return 0;
    const float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
    return x * y + y * z + z * x;
  }
};

}  // namespace

void QueryTree::Clear() {
  m_nodes.clear();
  m_order.clear();
  m_leaves = 0;
  m_depth = 0;
  m_cost = m_builtCost = 0;
}

void QueryTree::Build(std::span<const QueryBox> boxes) {
  Clear();
  m_leaves = boxes.size();
  if (boxes.empty()) return;
  m_order.resize(boxes.size());
  std::iota(m_order.begin(), m_order.end(), 0u);
  m_centre.resize(boxes.size());
  m_area.resize(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    Bounds b;
    b.Add(boxes[i]);
    m_area[i] = b.Area();
    for (int axis = 0; axis < 3; ++axis) m_centre[i][axis] = 0.5f * (b.lo[axis] + b.hi[axis]);
  }
  m_nodes.reserve(boxes.size() / 2 + 1);
  BuildRange(0, static_cast<std::uint32_t>(boxes.size()), boxes, 1);
  m_cost = m_builtCost;
}

std::int32_t QueryTree::BuildRange(std::uint32_t begin, std::uint32_t end, std::span<const QueryBox> boxes, int depth) {
  m_depth = std::max(m_depth, depth);
  const auto index = static_cast<std::int32_t>(m_nodes.size());
  m_nodes.emplace_back();
  // Two levels of halving make the node's four children: the largest range is split until there
  // are four or nothing is left to split.
  std::array<std::pair<std::uint32_t, std::uint32_t>, 4> groups{};
  groups[0] = {begin, end};
  int count = 1;
  while (count < 4) {
    int pick = -1;
    std::uint32_t most = 1;
    for (int g = 0; g < count; ++g) {
      const std::uint32_t size = groups[g].second - groups[g].first;
      if (size > most) {
        most = size;
        pick = g;
      }
    }
    if (pick < 0) break;
    const auto [b, e] = groups[pick];
    const std::uint32_t mid = Split(b, e, boxes);
    groups[pick] = {b, mid};
    groups[count++] = {mid, e};
  }
  for (int k = 0; k < count; ++k) {
    const auto [b, e] = groups[k];
    Bounds bounds;
    for (std::uint32_t i = b; i < e; ++i) bounds.Add(boxes[m_order[i]]);
    const std::int32_t child = e - b == 1 ? ~static_cast<std::int32_t>(m_order[b]) : BuildRange(b, e, boxes, depth + 1);
    Node& n = m_nodes[static_cast<std::size_t>(index)];  // after the recursion: the vector may have grown
    for (int axis = 0; axis < 3; ++axis) {
      n.box[axis][k] = bounds.lo[axis];
      n.box[3 + axis][k] = bounds.hi[axis];
    }
    n.child[k] = child;
    n.used |= 1 << k;
    m_builtCost += bounds.Area();
  }
  return index;
}

std::uint32_t QueryTree::Split(std::uint32_t begin, std::uint32_t end, std::span<const QueryBox> boxes) {
  const std::uint32_t n = end - begin;
  if (n == 2) return begin + 1;
  Bounds centres, whole;
  std::uint32_t giant = begin;
  float giantArea = -1;
  for (std::uint32_t i = begin; i < end; ++i) {
    const std::uint32_t item = m_order[i];
    centres.Add(m_centre[item].data(), m_centre[item].data());
    whole.Add(boxes[item]);
    if (m_area[item] > giantArea) {
      giantArea = m_area[item];
      giant = i;
    }
  }
  // The split with the least expected work for a ray: each side's area times its boxes.
  float best = kInf;
  int bestAxis = -1, bestBin = 0;
  auto binOf = [&](std::uint32_t item, int axis) {
    const float extent = centres.hi[axis] - centres.lo[axis];
    const float at = (m_centre[item][axis] - centres.lo[axis]) * (kBins / extent);
    // Written so that a box gone bad (not a number) lands in the first bucket.
    return at >= 0 ? (at < kBins ? static_cast<int>(at) : kBins - 1) : 0;
  };
  for (int axis = 0; axis < 3; ++axis) {
    if (!(centres.hi[axis] > centres.lo[axis])) continue;
    std::array<Bounds, kBins> bins{};
    std::array<std::uint32_t, kBins> counts{};
    for (std::uint32_t i = begin; i < end; ++i) {
      const std::uint32_t item = m_order[i];
      const int bin = binOf(item, axis);
      bins[bin].Add(boxes[item]);
      ++counts[bin];
    }
    std::array<float, kBins> rightArea{};
    std::array<std::uint32_t, kBins> rightCount{};
    Bounds acc;
    std::uint32_t total = 0;
    for (int i = kBins - 1; i > 0; --i) {
      acc.Add(bins[i]);
      total += counts[i];
      rightArea[i] = acc.Area();
      rightCount[i] = total;
    }
    acc = Bounds{};
    total = 0;
    for (int i = 0; i < kBins - 1; ++i) {
      acc.Add(bins[i]);
      total += counts[i];
      if (total == 0 || rightCount[i + 1] == 0) continue;
      const float cost =
          acc.Area() * static_cast<float>(total) + rightArea[i + 1] * static_cast<float>(rightCount[i + 1]);
      if (cost < best) {
        best = cost;
        bestAxis = axis;
        bestBin = i + 1;
      }
    }
  }
  // The largest box on its own: a ground or a wall spanning the range would otherwise stretch
  // whichever side its centre fell on. Only a box of a good share of the range can gain.
  if (giantArea > 0.25f * whole.Area()) {
    Bounds rest;
    for (std::uint32_t i = begin; i < end; ++i) {
      if (i != giant) rest.Add(boxes[m_order[i]]);
    }
    if (giantArea + rest.Area() * static_cast<float>(n - 1) < best) {
      std::swap(m_order[begin], m_order[giant]);
      return begin + 1;
    }
  }
  if (bestAxis < 0) return begin + n / 2;  // every centre in one spot
  const auto mid = std::partition(m_order.begin() + begin, m_order.begin() + end,
                                  [&](std::uint32_t item) { return binOf(item, bestAxis) < bestBin; });
  const auto at = static_cast<std::uint32_t>(mid - m_order.begin());
  return at == begin || at == end ? begin + n / 2 : at;
}

void QueryTree::Refit(std::span<const QueryBox> boxes) {
  // Children come after their parents, so walking backwards meets every child before its parent.
  m_cost = 0;
  for (std::size_t i = m_nodes.size(); i-- > 0;) {
    Node& n = m_nodes[i];
    for (int k = 0; k < 4; ++k) {
      if (!(n.used & (1 << k))) continue;
      Bounds b;
      if (n.child[k] < 0) {
        b.Add(boxes[static_cast<std::size_t>(~n.child[k])]);
      } else {
        const Node& c = m_nodes[static_cast<std::size_t>(n.child[k])];
        for (int j = 0; j < 4; ++j) {
          if (!(c.used & (1 << j))) continue;
          const float lo[3] = {c.box[0][j], c.box[1][j], c.box[2][j]};
          const float hi[3] = {c.box[3][j], c.box[4][j], c.box[5][j]};
          b.Add(lo, hi);
        }
      }
      for (int axis = 0; axis < 3; ++axis) {
        n.box[axis][k] = b.lo[axis];
        n.box[3 + axis][k] = b.hi[axis];
      }
      m_cost += b.Area();
    }
  }
}

}  // namespace eng::physics_detail
