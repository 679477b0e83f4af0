// The player's input hub: movement and camera input from the on-screen joysticks, a game pad or the
// keyboard gathered in static fields that the controller and the camera read, and the pad and
// keyboard buttons handed to the player's four button operations. Also the pad-only hint remover.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class TPSPlayer;

class Pad : public eng::Component {
  KW_COMPONENT(Pad, eng::Component)
 public:
  /// An analog axis must exceed this (in absolute value) to count.
  static constexpr float kDeadZone = 0.1f;

  // Shared by every reader; cleared when the hub first runs.
  static float m_InputX;     ///< movement, right positive, -1..1
  static float m_InputY;     ///< movement, forward positive, -1..1
  static float m_RotationX;  ///< camera, horizontal
  static float m_RotationY;  ///< camera, vertical
  static bool bPressX;       ///< X held
  static bool bPressY;       ///< Y held (slow walk; camera auto-follow while riding)
  static bool bPressA;       ///< A held

  void OnStart() override;

  // Wired to the on-screen controls.
  void Move(eng::Vec2 move);
  void MoveEnd();
  void Rotate(eng::Vec2 move);
  void RotateEnd();
  void OnPress_A() { bPressA = true; }
  void OnUp_A() { bPressA = false; }
  void OnPress_X() { bPressX = true; }
  void OnUp_X() { bPressX = false; }
  void OnPress_Y() { bPressY = true; }
  void OnUp_Y() { bPressY = false; }

  /// All seven shared fields back to zero and false.
  static void Clear();

  /// The game pad and keyboard for one frame: held flags, presses dispatched to `player`, the dash
  /// control, the analog sticks and the digital directions. The controller calls it last in its
  /// frame, and not while the player is dead.
  static void ReadControls(TPSPlayer& player);

  /// One analog axis: beyond the dead zone it is written and counts as pad use; inside, it writes 0
  /// only when the pad was used in the previous frame, so the on-screen joystick keeps its value.
  static void ApplyAxis(float value, float& field, bool padUsedLastFrame, bool& padUsedNow);
  /// The fixed movement vector of a digital direction (-1, 0, 1 each; up and right positive).
  /// False for no direction, which writes nothing.
  static bool DpadVector(int vertical, int horizontal, float& x, float& y);
  /// Unless the dash control is held, halves the movement input: keys and the d-pad walk at half
  /// deflection and run only with dash.
  static void CalDash(bool dashHeld);
};

/// Removes its own object when it first runs if no game pad is connected (pad-only hints).
class IsPadActive : public eng::Component {
  KW_COMPONENT(IsPadActive, eng::Component)
 public:
  void OnStart() override;
};
