// Components that carry world geometry (colliders, meshes) offer it through this interface, so
// that navigation can build its mesh without knowing who owns the triangles.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace eng {

class GeometryProvider {
 public:
  virtual ~GeometryProvider() = default;
  /// Appends this component's triangles in world space; indices refer to `vertices`.
  virtual void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;
  /// True for geometry that never moves (static colliders, static meshes); only that is baked.
  virtual bool IsStaticGeometry() const = 0;
};

}  // namespace eng
