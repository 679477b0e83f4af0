// The debug log: every line is kept with its level so tests and the snapshot can read it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  long frame;  ///< frame count when the line was written
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Every line written since start-up (or the last Clear).
  static const std::vector<LogLine>& Lines();
  /// True when some line's text equals `text` exactly.
  static bool Contains(std::string_view text);
  /// How many lines equal `text` exactly.
  static std::size_t Count(std::string_view text);
  static void Clear();
  /// Echo lines to standard error as they are written (on by default, off in tests).
  static void SetEcho(bool echo);
  /// Minimum level echoed; every line is kept whatever the echo level.
  static void SetEchoLevel(LogLevel level);
  static const char* LevelName(LogLevel level);
};

}  // namespace eng
