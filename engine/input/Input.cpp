// Button, axis, key, mouse, pad and touch state with per-frame edges, and the input map that
// turns device controls into the game's named buttons and axes.
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "engine/core/Log.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace eng {
namespace {
// Collects device input as it arrives and turns it into a state that is advanced once per frame.
// The Set and Feed methods change the shared state behind S() at once and note edges, movement and
// text as pending. BeginFrame publishes what is pending, reports touches, and then computes the
// named buttons and axes from the input map and the values fed by name. The edge queries read only
// what BeginFrame published, so it has to run once per frame after the events are fed and before
// the game asks. The map is parsed into a separate object and replaces the current one only when
// all of it is valid.
constexpr int kMouseButtons = 5;

// `held` follows the feed at once, whereas `down` and `up` change only when Roll moves the pending
// flags into them.
struct ButtonState {
  bool held = false;
  bool down = false;  ///< pressed this frame
  bool up = false;    ///< released this frame
  bool pendingDown = false, pendingUp = false;
};

// Only a change of state counts: repeated downs for a key that is already held, as key repeat
// sends them, produce no new edge.
void Feed(ButtonState& b, bool down) {
  if (down && !b.held) {
    b.held = true;
    b.pendingDown = true;
  } else if (!down && b.held) {
    b.held = false;
    b.pendingUp = true;
  }
}

// A press and release between two frames still shows as one press in the next frame.
void Roll(ButtonState& b) {
  b.down = b.pendingDown;
  b.up = b.pendingUp;
  // Clearing the pending flags limits each edge to a single frame.
  b.pendingDown = b.pendingUp = false;
}

/// A named button as the map computes it once per frame from all its controls.
struct VirtualButton {
  bool held = false;        ///< all sources, as of the last BeginFrame
  bool mappedHeld = false;  ///< device controls only, as of the last BeginFrame
  bool down = false;
  bool up = false;
};

/// One way to reach a named button or axis. Every control listed counts; the one with the
/// largest magnitude gives the value.
struct Binding {
  // Keys are stored in KeyId form, the same form that indexes the key states, so lookups need no
  // further conversion.
  std::vector<std::string> keys, negativeKeys;
  std::vector<int> mouseButtons;
  std::vector<int> padButtons, negativePadButtons;
  int padAxis = -1;
  int mouseAxis = -1;  ///< 0 x, 1 y, 2 wheel y, 3 wheel x
  float scale = 1;
  bool invert = false;
  float deadZone = 0;
  float threshold = 0.5f;  ///< a pad axis used as a button is held from here
  // When set, the whole binding counts only while this mouse button is held; -1 means no
  // condition.
  int whileMouseButton = -1;
};

// Bindings by name. MapParser::Parse refuses a name that appears in both groups.
struct InputMap {
  std::map<std::string, std::vector<Binding>> buttons;
  std::map<std::string, std::vector<Binding>> axes;
};

struct PadState {
  std::string name;
  bool connected = false;
  // Rank by time of connection, from a counter that starts at 1; 0 means no rank has been given
  // yet.
  long order = 0;
  std::array<ButtonState, SDL_CONTROLLER_BUTTON_MAX> buttons{};
  std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
};

// One finger from its touch down until the frame after its end was reported. `device` is the id
// the feeder uses, `id` the small number the game sees.
struct TouchRecord {
  int id = 0;
  long long device = 0;
  Vec2 position{0, 0};
  Vec2 framePosition{0, 0};  ///< position at the last BeginFrame
  bool reportedBegan = false;
  bool ended = false;
  bool canceled = false;
  bool reportedEnded = false;
};

struct InputState {
  // Buttons set by name through SetButton. `buttons` below holds the per-frame result of these
  // together with the mapped controls.
  std::map<std::string, ButtonState> fedButtons;
  std::map<std::string, VirtualButton> buttons;
  std::map<std::string, ButtonState> keys;
  std::map<std::string, float> fedAxes;
  std::map<std::string, float> mappedAxes;
  std::array<ButtonState, kMouseButtons> mouse{};
  Vec2 mousePosition{0, 0};
  // Movement adds up in the pending value between frames; BeginFrame publishes the sum and starts
  // again from zero.
  Vec2 pendingDelta{0, 0}, frameDelta{0, 0};
  Vec2 pendingScroll{0, 0}, frameScroll{0, 0};
  std::string pendingText, frameText;
  Vec4 textArea{0, 0, 0, 0};
  std::map<int, PadState> pads;
  long padOrder = 0;
  std::vector<TouchRecord> touchRecords;
  std::vector<Touch> touches;
  bool simulateMouse = true;
  // Has a meaning only while `mouseFingerActive` is true.
  long long mouseFinger = 0;
  bool mouseFingerActive = false;
  InputMap map;
  bool mapLoaded = false;
  // Remembers that loading was attempted, whether it worked or not, so that EnsureMap tries only
  // once.
  bool mapTried = false;
  Gyroscope gyro;
  InputDevice lastDevice = InputDevice::Keyboard;
  int deviceGeneration = 0;
};

InputState& S() {
  static InputState s;
  return s;
}

struct CursorState {
  bool locked = false;
  bool visible = true;
  bool freed = false;  ///< held free by the program (the debug overlay), not by the game
};
CursorState& Cursor() {
  static CursorState c;
  return c;
}

/// Keys are told apart ignoring case and spaces, so "Left Shift", "left shift" and "LeftShift"
/// (as a script writes it) are one key.
std::string KeyId(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII characters can be.
    if (c != ' ') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

bool IsKeyName(const std::string& name) {
  static const std::set<std::string> known = [] {
    std::set<std::string> k;
    // The known names are gathered once from SDL's scancode table. Scancodes without a name are
    // skipped, so the empty string is not a key.
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
      const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(i));
      if (n && *n) k.insert(KeyId(n));
    }
    return k;
  }();
  return known.count(KeyId(name)) > 0;
}

