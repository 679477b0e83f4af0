// The automation interface: a script of one command a line driving the headless game.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Automation.h"
#include "engine/core/World.h"

namespace eng {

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
