// The built-in shapes: unit normals that agree with the winding, closed surfaces facing out,
// the right volumes, and the checks on meshes built by code.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/render/Mesh.h"

namespace {
using eng::Mesh;
using eng::Vec3;

// Measures generated meshes instead of comparing them with stored vertices. One table pairs each
// shape's builder with its analytic volume, and the first two tests run through it to check
// normals, winding, closed edges and volume. They share one winding rule: cross(b - a, c - a)
// points out of the surface. Weld joins seam vertices so that edges can be matched, and
// SignedVolume gives size and facing in one number. The remaining tests cover bounds, the box's
// texture layout, shared primitives, and meshes built by hand, repaired or merged.
struct Shape {
  const char* name;
  std::function<Mesh()> make;
  double volume;     ///< analytic volume, or 0 for an open surface
  double tolerance;  ///< relative, for the faceted approximation
};

// The capsule's height of 3 includes both caps: a cylinder 2 high plus one whole sphere of radius
// 0.5, about 1.571 + 0.524 = 2.094. The torus uses 2 * pi^2 * R * r^2 with R = 2 and r = 0.5,
// about 9.87. Flat facets cut inside the curve and lose a little volume, about 0.16 % for a
// 64-sided cylinder, hence the 1 % tolerance; the box needs only room for rounding.
const Shape kShapes[] = {
    {"box",
     [] {
       return Mesh::Box({2, 3, 4});
     },
     24, 1e-5},
    {"sphere", [] { return Mesh::Sphere(1, 48, 32); }, 4.0 / 3.0 * M_PI, 0.01},
    {"capsule", [] { return Mesh::Capsule(0.5f, 3, 48, 16); }, M_PI * 0.25 * 2 + 4.0 / 3.0 * M_PI * 0.125, 0.01},
    {"cylinder", [] { return Mesh::Cylinder(1, 2, 64); }, M_PI * 2, 0.01},
    {"cone", [] { return Mesh::Cone(1, 3, 64); }, M_PI / 3 * 3, 0.01},
    {"torus", [] { return Mesh::Torus(2, 0.5f, 64, 32); }, 2 * M_PI* M_PI * 2 * 0.25, 0.01},
    {"plane",
     [] {
       return Mesh::Plane({4, 6}, 3);
     },
     0, 0},
};

/// Welds vertices by position so seams (repeated vertices for texture coordinates) join.
std::vector<int> Weld(const Mesh& m) {
  std::map<std::tuple<long, long, long>, int> ids;
  std::vector<int> out;
  for (const Vec3& p : m.positions) {
    // Rounding to a grid of 0.0001 lets seam vertices match although their floats may differ in
    // the last digits.
    auto key = std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    // A new position gets the count so far as its id. For a known one emplace changes nothing and
    // returns the existing entry, so both vertices share an id.
    auto it = ids.emplace(key, static_cast<int>(ids.size())).first;
    out.push_back(it->second);
  }
  return out;
}

// Adds up the signed tetrahedra between the origin and each triangle. Faces turned towards the
// origin subtract, so the sum holds wherever a closed mesh lies, and a mesh wound inside out comes
// out negative. On an open surface the number has no such meaning.
double SignedVolume(const Mesh& m) {
  double v = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}
}  // namespace

TEST(MeshShapes, every_shape_is_valid_with_unit_normals_that_agree_with_the_winding) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    Mesh m = s.make();
    EXPECT_EQ(m.Validate(), "");
    // These checks stop the test, because the loops below use position indices on the normals.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_GT(m.TriangleCount(), 0u);
    for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    int disagree = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
      // The face normal is left unscaled since only the sign of the dot product counts. A triangle
      // without area gives zero and is counted as disagreeing.
      Vec3 face = glm::cross(b - a, c - a);
      Vec3 avg = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
      if (glm::dot(face, avg) <= 0) ++disagree;
    }
    EXPECT_EQ(disagree, 0);
  }
}

