// Button, axis and key state with per-frame edges.
#include "engine/input/Input.h"

#include <algorithm>
#include <map>

namespace eng {
namespace {
struct ButtonState {
  bool held = false;
  bool down = false;  ///< pressed this frame
  bool up = false;    ///< released this frame
  bool pendingDown = false, pendingUp = false;
};
struct InputState {
  std::map<std::string, ButtonState> buttons;
  std::map<std::string, ButtonState> keys;
  std::map<std::string, float> axes;
};
InputState& S() {
  static InputState s;
  return s;
}
void Feed(std::map<std::string, ButtonState>& m, const std::string& name, bool down) {
  ButtonState& b = m[name];
  if (down && !b.held) {
    b.held = true;
    b.pendingDown = true;
  } else if (!down && b.held) {
    b.held = false;
    b.pendingUp = true;
  }
}
bool Held(const std::map<std::string, ButtonState>& m, const std::string& n) {
  auto it = m.find(n);
  return it != m.end() && it->second.held;
}
bool Down(const std::map<std::string, ButtonState>& m, const std::string& n) {
  auto it = m.find(n);
  return it != m.end() && it->second.down;
}
bool Up(const std::map<std::string, ButtonState>& m, const std::string& n) {
  auto it = m.find(n);
  return it != m.end() && it->second.up;
}
}  // namespace

bool Input::GetButton(const std::string& name) { return Held(S().buttons, name); }
bool Input::GetButtonDown(const std::string& name) { return Down(S().buttons, name); }
bool Input::GetButtonUp(const std::string& name) { return Up(S().buttons, name); }
bool Input::GetKey(const std::string& key) { return Held(S().keys, key); }
bool Input::GetKeyDown(const std::string& key) { return Down(S().keys, key); }
bool Input::GetKeyUp(const std::string& key) { return Up(S().keys, key); }

float Input::GetAxis(const std::string& name) {
  auto it = S().axes.find(name);
  return it == S().axes.end() ? 0.0f : it->second;
}

void Input::SetButton(const std::string& name, bool down) { Feed(S().buttons, name, down); }
void Input::SetKey(const std::string& key, bool down) { Feed(S().keys, key, down); }
void Input::SetAxis(const std::string& name, float value) { S().axes[name] = std::clamp(value, -1.0f, 1.0f); }

void Input::Reset() { S() = InputState{}; }

void Input::BeginFrame() {
  // A press and release between two frames still shows as one press in the next frame.
  for (auto* m : {&S().buttons, &S().keys}) {
    for (auto& [name, b] : *m) {
      b.down = b.pendingDown;
      b.up = b.pendingUp;
      b.pendingDown = b.pendingUp = false;
    }
  }
}

const std::string& Input::PlatformPrefix() {
  static const std::string prefix = "win_";
  return prefix;
}

}  // namespace eng