// Keeps the sign of the winner: 0.4 and -0.7 give -0.7. On a tie the first argument stays, so 1
// and -1 give 1.
float MaxMagnitude(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

bool KeyHeld(const std::string& id) {
  // A lookup with find does not create an entry for each key that is merely asked about.
  auto it = S().keys.find(id);
  return it != S().keys.end() && it->second.held;
}
bool KeyDownEdge(const std::string& id) {
  auto it = S().keys.find(id);
  return it != S().keys.end() && it->second.down;
}

// True if any pad has the button held, or pressed this frame when `edge` is set. The number is
// used as an index without a check, so it must be a valid SDL button, as the map parser ensures.
bool AnyPadButton(int button, bool edge) {
  for (auto& [id, pad] : S().pads) {
    const ButtonState& b = pad.buttons[static_cast<std::size_t>(button)];
    if (edge ? b.down : b.held) return true;
  }
  return false;
}

// Strongest deflection of the bound axis over all pads. The caller must have checked that
// `padAxis` is not -1, because it indexes the array directly.
float PadAxisValue(const Binding& b) {
  float best = 0;
  for (auto& [id, pad] : S().pads) {
    float v = pad.axes[static_cast<std::size_t>(b.padAxis)];
    float mag = std::fabs(v);
    // Inside the dead zone reads as rest; outside it is stretched so full deflection stays 1.
    if (mag <= b.deadZone) continue;
    // With a dead zone of 0.2 a raw -0.6 has the magnitude 0.6 and becomes 0.4 / 0.8 = 0.5, then
    // -0.5 once the sign is restored. The parser limits the dead zone to 0.95, so the divisor
    // cannot reach zero.
    float scaled = (mag - b.deadZone) / (1.0f - b.deadZone);
    best = MaxMagnitude(best, std::copysign(scaled, v));
  }
  return best;
}

// The numbers match the names in ParseBinding. These are whole-frame sums and are not limited to
// -1..1, unlike pad axes and keys.
float MouseAxisValue(int axis) {
  switch (axis) {
    case 0:
      return S().frameDelta.x;
    case 1:
      return S().frameDelta.y;
    case 2:
      return S().frameScroll.y;
    case 3:
      return S().frameScroll.x;
    default:
      return 0;
  }
}

bool MouseHeld(int button) { return S().mouse[static_cast<std::size_t>(button)].held; }

/// The value of a binding used as an axis.
float AxisValue(const Binding& b) {
  if (b.whileMouseButton >= 0 && !MouseHeld(b.whileMouseButton)) return 0;
  float v = 0;
  float keys = 0;
  for (auto& k : b.keys) {
    // Assigned, not added, so two held positive keys still count as 1. A held negative key takes 1
    // off, so opposite keys cancel to 0.
    if (KeyHeld(k)) keys = 1;
  }
  for (auto& k : b.negativeKeys) {
    if (KeyHeld(k)) keys -= 1;
  }
  // Keys and pad buttons are summed apart and then compared, so opposite keys that cancel out do
  // not stop a pad from giving the value.
  v = MaxMagnitude(v, keys);
  float padButtons = 0;
  for (int p : b.padButtons) {
    if (AnyPadButton(p, false)) padButtons = 1;
  }
  for (int p : b.negativePadButtons) {
    if (AnyPadButton(p, false)) padButtons -= 1;
  }
  v = MaxMagnitude(v, padButtons);
  for (int m : b.mouseButtons) {
    if (MouseHeld(m)) v = MaxMagnitude(v, 1);
  }
  if (b.padAxis >= 0) v = MaxMagnitude(v, PadAxisValue(b));
  if (b.mouseAxis >= 0) v = MaxMagnitude(v, MouseAxisValue(b.mouseAxis));
  // Inversion and scale are applied after the strongest control has been chosen, so they act on
  // all controls of the binding alike. A scale above 1 can carry the result beyond 1.
  if (b.invert) v = -v;
  return v * b.scale;
}

/// Whether a binding used as a button is held, and whether one of its controls went down.
void ButtonValue(const Binding& b, bool& held, bool& downEdge) {
  // Returns without touching the outputs. They accumulate over all bindings of a button, so
  // clearing them here would erase what an earlier binding found.
  if (b.whileMouseButton >= 0 && !MouseHeld(b.whileMouseButton)) return;
  for (auto& k : b.keys) {
    held = held || KeyHeld(k);
    downEdge = downEdge || KeyDownEdge(k);
  }
  for (int m : b.mouseButtons) {
    held = held || MouseHeld(m);
    downEdge = downEdge || S().mouse[static_cast<std::size_t>(m)].down;
  }
  for (int p : b.padButtons) {
    held = held || AnyPadButton(p, false);
    downEdge = downEdge || AnyPadButton(p, true);
  }
  if (b.padAxis >= 0) {
    float v = PadAxisValue(b);
    if (b.invert) v = -v;
    // Only the positive direction counts, after the dead zone has been stretched. With a dead zone
    // of 0.2 and a threshold of 0.5 a raw 0.7 gives 0.625 and is held; `invert` makes the other
    // direction count instead. No down edge is set, so BeginFrame derives the press from the
    // change of `held`.
    held = held || v >= b.threshold;
  }
}

void ApplyCursor() {
  // Before SDL's video part runs there is no pointer to set. The wish stays in Cursor(), and a
  // later call applies it.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  const CursorState& c = Cursor();
  // Relative mode both confines and hides the pointer; it fails quietly on drivers without a mouse.
  const bool locked = c.locked && !c.freed;
  SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
  // A freed cursor is shown even when the game hid it; otherwise it is shown only if visible and
  // not locked.
  SDL_ShowCursor((c.visible && !locked) || c.freed ? SDL_ENABLE : SDL_DISABLE);
}

void EnsureMap() {
  InputState& s = S();
  if (s.mapLoaded || s.mapTried) return;
  // Set before the attempt, so a missing or broken file is logged once and not again every frame.
  s.mapTried = true;
  LoadError error;
  if (!Input::LoadMapFile("input.json", error)) Log::Error("input map not loaded: " + error.Message());
}

// Map parsing ------------------------------------------------------------------------------

struct MapParser {
  std::string file;
  LoadError error;

  // Always returns false, so a parse step can record the error and leave in one statement.
  // `pointer` is the path to the faulty value inside the JSON document.
  bool Fail(const std::string& pointer, const std::string& reason) {
    error = {file, pointer, reason};
    return false;
  }

  // Appends to `out` and may leave part of the list there on failure. That does no harm because
  // LoadMap drops the whole parsed map then.
  bool Strings(const Json& j, const std::string& ptr, std::vector<std::string>& out) {
    if (!j.is_array()) return Fail(ptr, "expected a list of names");
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_string()) return Fail(ptr + "/" + std::to_string(i), "expected a name");
      out.push_back(j[i].get<std::string>());
    }
    return true;
  }

  bool Keys(const Json& j, const std::string& ptr, std::vector<std::string>& out) {
    std::vector<std::string> names;
    if (!Strings(j, ptr, names)) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
      // A misspelled key is refused at load time; otherwise it would simply never be held.
      if (!IsKeyName(names[i])) {
        return Fail(ptr + "/" + std::to_string(i), "unknown key \"" + names[i] + "\"");
      }
      out.push_back(KeyId(names[i]));
    }
    return true;
  }

  bool PadButtons(const Json& j, const std::string& ptr, std::vector<int>& out) {
    std::vector<std::string> names;
    if (!Strings(j, ptr, names)) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
      SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(names[i].c_str());
      if (b == SDL_CONTROLLER_BUTTON_INVALID) {
        return Fail(ptr + "/" + std::to_string(i), "unknown pad button \"" + names[i] + "\"");
      }
      out.push_back(b);
    }
    return true;
  }

  bool MouseButtonNumber(const Json& j, const std::string& ptr, int& out) {
    // The type is tested first, so a fraction or a string is refused before any conversion takes
    // place. Even 2.0 fails, as JSON holds it as a floating-point number.
    if (!j.is_number_integer() || j.get<long long>() < 0 || j.get<long long>() >= kMouseButtons) {
      return Fail(ptr, "expected a mouse button number 0..4");
    }
    out = static_cast<int>(j.get<long long>());
    return true;
  }

  // Both limits are allowed values. A dead zone of 1.2, for example, is refused with "deadZone
  // must be within 0..0.95".
  bool Number(const Json& j, const std::string& ptr, float lo, float hi, float& out, const char* what) {
    if (!j.is_number()) return Fail(ptr, std::string("expected a number for ") + what);
    double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
      char range[64];
      std::snprintf(range, sizeof range, " must be within %g..%g", static_cast<double>(lo), static_cast<double>(hi));
      return Fail(ptr, std::string(what) + range);
    }
    out = static_cast<float>(v);
    return true;
  }

  // Reads one binding. Fields that only modify, such as `scale` or `whileMouseButton`, do not
  // count as a control, so a binding made of those alone is refused.
  bool ParseBinding(const Json& j, const std::string& ptr, bool isAxis, Binding& b) {
    if (!j.is_object()) return Fail(ptr, "expected a binding object");
    bool hasControl = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = it.value();
      std::string p = ptr + "/" + key;
      if (key == "keys") {
        if (!Keys(v, p, b.keys)) return false;
        hasControl = hasControl || !b.keys.empty();
      } else if (key == "negativeKeys" && isAxis) {
        if (!Keys(v, p, b.negativeKeys)) return false;
        hasControl = hasControl || !b.negativeKeys.empty();
      } else if (key == "mouseButtons") {
        if (!v.is_array()) return Fail(p, "expected a list of mouse button numbers");
        for (std::size_t i = 0; i < v.size(); ++i) {
          int n = 0;
          if (!MouseButtonNumber(v[i], p + "/" + std::to_string(i), n)) return false;
          b.mouseButtons.push_back(n);
        }
        hasControl = hasControl || !b.mouseButtons.empty();
      } else if (key == "padButtons") {
        if (!PadButtons(v, p, b.padButtons)) return false;
        hasControl = hasControl || !b.padButtons.empty();
      } else if (key == "negativePadButtons" && isAxis) {
        if (!PadButtons(v, p, b.negativePadButtons)) return false;
        hasControl = hasControl || !b.negativePadButtons.empty();
      } else if (key == "padAxis") {
        if (!v.is_string()) return Fail(p, "expected a pad axis name");
        SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(v.get<std::string>().c_str());
        if (a == SDL_CONTROLLER_AXIS_INVALID) return Fail(p, "unknown pad axis \"" + v.get<std::string>() + "\"");
        b.padAxis = a;
        hasControl = true;
      } else if (key == "mouseAxis" && isAxis) {
        static const std::map<std::string, int> names = {{"x", 0}, {"y", 1}, {"wheel", 2}, {"wheelx", 3}};
        // A value that is no string takes the same path as an unknown name, which avoids the
        // exception that get would throw on the wrong type.
        auto n = v.is_string() ? names.find(v.get<std::string>()) : names.end();
        if (n == names.end()) return Fail(p, "expected a mouse axis: \"x\", \"y\", \"wheel\" or \"wheelx\"");
        b.mouseAxis = n->second;
        hasControl = true;
      } else if (key == "whileMouseButton") {
        if (!MouseButtonNumber(v, p, b.whileMouseButton)) return false;
      } else if (key == "scale" && isAxis) {
        if (!Number(v, p, -1000, 1000, b.scale, "scale")) return false;
      } else if (key == "invert") {
        if (!v.is_boolean()) return Fail(p, "expected true or false");
        b.invert = v.get<bool>();
      } else if (key == "deadZone") {
        if (!Number(v, p, 0, 0.95f, b.deadZone, "deadZone")) return false;
      } else if (key == "threshold" && !isAxis) {
        if (!Number(v, p, 0.01f, 1, b.threshold, "threshold")) return false;
      } else {
        // Fields that fit only the other kind end here too: `scale` on a button or `threshold` on
        // an axis is an error, not silently ignored.
        return Fail(p,
                    std::string("unknown field \"") + key + "\" for " + (isAxis ? "an axis" : "a button") + " binding");
      }
    }
    if (!hasControl) return Fail(ptr, "the binding names no control");
    // Checked after the loop because `deadZone` may be read before `padAxis`.
    if ((b.deadZone != 0) && b.padAxis < 0) return Fail(ptr + "/deadZone", "a dead zone needs a padAxis");
    return true;
  }

  // Parses every entry of one section. An empty list of bindings is accepted: the name then exists
  // in the map, but no control reaches it.
  bool ParseGroup(const Json& j, const std::string& group, bool isAxis,
                  std::map<std::string, std::vector<Binding>>& out) {
    std::string ptr = "/" + group;
    if (!j.is_object()) return Fail(ptr, "expected an object of named entries");
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string p = ptr + "/" + it.key();
      if (it.key().empty()) return Fail(p, "an entry needs a name");
      if (!it.value().is_array()) return Fail(p, "expected a list of bindings");
      std::vector<Binding> list;
      for (std::size_t i = 0; i < it.value().size(); ++i) {
        Binding b;
        if (!ParseBinding(it.value()[i], p + "/" + std::to_string(i), isAxis, b)) return false;
        list.push_back(std::move(b));
      }
      out[it.key()] = std::move(list);
    }
    return true;
  }

  // Both sections are optional, so an empty object is a valid map without any controls.
  bool Parse(const Json& j, InputMap& map) {
    if (!j.is_object()) return Fail("", "expected an object with \"buttons\" and \"axes\"");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "buttons") {
        if (!ParseGroup(it.value(), "buttons", false, map.buttons)) return false;
      } else if (it.key() == "axes") {
        if (!ParseGroup(it.value(), "axes", true, map.axes)) return false;
      } else {
        return Fail("/" + it.key(), "unknown section (expected \"buttons\" or \"axes\")");
      }
    }
    // The two groups are compared only once both are read, so the order of the sections in the
    // file makes no difference.
    for (auto& [name, list] : map.buttons) {
      if (map.axes.count(name)) return Fail("/axes/" + name, "\"" + name + "\" is both a button and an axis");
    }
    return true;
  }
};

