// Render settings kept by each world, and their names for the automation's get and set.
#include "engine/render/RenderSettings.h"

#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/render/RenderStats.h"

namespace eng {
namespace {
/// Where a world keeps its settings: a system with no steps, so they live and die with the world.
struct RenderSettingsSlot : System {
  RenderSettings settings;
};
struct RenderStatsSlot : System {
  RenderStats stats;
};
}  // namespace

RenderSettings& RenderSettings::Of(World& world) { return world.GetOrAddSystem<RenderSettingsSlot>().settings; }

RenderSettings& RenderSettings::Current() {
  if (World* w = World::CurrentOrNull()) return Of(*w);
  static RenderSettings none;
  none.Reset();  // nothing written while there was no world carries over
  return none;
}

RenderStats& RenderStats::Of(World& world) { return world.GetOrAddSystem<RenderStatsSlot>().stats; }

const RenderStats& RenderStats::Current() {
  if (World* w = World::CurrentOrNull()) return Of(*w);
  static const RenderStats none;
  return none;
}

// "get RenderStats.drawCalls": what the last picture of the current world cost. Read-only.
KW_REGISTER_STATICS("RenderStats") {
  auto count = [&s](const char* name, int RenderStats::*member) {
    s.Property(name, "int", [member] { return Json(RenderStats::Current().*member); });
  };
  count("drawCalls", &RenderStats::drawCalls);
  count("triangles", &RenderStats::triangles);
  count("meshesDrawn", &RenderStats::meshesDrawn);
  count("culled", &RenderStats::meshesCulled);
  count("occluded", &RenderStats::meshesOccluded);
  count("batches", &RenderStats::staticBatches);
  count("batchedObjects", &RenderStats::staticObjects);
  count("skinnedDrawn", &RenderStats::skinnedDrawn);
  count("skinnedParts", &RenderStats::skinnedParts);
  count("particles", &RenderStats::particles);
  count("cameras", &RenderStats::cameras);
}

// "set RenderSettings.fog true" and the snapshot reach the current world's settings.
KW_REGISTER_STATICS("RenderSettings") {
  auto* current = &RenderSettings::Current;
  s.Field("sunDirection", current, &RenderSettings::sunDirection)
      .Field("sunColor", current, &RenderSettings::sunColor)
      .Field("sunIntensity", current, &RenderSettings::sunIntensity)
      .Field("ambientColor", current, &RenderSettings::ambientColor)
      .Field("skyTopColor", current, &RenderSettings::skyTopColor)
      .Field("skyHorizonColor", current, &RenderSettings::skyHorizonColor)
      .Field("groundColor", current, &RenderSettings::groundColor)
      .Field("fog", current, &RenderSettings::fog)
      .Field("fogColor", current, &RenderSettings::fogColor)
      .Field("fogStart", current, &RenderSettings::fogStart)
      .Field("fogEnd", current, &RenderSettings::fogEnd)
      .Field("shadows", current, &RenderSettings::shadows)
      .Field("shadowDistance", current, &RenderSettings::shadowDistance)
      .Field("shadowStrength", current, &RenderSettings::shadowStrength)
      .Field("outline", current, &RenderSettings::outline)
      .Field("nightLights", current, &RenderSettings::nightLights)
      .Field("moonDirection", current, &RenderSettings::moonDirection)
      .Field("moonLevel", current, &RenderSettings::moonLevel)
      .Field("cloudCover", current, &RenderSettings::cloudCover);
}

}  // namespace eng
