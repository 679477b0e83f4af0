// The on-screen kit for touch and mouse: a joystick that turns a drag into a vector and named
// input axes, and buttons that hold a named input button while pressed.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCall.h"

namespace eng::ui {

/// On the drag area (which needs a raycast graphic). The vector is the drag from the area's
/// centre over `range`, at most length 1; the handle follows it.
class Joystick : public Component, public PointerDownHandler, public PointerUpHandler, public DragHandler {
  KW_COMPONENT(Joystick, Component)
 public:
  Ref<RectTransform> handle;
  float range = 0;                  ///< canvas units for full deflection; 0 uses half the area's smaller side
  std::string axisX = "win_LeftX";  ///< empty: not fed to eng::Input
  std::string axisY = "win_LeftY";
  Vec2 output{0, 0};              ///< -1..1 per axis, y up
  bool vertical = true;           ///< false: the drag's vertical part reads as 0
  std::vector<UiCall> onMove;     ///< with the vector [x, y], at each movement
  std::vector<UiCall> onRelease;  ///< when let go

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  bool UsesDragThreshold() const override { return false; }
  void OnPointerUp(const PointerEventData& e) override;
  void OnDisable() override;
  float Range() const;

 private:
  void Follow(Vec2 windowPoint);
  void Set(Vec2 v, bool released);
  int m_pointer = -1000;  ///< the pointer that holds the stick
};

/// Holds `buttonName` in eng::Input while any pointer presses it.
class OnScreenButton : public Component, public PointerDownHandler, public PointerUpHandler {
  KW_COMPONENT(OnScreenButton, Component)
 public:
  std::string buttonName = "win_A";  ///< empty: only the calls fire
  bool held = false;
  std::vector<UiCall> onPress;
  std::vector<UiCall> onRelease;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDisable() override;

 private:
  void Release();
  int m_presses = 0;
};

/// When on-screen controls show: they are for touch screens, so a desktop does without them.
enum class TouchControlsMode {
  Auto,  ///< hidden until the first touch of the run (shown from the start on a phone or tablet)
  On,    ///< always (to play them with the mouse)
  Off,   ///< never
};

/// On the object that holds an on-screen kit (a canvas of joysticks and buttons): shows its
/// children only while `Mode` wants them, checked each frame. Hidden children neither draw nor take
/// pointers; a stick being held is let go.
class TouchOnly : public Component {
  KW_COMPONENT(TouchOnly, Component)
 public:
  /// Process-wide choice (the command line's --touch-controls; "TouchOnly.Mode" in scripts).
  static TouchControlsMode Mode;
  /// A touch has been seen in this run; kept across scenes.
  static bool TouchSeen;
  bool shown = true;  ///< whether the children are shown now (read only)

  /// Whether the kit shows now, under `Mode` and the touches seen so far.
  static bool Wanted();
  void OnStart() override;
  void OnFrame() override;

 private:
  void Apply(bool show);
};

}  // namespace eng::ui
