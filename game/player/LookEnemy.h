// Aim at the nearest student: an aim line straight ahead from chest height, and a turn towards
// the student closest to that line. Meant to be bound to a control or an animation event.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace eng {
class LineRenderer;
}

class LookEnemy : public eng::Component {
  KW_COMPONENT(LookEnemy, eng::Component)
 public:
  eng::LayerMask layerMask = 0;  ///< what shortens the aim line
  eng::Ref<eng::SceneObject> TargetObj;
  eng::Ref<eng::LineRenderer> lineRenderer;
  eng::Vec3 pos1{0, 0, 0}, pos2{0, 0, 0};  ///< ends of the aim line
  eng::Ray ray;
  float size = 300;  ///< length of the aim line, metres

  void OnFrame() override;
  /// Turns (on the level plane) towards the "Enemy" nearest the aim line; keeps the old target
  /// and facing when none qualifies.
  void LookGirl();

  /// Whether `p` lies ahead of `a` along the line towards `b`.
  static bool NearPosOnLine(const eng::Vec3& p, const eng::Vec3& a, const eng::Vec3& b);
  /// Distance of `p` from the infinite line through `a` and `b`.
  static float Distance_DotAndLine(const eng::Vec3& p, const eng::Vec3& a, const eng::Vec3& b);
};
