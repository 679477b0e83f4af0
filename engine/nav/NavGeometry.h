// The static triangles a navigation mesh is built from, gathered from the scene's geometry
// providers, with the fingerprint that keys the mesh cache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/nav/NavSettings.h"

namespace eng {

class World;

struct NavGeometry {
  /// One provider's share of the triangles.
  struct Part {
    int firstTriangle = 0;
    int triangleCount = 0;
    /// Every edge is shared by exactly two triangles: the part encloses a volume, which the build
    /// fills so that no floor appears inside it.
    bool closed = false;
    Vec3 boundsMin{0}, boundsMax{0};
  };

  std::vector<Vec3> vertices;
  std::vector<int> indices;  ///< three per triangle
  std::vector<Part> parts;
  Vec3 boundsMin{0}, boundsMax{0};

  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  bool Empty() const { return indices.empty(); }

  /// Appends one provider's triangles; false (with `error`, nothing appended) when they are
  /// malformed: indices out of range, a count not a multiple of three, or non-finite vertices.
  bool Add(const GeometryProvider& provider, std::string* error = nullptr);
  /// Appends a triangle list given directly (tools and tests).
  bool Add(const std::vector<Vec3>& verts, const std::vector<int>& tris, std::string* error = nullptr);

  /// Every enabled static provider on an active object whose layer is in `layers`. Bad providers
  /// are reported in the log, naming their object, and left out.
  static NavGeometry Collect(const World& world, LayerMask layers);

  /// Changes whenever the triangles, their grouping or a setting that shapes the mesh changes.
  std::uint64_t Fingerprint(const NavBuildSettings& settings) const;
};

}  // namespace eng