// Creates the pad's record on first use, so a button or axis event that arrives before the
// connection event is not lost. The record gets a rank then, which FeedPadConnected renews when
// the pad connects.
PadState& Pad(int pad) {
  PadState& p = S().pads[pad];
  if (!p.connected && p.order == 0) p.order = ++S().padOrder;
  return p;
}

// Smallest number not in use: with 0 and 2 taken the next finger gets 1. A lifted finger blocks
// its number until BeginFrame drops its record, so one number never stands for two touches in the
// same frame.
int FreeFingerId() {
  std::set<int> used;
  for (auto& r : S().touchRecords) used.insert(r.id);
  int id = 0;
  while (used.count(id)) ++id;
  return id;
}

TouchRecord* FindFinger(long long device) {
  for (auto& r : S().touchRecords) {
    // Ended records are skipped, so a finger that lifts and lands again before the next frame gets
    // a second record and the first one can still report its end.
    if (r.device == device && !r.ended) return &r;
  }
  return nullptr;
}
}  // namespace

// Fed buttons answer with their present state, even between frames; mapped controls answer as of
// the last BeginFrame.
bool Input::GetButton(const std::string& name) {
  auto fed = S().fedButtons.find(name);
  if (fed != S().fedButtons.end() && fed->second.held) return true;
  auto it = S().buttons.find(name);
  return it != S().buttons.end() && it->second.mappedHeld;
}
bool Input::GetButtonDown(const std::string& name) {
  auto it = S().buttons.find(name);
  return it != S().buttons.end() && it->second.down;
}
bool Input::GetButtonUp(const std::string& name) {
  auto it = S().buttons.find(name);
  return it != S().buttons.end() && it->second.up;
}
bool Input::GetKey(const std::string& key) { return KeyHeld(KeyId(key)); }
bool Input::GetKeyDown(const std::string& key) { return KeyDownEdge(KeyId(key)); }
bool Input::GetKeyUp(const std::string& key) {
  auto it = S().keys.find(KeyId(key));
  return it != S().keys.end() && it->second.up;
}
// Looks at keys and mouse buttons only. Pads and buttons fed by name do not count, and a touch
// counts only through the mouse button it simulates.
bool Input::AnyKey() {
  for (auto& [n, k] : S().keys) {
    if (k.held) return true;
  }
  return std::any_of(S().mouse.begin(), S().mouse.end(), [](const ButtonState& b) { return b.held; });
}
bool Input::AnyKeyDown() {
  for (auto& [n, k] : S().keys) {
    if (k.down) return true;
  }
  return std::any_of(S().mouse.begin(), S().mouse.end(), [](const ButtonState& b) { return b.down; });
}

