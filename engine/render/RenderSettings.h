// The look of one world's picture: sun, ambient light, sky, fog, shadows and outlines. Each world
// keeps its own (two worlds in one process never share a sun); the game's time-of-day system
// writes them each frame and the renderer reads those of the world it draws.
#pragma once

#include "engine/core/Math.h"

namespace eng {

class World;

struct RenderSettings {
  /// The direction sunlight travels (from the sun towards the ground); need not be unit length.
  Vec3 sunDirection{0.4f, -1.0f, 0.6f};
  Color sunColor{1.0f, 0.96f, 0.88f, 1};
  float sunIntensity = 1.0f;
  Color ambientColor{0.38f, 0.42f, 0.5f, 1};
  Color skyTopColor{0.28f, 0.5f, 0.86f, 1};
  Color skyHorizonColor{0.75f, 0.85f, 0.95f, 1};
  /// Colour of the sky below the horizon.
  Color groundColor{0.36f, 0.36f, 0.34f, 1};
  bool fog = false;
  Color fogColor{0.75f, 0.82f, 0.9f, 1};
  float fogStart = 60;  ///< metres from the camera where fog begins
  float fogEnd = 250;   ///< metres where fog hides everything
  bool shadows = true;
  float shadowDistance = 60;     ///< metres in front of the camera that receive shadows
  float shadowStrength = 0.75f;  ///< 0 no darkening .. 1 sunlight fully blocked
  /// The world's outline switch; materials ask for an outline one by one.
  bool outline = true;
  /// 0 by day .. 1 at night: how far lamps, lit windows and other night emission are on.
  float nightLights = 0;
  /// The direction moonlight travels; the moon is drawn in the sky opposite it.
  Vec3 moonDirection{-0.4f, -0.6f, -0.6f};
  /// 0 no moon and stars .. 1 full night sky.
  float moonLevel = 0;
  /// 0 clear .. 1 overcast: how much of the sky the drawn clouds cover.
  float cloudCover = 0;

  /// The settings of `world`, a clear midday (the values above) until something changes them.
  /// Valid as long as the world.
  static RenderSettings& Of(World& world);
  /// Those of the current world (World::Current()); with no world, a default look that nothing
  /// draws.
  static RenderSettings& Current();
  /// Back to the values above.
  void Reset() { *this = RenderSettings{}; }
};

}  // namespace eng
