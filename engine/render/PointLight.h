// A small light that shines all round from its object's position: lamps, ceiling lights.
#pragma once

#include "engine/core/Reflect.h"

namespace eng {

class PointLight : public Component {
  KW_COMPONENT(PointLight, Component)
 public:
  Color color{1.0f, 0.9f, 0.75f, 1};
  float intensity = 1;
  float range = 8;  ///< metres; the light fades to nothing there
  /// Lit only as the night falls (RenderSettings.nightLights), like street lamps; else always.
  bool atNight = true;

  void OnEnable() override;
  void OnDisable() override;
  /// The intensity drawn now: `intensity`, scaled by the night for a night light.
  float Strength(float nightLights) const { return atNight ? intensity * nightLights : intensity; }
};

}  // namespace eng