TEST(MeshShapes, solids_are_closed_face_outwards_and_hold_their_volume) {
  for (const Shape& s : kShapes) {
    if (s.volume == 0) continue;
    SCOPED_TRACE(s.name);
    Mesh m = s.make();
    // Box faces and texture seams repeat vertices, so with the raw indices their shared edges
    // would seem to have no neighbour.
    std::vector<int> id = Weld(m);
    // Closed and consistently wound: every directed edge is met once by its reverse.
    std::map<std::pair<int, int>, int> edges;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      for (int k = 0; k < 3; ++k) {
        // The remainder closes the triangle: corners 0-1, 1-2, then 2-0.
        int a = id[m.indices[i + k]], b = id[m.indices[i + (k + 1) % 3]];
        ++edges[{a, b}];
      }
    }
    int open = 0, doubled = 0;
    for (auto& [e, n] : edges) {
      // An edge met twice in the same direction means that two triangles overlap or one of them is
      // wound backwards.
      if (n > 1) ++doubled;
      auto back = edges.find({e.second, e.first});
      if (back == edges.end() || back->second != n) ++open;
    }
    EXPECT_EQ(open, 0);
    EXPECT_EQ(doubled, 0);
    // Outward faces give a positive volume; its size checks the proportions.
    EXPECT_NEAR(SignedVolume(m), s.volume, s.volume * s.tolerance);
    // Normals point away from the centre on these shapes (all star-shaped about their axis).
    Vec3 c = m.GetBounds().Center();
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      Vec3 radial = m.positions[i] - c;
      // The torus's centre lies in its hole, so directions are taken from the nearest point on the
      // ring of radius 2. For a vertex at (1.5, 0, 0) that gives (-0.5, 0, 0), which agrees with
      // its normal; from the centre it would point the opposite way.
      if (std::string(s.name) == "torus") radial = m.positions[i] - glm::normalize(Vec3{radial.x, 0, radial.z}) * 2.0f;
      EXPECT_GE(glm::dot(m.normals[i], radial), -1e-4f) << "vertex " << i;
    }
  }
}

TEST(MeshShapes, sizes_and_bounds_follow_the_parameters) {
  EXPECT_EQ(Mesh::Box({2, 3, 4}).GetBounds().max, (Vec3{1, 1.5f, 2}));
  // The second argument is the whole height, caps included, so the top is at 3 / 2.
  EXPECT_EQ(Mesh::Capsule(0.5f, 3).GetBounds().max.y, 1.5f);
  EXPECT_NEAR(Mesh::Cone(1, 3).GetBounds().min.y, -1.5f, 1e-6);
  eng::Bounds p = Mesh::Plane({4, 6}).GetBounds();
  EXPECT_EQ(p.min, (Vec3{-2, 0, -3}));
  EXPECT_EQ(p.max, (Vec3{2, 0, 3}));
  for (const Vec3& n : Mesh::Plane({4, 6}, 3).normals) EXPECT_EQ(n, (Vec3{0, 1, 0}));
}

TEST(MeshShapes, box_faces_own_separate_parts_of_the_texture) {
  // Paint on one face must not appear on another, so no two faces may share texels.
  Mesh m = Mesh::Box();
  struct Rect {
    // The limits start inverted and outside the 0 to 1 range, so a face's first vertex sets all
    // four.
    float x0 = 2, y0 = 2, x1 = -1, y1 = -1;
  };
  std::map<std::tuple<int, int, int>, Rect> faces;
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    Vec3 n = m.normals[i];
    // The casts cut off fractions, so the six faces separate only because a box's normals are
    // exactly 0 or 1 in size.
    Rect& r = faces[{static_cast<int>(n.x), static_cast<int>(n.y), static_cast<int>(n.z)}];
    r.x0 = std::min(r.x0, m.uvs[i].x), r.y0 = std::min(r.y0, m.uvs[i].y);
    r.x1 = std::max(r.x1, m.uvs[i].x), r.y1 = std::max(r.y1, m.uvs[i].y);
  }
  ASSERT_EQ(faces.size(), 6u);
  for (auto a = faces.begin(); a != faces.end(); ++a) {
    for (auto b = std::next(a); b != faces.end(); ++b) {
      // The small margin lets neighbouring cells touch along a border without counting as
      // overlapping.
      bool overlap = a->second.x0 < b->second.x1 - 1e-5f && b->second.x0 < a->second.x1 - 1e-5f &&
                     a->second.y0 < b->second.y1 - 1e-5f && b->second.y0 < a->second.y1 - 1e-5f;
      EXPECT_FALSE(overlap);
    }
  }
}

