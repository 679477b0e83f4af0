// The see-through camera effect: the picture dims towards `tint` and objects on the chosen
// layers show through whatever stands in front of them, both in proportion to `transparency`.
// Switched on and off with the component's enabled flag.
#pragma once

#include "engine/core/Reflect.h"

namespace eng {

class SeeThroughEffect : public Component {
  KW_COMPONENT(SeeThroughEffect, Component)
 public:
  /// 0 leaves the picture as it is, 1 is the full effect; values outside are clamped.
  float transparency = 0;
  Color tint{0.05f, 0.08f, 0.2f, 0.55f};  ///< alpha is the dimming at full transparency
  /// Layers (one bit each) whose hidden parts are drawn through walls.
  int seeThroughLayers = 0;
  Color highlightColor{1.0f, 0.55f, 0.1f, 1};

  /// The clamped strength the renderer uses.
  float Strength() const;
};

}  // namespace eng
