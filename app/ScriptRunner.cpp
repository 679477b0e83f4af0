// Script commands: scene, wait, frames, press, release, tap, axis, click, call, set, get, clock,
// until, dump, screenshot, quit.
#include "app/ScriptRunner.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "engine/data/Snapshot.h"
#include "engine/input/Input.h"

namespace eng {
namespace {
const std::set<std::string> kVirtualButtons = {"A", "B", "X", "Y", "R", "L"};
const std::set<std::string> kAxes = {"LeftX", "LeftY", "RightX", "RightY", "Horizontal", "Vertical"};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

bool ParseDouble(const std::string& s, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

/// "HH:MM" with hours 0..23 and minutes 0..59.
bool ParseClock(const std::string& s, int& hour, int& minute) {
  char c = 0;
  std::istringstream in(s);
  return (in >> hour >> c >> minute) && c == ':' && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && in.eof();
}

/// The text after the first `n` words, as written.
std::string Tail(const std::string& line, int n) {
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return {};
  }
  pos = line.find_first_not_of(" \t", pos);
  if (pos == std::string::npos) return {};
  std::string t = line.substr(pos);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.pop_back();
  return t;
}

/// Splits "NAME REST" where NAME is one word or a double-quoted text (an object path with spaces,
/// "Main Camera:Transform.position"); false for an empty name or a quote left open.
bool NameAndRest(const std::string& text, std::string& name, std::string& rest) {
  std::size_t end;
  if (!text.empty() && text[0] == '"') {
    end = text.find('"', 1);
    if (end == std::string::npos) return false;
    name = text.substr(1, end - 1);
    ++end;
  } else {
    end = text.find_first_of(" \t");
    name = text.substr(0, end);
  }
  const std::size_t from = end == std::string::npos ? std::string::npos : text.find_first_not_of(" \t", end);
  rest = from == std::string::npos ? std::string() : text.substr(from);
  return !name.empty();
}

std::string ButtonName(const std::string& name) {
  return kVirtualButtons.count(name) ? Input::PlatformPrefix() + name : std::string();
}
}  // namespace

ScriptRunner::ScriptRunner(World& world, AutomationHooks hooks, std::ostream& out)
    : m_world(world), m_hooks(std::move(hooks)), m_out(out) {}

void ScriptRunner::Frames(long n) {
  for (long i = 0; i < n && !m_world.QuitRequested(); ++i) {
    if (m_hooks.frame) {
      m_hooks.frame();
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
  std::istringstream in(*text);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return Run(lines);
}

bool ScriptRunner::Run(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string err;
    if (!RunLine(lines[i], err)) {
      m_error = "line " + std::to_string(i + 1) + ": " + err;
      return false;
    }
    if (m_quit || m_world.QuitRequested()) break;
  }
  return true;
}

bool ScriptRunner::RunLine(const std::string& rawLine, std::string& error) {
  std::string line = rawLine;
  if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
  auto w = Words(line);
  if (w.empty()) return true;
  const std::string& cmd = w[0];
  auto need = [&](std::size_t n, const char* usage) {
    if (w.size() == n) return true;
    error = std::string("usage: ") + usage;
    return false;
  };

  if (cmd == "scene") {
    if (!need(2, "scene NAME")) return false;
    std::string err;
    if (!m_world.LoadScene(w[1], &err)) {
      error = err;
      return false;
    }
    return true;
  }
  if (cmd == "wait") {
    double s;
    if (!need(2, "wait SECONDS")) return false;
    if (!ParseDouble(w[1], s) || s < 0) {
      error = "not a number of seconds: " + w[1];
      return false;
    }
    Frames(std::lround(s / kFrame));
    return true;
  }
  if (cmd == "frames") {
    double n;
    if (!need(2, "frames N")) return false;
    if (!ParseDouble(w[1], n) || n < 0 || n != std::floor(n)) {
      error = "not a number of frames: " + w[1];
      return false;
    }
    Frames(static_cast<long>(n));
    return true;
  }
  if (cmd == "press" || cmd == "release" || cmd == "tap") {
    if (!need(2, "press|release|tap NAME")) return false;
    std::string button = ButtonName(w[1]);
    auto feed = [&](bool down) {
      if (!button.empty()) {
        Input::SetButton(button, down);
      } else {
        Input::SetKey(w[1], down);
      }
    };
    if (cmd == "tap") {
      feed(true);
      Frames(1);
      feed(false);
      Frames(1);
    } else {
      feed(cmd == "press");
    }
    return true;
  }
  if (cmd == "axis") {
    double v;
    if (!need(3, "axis NAME VALUE")) return false;
    if (!kAxes.count(w[1])) {
      error = "unknown axis " + w[1];
      return false;
    }
    if (!ParseDouble(w[2], v) || v < -1 || v > 1) {
      error = "axis value must be -1..1: " + w[2];
      return false;
    }
    Input::SetAxis(Input::PlatformPrefix() + w[1], static_cast<float>(v));
    Input::SetAxis(w[1], static_cast<float>(v));
    return true;
  }
  if (cmd == "click") {
    if (w.size() < 2) {
      error = "usage: click PATH";
      return false;
    }
    std::string path = Tail(line, 1);
    SceneObject* obj = m_world.Find(path);
    if (!obj) {
      error = "no active object at " + path;
      return false;
    }
    if (!m_hooks.click) {
      error = "no interface to click";
      return false;
    }
    std::string err = m_hooks.click(*obj);
    if (!err.empty()) {
      error = err;
      return false;
    }
    return true;
  }
  if (cmd == "call") {
    if (w.size() < 3 || w.size() > 4) {
      error = "usage: call PATH OPERATION [ARG]";
      return false;
    }
    SceneObject* obj = m_world.FindIncludingInactive(w[1]);
    if (!obj) {
      error = "no object at " + w[1];
      return false;
    }
    Json arg = nullptr;
    if (w.size() == 4) {
      arg = Json::parse(w[3], nullptr, false);
      if (arg.is_discarded()) arg = w[3];
    }
    if (obj->SendMessage(w[2], arg) == 0) {
      error = "no component of " + w[1] + " has an operation " + w[2];
      return false;
    }
    return true;
  }
  if (cmd == "set") {
    std::string name, value;
    if (!NameAndRest(Tail(line, 1), name, value) || value.empty()) {
      error = "usage: set NAME VALUE";
      return false;
    }
    std::string err;
    if (!SetNamedValue(m_world, name, value, err)) {
      error = err;
      return false;
    }
    return true;
  }
  if (cmd == "get") {
    std::string name, rest;
    if (!NameAndRest(Tail(line, 1), name, rest) || !rest.empty()) {
      error = "usage: get NAME";
      return false;
    }
    Json v;
    std::string err;
    if (!GetNamedValue(m_world, name, v, err)) {
      error = err;
      return false;
    }
    m_out << name << " = " << v.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    m_out.flush();
    return true;
  }
  if (cmd == "clock") {
    if (!need(2, "clock HH:MM")) return false;
    int h = -1, m = -1;
    if (!ParseClock(w[1], h, m)) {
      error = "not a time of day: " + w[1];
      return false;
    }
    if (!m_hooks.clock) {
      error = "no time-of-day system in this scene";
      return false;
    }
    std::string err = m_hooks.clock(h, m);
    if (!err.empty()) {
      error = err;
      return false;
    }
    return true;
  }
  if (cmd == "until") {
    // Runs the game until the clock shows a time: a school day can be watched period by period
    // without knowing how fast each period lets time pass.
    if (w.size() != 2 && w.size() != 3) {
      error = "usage: until HH:MM [MAX_SECONDS]";
      return false;
    }
    int h = -1, m = -1;
    if (!ParseClock(w[1], h, m)) {
      error = "not a time of day: " + w[1];
      return false;
    }
    double limit = 3600;
    if (w.size() > 2 && (!ParseDouble(w[2], limit) || limit < 0)) {
      error = "not a number of seconds: " + w[2];
      return false;
    }
    if (!m_hooks.clockNow || m_hooks.clockNow() < 0) {
      error = "no time-of-day system in this scene";
      return false;
    }
    const int target = h * 60 + m;
    const long maxFrames = std::lround(limit / kFrame);
    // Forward from the present time, so 7:30 from 17:00 means the next morning.
    auto ahead = [&] { return (target - m_hooks.clockNow() + 24 * 60) % (24 * 60); };
    int last = ahead();
    for (long i = 0; i < maxFrames && !m_world.QuitRequested(); ++i) {
      if (last == 0) return true;
      Frames(1);
      int now = ahead();
      if (now > last) return true;  // passed over the minute within one frame
      last = now;
    }
    if (ahead() == 0 || m_world.QuitRequested()) return true;
    error = "the clock did not reach " + w[1] + " within " + (w.size() > 2 ? w[2] : std::string("3600")) + " s";
    return false;
  }
  if (cmd == "dump") {
    if (w.size() < 2) {
      error = "usage: dump FILE";
      return false;
    }
    Json snap = BuildSnapshot(m_world, m_logMark);
    m_logMark = Log::Lines().size();
    std::string err;
    if (!WriteFileAtomic(Tail(line, 1), snap.dump(1, ' ', false, Json::error_handler_t::replace) + "\n", &err)) {
      error = err;
      return false;
    }
    return true;
  }
  if (cmd == "screenshot") {
    if (w.size() < 2) {
      error = "usage: screenshot FILE";
      return false;
    }
    if (!m_hooks.screenshot) {
      error = "no renderer";
      return false;
    }
    std::string err = m_hooks.screenshot(Tail(line, 1));
    if (!err.empty()) {
      error = err;
      return false;
    }
    return true;
  }
  if (cmd == "quit") {
    if (!need(1, "quit")) return false;
    m_quit = true;
    return true;
  }
  error = "unknown command \"" + cmd + "\"";
  return false;
}

}  // namespace eng
