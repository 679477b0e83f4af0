// Hooks through which the automation script reaches the modules that draw, take clicks and keep
// the time of day. They belong to a world: each world gets its own set when it is made, filled
// by the installers of the modules linked in, and the program adds what only it knows (drawing,
// whole frames), so two worlds in one process never reach each other's renderer or clock.
#pragma once

#include <functional>
#include <string>

namespace eng {

class SceneObject;
class World;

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

  using Installer = void (*)(World& world, AutomationHooks& hooks);
  /// Adds a module's installer, run for every world made afterwards (a module calls this from a
  /// static initializer, so linking it in is enough). Returns true, for that initializer.
  static bool AddInstaller(Installer installer);
  /// Runs every installer on a new world's hooks; called by the world's constructor.
  static void InstallAll(World& world, AutomationHooks& hooks);
};

}  // namespace eng