// Refers to the stored text itself, whose content the next BeginFrame replaces; copy it to keep it
// longer.
const std::string& Input::InputString() { return S().frameText; }
// Stored as corner and size: (10, 20) to (110, 50) becomes 10, 20, 100, 30. BeginFrame sets it
// back to zero, so it has to be given again in each frame that has a text field.
void Input::SetTextInputArea(Vec2 min, Vec2 max) { S().textArea = {min.x, min.y, max.x - min.x, max.y - min.y}; }
Vec4 Input::TextInputArea() { return S().textArea; }
void Input::AddInputText(const std::string& utf8) { S().pendingText += utf8; }

// Returns the stronger of the fed and the mapped value. A fed value stays in force until it is set
// again, as BeginFrame does not clear it.
float Input::GetAxis(const std::string& name) {
  float v = 0;
  if (auto it = S().fedAxes.find(name); it != S().fedAxes.end()) v = it->second;
  if (auto it = S().mappedAxes.find(name); it != S().mappedAxes.end()) v = MaxMagnitude(v, it->second);
  return v;
}

void Input::SetButton(const std::string& name, bool down) { Feed(S().fedButtons[name], down); }
bool Input::IsKey(const std::string& name) { return IsKeyName(name); }

void Input::SetKey(const std::string& key, bool down) {
  Feed(S().keys[KeyId(key)], down);
  // Only a press makes this the last used device; letting go of a key after switching to a pad
  // must not switch back.
  if (down) SetLastDevice(InputDevice::Keyboard);
}

