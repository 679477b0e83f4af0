// Selectable state colours, buttons, toggles and sliders.
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace eng::ui {

// Turns pointer, focus and navigation events into widget state, which OnLateFrame then paints. The
// overrides of OnPointerDown and OnLateFrame call the Selectable version first, so that press
// counting and tinting go on. SetIsOn and SetValue drop unchanged values, update the visuals, then
// notify code listeners before the calls held in fields. A value written straight to isOn or value
// is shown at the next late frame but notifies nobody.
KW_REGISTER_COMPONENT(Selectable, "Selectable") {
  t.Field("interactable", &Selectable::interactable);
  t.Field("targetGraphic", &Selectable::targetGraphic);
  t.Field("normalColor", &Selectable::normalColor);
  t.Field("highlightedColor", &Selectable::highlightedColor);
  t.Field("pressedColor", &Selectable::pressedColor);
  t.Field("selectedColor", &Selectable::selectedColor);
  t.Field("disabledColor", &Selectable::disabledColor);
}

void Selectable::OnCreate() {
  if (!GetObject().GetComponent<RectTransform>()) GetObject().AddComponent<RectTransform>();
  UiSystem::Of(GetObject().GetWorld());
}

void Selectable::OnDisable() {
  // The exit and release may not arrive while disabled, so the counts start again from zero;
  // otherwise it could come back looking pressed.
  m_hovers = m_presses = 0;
  if (Graphic* g = Target()) g->SetTint(normalColor);
}

Graphic* Selectable::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetObject().GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::Resolve(GetObject()).interactable; }

SelectionState Selectable::State() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // The order is the priority: a focused element under a held pointer shows Pressed, and hovering
  // shows only without focus.
  if (m_presses > 0) return SelectionState::Pressed;
  if (m_selected) return SelectionState::Selected;
  if (m_hovers > 0) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::OnLateFrame() {
  Graphic* g = Target();
  if (!g) return;
  switch (State()) {
    case SelectionState::Normal:
      g->SetTint(normalColor);
      break;
    case SelectionState::Highlighted:
      g->SetTint(highlightedColor);
      break;
    case SelectionState::Pressed:
      g->SetTint(pressedColor);
      break;
    case SelectionState::Selected:
      g->SetTint(selectedColor);
      break;
    case SelectionState::Disabled:
      g->SetTint(disabledColor);
      break;
  }
}

void Selectable::OnPointerEnter(const PointerEventData&) { ++m_hovers; }
// A count and not a flag: when two pointers are over it and one leaves, the highlight stays.
void Selectable::OnPointerExit(const PointerEventData&) { m_hovers = std::max(0, m_hovers - 1); }
void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) ++m_presses;
}
// A press made while not interactable was not counted, so its release must not take the count
// below zero.
void Selectable::OnPointerUp(const PointerEventData&) { m_presses = std::max(0, m_presses - 1); }

// Button ---------------------------------------------------------------------------------------

KW_REGISTER_COMPONENT(Button, "Button") {
  t.Field("onClick", &Button::onClick);
  t.Field("clicks", &Button::clicks);
  t.Operation("Press", &Button::Press);
}

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  ++clicks;
  onClickListeners.Call();
  InvokeCalls(onClick, nullptr, "Button " + GetObject().Path());
}

// Toggle ---------------------------------------------------------------------------------------

KW_REGISTER_COMPONENT(Toggle, "Toggle") {
  t.Field("isOn", &Toggle::isOn);
  t.Field("graphic", &Toggle::graphic);
  t.Field("onValueChanged", &Toggle::onValueChanged);
  t.Operation("SetIsOn", std::function<void(Toggle&, const Json&)>(
                             [](Toggle& tg, const Json& j) { tg.SetIsOn(j.is_boolean() ? j.get<bool>() : !tg.isOn); }));
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == isOn) return;
  isOn = on;
  ShowState();  // at once, so a picture taken before the next frame shows it
  if (!notify) return;
  onValueChangedListeners.Call(on);
  InvokeCalls(onValueChanged, on, "Toggle " + GetObject().Path());
}

