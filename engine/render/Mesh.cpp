// Mesh helpers and the built-in shapes.
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace eng {
namespace {
// Builds the basic shapes as triangle meshes and offers the upkeep a mesh needs: normals, bounds,
// validation and merging. The shape functions feed vertices with known normals to a Builder, which
// joins them into triangles facing along those normals, and Primitive caches one shared mesh per
// shape name. Bounds are cached against m_version, so code that edits positions directly must see
// to it that the version changes, as the methods here do through Touch.
constexpr float kTau = 2 * math::Pi;

/// Builds shapes whose vertex normals are exact; triangles are turned to face along them, and
/// slivers of zero area (at poles and tips) are left out.
struct Builder {
  Mesh m;
  // Normalises n, so callers may pass a direction of any length except zero. The returned index is
  // what Triangle and Quad expect.
  std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(glm::normalize(n));
    m.uvs.push_back(uv);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
    Vec3 n = glm::cross(pb - pa, pc - pa);
    // n is twice the area long, so this tests the squared length. It is a threshold and not a test
    // for zero because the sine of a rounded pi leaves the lower pole's vertices slightly apart.
    // Very small shapes lose triangles to it: legs of 0.0003 give 8.1e-15, which is dropped.
    if (glm::dot(n, n) < 1e-14f) return;
    // Callers need not care about winding: if the face normal opposes the sum of the vertex
    // normals, two corners are swapped.
    if (glm::dot(n, m.normals[a] + m.normals[b] + m.normals[c]) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // The corners must run around the edge in either direction. Where two neighbours coincide, as at
  // a pole, one triangle has no area and is dropped while the other closes the shape.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  /// Rows of `cols + 1` vertices each (the last repeats the first for the texture seam),
  /// joined into quads.
  void JoinGrid(std::uint32_t first, int rows, int cols) {
    for (int r = 0; r + 1 < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        // A row is cols + 1 vertices long. With first 0 and cols 4, the quad at r 1, c 2 has a =
        // 7, b = 8, d = 12 and d + 1 = 13.
        std::uint32_t a = first + static_cast<std::uint32_t>(r * (cols + 1) + c);
        std::uint32_t b = a + 1;
        std::uint32_t d = a + static_cast<std::uint32_t>(cols + 1);
        Quad(a, b, d + 1, d);
      }
    }
  }
  /// A flat disc at height y facing `up` (+1 or -1), its texture in the cell from `uv0` of `uvSize`.
  void Disc(float radius, float y, float up, int segments, Vec2 uv0, Vec2 uvSize) {
    Vec3 n{0, up, 0};
    std::uint32_t centre = Vertex({0, y, 0}, n, uv0 + uvSize * 0.5f);
    std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
    for (int s = 0; s <= segments; ++s) {
      float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
      Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n,
             uv0 + uvSize * Vec2{0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    }
    // This order faces down, so Triangle keeps it for up = -1 and swaps it for up = +1.
    for (int s = 0; s < segments; ++s) Triangle(centre, first + s, first + s + 1);
  }
};

int AtLeast(int v, int lo) { return std::max(v, lo); }
}  // namespace

// Vertices shared between faces get a blended, smooth normal; an edge stays sharp only where its
// faces have vertices of their own at the same position.
void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3{0, 0, 0});
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
    Vec3 n = glm::cross(b - a, c - a);  // length is twice the area: larger faces weigh more
    for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
  }
  for (Vec3& n : normals) n = math::Normalized(n);
  Touch();
}