InputDevice Input::LastDevice() { return S().lastDevice; }
void Input::SetLastDevice(InputDevice device) {
  if (S().lastDevice == device) return;
  S().lastDevice = device;
  // Counts real changes only, so a caller can compare it with a remembered number to learn whether
  // the device has changed.
  ++S().deviceGeneration;
}
int Input::DeviceGeneration() { return S().deviceGeneration; }
void Input::SetAxis(const std::string& name, float value) {
  // NaN and infinity become 0. They are tested separately because clamp would let NaN through.
  S().fedAxes[name] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Input::Reset() {
  int generation = S().deviceGeneration + 1;  // labels that drew for the old device redraw
  // This also forgets the map and the attempt to load it, so the next BeginFrame reads input.json
  // again, even if another map was set through LoadMap.
  S() = InputState{};
  S().deviceGeneration = generation;
  Cursor() = CursorState{};
  ApplyCursor();
}

// Releases go through Feed, so the game sees ordinary up edges in the next frame and not a state
// that vanishes without one.
void Input::ReleaseAll() {
  InputState& s = S();
  for (auto& [n, b] : s.fedButtons) Feed(b, false);
  for (auto& [n, k] : s.keys) Feed(k, false);
  for (auto& m : s.mouse) Feed(m, false);
  for (auto& [id, pad] : s.pads) {
    for (auto& b : pad.buttons) Feed(b, false);
    pad.axes.fill(0);
  }
  // The records stay in the list so that BeginFrame can report them as canceled; erasing them here
  // would leave the game waiting for an end.
  for (auto& r : s.touchRecords) r.ended = r.canceled = true;
  s.mouseFingerActive = false;
}

// The order matters: the map is loaded and every device state rolled before the named buttons and
// axes are computed, because those read the fresh edges, the frame's mouse movement and the map.
void Input::BeginFrame() {
  InputState& s = S();
  EnsureMap();
  for (auto& [name, b] : s.fedButtons) Roll(b);
  for (auto& [name, k] : s.keys) Roll(k);
  for (auto& m : s.mouse) Roll(m);
  for (auto& [id, pad] : s.pads) {
    for (auto& b : pad.buttons) Roll(b);
  }
  s.frameDelta = s.pendingDelta;
  s.frameScroll = s.pendingScroll;
  s.pendingDelta = s.pendingScroll = Vec2{0, 0};
  s.frameText = std::move(s.pendingText);
  // A string that was moved from has unspecified content, so it is cleared explicitly before new
  // text is added to it.
  s.pendingText.clear();
  s.textArea = {0, 0, 0, 0};

  // Touches: a finger that came and went between two frames shows as began, then ended.
  std::erase_if(s.touchRecords, [](const TouchRecord& r) { return r.reportedEnded; });
  s.touches.clear();
  for (auto& r : s.touchRecords) {
    Touch t;
    t.fingerId = r.id;
    t.position = r.position;
    // Began is reported first even when the finger has already lifted. Such a tap gives Began in
    // this frame, Ended in the next, and its record is erased in the one after.
    if (!r.reportedBegan) {
      r.reportedBegan = true;
      t.phase = TouchPhase::Began;
    } else {
      // Measured from the position at the previous BeginFrame, so several moves between two frames
      // add up to one delta.
      t.deltaPosition = r.position - r.framePosition;
      if (r.ended) {
        t.phase = r.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        r.reportedEnded = true;
      } else {
        t.phase = t.deltaPosition == Vec2{0, 0} ? TouchPhase::Stationary : TouchPhase::Moved;
      }
    }
    r.framePosition = r.position;
    s.touches.push_back(t);
  }

  // Named buttons: every mapped name and every fed one.
  std::set<std::string> names;
  for (auto& [n, list] : s.map.buttons) names.insert(n);
  // Buttons that are only fed and not in the map still need an entry, since GetButtonDown and
  // GetButtonUp look nowhere else.
  for (auto& [n, b] : s.fedButtons) names.insert(n);
  for (const std::string& n : names) {
    bool mappedHeld = false, downEdge = false;
    if (auto m = s.map.buttons.find(n); m != s.map.buttons.end()) {
      for (const Binding& b : m->second) ButtonValue(b, mappedHeld, downEdge);
    }
    bool held = mappedHeld;
    if (auto f = s.fedButtons.find(n); f != s.fedButtons.end()) {
      held = held || f->second.held;
      downEdge = downEdge || f->second.down;
    }
    VirtualButton& v = s.buttons[n];
    // Edges come from comparing the combined state with that of the last frame. Moving from one
    // control to another without a gap therefore gives neither a release nor a second press.
    bool wasHeld = v.held;
    // A tap between frames (down edge but not held now) reads as pressed and released at once.
    v.down = !wasHeld && (held || downEdge);
    // For a tap `wasHeld` and `held` are false and `downEdge` is true, so `down` and `up` are both
    // set in this one frame.
    v.up = (wasHeld && !held) || (!wasHeld && !held && downEdge);
    v.held = held;
    v.mappedHeld = mappedHeld;
  }

  // Rebuilt from nothing each frame, so axes that a newly loaded map no longer has do not keep
  // their last value.
  s.mappedAxes.clear();
  for (auto& [n, list] : s.map.axes) {
    float v = 0;
    for (const Binding& b : list) v = MaxMagnitude(v, AxisValue(b));
    s.mappedAxes[n] = v;
  }
}

const std::string& Input::PlatformPrefix() {
#if defined(__ANDROID__)
  static const std::string prefix = "android_";
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  static const std::string prefix = "ios_";
#else
  // Used for every platform that is neither Android nor iOS, so desktop macOS and Linux get it as
  // well.
  static const std::string prefix = "win_";
#endif
  return prefix;
}

// Replaces the map only after everything has been parsed; on failure `error` is filled and the
// previous map stays in use.
bool Input::LoadMap(const Json& map, LoadError& error, const std::string& fileName) {
  MapParser parser{fileName, {}};
  InputMap parsed;
  if (!parser.Parse(map, parsed)) {
    error = parser.error;
    return false;
  }
  S().map = std::move(parsed);
  S().mapLoaded = true;
  // Keeps EnsureMap from trying the default file on top of a map that was set directly.
  S().mapTried = true;
  return true;
}

bool Input::LoadMapFile(const std::string& relative, LoadError& error) {
  auto j = Content::ReadJson(relative, &error);
  if (!j) return false;
  return LoadMap(*j, error, "content/" + relative);
}

// Lists the names in sorted order. It does not load the map, so it is empty until a BeginFrame,
// KeysOf or LoadMap has done so.
std::vector<std::string> Input::MappedButtons() {
  std::vector<std::string> out;
  for (auto& [n, l] : S().map.buttons) out.push_back(n);
  return out;
}
// Returns the keys in KeyId form, so "Left Shift" comes back as "leftshift". A key named by
// several bindings appears more than once, and an unknown button gives an empty list.
std::vector<std::string> Input::KeysOf(const std::string& name) {
  EnsureMap();
  std::vector<std::string> out;
  auto it = S().map.buttons.find(name);
  if (it == S().map.buttons.end()) return out;
  for (const Binding& b : it->second) out.insert(out.end(), b.keys.begin(), b.keys.end());
  return out;
}
std::vector<std::string> Input::MappedAxes() {
  std::vector<std::string> out;
  for (auto& [n, l] : S().map.axes) out.push_back(n);
  return out;
}

// Mouse ----------------------------------------------------------------------------------------

Vec2 Input::MousePosition() { return S().mousePosition; }
Vec2 Input::MouseDelta() { return S().frameDelta; }
Vec2 Input::MouseScroll() { return S().frameScroll; }
bool Input::GetMouseButton(int button) {
  // The range test comes first, so a number outside 0..4 reads as not pressed and never indexes
  // the array.
  return button >= 0 && button < kMouseButtons && S().mouse[static_cast<std::size_t>(button)].held;
}
bool Input::GetMouseButtonDown(int button) {
  return button >= 0 && button < kMouseButtons && S().mouse[static_cast<std::size_t>(button)].down;
}
bool Input::GetMouseButtonUp(int button) {
  return button >= 0 && button < kMouseButtons && S().mouse[static_cast<std::size_t>(button)].up;
}
// Derives the movement from the last known position. FeedMouseMotion takes both separately, so a
// device can report movement while the pointer stays in place, as in relative mode.
void Input::SetMousePosition(Vec2 pixels) { FeedMouseMotion(pixels, pixels - S().mousePosition); }
void Input::FeedMouseMotion(Vec2 pixels, Vec2 delta) {
  S().mousePosition = pixels;
  S().pendingDelta += delta;
}
void Input::SetMouseButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtons) {
    Log::Warning("mouse button " + std::to_string(button) + " ignored (0..4 are known)");
    return;
  }
  Feed(S().mouse[static_cast<std::size_t>(button)], down);
  // The mouse counts as the same device as the keyboard; there is no switch between the two.
  if (down) SetLastDevice(InputDevice::Keyboard);
}
void Input::AddMouseScroll(Vec2 amount) { S().pendingScroll += amount; }