TEST(MeshShapes, primitives_are_shared_by_name_and_unknown_names_give_null) {
  for (const std::string& n : Mesh::PrimitiveNames()) EXPECT_NE(Mesh::Primitive(n), nullptr) << n;
  // Pointers are compared, so both lookups must return the very same mesh, not an equal copy.
  EXPECT_EQ(Mesh::Primitive("box"), Mesh::Primitive("box"));
  EXPECT_EQ(Mesh::Primitive("dodecahedron"), nullptr);
  EXPECT_EQ(Mesh::Primitive(""), nullptr);
}

TEST(MeshByCode, validate_names_what_is_wrong) {
  auto tri = [] {
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.indices = {0, 1, 2};
    return m;
  };
  struct Case {
    std::function<void(Mesh&)> breakIt;
    const char* error;
  };
  // The untouched triangle has no normals, colours or uvs and still passes: those lists may be
  // absent, but once present they need one entry for each position.
  const Case cases[] = {
      {[](Mesh&) {}, ""},
      {[](Mesh& m) {
         m.normals = {{0, 0, 1}};
       },
       "1 normals for 3 positions"},
      {[](Mesh& m) {
         m.colors = {{}, {}, {}, {}};
       },
       "4 colours for 3 positions"},
      {[](Mesh& m) {
         m.uvs = {{0, 0}};
       },
       "1 uvs for 3 positions"},
      {[](Mesh& m) { m.indices.push_back(0); }, "4 indices is not a whole number of triangles"},
      {[](Mesh& m) { m.indices[2] = 7; }, "index 2 is 7, past the 3 positions"},
  };
  for (const Case& c : cases) {
    // Each case breaks a fresh triangle, so no fault carries over to the next.
    Mesh m = tri();
    c.breakIt(m);
    EXPECT_EQ(m.Validate(), c.error);
  }
}

TEST(MeshByCode, recalculated_normals_follow_the_winding) {
  Mesh m;
  m.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};  // cross(b - a, c - a) = +Y
  m.indices = {0, 1, 2};
  unsigned long before = m.Version();
  m.RecalculateNormals();
  EXPECT_GT(m.Version(), before);
  for (const Vec3& n : m.normals) EXPECT_NEAR(glm::distance(n, Vec3{0, 1, 0}), 0, 1e-6);
}

TEST(MeshByCode, append_transforms_tints_and_keeps_mirrored_parts_facing_out) {
  Mesh box = Mesh::Box();
  Mesh merged;
  merged.Append(box, eng::math::TRS({10, 0, 0}, eng::math::Identity, {2, 2, 2}), {1, 0, 0, 1});
  // A scale of -1 in x reverses the winding, so Append has to turn the triangles round again. If
  // it did not, this box would count as -1 and the total volume would be 8 - 1 = 7 instead of 9.
  merged.Append(box, eng::math::TRS({-10, 0, 0}, eng::math::Identity, {-1, 1, 1}), {0, 0, 1, 1});
  EXPECT_EQ(merged.Validate(), "");
  ASSERT_EQ(merged.positions.size(), 2 * box.positions.size());
  EXPECT_EQ(merged.colors.front(), (eng::Color{1, 0, 0, 1}));
  EXPECT_EQ(merged.colors.back(), (eng::Color{0, 0, 1, 1}));
  // The unit box doubled and moved to x = 10 spans 9 to 11.
  EXPECT_EQ(merged.GetBounds().max.x, 11);
  // Both copies still enclose a positive volume: 8 for the doubled box, 1 for the mirrored one.
  EXPECT_NEAR(SignedVolume(merged), 9, 1e-4);
  for (std::size_t i = 0; i < merged.indices.size(); i += 3) {
    Vec3 a = merged.positions[merged.indices[i]], b = merged.positions[merged.indices[i + 1]],
         c = merged.positions[merged.indices[i + 2]];
    // One corner's normal is enough here, as the three corners of a triangle on a flat box face
    // share it.
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), merged.normals[merged.indices[i]]), 0);
  }
}
