// Log storage and echo.
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Time.h"

namespace eng {
namespace {
// Keeps the log lines and echo settings in one process-wide state, built on first use. Info,
// Warning and Error all go through Write, which stores the line first and then decides on the
// echo, so Lines, Count and Contains also see what was never printed.
struct LogState {
  std::vector<LogLine> lines;
  bool echo = true;
  LogLevel echoLevel = LogLevel::Info;
};
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  s.lines.push_back({level, std::string(text), Time::FrameCount()});
  // Levels compare by their order in the enum, so Info < Warning < Error must hold there.
  if (s.echo && level >= s.echoLevel) {
    // A string_view need not end in a zero byte, so the length is passed with the text.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
}

const std::vector<LogLine>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view text) { return Count(text) > 0; }

std::size_t Log::Count(std::string_view text) {
  std::size_t n = 0;
  for (const auto& l : State().lines) n += (l.text == text);
  return n;
}

void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetEchoLevel(LogLevel level) { State().echoLevel = level; }

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace eng
