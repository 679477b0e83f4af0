// The clock's weather icons, drawn by the game itself: textures "weather:NAME" for the names
// clear, mostly-clear, partly-cloudy, mostly-cloudy, light-rain, heavy-rain, thunderstorm,
// light-snow, heavy-snow, foggy and windy.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Image.h"

namespace WeatherIcons {
/// Registers the "weather:" textures with the interface (once; later calls do nothing).
void Register();
/// The icon of that name, 64 x 64; null for a name without one.
std::unique_ptr<eng::Image> Make(const std::string& name);
}  // namespace WeatherIcons
