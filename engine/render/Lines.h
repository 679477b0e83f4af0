// Ribbons drawn facing the camera: a line through given points (aim lines) and a trail left
// behind a moving object.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/Reflect.h"

namespace eng {

class LineRenderer : public Component {
  KW_COMPONENT(LineRenderer, Component)
 public:
  std::vector<Vec3> positions;
  /// false: the points are in the object's own space and move with it.
  bool useWorldSpace = true;
  float startWidth = 0.05f;  ///< metres
  float endWidth = 0.05f;
  Color startColor{1, 0, 0, 1};
  Color endColor{1, 0, 0, 1};

  void OnEnable() override;
  void OnDisable() override;
  void SetPosition(int index, const Vec3& p);
  int PositionCount() const { return static_cast<int>(positions.size()); }
  /// The points in world space.
  std::vector<Vec3> WorldPositions() const;
};

class TrailRenderer : public Component {
  KW_COMPONENT(TrailRenderer, Component)
 public:
  /// Seconds (scaled time) a point of the trail lives; 0 or less leaves no trail.
  float time = 1;
  float startWidth = 0.2f;  ///< at the object
  float endWidth = 0;       ///< at the oldest point
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  /// A new point is laid once the object has moved this far from the last one.
  float minVertexDistance = 0.1f;
  bool emitting = true;

  struct Point {
    Vec3 position;
    double born;  ///< scaled time
  };

  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;
  void Clear() { m_points.clear(); }
  /// Oldest first; the object's current position is not among them.
  const std::deque<Point>& Points() const { return m_points; }

 private:
  std::deque<Point> m_points;
};

}  // namespace eng