// Touch ----------------------------------------------------------------------------------------

int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  // An index out of range gives a default Touch, so a caller that counted too far gets no error.
  if (index < 0 || index >= TouchCount()) return {};
  return S().touches[static_cast<std::size_t>(index)];
}
const std::vector<Touch>& Input::Touches() { return S().touches; }

void Input::FeedTouchDown(long long deviceFinger, Vec2 pixels) {
  InputState& s = S();
  if (TouchRecord* r = FindFinger(deviceFinger)) {
    r->position = pixels;  // a second down without an up: the device lost an event
    return;
  }
  TouchRecord r;
  r.id = FreeFingerId();
  r.device = deviceFinger;
  r.position = r.framePosition = pixels;
  s.touchRecords.push_back(r);
  // Only one finger at a time plays the mouse. Further fingers are recorded as touches but neither
  // move the pointer nor press the button.
  if (s.simulateMouse && !s.mouseFingerActive) {
    s.mouseFingerActive = true;
    s.mouseFinger = deviceFinger;
    SetMousePosition(pixels);
    SetMouseButton(kMouseLeft, true);
  }
  SetLastDevice(InputDevice::Touch);  // after the simulated click, which would say mouse
}

void Input::FeedTouchMove(long long deviceFinger, Vec2 pixels) {
  InputState& s = S();
  TouchRecord* r = FindFinger(deviceFinger);
  // A move for a finger that never went down, or has already ended, is ignored.
  if (!r) return;
  r->position = pixels;
  if (s.mouseFingerActive && s.mouseFinger == deviceFinger) SetMousePosition(pixels);
}

