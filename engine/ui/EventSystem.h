// Routing of pointers (mouse, touch, automation) and pad or keyboard navigation to interface
// elements: the topmost element that takes raycasts gets the press, and events bubble up to the
// nearest ancestor that handles them.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace eng::ui {

class UiSystem;

enum class MoveDirection { Left, Right, Up, Down };
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Enter };

/// Pointer numbers: the mouse, the automation's clicks, and touches from 1 + finger id up.
constexpr int kMousePointer = 0;
constexpr int kAutomationPointer = -1;
constexpr int kFirstTouchPointer = 1;

struct PointerEventData {
  int pointerId = kMousePointer;
  Vec2 position{0, 0};  ///< window pixels, origin top left
  Vec2 delta{0, 0};     ///< movement since the previous event of this pointer
  Vec2 pressPosition{0, 0};
  Vec2 scrollDelta{0, 0};
  Ref<SceneObject> hitObject;    ///< the topmost element under the pointer now
  Ref<SceneObject> pressObject;  ///< the element that took the press
  Ref<SceneObject> clickObject;  ///< the element that gets the click if released over it
  Ref<SceneObject> dragObject;
  bool pressed = false;
  bool dragging = false;
  bool eligibleForClick = false;
  std::vector<Ref<SceneObject>> hovered;  ///< the hit element and its ancestors
};

// Handlers: a component implements the ones it wants; events go to the enabled components of
// the nearest object, from the hit element up, that has one.
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  /// Goes to the element that took the press, wherever the pointer is released.
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  /// Pressed and released over the same element without dragging.
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData& e) = 0;
  virtual void OnEndDrag(const PointerEventData&) {}
  /// False lets the drag start at once instead of after the drag threshold (sticks, sliders).
  virtual bool UsesDragThreshold() const { return true; }
};
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& e) = 0;
};
class MoveHandler {
 public:
  virtual ~MoveHandler() = default;
  /// Navigation while selected; true when the element used it (a slider stepping), false to
  /// move the selection on.
  virtual bool OnMove(MoveDirection direction) = 0;
};
class SubmitHandler {
 public:
  virtual ~SubmitHandler() = default;
  virtual void OnSubmit() = 0;
};
class CancelHandler {
 public:
  virtual ~CancelHandler() = default;
  virtual void OnCancel() = 0;
};
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};
class TextInputHandler {
 public:
  virtual ~TextInputHandler() = default;
  virtual void OnTextInput(std::string_view utf8) = 0;
  virtual void OnEditKey(EditKey key) = 0;
};

/// The nearest object from `from` up that has an enabled component implementing H.
template <class H>
SceneObject* FindHandler(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->GetObject() : nullptr) {
    for (auto& c : o->Components()) {
      if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return o;
    }
  }
  return nullptr;
}

/// Calls `fn` on every enabled component of `object` implementing H; false when there is none.
template <class H, class F>
bool Execute(SceneObject* object, F&& fn) {
  if (!object) return false;
  std::vector<Ref<Component>> targets;
  for (auto& c : object->Components()) {
    if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) targets.emplace_back(c.get());
  }
  for (auto& r : targets) {
    if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
  }
  return !targets.empty();
}

class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui) : m_ui(ui) {}
  /// The event system of the world's interface.
  static EventSystem& Of(World& world);

  // Pointers, in window pixels. Each call lays the interface out first, so what is hit is what
  // the fields say now.
  void PointerDown(int pointer, Vec2 position);
  void PointerMove(int pointer, Vec2 position);
  void PointerUp(int pointer, Vec2 position);
  /// Lets go of a pointer without a click (a cancelled touch, a lost window).
  void PointerCancel(int pointer);
  void Scroll(Vec2 position, Vec2 delta);
  /// True when a wheel turned at `position` would scroll an element of the interface, so the
  /// game leaves that wheel movement to it.
  bool TakesScroll(Vec2 position);
  const PointerEventData* Pointer(int pointer) const;

  // Navigation and editing go to the selected element. With nothing focused (or the focus left
  // on a screen below the topmost one), the first push only focuses the topmost screen's first
  // element, so the player sees where they are before anything happens.
  void Navigate(MoveDirection direction);
  void Submit();
  /// The focused element's own cancel (a field, a list), else the topmost screen's back action.
  void Cancel();
  /// Typed text for the selected input field (PollInput passes on eng::Input's typed text).
  void TypeText(std::string_view utf8);
  void PressEditKey(EditKey key);
  SceneObject* Selected() const { return m_selected.Get(); }
  void SetSelected(SceneObject* object);

  /// Reads the mouse, touches, keys and the pad from eng::Input; the interface system calls it
  /// once a frame while `readInput` is on.
  void PollInput();
  bool readInput = true;
  float dragThreshold = 10;  ///< pixels a pointer moves before a drag starts

 private:
  void UpdateHover(PointerEventData& p, SceneObject* hit);
  void ClearHover(PointerEventData& p);
  SceneObject* FindNavigationTarget(SceneObject* from, MoveDirection direction) const;
  /// Focuses the topmost screen's first element when the focus is not usable there; true when
  /// it did (the push that did it goes no further).
  bool EnsureFocus();

  UiSystem& m_ui;
  std::map<int, PointerEventData> m_pointers;
  Ref<SceneObject> m_selected;
  Vec2 m_lastMouse{-1, -1};
  bool m_touchSeen = false;
  Vec2 m_navAxes{0, 0};
};

}  // namespace eng::ui
