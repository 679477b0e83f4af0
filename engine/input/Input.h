// Named buttons, axes and keys as the game reads them: held, pressed this frame, released this
// frame. Devices (keyboard, mouse, pads, touch, the on-screen kit) and the automation feed them;
// the input map (content/input.json) turns device controls into the named buttons and axes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Content.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen, as seen in this frame.
struct Touch {
  int fingerId = 0;          ///< small number, the lowest free one when the finger went down
  Vec2 position{0, 0};       ///< window pixels, origin top left
  Vec2 deltaPosition{0, 0};  ///< movement since the previous frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

/// The device's rotation sensor. Desktop machines have none: `supported` stays false and the
/// readings stay zero whatever `enabled` is set to.
struct Gyroscope {
  bool supported = false;
  bool enabled = false;
  Vec3 rotationRateUnbiased{0, 0, 0};  ///< radians per second
  Quat attitude{1, 0, 0, 0};
};

/// The kind of device the player pressed something on last: what a hint naming a button should
/// show. Moving the mouse or resting a stick does not count, only presses.
enum class InputDevice { Keyboard, Pad, Touch };

/// Mouse button numbers.
enum MouseButton : int { kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2, kMouseX1 = 3, kMouseX2 = 4 };

class Input {
 public:
  /// Held now.
  static bool GetButton(const std::string& name);
  /// Went down in this frame.
  static bool GetButtonDown(const std::string& name);
  /// Went up in this frame.
  static bool GetButtonUp(const std::string& name);
  /// -1..1 for keys, sticks and fed values; mouse motion axes are pixels times their scale and
  /// may exceed it. 0 for an unknown axis. The source with the largest magnitude wins.
  static float GetAxis(const std::string& name);
  /// Keys by name, ignoring case and spaces ("Space", "Left Shift" = "LeftShift", "Escape", "A");
  /// see content/input.README.md.
  static bool GetKey(const std::string& key);
  static bool GetKeyDown(const std::string& key);
  static bool GetKeyUp(const std::string& key);
  /// Text typed since the previous frame (UTF-8), for input fields.
  static const std::string& InputString();
  /// Where the text field that has the keyboard is, in window pixels from the top left (min x, min
  /// y, width, height), so an input method can open its candidate list beside it. The field sets
  /// it every frame it is focused; BeginFrame forgets it (width 0: no field is being typed into).
  static void SetTextInputArea(Vec2 min, Vec2 max);
  static Vec4 TextInputArea();
  static void AddInputText(const std::string& utf8);
  /// True when any key or mouse button is held.
  static bool AnyKey();
  /// True when any key or mouse button went down in this frame.
  static bool AnyKeyDown();

  /// Feeds a button (from a device, the on-screen kit or a script).
  static void SetButton(const std::string& name, bool down);
  /// Holds an axis at `value` (clamped to -1..1) until set again; visible at once.
  static void SetAxis(const std::string& name, float value);
  /// True when `name` is a key of the keyboard ("Left Shift", "leftshift"; case and spaces do
  /// not count).
  static bool IsKey(const std::string& name);
  /// Feeds a key as the keyboard would; mapped buttons and axes see it at the next BeginFrame.
  static void SetKey(const std::string& key, bool down);
  /// Clears everything held and fed and forgets the input map (it is read again at the next
  /// BeginFrame); used between tests.
  static void Reset();
  /// Releases every held key, mouse button, pad control and touch, with release edges in the
  /// next frame; used when the window loses focus.
  static void ReleaseAll();

  /// Moves "this frame" forward and applies the input map: called by the main loop before the
  /// frame runs. Reads content/input.json the first time when no map is loaded.
  static void BeginFrame();

  /// The platform prefix of the virtual buttons and axes: "win_" on the desktop.
  static const std::string& PlatformPrefix();

  /// The device of the last press: keyboard or mouse, pad (a button, or an axis pushed past
  /// half), or a finger on the screen. Keyboard until anything else is pressed.
  static InputDevice LastDevice();
  static void SetLastDevice(InputDevice device);
  /// Bumped whenever LastDevice changes, so labels can redraw only then.
  static int DeviceGeneration();

