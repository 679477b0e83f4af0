// Defaults of the render settings: a clear midday.
#include "engine/render/RenderSettings.h"

#include "engine/core/Statics.h"

namespace eng {

Vec3 RenderSettings::sunDirection{0.4f, -1.0f, 0.6f};
Color RenderSettings::sunColor{1.0f, 0.96f, 0.88f, 1};
float RenderSettings::sunIntensity = 1.0f;
Color RenderSettings::ambientColor{0.38f, 0.42f, 0.5f, 1};
Color RenderSettings::skyTopColor{0.28f, 0.5f, 0.86f, 1};
Color RenderSettings::skyHorizonColor{0.75f, 0.85f, 0.95f, 1};
Color RenderSettings::groundColor{0.36f, 0.36f, 0.34f, 1};
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.75f, 0.82f, 0.9f, 1};
float RenderSettings::fogStart = 60;
float RenderSettings::fogEnd = 250;
bool RenderSettings::shadows = true;
float RenderSettings::shadowDistance = 60;
float RenderSettings::shadowStrength = 0.75f;
bool RenderSettings::outline = true;

void RenderSettings::Reset() {
  sunDirection = {0.4f, -1.0f, 0.6f};
  sunColor = {1.0f, 0.96f, 0.88f, 1};
  sunIntensity = 1;
  ambientColor = {0.38f, 0.42f, 0.5f, 1};
  skyTopColor = {0.28f, 0.5f, 0.86f, 1};
  skyHorizonColor = {0.75f, 0.85f, 0.95f, 1};
  groundColor = {0.36f, 0.36f, 0.34f, 1};
  fog = false;
  fogColor = {0.75f, 0.82f, 0.9f, 1};
  fogStart = 60;
  fogEnd = 250;
  shadows = true;
  shadowDistance = 60;
  shadowStrength = 0.75f;
  outline = true;
}

KW_REGISTER_STATICS("RenderSettings") {
  s.Field("sunDirection", &RenderSettings::sunDirection)
      .Field("sunColor", &RenderSettings::sunColor)
      .Field("sunIntensity", &RenderSettings::sunIntensity)
      .Field("ambientColor", &RenderSettings::ambientColor)
      .Field("skyTopColor", &RenderSettings::skyTopColor)
      .Field("skyHorizonColor", &RenderSettings::skyHorizonColor)
      .Field("groundColor", &RenderSettings::groundColor)
      .Field("fog", &RenderSettings::fog)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStart", &RenderSettings::fogStart)
      .Field("fogEnd", &RenderSettings::fogEnd)
      .Field("shadows", &RenderSettings::shadows)
      .Field("shadowDistance", &RenderSettings::shadowDistance)
      .Field("shadowStrength", &RenderSettings::shadowStrength)
      .Field("outline", &RenderSettings::outline);
}

}  // namespace eng
