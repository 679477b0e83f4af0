// The flat box tree ray casts search: it offers a segment exactly the boxes the segment crosses,
// nearest-first search finds the nearest box, and refitting after the boxes move keeps both true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/QueryTree.h"

using eng::Random;
using eng::physics_detail::QueryBox;
using eng::physics_detail::QueryTree;

namespace {

struct Segment {
  float from[3];
  float delta[3];
  float inverse[3];
};

Segment MakeSegment(const float from[3], const float to[3]) {
  Segment s{};
  for (int i = 0; i < 3; ++i) {
    s.from[i] = from[i];
    s.delta[i] = to[i] - from[i];
    s.inverse[i] = s.delta[i] == 0 ? 1e18f : 1 / s.delta[i];
  }
  return s;
}

/// Where the segment enters the box grown by `grow` on every side (t in [0, 1]), or -1; worked
/// out in double precision, one axis at a time.
double Entry(const Segment& s, const QueryBox& b, double grow) {
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    const double lo = b.lo[i] - grow, hi = b.hi[i] + grow, o = s.from[i], d = s.delta[i];
    if (d == 0) {
      if (o < lo || o > hi) return -1;
      continue;
    }
    double a = (lo - o) / d, c = (hi - o) / d;
    if (a > c) std::swap(a, c);
    t0 = std::max(t0, a);
    t1 = std::min(t1, c);
    if (t0 > t1) return -1;
  }
  return t0;
}

QueryBox RandomBox(Random& rng, float extent, float size) {
  QueryBox b{};
  for (int i = 0; i < 3; ++i) {
    const float c = rng.Range(-extent, extent), h = rng.Range(0.0f, size);
    b.lo[i] = c - h;
    b.hi[i] = c + h;
  }
  return b;
}

/// Boxes a school yard might hold: many small ones, a few long walls, and (when asked) one ground
/// box under everything.
std::vector<QueryBox> Scene(Random& rng, int count, bool ground) {
  std::vector<QueryBox> boxes;
  if (ground) boxes.push_back({{-100, -1, -100}, {100, 0, 100}});
  for (int i = static_cast<int>(boxes.size()); i < count; ++i) {
    QueryBox b = RandomBox(rng, 60, i % 10 == 0 ? 8.0f : 1.0f);
    if (i % 25 == 3) b.hi[0] = b.lo[0] + 50;  // a long wall
    boxes.push_back(b);
  }
  return boxes;
}

Segment RandomSegment(Random& rng, int i) {
  float from[3], to[3];
  for (int k = 0; k < 3; ++k) {
    from[k] = rng.Range(-70.0f, 70.0f);
    to[k] = from[k] + rng.Range(-40.0f, 40.0f);
  }
  // Some run along an axis, with the other components exactly still.
  if (i % 7 == 0) to[1] = from[1], to[2] = from[2];
  if (i % 11 == 0) to[0] = from[0], to[2] = from[2];
  return MakeSegment(from, to);
}

/// Every box the segment plainly crosses is offered and nothing that plainly misses it is.
void ExpectOffersExactlyTheCrossedBoxes(const QueryTree& tree, const std::vector<QueryBox>& boxes, const Segment& s,
                                        const std::string& what) {
  std::set<std::uint32_t> offered;
  tree.Ray(s.from, s.inverse, 1.0f, [&](std::uint32_t leaf, float limit) {
    EXPECT_TRUE(offered.insert(leaf).second) << what << ": leaf " << leaf << " offered twice";
    return limit;
  });
  for (std::uint32_t i = 0; i < boxes.size(); ++i) {
    if (Entry(s, boxes[i], -1e-3) >= 0) {
      EXPECT_TRUE(offered.count(i)) << what << ": box " << i << " missed";
    }
    if (Entry(s, boxes[i], 1e-3) < 0) {
      EXPECT_FALSE(offered.count(i)) << what << ": box " << i << " offered";
    }
  }
}

}  // namespace

TEST(QueryTreeTest, a_segment_is_offered_exactly_the_boxes_it_crosses) {
  struct Case {
    int boxes;
    bool ground;
  };
  for (const Case c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{5, false}, Case{17, true}, Case{300, false},
                       Case{1000, true}}) {
    Random rng(static_cast<std::uint32_t>(c.boxes));
    const std::vector<QueryBox> boxes = Scene(rng, c.boxes, c.ground);
    QueryTree tree;
    tree.Build(boxes);
    EXPECT_EQ(tree.Leaves(), boxes.size());
    for (int i = 0; i < 200; ++i) {
      ExpectOffersExactlyTheCrossedBoxes(tree, boxes, RandomSegment(rng, i),
                                         std::to_string(c.boxes) + " boxes, segment " + std::to_string(i));
    }
  }
}

