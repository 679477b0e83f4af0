// Blood: the splash that flies from a kill towards the player and paints a spot where it lands (on
// the floor, a wall or the player, who is then bloodied), the spray of a hit, and BloodAdd, which
// paints a spot on whatever lies ahead of it.
#pragma once

#include "engine/core/Reflect.h"

namespace eng {
class World;
}

class BloodCollision : public eng::Component {
  KW_COMPONENT(BloodCollision, eng::Component)
 public:
  static constexpr float kLifetime = 2;
  static constexpr float kSpotSize = 0.35f;

  eng::Color color{0.55f, 0.02f, 0.02f, 1};  ///< tint of the spot it paints
  float count = 0;                           ///< age, seconds
  bool bPainted = false;                     ///< it has left its spot

  void OnStart() override;
  void OnFrame() override;
  void OnCollisionEnter(const eng::Collision& collision) override;

  /// Paints a spot on `target` at `point`; a spot on the player bloodies the player. True when a
  /// mesh took paint.
  static bool PaintAt(eng::SceneObject& target, const eng::Vec3& point, const eng::Quat& rotation,
                      const eng::Color& color, float size = kSpotSize);
  /// A new splash at `pos` (small red ball with a body); the scene's own template when there is one.
  static eng::SceneObject& Spawn(eng::World& world, const eng::Vec3& pos);
  /// A burst of blood droplets at `pos`, gone after a second.
  static eng::SceneObject& Spray(eng::World& world, const eng::Vec3& pos, const eng::Quat& rot);
};

class BloodAdd : public eng::Component {
  KW_COMPONENT(BloodAdd, eng::Component)
 public:
  eng::Color color{0.55f, 0.02f, 0.02f, 1};
  eng::LayerMask mask = ~0u;  ///< layers painted
  bool bOnce = true;          ///< paint one spot and stop

  void OnFrame() override;
};
