// Widgets that take pointers and navigation: the Selectable base with its state colours, and
// Button, Toggle and Slider.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiCall.h"

namespace eng::ui {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// Shows its state by tinting its target graphic (its own graphic when none is set).
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler {
  KW_COMPONENT(Selectable, Component)
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void OnCreate() override;
  void OnDisable() override;
  void OnLateFrame() override;
  /// Its own flag, and every canvas group above it allowing interaction.
  bool IsInteractable() const;
  SelectionState State() const;
  /// Whether a press gives this element the focus (fields and sliders do, buttons do not).
  virtual bool SelectOnPointer() const { return false; }

  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnSelect() override { m_selected = true; }
  void OnDeselect() override { m_selected = false; }

 protected:
  Graphic* Target() const;

 private:
  int m_hovers = 0;
  int m_presses = 0;
  bool m_selected = false;
};

/// Listeners added from code, called with the event's value.
template <class... A>
class Listeners {
 public:
  int Add(std::function<void(A...)> fn) {
    m_list[++m_next] = std::move(fn);
    return m_next;
  }
  void Remove(int id) { m_list.erase(id); }
  void Clear() { m_list.clear(); }
  std::size_t Count() const { return m_list.size(); }
  void Call(A... args) const {
    auto copy = m_list;  // a listener may remove itself
    for (auto& [id, fn] : copy) fn(args...);
  }

 private:
  std::map<int, std::function<void(A...)>> m_list;
  int m_next = 0;
};

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
  KW_COMPONENT(Button, Selectable)
 public:
  std::vector<UiCall> onClick;
  int clicks = 0;  ///< how often it has fired

  Listeners<> onClickListeners;
  /// Fires the click when active and interactable; otherwise nothing happens.
  void Press();
  void OnPointerClick(const PointerEventData&) override { Press(); }
  void OnSubmit() override { Press(); }
};

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
  KW_COMPONENT(Toggle, Selectable)
 public:
  bool isOn = false;
  Ref<Graphic> graphic;  ///< shown while on (a check mark)
  std::vector<UiCall> onValueChanged;

  Listeners<bool> onValueChangedListeners;
  /// Changes the state; listeners hear only real changes.
  void SetIsOn(bool on, bool notify = true);
  void OnPointerClick(const PointerEventData&) override;
  void OnSubmit() override;
  void OnStart() override { ShowState(); }
  void OnLateFrame() override;

 private:
  void ShowState();
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragHandler, public MoveHandler {
  KW_COMPONENT(Slider, Selectable)
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;    ///< stretched from the start to the value
  Ref<RectTransform> handleRect;  ///< placed at the value
  std::vector<UiCall> onValueChanged;

  Listeners<float> onValueChangedListeners;
  /// Clamps to the range (rounding for whole numbers); listeners hear only real changes.
  void SetValue(float v, bool notify = true);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  bool SelectOnPointer() const override { return true; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  bool UsesDragThreshold() const override { return false; }
  bool OnMove(MoveDirection d) override;
  void OnStart() override { ShowValue(); }
  void OnLateFrame() override;

 private:
  void ShowValue();
  void SetFromPointer(Vec2 windowPoint);
  bool Horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  }
  bool Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }
};

}  // namespace eng::ui