TEST(QueryTreeTest, nearest_first_search_finds_the_nearest_box_and_passes_over_far_ones) {
  Random rng(5);
  const std::vector<QueryBox> boxes = Scene(rng, 500, true);
  QueryTree tree;
  tree.Build(boxes);
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    const Segment s = RandomSegment(rng, i);
    double nearest = 2;
    for (const QueryBox& b : boxes) {
      const double t = Entry(s, b, 0);
      if (t >= 0) nearest = std::min(nearest, t);
    }
    // Each box is solid: the search's limit drops to where the segment enters it.
    float found = 2;
    int offered = 0;
    tree.Ray(s.from, s.inverse, 1.0f, [&](std::uint32_t leaf, float limit) {
      ++offered;
      const double t = Entry(s, boxes[leaf], 1e-4);
      if (t >= 0) found = std::min(found, static_cast<float>(t));
      return std::min(limit, found);
    });
    if (nearest > 1) {
      EXPECT_EQ(found, 2.0f) << "segment " << i;
      continue;
    }
    ++hits;
    EXPECT_NEAR(found, nearest, 1e-4) << "segment " << i;
    EXPECT_LT(offered, 40) << "segment " << i << ": the far boxes should be passed over";
  }
  EXPECT_GT(hits, 40);
}

TEST(QueryTreeTest, after_the_boxes_move_a_refit_offers_them_where_they_are_and_grows_looser) {
  Random rng(9);
  std::vector<QueryBox> boxes = Scene(rng, 200, false);
  QueryTree tree;
  tree.Build(boxes);
  EXPECT_FLOAT_EQ(tree.Looseness(), 1.0f);
  // Everything wanders off in its own direction, as a crowd does.
  for (QueryBox& b : boxes) {
    for (int k = 0; k < 3; ++k) {
      const float step = rng.Range(-20.0f, 20.0f);
      b.lo[k] += step;
      b.hi[k] += step;
    }
  }
  tree.Refit(boxes);
  EXPECT_GT(tree.Looseness(), 1.25f);
  for (int i = 0; i < 200; ++i) {
    ExpectOffersExactlyTheCrossedBoxes(tree, boxes, RandomSegment(rng, i), "segment " + std::to_string(i));
  }
  tree.Build(boxes);
  EXPECT_FLOAT_EQ(tree.Looseness(), 1.0f);
}

TEST(QueryTreeTest, a_box_gone_bad_or_endless_leaves_the_others_found) {
  // A body blown up to not-a-number, and a box as large as Bullet gives an endless plane.
  Random rng(3);
  std::vector<QueryBox> boxes = Scene(rng, 60, false);
  const float nan = std::nanf("");
  boxes[7] = QueryBox{{nan, nan, nan}, {nan, nan, nan}};
  boxes[20] = QueryBox{{-1e18f, -1e18f, -1e18f}, {1e18f, 0, 1e18f}};
  QueryTree tree;
  tree.Build(boxes);
  for (int i = 0; i < 100; ++i) {
    const Segment s = RandomSegment(rng, i);
    std::set<std::uint32_t> offered;
    tree.Ray(s.from, s.inverse, 1.0f, [&](std::uint32_t leaf, float limit) { return offered.insert(leaf), limit; });
    for (std::uint32_t k = 0; k < boxes.size(); ++k) {
      if (k != 7 && k != 20 && Entry(s, boxes[k], -1e-3) >= 0) {
        EXPECT_TRUE(offered.count(k)) << "segment " << i << ": box " << k << " missed";
      }
    }
  }
}

TEST(QueryTreeTest, an_empty_tree_offers_nothing_and_boxes_in_one_spot_still_build) {
  QueryTree tree;
  tree.Build({});
  EXPECT_TRUE(tree.Empty());
  const float from[3] = {0, 0, 0}, inverse[3] = {1, 1, 1};
  int offered = 0;
  tree.Ray(from, inverse, 1, [&](std::uint32_t, float limit) { return ++offered, limit; });
  EXPECT_EQ(offered, 0);

  // Fifty identical boxes: no split can separate them, yet every one is found.
  const std::vector<QueryBox> same(50, QueryBox{{1, -1, -1}, {2, 1, 1}});
  tree.Build(same);
  const float to[3] = {5, 0, 0};
  const Segment s = MakeSegment(from, to);
  std::set<std::uint32_t> found;
  tree.Ray(s.from, s.inverse, 1, [&](std::uint32_t leaf, float limit) { return found.insert(leaf), limit; });
  EXPECT_EQ(found.size(), 50u);
}
