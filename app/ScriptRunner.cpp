// The script commands: one table of names, usages, argument readers and runners.
#include "app/ScriptRunner.h"

#include <cmath>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "engine/data/Snapshot.h"
#include "engine/input/Input.h"

namespace eng {
namespace {
// Reads a script into checked commands and runs them against the world. SplitLine cuts a line into
// words, ReadLine looks the first one up in the Commands table, and that entry's reader fills a
// ScriptCommand, which Execute later passes to the entry's runner. Run reads the whole script
// before it runs any of it, so the readers work without a world. Runners let game time pass
// through Frames, which asks Ending before each frame. Readers return a reason, empty for success,
// while runners return false and fill error.
const std::set<std::string> kVirtualButtons = {"A", "B", "X", "Y", "R", "L"};
const std::set<std::string> kAxes = {"LeftX", "LeftY", "RightX", "RightY", "Horizontal", "Vertical"};
// The messages and the help name these limits in figures.
static_assert(ScriptRunner::kMaxSeconds == 864000.0 && ScriptRunner::kMaxFrames == 51840000);
/// Deeper values are refused before anything reads them.
constexpr int kMaxValueNesting = 64;
/// Longer numbers are no plain number of this interface.
constexpr std::size_t kMaxNumberLength = 24;

/// Splits a line into its command and words (see ScriptWords); false with the reason.
bool SplitLine(const std::string& line, std::string& command, ScriptWords& out, std::string& error) {
  std::vector<std::string> words;
  // Start offset of each word in the line, kept in step with words so that the text can later be
  // cut out as it was written.
  std::vector<std::size_t> starts;
  std::size_t end = 0;  // end of the last word: a comment and trailing blanks are cut there
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < n) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n || line[i] == '#') break;
    starts.push_back(i);
    std::string word;
    while (i < n && !blank(line[i]) && line[i] != '#') {
      // Quotes may open and close inside a word: ab"c d"e is the single word abc de. An empty pair
      // still makes a word, an empty one, which the readers can refuse.
      if (line[i] != '"') {
        word.push_back(line[i++]);
        continue;
      }
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // Inside quotes a backslash is dropped only before a quote or another backslash; before
        // other characters it stays, so "a\n" keeps both the backslash and the n.
        if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) c = line[i++];
        word.push_back(c);
      }
      if (!closed) {
        error = "a quote is left open";
        return false;
      }
    }
    words.push_back(std::move(word));
    end = i;
  }
  out = {};
  // A blank or comment line is no error: it gives an empty command name, which ReadLine takes as
  // nothing to do.
  if (words.empty()) {
    command.clear();
    return true;
  }
  command = words[0];
  for (std::size_t w = 1; w < words.size(); ++w) {
    out.words.push_back(words[w]);
    // From set A.b "x y" z # note, rest[1] is "x y" z with its quotes, while words[1] is x y
    // without them.
    out.rest.push_back(line.substr(starts[w], end - starts[w]));
  }
  return true;
}

/// A plain decimal number: digits with an optional fraction, a leading minus only when
/// `signedOk`. No exponents, hexadecimal, infinities or signs beyond that.
bool PlainDecimal(const std::string& s, bool signedOk, bool fractionOk, double& out) {
  if (s.empty() || s.size() > kMaxNumberLength) return false;
  std::size_t i = 0;
  if (signedOk && s[0] == '-') i = 1;
  std::size_t digits = 0, point = 0;
  // A point needs a digit on both sides, so 0.5 passes while .5, 5. and -.5 are refused, as is a
  // second point.
  for (std::size_t k = i; k < s.size(); ++k) {
    if (s[k] >= '0' && s[k] <= '9') {
      ++digits;
    } else if (s[k] == '.' && fractionOk && point == 0 && k > i && k + 1 < s.size()) {
      point = k;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  // Only digits, a point and a sign are left: the C locale's reading is exact enough and
  // cannot overflow at this length.
  std::istringstream in(s);
  // The classic locale reads the point as the decimal mark whatever global locale is set.
  in.imbue(std::locale::classic());
  in >> out;
  return !in.fail() && std::isfinite(out);
}

// The sign is refused by PlainDecimal, so only the upper limit is left to test; exactly 864000
// still passes.
std::string ReadSeconds(const std::string& word, double& out) {
  if (!PlainDecimal(word, false, true, out)) return "not a number of seconds: " + word;
  if (out > ScriptRunner::kMaxSeconds) return "more than 864000 seconds (ten days): " + word;
  return {};
}

/// "HH:MM" with hours 0..23 and minutes 0..59, one or two digits each.
bool ParseClock(const std::string& s, int& hour, int& minute) {
  // One or two digits stand before the colon and exactly two after it: 7:05 and 07:05 read, 7:5
  // does not. The loop below then refuses anything but digits, so stoi gets at most two digits and
  // cannot throw.
  const std::size_t colon = s.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 2 || s.size() - colon - 1 != 2) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i != colon && (s[i] < '0' || s[i] > '9')) return false;
  }
  hour = std::stoi(s.substr(0, colon));
  minute = std::stoi(s.substr(colon + 1));
  return hour <= 23 && minute <= 59;
}

