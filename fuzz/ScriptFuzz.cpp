// The automation-script reader on outside bytes: every line reads or is refused with a reason,
// and what reads stays inside the limits the runner trusts. Nothing runs: no world is made.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

/// What the runner takes for granted about a command that read.
void CheckCommand(const eng::ScriptCommand& c) {
  if (!c.info) return;
  Check(c.frames >= 0 && c.frames <= eng::ScriptRunner::kMaxFrames);
  Check(c.seconds >= 0 && c.seconds <= eng::ScriptRunner::kMaxSeconds);
  Check(c.axisValue >= -1 && c.axisValue <= 1);
  Check(c.hour >= 0 && c.hour <= 23 && c.minute >= 0 && c.minute <= 59);
  const std::string name = c.info->name;
  if (name == "call") {
    Check(c.words.size() == 2 && !c.words[0].empty() && !c.words[1].empty());
  } else if (name == "set") {
    Check(c.words.size() == 1 && !c.words[0].empty() && c.hasValue);
  } else if (name == "quit" || name == "wait" || name == "frames") {
    Check(c.words.empty());
  } else {
    Check(!c.words.empty() && !c.words[0].empty());
  }
  if (c.hasValue) Check(!c.value.is_discarded() && !c.valueText.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetEcho(false);
  Check(!eng::ScriptRunner::Help().empty());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);

  std::vector<eng::ScriptCommand> commands;
  std::string error;
  const bool whole = eng::ScriptRunner::Read(lines, commands, error);
  Check(whole ? error.empty() : error.rfind("line ", 0) == 0);
  if (whole) Check(commands.size() == lines.size());
  // The whole script reads exactly when each of its lines does, to the same commands.
  bool each = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    eng::ScriptCommand c;
    std::string err;
    const bool ok = eng::ScriptRunner::ReadLine(lines[i], c, err);
    Check(ok == err.empty());
    if (!ok) {
      if (each) Check(error == "line " + std::to_string(i + 1) + ": " + err);
      each = false;
      continue;
    }
    CheckCommand(c);
    if (whole) Check(c.info == commands[i].info && c.words == commands[i].words && c.frames == commands[i].frames);
  }
  Check(whole == each);
  return 0;
}
