// SDL events into Input: keys by scancode name, mouse in window pixels, game controllers with
// hot-plug, and touches.
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlAccess.h"

namespace eng {
namespace {
// Controller state shared by the event handler and shutdown. `open` is keyed by SDL's instance id
// and owns each handle until PadRemoved or ShutdownSdlInput closes it.
struct SdlPads {
  bool started = false;
  std::map<SDL_JoystickID, SDL_GameController*> open;
};
SdlPads& P() {
  static SdlPads p;
  return p;
}

// Runs on every event but gets past the guard once. `started` is set before the subsystem is
// tried, so a failure is logged a single time and not retried until ShutdownSdlInput clears the
// flag.
void StartControllers() {
  SdlPads& p = P();
  // Only a real event loop has video started; synthetic events in tests leave SDL alone.
  if (p.started || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  p.started = true;
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("game controllers unavailable: ") + SDL_GetError());
  }
}

/// Window coordinates to drawable pixels; they differ on high-DPI screens.
Vec2 ToPixels(Uint32 windowId, float x, float y) {
  // Window id 0, or an id SDL no longer knows, leaves the coordinates unscaled.
  SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
  if (!w) return {x, y};
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GL_GetDrawableSize(w, &pw, &ph);
  if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return {x, y};
  // A pure scale without an offset, so it serves relative motion as well as positions: with a
  // window 800 wide and a drawable 1600 wide, x = 100 becomes 200.
  return {x * static_cast<float>(pw) / static_cast<float>(ww), y * static_cast<float>(ph) / static_cast<float>(wh)};
}

/// Touch positions arrive as 0..1 of the window.
Vec2 TouchToPixels(Uint32 windowId, float nx, float ny) {
  // Falls back to the window with mouse focus, then keyboard focus. With no window at all the 0..1
  // values are returned as they are.
  SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : SDL_GetMouseFocus();
  if (!w) w = SDL_GetKeyboardFocus();
  if (!w) return {nx, ny};
  int pw = 0, ph = 0;
  SDL_GL_GetDrawableSize(w, &pw, &ph);
  if (pw <= 0 || ph <= 0) SDL_GetWindowSize(w, &pw, &ph);
  return {nx * static_cast<float>(pw), ny * static_cast<float>(ph)};
}

// SDL numbers the middle button before the right one and the engine does the reverse, so the
// mapping can't be a plain subtraction. Returns -1 for other buttons, which the caller drops.
int MouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
    case SDL_BUTTON_X1:
      return kMouseX1;
    case SDL_BUTTON_X2:
      return kMouseX2;
    default:
      return -1;
  }
}

// Each sign has its own divisor: -32768 / 32768 gives -1 and 32767 / 32767 gives 1, so the result
// never leaves -1..1.
float AxisValue(Sint16 raw) {
  // SDL's range is -32768..32767; both ends read as full deflection.
  return raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
}

void PadAdded(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::Warning(std::string("cannot open game controller: ") + SDL_GetError());
    return;
  }
  // The device index is good only for opening; later button, axis and removal events carry the
  // instance id, so that is the key.
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (P().open.count(id)) {
    // Opening an open pad again returns the same handle with a raised reference count, so this
    // close undoes only the second open.
    SDL_GameControllerClose(c);  // already open: SDL announces pads present at start-up twice
    return;
  }
  P().open[id] = c;
  const char* name = SDL_GameControllerName(c);
  Input::FeedPadConnected(id, name ? name : "game controller", true);
  Log::Info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void PadRemoved(SDL_JoystickID id) {
  auto it = P().open.find(id);
  if (it != P().open.end()) {
    SDL_GameControllerClose(it->second);
    P().open.erase(it);
  }
  // Sent even when no handle was found, so Input still releases what the pad held.
  Input::FeedPadConnected(id, {}, false);
}
}  // namespace

bool HandleWindowEvent(const WindowEvent& event) {
  HandleSdlEvent(event.sdl);
  return false;
}

void HandleSdlEvent(const SDL_Event& e) {
  StartControllers();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key feeds one press.
      if (e.key.repeat) break;
      const char* name = SDL_GetScancodeName(e.key.keysym.scancode);
      if (name && *name) Input::SetKey(name, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT:
      Input::AddInputText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches feed the pointer themselves
      {
        Vec2 p = ToPixels(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        // Scaled like the position, so both are in drawable pixels.
        Vec2 rel = ToPixels(e.motion.windowID, static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
        Input::FeedMouseMotion(p, rel);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = MouseButtonIndex(e.button.button);
      if (b < 0) break;
      // The position goes in before the button, so the press lands where the click happened; the
      // zero delta adds no movement.
      Input::FeedMouseMotion(
          ToPixels(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y)), Vec2{0, 0});
      Input::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // Flipped ("natural") scrolling arrives with its sign reversed; 1.5 becomes -1.5 to restore
      // the usual direction.
      float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::AddMouseScroll(Vec2{e.wheel.preciseX, e.wheel.preciseY} * dir);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index here but an instance id in the removal event.
      PadAdded(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      PadRemoved(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (name) Input::FeedPadButton(e.cbutton.which, name, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
      if (name) Input::FeedPadAxis(e.caxis.which, name, AxisValue(e.caxis.value));
      break;
    }
    case SDL_FINGERDOWN:
      Input::FeedTouchDown(e.tfinger.fingerId, TouchToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      Input::FeedTouchMove(e.tfinger.fingerId, TouchToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      Input::FeedTouchUp(e.tfinger.fingerId, TouchToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
      break;
    case SDL_WINDOWEVENT:
      // Releases that happen while another window has focus don't arrive here, so keys would
      // otherwise stay held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Input::ReleaseAll();
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
        // The cursor may have been locked or hidden before the window existed.
        Input::SetCursorLocked(Input::CursorLocked());
      }
      break;
    default:
      break;
  }
}

// Closes each pad and reports it unplugged, then resets the state so that a later event can start
// the controllers again.
void ShutdownSdlInput() {
  for (auto& [id, c] : P().open) {
    SDL_GameControllerClose(c);
    Input::FeedPadConnected(id, {}, false);
  }
  P().open.clear();
  P().started = false;
}

}  // namespace eng