/// The nesting depth of brackets and braces outside JSON strings.
int Nesting(const std::string& text) {
  // Works on text that may not be JSON at all, since it runs before the parser does. For
  // [{"a":"[["}] it gives 2, as the brackets in the string do not count.
  int depth = 0, most = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      most = std::max(most, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return most;
}

/// A value argument: JSON when it reads as JSON, else the text itself (bare words are text).
std::string ReadValue(const std::string& text, ScriptCommand& out) {
  // The depth is tested before ParseJson sees the text, so the parser is not run on deeper input.
  if (Nesting(text) > kMaxValueNesting) return "the value nests deeper than " + std::to_string(kMaxValueNesting);
  out.valueText = text;
  std::optional<Json> parsed = ParseJson(text);
  // The words 5 and true become a number and a boolean, while hello, which is no JSON, becomes the
  // string hello.
  out.value = parsed ? std::move(*parsed) : Json(text);
  out.hasValue = true;
  return {};
}

// Needs c.info, which ReadLine sets before it calls a reader.
std::string Usage(const ScriptCommand& c) { return std::string("usage: ") + c.info->usage; }

bool Count(const ScriptWords& w, std::size_t least, std::size_t most) {
  return w.words.size() >= least && w.words.size() <= most;
}

/// Readers of the commands' arguments ------------------------------------------------------

std::string ReadNone(const ScriptWords& w, ScriptCommand& c) { return Count(w, 0, 0) ? std::string() : Usage(c); }

/// One name, path or file: a word, or a quoted text with blanks.
std::string ReadName(const ScriptWords& w, ScriptCommand& c) {
  if (!Count(w, 1, 1) || w.words[0].empty()) return Usage(c);
  c.words = w.words;
  return {};
}

std::string ReadWait(const ScriptWords& w, ScriptCommand& c) {
  if (!Count(w, 1, 1)) return Usage(c);
  if (std::string err = ReadSeconds(w.words[0], c.seconds); !err.empty()) return err;
  // Rounded to the nearest whole frame: 0.5 s gives 30 frames, and 0.001 s, 0.06 of a frame, gives
  // none.
  c.frames = std::llround(c.seconds / ScriptRunner::kFrame);
  return {};
}

std::string ReadFrames(const ScriptWords& w, ScriptCommand& c) {
  if (!Count(w, 1, 1)) return Usage(c);
  double n = 0;
  if (!PlainDecimal(w.words[0], false, false, n)) return "not a number of frames: " + w.words[0];
  if (n > static_cast<double>(ScriptRunner::kMaxFrames)) return "more than 51840000 frames (ten days): " + w.words[0];
  // The cast loses nothing: fractions were refused above, and a double holds whole numbers up to
  // the limit exactly.
  c.frames = static_cast<long long>(n);
  return {};
}

std::string ReadButton(const ScriptWords& w, ScriptCommand& c) {
  if (!Count(w, 1, 1)) return Usage(c);
  const std::string& name = w.words[0];
  // Checked while reading, so a misspelt key stops the script before its first command runs.
  if (!kVirtualButtons.count(name) && !Input::IsKey(name)) {
    return "unknown button or key \"" + name + "\" (buttons: A, B, X, Y, R, L; keys as the keyboard names them)";
  }
  c.words = w.words;
  return {};
}

std::string ReadAxis(const ScriptWords& w, ScriptCommand& c) {
  if (!Count(w, 2, 2)) return Usage(c);
  if (!kAxes.count(w.words[0])) return "unknown axis " + w.words[0];
  double v = 0;
  if (!PlainDecimal(w.words[1], true, true, v) || v < -1 || v > 1) return "axis value must be -1..1: " + w.words[1];
  c.words = w.words;
  c.axisValue = static_cast<float>(v);
  return {};
}

std::string ReadCall(const ScriptWords& w, ScriptCommand& c) {
  if (w.words.size() < 2 || w.words[0].empty() || w.words[1].empty()) return Usage(c);
  c.words = {w.words[0], w.words[1]};
  // The argument is the rest of the line, not one word, so call P Op [1, 2] passes [1, 2] although
  // the blank splits it into two words.
  if (w.words.size() > 2) return ReadValue(w.rest[2], c);
  return {};
}

std::string ReadSet(const ScriptWords& w, ScriptCommand& c) {
  // The name may not be empty but the value may, written as a pair of quotes. As in ReadCall, the
  // value runs to the end of the line.
  if (w.words.size() < 2 || w.words[0].empty()) return Usage(c);
  c.words = {w.words[0]};
  return ReadValue(w.rest[1], c);
}

std::string ReadClock(const ScriptWords& w, ScriptCommand& c) {
  if (!Count(w, 1, 1)) return Usage(c);
  if (!ParseClock(w.words[0], c.hour, c.minute)) return "not a time of day: " + w.words[0];
  c.words = w.words;
  return {};
}

std::string ReadUntil(const ScriptWords& w, ScriptCommand& c) {
  if (!Count(w, 1, 2)) return Usage(c);
  if (!ParseClock(w.words[0], c.hour, c.minute)) return "not a time of day: " + w.words[0];
  c.words = w.words;
  // The default limit of one game hour, replaced when a second word is given. It counts seconds of
  // stepped frames, not time shown on the clock.
  c.seconds = 3600;
  if (w.words.size() > 1) return ReadSeconds(w.words[1], c.seconds);
  return {};
}

/// A file to write: its folder must be there already; nothing makes folders on a script's word.
std::string CheckFolder(const std::string& file) {
  namespace fs = std::filesystem;
  fs::path parent = fs::path(file).parent_path();
  // A bare file name has no parent path and goes to the current folder, so there is nothing to
  // check.
  if (parent.empty()) return {};
  std::error_code ec;
  // With the error code, a failed lookup counts as no folder instead of throwing.
  if (!fs::is_directory(parent, ec)) return "no folder \"" + parent.string() + "\" to write " + file + " into";
  return {};
}

}  // namespace