Bounds Mesh::GetBounds() const {
  if (m_boundsVersion == m_version) return m_bounds;
  Bounds b;
  if (!positions.empty()) {
    // Starting from a real point keeps the default box out of the result; a mesh without positions
    // returns that default.
    b.min = b.max = positions[0];
    for (const Vec3& p : positions) {
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
  }
  m_bounds = b;
  m_boundsVersion = m_version;
  return b;
}

// Returns the first problem found, or an empty string for a consistent mesh. Normals, colours and
// uvs may each be missing altogether, but a list that is present needs one entry per position.
std::string Mesh::Validate() const {
  std::size_t n = positions.size();
  if (!normals.empty() && normals.size() != n)
    return std::to_string(normals.size()) + " normals for " + std::to_string(n) + " positions";
  if (!colors.empty() && colors.size() != n)
    return std::to_string(colors.size()) + " colours for " + std::to_string(n) + " positions";
  if (!uvs.empty() && uvs.size() != n)
    return std::to_string(uvs.size()) + " uvs for " + std::to_string(n) + " positions";
  if (indices.size() % 3 != 0) return std::to_string(indices.size()) + " indices is not a whole number of triangles";
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= n)
      return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", past the " + std::to_string(n) +
             " positions";
  }
  return {};
}

void Mesh::Append(const Mesh& other, const Mat4& m, Color tint) {
  // Taken before any position is added: with 4 vertices already here, the other mesh's triangle 0,
  // 1, 2 becomes 4, 5, 6.
  auto base = static_cast<std::uint32_t>(positions.size());
  // The inverse transpose keeps normals perpendicular under uneven scaling. Stretching x by 2
  // turns the tangent (1, -1, 0) into (2, -1, 0); the normal (1, 1, 0) becomes (0.5, 1, 0), still
  // at right angles, where the plain matrix would give (2, 1, 0). The matrix must therefore be
  // invertible.
  Mat3 normalMat = glm::transpose(glm::inverse(Mat3(m)));
  bool mirrored = glm::determinant(Mat3(m)) < 0;
  bool hasNormals = other.normals.size() == other.positions.size();
  bool hasColors = other.colors.size() == other.positions.size();
  bool hasUvs = other.uvs.size() == other.positions.size();
  // Keep every list as long as the positions, so meshes with and without extras can merge.
  normals.resize(positions.size(), Vec3{0, 1, 0});
  colors.resize(positions.size(), Color{1, 1, 1, 1});
  uvs.resize(positions.size(), Vec2{0, 0});
  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(m * Vec4(other.positions[i], 1)));
    normals.push_back(hasNormals ? math::Normalized(normalMat * other.normals[i]) : Vec3{0, 1, 0});
    // Missing colours count as white, so the tint itself becomes the vertex colour.
    Color c = hasColors ? other.colors[i] : Color{1, 1, 1, 1};
    colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    uvs.push_back(hasUvs ? other.uvs[i] : Vec2{0, 0});
  }
  for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    std::uint32_t a = base + other.indices[i], b = base + other.indices[i + 1], c = base + other.indices[i + 2];
    // A mirroring transform turns the winding inside out; swap to keep the front face rule.
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  Touch();
}

// Each face has its own four vertices, because a shared corner could hold only one normal and the
// edges would be shaded round.
Mesh Mesh::Box(Vec3 size) {
  Builder b;
  Vec3 h = size * 0.5f;
  struct Face {
    Vec3 n, u, v;
  };
  // u x v = n for every face, so the corners below run counter-clockwise about n.
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}},
  };
  for (int f = 0; f < 6; ++f) {
    const Face& fc = faces[f];
    // The faces share one texture laid out three cells wide and two high. Face 4 starts at (1/3,
    // 1/2), and its corner s = 1, t = -1 lands on (2/3, 1).
    Vec2 cell{static_cast<float>(f % 3) / 3.0f, static_cast<float>(f / 3) / 2.0f};
    std::uint32_t idx[4];
    const float s[4] = {-1, 1, 1, -1}, t[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
      // The sum is a corner of a cube from -1 to 1; multiplying by the half size per axis then
      // fits it to the box.
      Vec3 p = (fc.n + fc.u * s[k] + fc.v * t[k]) * h;
      Vec2 uv = cell + Vec2{(s[k] + 1) / 6.0f, (1 - t[k]) / 4.0f};
      idx[k] = b.Vertex(p, fc.n, uv);
    }
    b.Quad(idx[0], idx[1], idx[2], idx[3]);
  }
  // A member is not moved out implicitly on return, so without std::move the lists would be
  // copied.
  return std::move(b.m);
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
  segments = AtLeast(segments, 3);
  rings = AtLeast(rings, 2);
  Builder b;
  // Rows run from the top pole to the bottom one. A pole is a full row of vertices at one spot,
  // which lets each slice have its own u there.
  for (int r = 0; r <= rings; ++r) {
    float theta = math::Pi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      float phi = kTau * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      b.Vertex(n * radius, n, {static_cast<float>(s) / segments, static_cast<float>(r) / rings});
    }
  }
  b.JoinGrid(0, rings + 1, segments);
  return std::move(b.m);
}

