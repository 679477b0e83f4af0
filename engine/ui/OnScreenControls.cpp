// On-screen joystick and buttons.
#include "engine/ui/OnScreenControls.h"

#include <algorithm>

#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace eng::ui {

// ---- Touch only --------------------------------------------------------------------------------

namespace {
#if defined(__ANDROID__) || defined(KW_TOUCH_PLATFORM)
// Turns pointer events on interface elements into named input axes and buttons, and shows or hides
// the kit that holds them. A Joystick follows one pointer at a time through Follow and Set, which
// updates the output, handle, axes and calls together, while an OnScreenButton counts its presses
// and reports the first and the last. Both also let go in OnDisable, so a control disabled in
// mid-press does not leave its input held. TouchOnly decides visibility from process-wide state,
// so its instances agree.
constexpr bool kTouchScreen = true;  // the platform's screen is the controller
#else
constexpr bool kTouchScreen = false;
#endif
}  // namespace

TouchControlsMode TouchOnly::Mode = TouchControlsMode::Auto;
bool TouchOnly::TouchSeen = kTouchScreen;

KW_REGISTER_COMPONENT(TouchOnly, "TouchOnly") { t.Field("shown", &TouchOnly::shown); }

KW_REGISTER_STATICS("TouchOnly") {
  EnumNames<TouchControlsMode>::Register(
      {{TouchControlsMode::Auto, "Auto"}, {TouchControlsMode::On, "On"}, {TouchControlsMode::Off, "Off"}});
  s.Field("Mode", &TouchOnly::Mode);
  s.Field("TouchSeen", &TouchOnly::TouchSeen);
}

bool TouchOnly::Wanted() {
  switch (Mode) {
    case TouchControlsMode::On:
      return true;
    case TouchControlsMode::Off:
      return false;
    case TouchControlsMode::Auto:
      break;
  }
  return TouchSeen;
}

// Applied without comparing, since the children's active state in the scene need not match
// `shown`; OnFrame acts only on a difference.
void TouchOnly::OnStart() { Apply(Wanted()); }

void TouchOnly::OnFrame() {
  // Set here and not cleared when the finger lifts, so the kit stays visible in Auto mode between
  // touches.
  if (Input::TouchCount() > 0) TouchSeen = true;
  if (Wanted() != shown) Apply(!shown);
}

void TouchOnly::Apply(bool show) {
  shown = show;
  for (Transform* child : GetTransform().Children()) child->GetObject().SetActive(show);
}

KW_REGISTER_COMPONENT(Joystick, "Joystick") {
  t.Field("handle", &Joystick::handle);
  t.Field("range", &Joystick::range);
  t.Field("axisX", &Joystick::axisX);
  t.Field("axisY", &Joystick::axisY);
  t.Field("output", &Joystick::output);
  t.Field("vertical", &Joystick::vertical);
  t.Field("onMove", &Joystick::onMove);
  t.Field("onRelease", &Joystick::onRelease);
}

float Joystick::Range() const {
  if (range > 0) return range;
  RectTransform* rt = GetObject().GetComponent<RectTransform>();
  if (!rt) return 1;
  Vec2 s = rt->Size();
  // An area of 200 by 120 gives 60. The floor of 1 keeps Follow from dividing by zero on an empty
  // rectangle.
  return std::max(1.0f, std::min(s.x, s.y) * 0.5f);
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  // -1000 marks a stick that no pointer holds.
  if (m_pointer != -1000 && m_pointer != e.pointerId) return;  // a second finger does not take over
  m_pointer = e.pointerId;
  Follow(e.position);
}

void Joystick::OnDrag(const PointerEventData& e) {
  if (e.pointerId == m_pointer) Follow(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId != m_pointer) return;
  m_pointer = -1000;
  Set({0, 0}, true);
}

void Joystick::OnDisable() {
  // A stick at rest returns here, so disabling it does not fire onRelease.
  if (m_pointer == -1000 && output == Vec2(0, 0)) return;
  m_pointer = -1000;
  Set({0, 0}, true);
}

void Joystick::Follow(Vec2 windowPoint) {
  RectTransform* rt = GetObject().GetComponent<RectTransform>();
  if (!rt) return;
  // Local points are measured from the pivot; subtracting the centre makes the result independent
  // of where the pivot sits.
  Vec2 local = rt->WindowToLocal(windowPoint) - rt->LocalRect().Center();
  Vec2 v = local / Range();
  float len = glm::length(v);
  // Limits the length rather than each axis, which keeps the direction: (0.9, 1.2) has length 1.5
  // and becomes (0.6, 0.8).
  if (len > 1) v /= len;
  Set(v, false);
}

void Joystick::Set(Vec2 v, bool released) {
  // Happens after the length limit, so that same drag yields x = 0.6, not 0.9.
  if (!vertical) v.y = 0;
  output = v;
  if (RectTransform* h = handle.Get()) h->anchoredPosition = v * Range();
  if (!axisX.empty()) Input::SetAxis(axisX, v.x);
  if (!axisY.empty()) Input::SetAxis(axisY, v.y);
  if (released) {
    InvokeCalls(onRelease, nullptr, "Joystick " + GetObject().Path());
  } else {
    InvokeCalls(onMove, Json::array({v.x, v.y}), "Joystick " + GetObject().Path());
  }
}

KW_REGISTER_COMPONENT(OnScreenButton, "OnScreenButton") {
  t.Field("buttonName", &OnScreenButton::buttonName);
  t.Field("held", &OnScreenButton::held);
  t.Field("onPress", &OnScreenButton::onPress);
  t.Field("onRelease", &OnScreenButton::onRelease);
}

void OnScreenButton::OnPointerDown(const PointerEventData&) {
  // Counts every pointer but presses once: with two fingers down, the button stays held until both
  // are up.
  if (m_presses++ > 0) return;
  held = true;
  if (!buttonName.empty()) Input::SetButton(buttonName, true);
  InvokeCalls(onPress, nullptr, "OnScreenButton " + GetObject().Path());
}

void OnScreenButton::OnPointerUp(const PointerEventData&) {
  // OnDisable may have zeroed the count while a finger was still down; its later release must not
  // take the count below zero.
  if (m_presses == 0) return;
  if (--m_presses == 0) Release();
}

void OnScreenButton::OnDisable() {
  if (m_presses == 0) return;
  m_presses = 0;
  Release();
}

void OnScreenButton::Release() {
  held = false;
  if (!buttonName.empty()) Input::SetButton(buttonName, false);
  InvokeCalls(onRelease, nullptr, "OnScreenButton " + GetObject().Path());
}

}  // namespace eng::ui
