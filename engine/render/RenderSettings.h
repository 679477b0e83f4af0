// The look of the whole picture: sun, ambient light, sky, fog, shadows and outlines. The game's
// time-of-day system writes these each frame; the renderer reads them when it draws.
#pragma once

#include "engine/core/Math.h"

namespace eng {

class RenderSettings {
 public:
  /// The direction sunlight travels (from the sun towards the ground); need not be unit length.
  static Vec3 sunDirection;
  static Color sunColor;
  static float sunIntensity;
  static Color ambientColor;
  static Color skyTopColor;
  static Color skyHorizonColor;
  /// Colour of the sky below the horizon.
  static Color groundColor;
  static bool fog;
  static Color fogColor;
  static float fogStart;  ///< metres from the camera where fog begins
  static float fogEnd;    ///< metres where fog hides everything
  static bool shadows;
  static float shadowDistance;  ///< metres in front of the camera that receive shadows
  static float shadowStrength;  ///< 0 no darkening .. 1 sunlight fully blocked
  /// The global outline switch; materials ask for an outline one by one.
  static bool outline;

  /// Back to the values above at start-up (tests).
  static void Reset();
};

}  // namespace eng