// height includes both caps: height 2 with radius 0.5 puts the equators at y = 0.5 and -0.5 and
// the poles at 1 and -1. A height below twice the radius gives a sphere.
Mesh Mesh::Capsule(float radius, float height, int segments, int capRings) {
  segments = AtLeast(segments, 3);
  capRings = AtLeast(capRings, 1);
  float half = std::max(0.0f, height * 0.5f - radius);  // half length of the straight part
  Builder b;
  int rows = 0;
  for (int hemi = 0; hemi < 2; ++hemi) {
    for (int r = 0; r <= capRings; ++r) {
      // Top cap from the pole down to the equator, then the bottom cap from its equator down.
      float theta = math::Pi * 0.5f * (static_cast<float>(r) / capRings + static_cast<float>(hemi));
      // Both caps have a row at the equator with equal normals, and the band joining those two
      // rows is the straight side. When half is 0 the band has no area and Triangle leaves it out.
      float offset = hemi == 0 ? half : -half;
      // There are 2 * capRings + 2 rows, so dividing by one less makes v run from 0 to 1.
      float v = static_cast<float>(rows) / static_cast<float>(2 * capRings + 1);
      for (int s = 0; s <= segments; ++s) {
        float phi = kTau * static_cast<float>(s) / static_cast<float>(segments);
        Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        b.Vertex(n * radius + Vec3{0, offset, 0}, n, {static_cast<float>(s) / segments, v});
      }
      ++rows;
    }
  }
  b.JoinGrid(0, rows, segments);
  return std::move(b.m);
}

// The side and the discs do not share vertices, which keeps the rims sharp. In the texture the
// side takes the upper half and the discs a quarter each below it.
Mesh Mesh::Cylinder(float radius, float height, int segments) {
  segments = AtLeast(segments, 3);
  Builder b;
  float h = height * 0.5f;
  for (int row = 0; row < 2; ++row) {
    float y = row == 0 ? h : -h;
    for (int s = 0; s <= segments; ++s) {
      float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n{std::cos(a), 0, std::sin(a)};
      b.Vertex({radius * n.x, y, radius * n.z}, n, {static_cast<float>(s) / segments, 0.5f * static_cast<float>(row)});
    }
  }
  b.JoinGrid(0, 2, segments);
  b.Disc(radius, h, 1, segments, {0, 0.5f}, {0.5f, 0.5f});
  b.Disc(radius, -h, -1, segments, {0.5f, 0.5f}, {0.5f, 0.5f});
  return std::move(b.m);
}

Mesh Mesh::Cone(float radius, float height, int segments) {
  segments = AtLeast(segments, 3);
  Builder b;
  float h = height * 0.5f;
  // The tip repeats per segment, each copy with the normal of its own slice of the side.
  for (int s = 0; s < segments; ++s) {
    float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
    float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
    float am = (a0 + a1) * 0.5f;
    // The side's outward direction, at right angles to the line from tip to rim: for radius 3 and
    // height 4 that line is (3, -4) and this gives (4, 3), whose product is 0. Vertex scales it to
    // unit length.
    auto slant = [&](float a) { return Vec3{height * std::cos(a), radius, height * std::sin(a)}; };
    std::uint32_t tip = b.Vertex({0, h, 0}, slant(am), {(static_cast<float>(s) + 0.5f) / segments, 0});
    std::uint32_t p0 = b.Vertex({radius * std::cos(a0), -h, radius * std::sin(a0)}, slant(a0),
                                {static_cast<float>(s) / segments, 0.5f});
    std::uint32_t p1 = b.Vertex({radius * std::cos(a1), -h, radius * std::sin(a1)}, slant(a1),
                                {static_cast<float>(s + 1) / segments, 0.5f});
    b.Triangle(tip, p0, p1);
  }
  b.Disc(radius, -h, -1, segments, {0, 0.5f}, {0.5f, 0.5f});
  return std::move(b.m);
}

