// Gathering of static triangles and their fingerprint.
#include "engine/nav/NavGeometry.h"

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// Bump when the build changes in a way the settings do not show, so old caches go stale.
constexpr std::uint32_t kBuildRevision = 4;

// A running hash: every call continues from the last, so the order of calls is part of the result.
// Value hashes the raw bytes of an object, so pass only types without padding.
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
};

// A surface is closed when every edge belongs to exactly two triangles. A box of 12 triangles has
// 18 such edges; remove one triangle and three edges drop to a count of 1. Winding is not
// examined.
bool IsClosed(const std::vector<Vec3>& verts, const int* tris, int triCount) {
  // The smallest closed solid, a tetrahedron, has four faces.
  if (triCount < 4) return false;
  // Providers often repeat corners per face, so edges are matched by position.
  std::map<std::tuple<float, float, float>, int> ids;
  auto id = [&](const Vec3& v) {
    // A position seen before returns its first id; a new one gets the next number. Matching is
    // exact, so corners that differ by a rounding error leave the part open.
    auto [it, inserted] = ids.emplace(std::make_tuple(v.x, v.y, v.z), static_cast<int>(ids.size()));
    return it->second;
  };
  std::map<std::pair<int, int>, int> edges;
  for (int t = 0; t < triCount; ++t) {
    int a = id(verts[tris[t * 3]]), b = id(verts[tris[t * 3 + 1]]), c = id(verts[tris[t * 3 + 2]]);
    if (a == b || b == c || a == c) continue;  // degenerate: adds no surface
    // Ordering the ends makes the edge the same from either side.
    for (auto [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) ++edges[std::minmax(u, v)];
  }
  if (edges.empty()) return false;
  for (auto& [e, n] : edges) {
    if (n != 2) return false;
  }
  return true;
}

}  // namespace

// All input is checked before any member changes, so a refused part leaves the geometry as it was.
// Empty input succeeds and adds no part.
bool NavGeometry::Add(const std::vector<Vec3>& verts, const std::vector<int>& tris, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (tris.size() % 3 != 0) return fail(std::to_string(tris.size()) + " indices is not a whole number of triangles");
  for (std::size_t i = 0; i < tris.size(); ++i) {
    if (tris[i] < 0 || tris[i] >= static_cast<int>(verts.size())) {
      return fail("index " + std::to_string(i) + " is " + std::to_string(tris[i]) + ", outside the " +
                  std::to_string(verts.size()) + " vertices");
    }
  }
  for (std::size_t i = 0; i < verts.size(); ++i) {
    const Vec3& v = verts[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      return fail("vertex " + std::to_string(i) + " is not a finite point");
    }
  }
  if (tris.empty()) return true;

  Part part;
  part.firstTriangle = TriangleCount();
  part.triangleCount = static_cast<int>(tris.size() / 3);
  part.closed = IsClosed(verts, tris.data(), part.triangleCount);
  // The part's indices count from 0 and are shifted to follow the vertices already stored.
  const int base = static_cast<int>(vertices.size());
  // Bounds cover only vertices that a triangle uses; stray ones do not enlarge the grid.
  part.boundsMin = part.boundsMax = verts[tris[0]];
  for (int i : tris) {
    part.boundsMin = glm::min(part.boundsMin, verts[i]);
    part.boundsMax = glm::max(part.boundsMax, verts[i]);
  }
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  for (int i : tris) indices.push_back(base + i);
  if (parts.empty()) {
    boundsMin = part.boundsMin;
    boundsMax = part.boundsMax;
  } else {
    boundsMin = glm::min(boundsMin, part.boundsMin);
    boundsMax = glm::max(boundsMax, part.boundsMax);
  }
  parts.push_back(part);
  return true;
}

// The provider gets fresh arrays, so its output can be checked alone before it is merged.
bool NavGeometry::Add(const GeometryProvider& provider, std::string* error) {
  std::vector<Vec3> verts;
  std::vector<int> tris;
  provider.AppendWorldTriangles(verts, tris);
  return Add(verts, tris, error);
}

// Walks the scene depth first with its own stack. An inactive or dying object hides its whole
// subtree, while one on an unwanted layer loses only its own geometry and its children are still
// visited.
NavGeometry NavGeometry::Collect(const World& world, LayerMask layers) {
  NavGeometry geo;
  std::vector<const SceneObject*> stack;
  // Pushed in reverse so that they pop in scene order, which keeps the triangle order, and so the
  // fingerprint, repeatable.
  for (auto it = world.Roots().rbegin(); it != world.Roots().rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->ActiveInHierarchy() || o->IsDestroyPending()) continue;
    if (layers & LayerBit(o->Layer())) {
      for (auto& c : o->Components()) {
        auto* provider = dynamic_cast<const GeometryProvider*>(c.get());
        if (!provider || !c->IsActiveAndEnabled() || !provider->IsStaticGeometry()) continue;
        std::string err;
        if (!geo.Add(*provider, &err)) {
          Log::Error("navigation: geometry of " + o->Path() + " (" + c->GetType().name + ") left out: " + err);
        }
      }
    }
    const auto& children = o->GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetObject());
  }
  return geo;
}

// Hashes the settings that shape the mesh, then the geometry in stored order. The thread count is
// left out because it does not change the tiles.
std::uint64_t NavGeometry::Fingerprint(const NavBuildSettings& s) const {
  Fnv f;
  f.Value(kBuildRevision);
  for (float v :
       {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight, s.edgeMaxLength,
        s.edgeMaxError, s.regionMinSize, s.regionMergeSize, s.detailSampleDistance, s.detailSampleMaxError}) {
    f.Value(v);
  }
  f.Value(s.tileSize);
  // Hashing each length before its data keeps the boundary between the arrays part of the result.
  std::uint64_t n = vertices.size();
  f.Value(n);
  if (!vertices.empty()) f.Bytes(vertices.data(), vertices.size() * sizeof(Vec3));
  n = indices.size();
  f.Value(n);
  if (!indices.empty()) f.Bytes(indices.data(), indices.size() * sizeof(int));
  for (const Part& p : parts) {
    f.Value(p.firstTriangle);
    f.Value(p.triangleCount);
  }
  return f.h;
}

}  // namespace eng