  // Input map -----------------------------------------------------------------------------
  /// Replaces the map with the one in `map` (the format of content/input.json). On a bad entry
  /// the old map stays and false is returned with `error` naming the entry and the reason.
  static bool LoadMap(const Json& map, LoadError& error, const std::string& fileName = "input.json");
  /// Reads a content file (normally "input.json") and loads it; errors as LoadMap.
  static bool LoadMapFile(const std::string& relative, LoadError& error);
  /// Names of the mapped buttons and axes.
  static std::vector<std::string> MappedButtons();
  static std::vector<std::string> MappedAxes();
  /// The keyboard keys bound to the mapped button `name`, in the order of the map ("E", "Return"
  /// for "win_Y"); empty for an unknown button or one without keys.
  static std::vector<std::string> KeysOf(const std::string& name);

  // Mouse -----------------------------------------------------------------------------------
  /// Window pixels, origin top left.
  static Vec2 MousePosition();
  /// Pointer movement during this frame, pixels (also in locked mode, where the position stays).
  static Vec2 MouseDelta();
  /// Wheel movement during this frame: y positive away from the player, x positive to the right.
  static Vec2 MouseScroll();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// Moves the pointer (a script or a test); the difference counts as this frame's movement.
  static void SetMousePosition(Vec2 pixels);
  /// Pointer movement from a device: the new position and the relative motion.
  static void FeedMouseMotion(Vec2 pixels, Vec2 delta);
  static void SetMouseButton(int button, bool down);
  static void AddMouseScroll(Vec2 amount);

  // Touch -----------------------------------------------------------------------------------
  static int TouchCount();
  /// The touch at position `index` (0..TouchCount()-1) of this frame; a default touch when out of range.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& Touches();
  /// A finger went down, moved, or left the screen. `deviceFinger` is any number that tells
  /// fingers apart (SDL's finger id); the game sees small finger ids.
  static void FeedTouchDown(long long deviceFinger, Vec2 pixels);
  static void FeedTouchMove(long long deviceFinger, Vec2 pixels);
  static void FeedTouchUp(long long deviceFinger, Vec2 pixels, bool canceled = false);
  /// While on (the default), the first finger also acts as the left mouse button and pointer,
  /// so interfaces written for the mouse work under touch.
  static void SetSimulateMouseWithTouches(bool on);
  static bool SimulateMouseWithTouches();

  // Game pads -------------------------------------------------------------------------------
  /// Pad controls by SDL game-controller name ("a", "leftshoulder", "dpup"; axes "leftx",
  /// "righttrigger"). `pad` is the controller's instance id. Values are -1..1 (triggers 0..1).
  static void FeedPadButton(int pad, const std::string& button, bool down);
  static void FeedPadAxis(int pad, const std::string& axis, float value);
  /// A pad was plugged in or pulled out; pulling out releases everything it held.
  static void FeedPadConnected(int pad, const std::string& name, bool connected);
  /// Names of the connected pads, in the order they were plugged in.
  static std::vector<std::string> GetJoystickNames();

  // Cursor ----------------------------------------------------------------------------------
  /// Locks the pointer to the window (relative motion only, hidden). Applied through SDL when a
  /// window exists, remembered otherwise and applied when one appears.
  static void SetCursorLocked(bool locked);
  static bool CursorLocked();
  static void SetCursorVisible(bool visible);
  /// What the game asked for; a locked cursor is hidden whatever this says.
  static bool CursorVisible();
  /// While on, the pointer is free and shown whatever the game asked for (the debug overlay
  /// needs the mouse); the game's own settings come back when it is switched off.
  static void SetCursorFreed(bool freed);
  static bool CursorFreed();
  /// Whether the pointer really is locked now: the game asked for it and nothing frees it.
  static bool CursorLockApplied();

  // Gyroscope -------------------------------------------------------------------------------
  static Gyroscope& Gyro();
};

}  // namespace eng
