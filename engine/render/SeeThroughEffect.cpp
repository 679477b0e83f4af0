// See-through effect fields; the renderer draws it after the camera's picture.
#include "engine/render/SeeThroughEffect.h"

#include <algorithm>

namespace eng {

KW_REGISTER_COMPONENT(SeeThroughEffect, "SeeThroughEffect") {
  t.Field("transparency", &SeeThroughEffect::transparency)
      .Field("tint", &SeeThroughEffect::tint)
      .Field("seeThroughLayers", &SeeThroughEffect::seeThroughLayers)
      .Field("highlightColor", &SeeThroughEffect::highlightColor);
}

float SeeThroughEffect::Strength() const { return std::clamp(transparency, 0.0f, 1.0f); }

}  // namespace eng
