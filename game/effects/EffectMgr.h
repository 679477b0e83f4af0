// The effect spawner: the manager the scene registry finds, and the floating texts of money and
// refusals. The particle effects arrive later.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class EffectMgr : public eng::Component {
  KW_COMPONENT(EffectMgr, eng::Component)
 public:
  /// Seconds a floating text stays before it goes.
  static constexpr float kTextSeconds = 1.5f;
  /// A text standing at `position` (raised to head height), facing the camera, gone after
  /// kTextSeconds of game time; the text is logged too ("TextEffect: -500 YEN").
  static eng::SceneObject& TextEffect(eng::World& world, const std::string& text, const eng::Color& color,
                                      const eng::Vec3& position);
};
