// Named buttons, axes and keys as the game reads them: held, pressed this frame, released this
// frame. Devices (keyboard, pads, touch, the on-screen kit) and the automation feed them.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace eng {

class Input {
 public:
  /// Held now.
  static bool GetButton(const std::string& name);
  /// Went down in this frame.
  static bool GetButtonDown(const std::string& name);
  /// Went up in this frame.
  static bool GetButtonUp(const std::string& name);
  /// -1..1; 0 for an unknown axis.
  static float GetAxis(const std::string& name);
  static bool GetKey(const std::string& key);
  static bool GetKeyDown(const std::string& key);
  static bool GetKeyUp(const std::string& key);

  /// Feeds a button (from a device, the on-screen kit or a script).
  static void SetButton(const std::string& name, bool down);
  static void SetAxis(const std::string& name, float value);
  static void SetKey(const std::string& key, bool down);
  /// Clears everything held; used between tests and when the window loses focus.
  static void Reset();

  /// Moves "this frame" forward: called by the main loop before the frame runs.
  static void BeginFrame();

  /// The platform prefix of the virtual buttons and axes: "win_" on the desktop.
  static const std::string& PlatformPrefix();
};

}  // namespace eng
