// Hooks through which the automation script reaches the modules that draw, take clicks and keep
// the time of day. Each module installs its own when it is linked in and set up.
#pragma once

#include <functional>
#include <string>

namespace eng {

class SceneObject;

struct AutomationHooks {
  /// Clicks the interface element at a path; returns an error text, empty on success.
  std::function<std::string(SceneObject&)> click;
  /// Writes the rendered frame to a PNG; returns an error text, empty on success.
  std::function<std::string(const std::string& file)> screenshot;
  /// Runs one whole frame of the program (input edges, world step, drawing). When unset the
  /// runner steps the world itself.
  std::function<void()> frame;
  /// Sets the time of day ("clock HH:MM"); returns an error text, empty on success.
  std::function<std::string(int hour, int minute)> clock;
  /// The time of day in minutes since midnight, or -1 when the scene keeps none ("until").
  std::function<int()> clockNow;

  /// The hooks of this process.
  static AutomationHooks& Global();
};

}  // namespace eng