void Input::FeedTouchUp(long long deviceFinger, Vec2 pixels, bool canceled) {
  InputState& s = S();
  TouchRecord* r = FindFinger(deviceFinger);
  if (!r) return;
  r->position = pixels;
  r->ended = true;
  r->canceled = canceled;
  // Only the finger that pressed the simulated button releases it. Other fingers still down do not
  // take over; the next new touch does.
  if (s.mouseFingerActive && s.mouseFinger == deviceFinger) {
    // The pointer moves before the button is released, so the click ends where the finger lifted.
    SetMousePosition(pixels);
    SetMouseButton(kMouseLeft, false);
    s.mouseFingerActive = false;
  }
}

// Read only when a finger goes down. Switching it off during a touch lets that finger finish its
// simulated click.
void Input::SetSimulateMouseWithTouches(bool on) { S().simulateMouse = on; }
bool Input::SimulateMouseWithTouches() { return S().simulateMouse; }

// Pads -----------------------------------------------------------------------------------------

void Input::FeedPadButton(int pad, const std::string& button, bool down) {
  SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(button.c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID) {
    Log::Warning("unknown pad button \"" + button + "\" ignored");
    return;
  }
  Feed(Pad(pad).buttons[static_cast<std::size_t>(b)], down);
  if (down) SetLastDevice(InputDevice::Pad);
}