// The runners are members: the table lives here, where they can be named.
const std::vector<ScriptCommandInfo>& ScriptRunner::Commands() {
  // Built on first use and not changed afterwards, so the info pointers that ReadLine stores in
  // commands stay valid. Reader and runner of an entry must agree on the fields they use: wait and
  // frames have different readers but share the runner Wait, because both fill frames.
  static const std::vector<ScriptCommandInfo> commands = {
      {"scene", "scene NAME", "load a scene and run its creation and first-run steps", &ReadName, &ScriptRunner::Scene},
      {"wait", "wait SECONDS", "advance the game at 60 frames a second (at most 864000 s, ten days)", &ReadWait,
       &ScriptRunner::Wait},
      {"frames", "frames N", "advance the game N frames of 1/60 s (at most 51840000, ten days)", &ReadFrames,
       &ScriptRunner::Wait},
      {"press", "press NAME", "hold a virtual button (A, B, X, Y, R, L) or a key", &ReadButton, &ScriptRunner::Press},
      {"release", "release NAME", "let the button or key go", &ReadButton, &ScriptRunner::Release},
      {"tap", "tap NAME", "press, one frame, release, one frame", &ReadButton, &ScriptRunner::Tap},
      {"axis", "axis NAME VALUE", "hold an axis (LeftX, LeftY, RightX, RightY, Horizontal, Vertical) at -1..1",
       &ReadAxis, &ScriptRunner::Axis},
      {"click", "click PATH", "click the interface element at that object path", &ReadName, &ScriptRunner::Click},
      {"call", "call PATH OPERATION [ARG]", "call an operation by name on the object's components", &ReadCall,
       &ScriptRunner::Call},
      {"set", "set NAME VALUE", "set a registered static member (Class.member) or field (Path:Component.field)",
       &ReadSet, &ScriptRunner::Set},
      {"get", "get NAME", "print NAME = VALUE", &ReadName, &ScriptRunner::Get},
      {"clock", "clock HH:MM", "set the time of day", &ReadClock, &ScriptRunner::Clock},
      {"until", "until HH:MM [MAX_SECONDS]", "run until the clock shows that time (at most 3600 s by default)",
       &ReadUntil, &ScriptRunner::Until},
      {"dump", "dump FILE", "write the state snapshot (JSON) into an existing folder", &ReadName, &ScriptRunner::Dump},
      {"screenshot", "screenshot FILE", "write the rendered frame as PNG into an existing folder", &ReadName,
       &ScriptRunner::Screenshot},
      {"quit", "quit", "end the run", &ReadNone, &ScriptRunner::QuitCommand},
  };
  return commands;
}

