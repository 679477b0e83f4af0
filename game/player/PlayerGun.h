// The gun's hand-held form: the aiming line from the muzzle to the first thing within 500 ahead,
// shown 0.1 s after the gun comes into the hands, and the shot along the player's forward.
#pragma once

#include "engine/core/Reflect.h"

namespace eng {
class LineRenderer;
}

class PlayerGun : public eng::Component {
  KW_COMPONENT(PlayerGun, eng::Component)
 public:
  static constexpr float kLineLength = 500;
  static constexpr float kShotRange = 600;
  static constexpr float kShowDelay = 0.1f;

  /// Layers the line and the shot stop at; the player's own layers are left out.
  eng::LayerMask layerMask = ~((1u << 8) | (1u << 26));
  eng::Ref<eng::SceneObject> StartPos;       ///< the muzzle (this object when unset)
  eng::Ref<eng::LineRenderer> lineRenderer;  ///< the aiming line
  eng::Vec3 pos1{0, 0, 0}, pos2{0, 0, 0};    ///< the line's ends

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;
  /// Shows the aiming line.
  void SetDisp();
  /// The shot: a ray from the muzzle along the player's forward; the first "Enemy", "Sensei" or
  /// "ClubLeader" within 600 is hit. Returns the object hit, or null.
  eng::SceneObject* OnAttack();

 private:
  float m_showIn = -1;  ///< seconds until the line shows; negative: nothing pending
  eng::Transform& Muzzle();
};
