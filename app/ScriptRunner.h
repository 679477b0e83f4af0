// The automation interface: a script of one command a line driving the headless game.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace eng {

/// What the script runner needs from the parts of the game that draw and take clicks.
struct AutomationHooks {
  /// Clicks the interface element at a path; returns an error text or empty on success.
  std::function<std::string(SceneObject&)> click;
  /// Writes the rendered frame to a PNG; returns an error text or empty on success.
  std::function<std::string(const std::string& file)> screenshot;
  /// Steps one frame of the game (input edges, world, drawing).
  std::function<void()> frame;
  /// Sets the time of day ("clock HH:MM"); returns an error text or empty on success.
  std::function<std::string(int hour, int minute)> clock;
  /// Registers the hooks the modules linked into this program provide (filled in by the app).
  static AutomationHooks& Global();
};

class ScriptRunner {
 public:
  ScriptRunner(World& world, AutomationHooks hooks, std::ostream& out);
  /// Runs every line; false at the first error, which `Error()` then names with its line.
  bool Run(const std::vector<std::string>& lines);
  bool RunFile(const std::string& path);
  /// One command; false with the reason in `error`.
  bool RunLine(const std::string& line, std::string& error);
  const std::string& Error() const { return m_error; }
  bool Quit() const { return m_quit; }
  /// Headless frame length.
  static constexpr double kFrame = 1.0 / 60.0;

 private:
  void Frames(long n);
  World& m_world;
  AutomationHooks m_hooks;
  std::ostream& m_out;
  std::string m_error;
  bool m_quit = false;
  std::size_t m_logMark = 0;
  std::vector<std::string> m_heldButtons;
};

}  // namespace eng