void Toggle::OnPointerClick(const PointerEventData&) { OnSubmit(); }

void Toggle::OnSubmit() {
  if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnLateFrame() {
  Selectable::OnLateFrame();
  ShowState();
}

void Toggle::ShowState() {
  // Rewritten each late frame, so enabling or disabling the graphic elsewhere does not last.
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

// Slider ---------------------------------------------------------------------------------------

KW_REGISTER_COMPONENT(Slider, "Slider") {
  EnumNames<SliderDirection>::Register({{SliderDirection::LeftToRight, "LeftToRight"},
                                        {SliderDirection::RightToLeft, "RightToLeft"},
                                        {SliderDirection::BottomToTop, "BottomToTop"},
                                        {SliderDirection::TopToBottom, "TopToBottom"}});
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("value", &Slider::value);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Field("direction", &Slider::direction);
  t.Field("fillRect", &Slider::fillRect);
  t.Field("handleRect", &Slider::handleRect);
  t.Field("onValueChanged", &Slider::onValueChanged);
  t.Operation("SetValue", [](Slider& s, const Json& j) -> std::string {
    float v = 0;
    if (std::string err = FieldTraits<float>::Set(v, j, nullptr); !err.empty()) return err;
    s.SetValue(v);
    return {};
  });
}

void Slider::SetValue(float v, bool notify) {
  // The bounds are sorted because minValue may be the larger one, and std::clamp needs its low
  // bound first.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN passes through clamp and is unequal to everything, so it would be stored and reported as a
  // change each time.
  if (std::isnan(v)) return;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value) return;
  value = v;
  ShowValue();
  if (!notify) return;
  onValueChangedListeners.Call(v);
  InvokeCalls(onValueChanged, v, "Slider " + GetObject().Path());
}

float Slider::NormalizedValue() const {
  // Equal bounds would divide by zero. With minValue above maxValue the signs cancel: 20 to 10 at
  // 15 gives -5 / -10, or 0.5.
  if (maxValue == minValue) return 0;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetFromPointer(Vec2 windowPoint) {
  if (!IsInteractable()) return;
  RectTransform& rt = *GetObject().GetComponent<RectTransform>();
  const Rect& r = rt.LocalRect();
  Vec2 local = rt.WindowToLocal(windowPoint);
  // The pointer's share of the way along the rectangle: in one from -100 to 100, a local x of 50
  // gives 0.75, or 0.25 once reversed. A rectangle without length counts as 0.
  float t = Horizontal() ? (r.Width() > 0 ? (local.x - r.min.x) / r.Width() : 0)
                         : (r.Height() > 0 ? (local.y - r.min.y) / r.Height() : 0);
  if (Reversed()) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e.position); }

bool Slider::OnMove(MoveDirection d) {
  bool along = Horizontal() ? (d == MoveDirection::Left || d == MoveDirection::Right)
                            : (d == MoveDirection::Up || d == MoveDirection::Down);
  if (!along || !IsInteractable()) return false;
  bool increase = d == MoveDirection::Right || d == MoveDirection::Up;
  // On a reversed slider minValue lies at the right or top, so the sense is flipped to keep the
  // handle moving the way that was pressed.
  if (Reversed()) increase = !increase;
  float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
  SetValue(value + (increase ? step : -step));
  // True even when the value is already at its end; false means only the wrong axis or not
  // interactable.
  return true;
}

void Slider::OnLateFrame() {
  Selectable::OnLateFrame();
  ShowValue();
}

void Slider::ShowValue() {
  float t = NormalizedValue();
  int axis = Horizontal() ? 0 : 1;
  if (RectTransform* f = fillRect.Get()) {
    // Only the anchors along the slider's axis change. At 0.25 a reversed fill spans 0.75 to 1 and
    // the handle stands at 0.75.
    f->anchorMin[axis] = Reversed() ? 1 - t : 0;
    f->anchorMax[axis] = Reversed() ? 1 : t;
  }
  if (RectTransform* h = handleRect.Get()) {
    float at = Reversed() ? 1 - t : t;
    h->anchorMin[axis] = h->anchorMax[axis] = at;
  }
}

}  // namespace eng::ui