void Input::FeedPadAxis(int pad, const std::string& axis, float value) {
  SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(axis.c_str());
  if (a == SDL_CONTROLLER_AXIS_INVALID) {
    Log::Warning("unknown pad axis \"" + axis + "\" ignored");
    return;
  }
  float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
  Pad(pad).axes[static_cast<std::size_t>(a)] = v;
  // Only a deflection beyond half makes the pad the last used device, so a stick that rests
  // slightly off center does not take over from keyboard or touch.
  if (std::fabs(v) > 0.5f) SetLastDevice(InputDevice::Pad);
}

void Input::FeedPadConnected(int pad, const std::string& name, bool connected) {
  PadState& p = Pad(pad);
  if (connected) {
    // The rank is renewed only on a real change to connected; a repeated report just updates the
    // name and keeps the pad's place.
    if (!p.connected) p.order = ++S().padOrder;
    p.connected = true;
    p.name = name;
    return;
  }
  p.connected = false;
  // A pad that is unplugged sends no more releases, so its buttons and axes are let go here;
  // otherwise they would stay held. Its record remains for a later reconnect.
  for (auto& b : p.buttons) Feed(b, false);
  p.axes.fill(0);
}

std::vector<std::string> Input::GetJoystickNames() {
  std::vector<const PadState*> pads;
  for (auto& [id, p] : S().pads) {
    if (p.connected) pads.push_back(&p);
  }
  // The map is sorted by pad id, but the names are given in order of connection. Disconnected pads
  // are left out, so a position in the list is not a pad id.
  std::sort(pads.begin(), pads.end(), [](const PadState* a, const PadState* b) { return a->order < b->order; });
  std::vector<std::string> out;
  for (const PadState* p : pads) out.push_back(p->name);
  return out;
}

// Cursor ---------------------------------------------------------------------------------------

void Input::SetCursorLocked(bool locked) {
  // Only the game's wish is stored. A freed cursor overrides it in ApplyCursor, and it takes
  // effect again once `freed` is cleared.
  Cursor().locked = locked;
  ApplyCursor();
}
bool Input::CursorLocked() { return Cursor().locked; }
void Input::SetCursorVisible(bool visible) {
  Cursor().visible = visible;
  ApplyCursor();
}
bool Input::CursorVisible() { return Cursor().visible; }
void Input::SetCursorFreed(bool freed) {
  Cursor().freed = freed;
  ApplyCursor();
}
bool Input::CursorFreed() { return Cursor().freed; }
// Worked out from the two flags, not asked of SDL, so it is also true when the driver refused
// relative mode.
bool Input::CursorLockApplied() { return Cursor().locked && !Cursor().freed; }

Gyroscope& Input::Gyro() {
  Gyroscope& g = S().gyro;
  // No sensor on this platform: whatever the game switched, the readings stay at rest.
  g.supported = false;
  // The readings are rewritten on every call, so values a caller stored through the returned
  // reference do not last. The other fields are left alone.
  g.rotationRateUnbiased = Vec3{0, 0, 0};
  g.attitude = Quat{1, 0, 0, 0};
  return g;
}

}  // namespace eng
