// A solid box of static walkable geometry, for scenes and tests that have no physics colliders.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Reflect.h"

namespace eng {

class NavBox : public Component, public GeometryProvider {
  KW_COMPONENT(NavBox, Component)
 public:
  Vec3 center{0, 0, 0};  ///< local, metres
  Vec3 size{1, 1, 1};    ///< local, metres; scaled by the transform
  bool isStatic = true;

  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  bool IsStaticGeometry() const override { return isStatic; }
};

}  // namespace eng