std::string ScriptRunner::Help() {
  std::size_t width = 0;
  // The longest usage sets the column; the padding below adds two blanks, so the descriptions line
  // up.
  for (const auto& c : Commands()) width = std::max(width, std::string(c.usage).size());
  std::string out = "Script commands (one a line, # starts a comment, quote a name with blanks):\n";
  for (const auto& c : Commands()) {
    std::string usage = c.usage;
    out += "  " + usage + std::string(width + 2 - usage.size(), ' ') + c.does + "\n";
  }
  return out;
}

// Clears out first, so nothing of an earlier command remains. A blank or comment line succeeds
// with info left null, which Execute treats as nothing to run.
bool ScriptRunner::ReadLine(const std::string& line, ScriptCommand& out, std::string& error) {
  out = {};
  std::string name;
  ScriptWords words;
  if (!SplitLine(line, name, words, error)) return false;
  if (name.empty()) return true;
  for (const auto& c : Commands()) {
    if (name != c.name) continue;
    // Set before the reader runs, because the readers build their usage message from it.
    out.info = &c;
    error = c.read(words, out);
    return error.empty();
  }
  error = "unknown command \"" + name + "\"";
  return false;
}

// Blank lines also get an entry, so entry i belongs to line i + 1 and Run can name the right line
// in its own errors.
bool ScriptRunner::Read(const std::vector<std::string>& lines, std::vector<ScriptCommand>& out, std::string& error) {
  out.clear();
  out.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ScriptCommand c;
    std::string err;
    if (!ReadLine(lines[i], c, err)) {
      error = "line " + std::to_string(i + 1) + ": " + err;
      return false;
    }
    out.push_back(std::move(c));
  }
  return true;
}

// Both are kept as references, so the world and the stream must outlive the runner.
ScriptRunner::ScriptRunner(World& world, std::ostream& out) : m_world(world), m_out(out) {}

// A stop is remembered even if the check later says otherwise, and Stopped reports it. A quit
// asked for by the world ends the run too but does not count as stopped.
bool ScriptRunner::Ending() {
  if (m_stop && m_stop()) m_stopped = true;
  return m_stopped || m_world.QuitRequested();
}

// May run fewer than n frames, as Ending is asked before each one; callers that care must ask it
// again.
void ScriptRunner::Frames(long long n) {
  for (long long i = 0; i < n && !Ending(); ++i) {
    // The program's hook runs a whole frame, drawing included when there is a window. Without one
    // the world is stepped directly, with input begun first as the hooks do.
    if (const auto& frame = m_world.Automation().frame) {
      frame();
    } else {
      Input::BeginFrame();
      m_world.Step(kFrame);
    }
  }
}