// size.y extends along z. A size of (10, 4) with 2 divisions gives 9 vertices at x -5, 0, 5 and z
// -2, 0, 2, joined into 8 triangles.
Mesh Mesh::Plane(Vec2 size, int divisions) {
  divisions = AtLeast(divisions, 1);
  Builder b;
  for (int r = 0; r <= divisions; ++r) {
    float tz = static_cast<float>(r) / divisions;
    for (int c = 0; c <= divisions; ++c) {
      float tx = static_cast<float>(c) / divisions;
      b.Vertex({(tx - 0.5f) * size.x, 0, (tz - 0.5f) * size.y}, {0, 1, 0}, {tx, 1 - tz});
    }
  }
  b.JoinGrid(0, divisions + 1, divisions);
  return std::move(b.m);
}

// radius reaches to the middle of the tube, so the outer edge lies at radius + tube. The first
// vertices are repeated at the end both around the ring and around the tube, since the texture has
// a seam in each direction.
Mesh Mesh::Torus(float radius, float tube, int segments, int sides) {
  segments = AtLeast(segments, 3);
  sides = AtLeast(sides, 3);
  Builder b;
  for (int i = 0; i <= segments; ++i) {
    float u = kTau * static_cast<float>(i) / static_cast<float>(segments);
    for (int j = 0; j <= sides; ++j) {
      float v = kTau * static_cast<float>(j) / static_cast<float>(sides);
      Vec3 n{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
      Vec3 p{(radius + tube * std::cos(v)) * std::cos(u), tube * std::sin(v),
             (radius + tube * std::cos(v)) * std::sin(u)};
      b.Vertex(p, n, {static_cast<float>(i) / segments, static_cast<float>(j) / sides});
    }
  }
  b.JoinGrid(0, segments + 1, sides);
  return std::move(b.m);
}

const std::vector<std::string>& Mesh::PrimitiveNames() {
  // Must be kept in step by hand with the branches in Primitive; a new shape needs an entry in
  // both.
  static const std::vector<std::string> names = {"box",  "sphere", "capsule", "cylinder",
                                                 "cone", "plane",  "torus",   "quad"};
  return names;
}

// The lock is held while building, so callers on several threads get the same single mesh. That
// mesh is shared and const: copy it before changing anything. An unknown name returns null and is
// not cached.
std::shared_ptr<const Mesh> Mesh::Primitive(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Mesh>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  Mesh m;
  if (name == "box") {
    m = Box();
  } else if (name == "sphere") {
    m = Sphere();
  } else if (name == "capsule") {
    m = Capsule();
  } else if (name == "cylinder") {
    m = Cylinder();
  } else if (name == "cone") {
    m = Cone();
  } else if (name == "plane") {
    m = Plane();
  } else if (name == "torus") {
    m = Torus();
  } else if (name == "quad") {
    // One unit square in the XY plane facing -Z, towards a camera that looks along +Z.
    Builder b;
    std::uint32_t v[4];
    const Vec2 c[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    // v is flipped against y, so the lower left corner (-0.5, -0.5) gets uv (0, 1). The corners
    // run counter-clockwise about +Z; the -Z normal makes Triangle turn them round.
    for (int k = 0; k < 4; ++k) v[k] = b.Vertex({c[k].x, c[k].y, 0}, {0, 0, -1}, {c[k].x + 0.5f, 0.5f - c[k].y});
    b.Quad(v[0], v[1], v[2], v[3]);
    m = std::move(b.m);
  } else {
    return nullptr;
  }
  auto shared = std::make_shared<const Mesh>(std::move(m));
  cache[name] = shared;
  return shared;
}

}  // namespace eng
