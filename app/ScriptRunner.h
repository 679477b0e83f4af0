// The automation interface: a script of one command a line driving the headless game.
//
// A script is read and checked whole before it runs (ScriptRunner::Read needs no world), then
// run line by line against the world. The commands, their arguments and their help texts come
// from one table, which `--help` and the README's automation table follow.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/World.h"

namespace eng {

class ScriptRunner;

/// One line of a script, read and checked, ready to run.
struct ScriptCommand {
  const struct ScriptCommandInfo* info = nullptr;  ///< null for a blank or comment line
  std::vector<std::string> words;                  ///< the arguments, quotes taken off
  std::string valueText;                           ///< `set` VALUE / `call` ARG as written
  Json value;                                      ///< the same, read as JSON (bare words are text)
  bool hasValue = false;
  double seconds = 0;  ///< `wait`, and `until`'s limit
  long long frames = 0;
  float axisValue = 0;
  int hour = 0;
  int minute = 0;
};

/// A command of the table: its name, how it is written, what it does, how its arguments are
/// read and checked, and how it runs.
struct ScriptCommandInfo {
  const char* name;
  const char* usage;  ///< as `--help` and the README write it: "wait SECONDS"
  const char* does;
  /// Checks the words after the command name (and, for a value, the text from `valueFrom`
  /// on); fills `out` or returns the reason.
  std::string (*read)(const struct ScriptWords& words, ScriptCommand& out);
  bool (ScriptRunner::*run)(const ScriptCommand& command, std::string& error);
};

/// The words of a line after its command name. A word is a run of non-blank characters or a
/// double-quoted text, which may hold blanks and `#` (`\"` and `\\` inside quotes stand for the
/// characters); outside quotes `#` starts a comment.
struct ScriptWords {
  std::vector<std::string> words;
  /// The text of the line from the start of each word to the end of the line, comment and
  /// trailing blanks cut (a value argument reads it as written).
  std::vector<std::string> rest;
};

class ScriptRunner {
 public:
  /// The longest stretch a single `wait` (or `until`'s limit) may run: ten days of game time.
  static constexpr double kMaxSeconds = 10 * 24 * 3600.0;
  /// Headless frame length.
  static constexpr double kFrame = 1.0 / 60.0;
  /// The most frames one `frames` runs: as many as kMaxSeconds takes.
  static constexpr long long kMaxFrames = 10LL * 24 * 3600 * 60;

  /// Drives `world` through its own automation hooks; `get` prints to `out`.
  ScriptRunner(World& world, std::ostream& out);

  /// Every command of the table, in the order `--help` lists them.
  static const std::vector<ScriptCommandInfo>& Commands();
  /// The commands and their usage, one a line, for `--help`.
  static std::string Help();
  /// Reads and checks one line without running anything; false with the reason in `error`.
  static bool ReadLine(const std::string& line, ScriptCommand& out, std::string& error);
  /// Reads and checks a whole script; false at the first bad line with "line N: reason".
  static bool Read(const std::vector<std::string>& lines, std::vector<ScriptCommand>& out, std::string& error);

  /// Checks every line, then runs them; false at the first error, which `Error()` then names
  /// with its line. Nothing runs when a line does not read.
  bool Run(const std::vector<std::string>& lines);
  bool RunFile(const std::string& path);
  /// One command; false with the reason in `error`.
  bool RunLine(const std::string& line, std::string& error);
  const std::string& Error() const { return m_error; }
  bool Quit() const { return m_quit; }
  /// Asked between frames: true ends the run at once (a signal, a closed window).
  void SetStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }
  /// True when the run ended early because the stop check said so.
  bool Stopped() const { return m_stopped; }

 private:
  bool Scene(const ScriptCommand& c, std::string& error);
  bool Wait(const ScriptCommand& c, std::string& error);
  bool Press(const ScriptCommand& c, std::string& error);
  bool Release(const ScriptCommand& c, std::string& error);
  bool Tap(const ScriptCommand& c, std::string& error);
  bool Axis(const ScriptCommand& c, std::string& error);
  bool Click(const ScriptCommand& c, std::string& error);
  bool Call(const ScriptCommand& c, std::string& error);
  bool Set(const ScriptCommand& c, std::string& error);
  bool Get(const ScriptCommand& c, std::string& error);
  bool Clock(const ScriptCommand& c, std::string& error);
  bool Until(const ScriptCommand& c, std::string& error);
  bool Dump(const ScriptCommand& c, std::string& error);
  bool Screenshot(const ScriptCommand& c, std::string& error);
  bool QuitCommand(const ScriptCommand& c, std::string& error);
  bool Execute(const ScriptCommand& c, std::string& error);
  /// True when the run must end now: the world asked to quit or the stop check said so.
  bool Ending();
  void Frames(long long n);
  void Feed(const std::string& name, bool down);

  World& m_world;
  std::ostream& m_out;
  std::string m_error;
  bool m_quit = false;
  bool m_stopped = false;
  std::function<bool()> m_stop;
  std::size_t m_logMark = 0;
};

}  // namespace eng