bool ScriptRunner::RunFile(const std::string& path) {
  std::string err;
  auto text = ReadFile(path, &err);
  if (!text) {
    m_error = path + ": " + err;
    return false;
  }
  std::vector<std::string> lines;
  // Lines are split at newlines only; a carriage return left at the end counts as a blank in
  // SplitLine.
  std::istringstream in(*text);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return Run(lines);
}

bool ScriptRunner::Run(const std::vector<std::string>& lines) {
  // A mistake on the last line is found before the first line runs for an hour of game time.
  std::vector<ScriptCommand> commands;
  if (!Read(lines, commands, m_error)) return false;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // Being stopped is not an error: the remaining commands are skipped and Run still returns
    // true.
    if (Ending()) break;
    std::string err;
    if (!Execute(commands[i], err)) {
      m_error = "line " + std::to_string(i + 1) + ": " + err;
      return false;
    }
    if (m_quit) break;
  }
  return true;
}

// Reports through error and leaves Error() alone, which belongs to Run and RunFile.
bool ScriptRunner::RunLine(const std::string& line, std::string& error) {
  ScriptCommand c;
  return ReadLine(line, c, error) && Execute(c, error);
}

bool ScriptRunner::Execute(const ScriptCommand& c, std::string& error) {
  // A blank or comment line.
  if (!c.info) return true;
  return (this->*c.info->run)(c, error);
}

// Runners of the commands --------------------------------------------------------------------

bool ScriptRunner::Scene(const ScriptCommand& c, std::string& error) { return m_world.LoadScene(c.words[0], &error); }

bool ScriptRunner::Wait(const ScriptCommand& c, std::string&) {
  Frames(c.frames);
  return true;
}

void ScriptRunner::Feed(const std::string& name, bool down) {
  // The virtual buttons win over keys of the same name, so A here means the button. Buttons are
  // set under the platform's prefix, keys under their plain name.
  if (kVirtualButtons.count(name)) {
    Input::SetButton(Input::PlatformPrefix() + name, down);
  } else {
    Input::SetKey(name, down);
  }
}

bool ScriptRunner::Press(const ScriptCommand& c, std::string&) {
  // No frame runs here, and the runner leaves the name held until a release or tap lets it go.
  Feed(c.words[0], true);
  return true;
}

bool ScriptRunner::Release(const ScriptCommand& c, std::string&) {
  Feed(c.words[0], false);
  return true;
}

bool ScriptRunner::Tap(const ScriptCommand& c, std::string&) {
  Feed(c.words[0], true);
  // The frame between the two keeps press and release from falling into the same gap between
  // frames. If the run is ending, Frames returns at once, but the release is still fed.
  Frames(1);
  Feed(c.words[0], false);
  Frames(1);
  return true;
}

bool ScriptRunner::Axis(const ScriptCommand& c, std::string&) {
  // Set under both the prefixed and the plain name, so code reading either one gets the value. It
  // stays until another axis command or other input changes it.
  Input::SetAxis(Input::PlatformPrefix() + c.words[0], c.axisValue);
  Input::SetAxis(c.words[0], c.axisValue);
  return true;
}

bool ScriptRunner::Click(const ScriptCommand& c, std::string& error) {
  const std::string& path = c.words[0];
  SceneObject* obj = m_world.Find(path);
  if (!obj) {
    error = "no active object at " + path;
    return false;
  }
  const auto& click = m_world.Automation().click;
  if (!click) {
    error = "no interface to click";
    return false;
  }
  // The hook returns a reason, empty when the click went through.
  error = click(*obj);
  return error.empty();
}

bool ScriptRunner::Call(const ScriptCommand& c, std::string& error) {
  const std::string& path = c.words[0];
  const std::string& op = c.words[1];
  // Unlike Click, this also reaches inactive objects.
  SceneObject* obj = m_world.FindIncludingInactive(path);
  if (!obj) {
    error = "no object at " + path;
    return false;
  }
  // Checked before anything runs, so no component takes a call the others refuse.
  bool found = false;
  for (const auto& comp : obj->Components()) {
    const OperationInfo* info = comp->GetType().FindOperation(op);
    if (!info) continue;
    found = true;
    // One component whose operation takes no argument is enough to refuse the call, even if
    // another on the same object would accept it.
    if (info->arity == 0 && c.hasValue) {
      error = comp->GetType().name + "." + op + " takes no argument, not " + ShownText(c.valueText);
      return false;
    }
  }
  if (!found) {
    error = "no component of " + path + " has an operation " + op;
    return false;
  }
  std::string refused;
  // A call without an argument sends JSON null, also to operations that expect one; whatever does
  // not fit comes back in refused.
  obj->SendMessage(op, c.hasValue ? c.value : Json(nullptr), &refused);
  if (!refused.empty()) {
    error = "call " + path + " " + op + ": the argument " + ShownText(c.valueText) + " does not fit: " + refused;
    return false;
  }
  return true;
}

bool ScriptRunner::Set(const ScriptCommand& c, std::string& error) {
  // Passes the text as written, quotes included, not the parsed value.
  return SetNamedValue(m_world, c.words[0], c.valueText, error);
}

bool ScriptRunner::Get(const ScriptCommand& c, std::string& error) {
  Json v;
  if (!GetNamedValue(m_world, c.words[0], v, error)) return false;
  // Printed compactly on one line; invalid UTF-8 is replaced, where the library's default would
  // throw.
  m_out << c.words[0] << " = " << v.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
  // Flushed at once, so a program reading the output through a pipe sees the answer while the
  // script goes on.
  m_out.flush();
  return true;
}

bool ScriptRunner::Clock(const ScriptCommand& c, std::string& error) {
  const auto& clock = m_world.Automation().clock;
  if (!clock) {
    error = "no time-of-day system in this scene";
    return false;
  }
  error = clock(c.hour, c.minute);
  return error.empty();
}

bool ScriptRunner::Until(const ScriptCommand& c, std::string& error) {
  // Runs the game until the clock shows a time: a school day can be watched period by period
  // without knowing how fast each period lets time pass.
  const auto& now = m_world.Automation().clockNow;
  // A negative time from the hook means there is no clock, just as a missing hook does.
  if (!now || now() < 0) {
    error = "no time-of-day system in this scene";
    return false;
  }
  const int target = c.hour * 60 + c.minute;
  const long long maxFrames = std::llround(c.seconds / kFrame);
  // Forward from the present time, so 7:30 from 17:00 means the next morning.
  auto ahead = [&] { return (target - now() + 24 * 60) % (24 * 60); };
  int last = ahead();
  for (long long i = 0; i < maxFrames && !Ending(); ++i) {
    if (last == 0) return true;
    Frames(1);
    int next = ahead();
    // The count falls as the clock nears the target and jumps up once it is past: with 1 minute
    // left, a frame that moves the clock 2 minutes gives 1439.
    if (next > last) return true;  // passed over the minute within one frame
    last = next;
  }
  // The last allowed frame may have reached the time, which the loop had no turn left to see. A
  // run that is ending also counts as success, so a stop is not reported as a clock that failed.
  if (ahead() == 0 || Ending()) return true;
  error = "the clock did not reach " + c.words[0] + " within " + (c.words.size() > 1 ? c.words[1] : "3600") + " s";
  return false;
}

bool ScriptRunner::Dump(const ScriptCommand& c, std::string& error) {
  const std::string& file = c.words[0];
  // Tested first, so a missing folder is reported before the snapshot is built.
  if (error = CheckFolder(file); !error.empty()) return false;
  std::string text = SnapshotText(m_world, m_logMark);
  // Moves the mark to the present end of the log, so the next dump hands SnapshotText the line
  // count as of this one.
  m_logMark = Log::Lines().size();
  text += '\n';
  return WriteFileAtomic(file, text, &error);
}

bool ScriptRunner::Screenshot(const ScriptCommand& c, std::string& error) {
  const std::string& file = c.words[0];
  const auto& shot = m_world.Automation().screenshot;
  if (!shot) {
    error = "no renderer";
    return false;
  }
  if (error = CheckFolder(file); !error.empty()) return false;
  error = shot(file);
  return error.empty();
}

bool ScriptRunner::QuitCommand(const ScriptCommand&, std::string&) {
  // Only sets the flag: Run leaves its loop after this command, and a caller of RunLine has to ask
  // Quit() itself.
  m_quit = true;
  return true;
}

}  // namespace eng
