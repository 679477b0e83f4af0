// Pointer routing, hover, drags, selection and navigation.
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"

namespace eng::ui {

namespace {
// Turns mouse, touch, pad and keyboard input into handler calls on interface objects. PollInput
// feeds pointer events to PointerDown, PointerMove, PointerUp, PointerCancel and Scroll, and key
// or axis input to Navigate, Submit, Cancel, TypeText and PressEditKey. Calls that raycast rebuild
// the interface first, so hits match the current layout. Each pointer keeps one PointerEventData
// that carries the press, click and drag targets from down to up or cancel. The second group acts
// on the selected object, which a press, navigation or EnsureFocus sets.
std::vector<Ref<SceneObject>> Chain(SceneObject* hit) {
  std::vector<Ref<SceneObject>> out;
  for (SceneObject* o = hit; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->GetObject() : nullptr) {
    out.emplace_back(o);
  }
  return out;
}
bool Has(const std::vector<Ref<SceneObject>>& v, const Ref<SceneObject>& r) {
  return std::find(v.begin(), v.end(), r) != v.end();
}
}  // namespace

// Looks up without creating, so a finger gives null before its first event and again once its
// release or cancel has erased the entry.
const PointerEventData* EventSystem::Pointer(int pointer) const {
  auto it = m_pointers.find(pointer);
  return it == m_pointers.end() ? nullptr : &it->second;
}

// Compares the old and new ancestor chains and tells only the objects that differ. Moving from a
// label inside a button to the panel around both exits the label, then the button; the panel hears
// nothing, since it is in both chains.
void EventSystem::UpdateHover(PointerEventData& p, SceneObject* hit) {
  std::vector<Ref<SceneObject>> now = Chain(hit);
  std::vector<Ref<SceneObject>> before = std::move(p.hovered);
  // Stored before the handlers run, so enter and exit handlers both see the new chain in
  // p.hovered.
  p.hovered = now;
  for (auto& r : before) {
    if (!Has(now, r)) Execute<PointerExitHandler>(r.Get(), [&](PointerExitHandler& h) { h.OnPointerExit(p); });
  }
  // Outermost first, as the pointer crosses into the parent before the child.
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    if (!Has(before, *it))
      Execute<PointerEnterHandler>(it->Get(), [&](PointerEnterHandler& h) { h.OnPointerEnter(p); });
  }
}

// A null hit has an empty chain, so what was hovered gets its exit and nothing is entered.
void EventSystem::ClearHover(PointerEventData& p) { UpdateHover(p, nullptr); }

void EventSystem::PointerDown(int pointer, Vec2 position) {
  m_ui.Rebuild();
  PointerEventData& p = m_pointers[pointer];
  if (p.pressed) PointerCancel(pointer);
  p.pointerId = pointer;
  p.delta = position - p.position;
  p.position = p.pressPosition = position;
  p.scrollDelta = {0, 0};
  SceneObject* hit = m_ui.Raycast(position);
  p.hitObject = hit;
  UpdateHover(p, hit);
  // Press, click, focus and drag targets are looked up separately, so one press can involve
  // several objects, such as a button inside a scrolling list.
  SceneObject* down = FindHandler<PointerDownHandler>(hit);
  SceneObject* click = FindHandler<PointerClickHandler>(hit);
  // Pressing focuses what takes focus from a pointer (fields, sliders) and drops the focus
  // otherwise; buttons do not keep it, so a later pad press cannot click them again.
  SceneObject* selectable = FindHandler<SelectHandler>(hit);
  Selectable* s = selectable ? selectable->GetComponent<Selectable>() : nullptr;
  SetSelected(s && s->IsInteractable() && s->SelectOnPointer() ? selectable : nullptr);
  // The press state is complete before OnPointerDown runs, so the handler can read it from p.
  p.pressed = true;
  p.dragging = false;
  p.eligibleForClick = true;
  // The object that will get OnPointerUp; without a down handler the click target takes that role.
  p.pressObject = down ? down : click;
  p.clickObject = click;
  p.dragObject = FindHandler<DragHandler>(hit);
  if (down) Execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(p); });
  if (SceneObject* drag = p.dragObject.Get()) {
    bool immediate = false;
    // One handler that declines the threshold is enough to start the drag at the press. Such a
    // drag skips the threshold step in PointerMove, so it leaves the click eligible.
    Execute<DragHandler>(drag, [&](DragHandler& h) { immediate = immediate || !h.UsesDragThreshold(); });
    if (immediate) {
      p.dragging = true;
      Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(p); });
    }
  }
}

void EventSystem::PointerMove(int pointer, Vec2 position) {
  m_ui.Rebuild();
  PointerEventData& p = m_pointers[pointer];
  p.pointerId = pointer;
  p.delta = position - p.position;
  p.position = position;
  SceneObject* hit = m_ui.Raycast(position);
  p.hitObject = hit;
  // Only the mouse hovers without being pressed; a finger is over something only while down.
  if (pointer == kMousePointer || p.pressed) UpdateHover(p, hit);
  if (!p.pressed) return;
  SceneObject* drag = p.dragObject.Get();
  if (!drag) return;
  // Measured from the press position and not from the last move, so a slow drag made of tiny moves
  // still gets there.
  if (!p.dragging && glm::length(position - p.pressPosition) >= dragThreshold) {
    p.dragging = true;
    Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(p); });
    // A drag takes the pointer from a button it started on (a list scrolled by its entries).
    if (SceneObject* press = p.pressObject.Get(); press && press != drag) {
      Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(p); });
      p.pressObject.Reset();
    }
    // Stays off until the next press, so dragging back to the starting point and letting go does
    // not click.
    p.eligibleForClick = false;
  }
  // The move that crosses the threshold gets OnBeginDrag and then OnDrag in the same call.
  if (p.dragging) Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(p); });
}

// Ends a press in a fixed order: up, click, end of drag. Without a press on record it does
// nothing.
void EventSystem::PointerUp(int pointer, Vec2 position) {
  m_ui.Rebuild();
  auto it = m_pointers.find(pointer);
  if (it == m_pointers.end() || !it->second.pressed) return;
  PointerEventData& p = it->second;
  p.delta = position - p.position;
  p.position = position;
  SceneObject* hit = m_ui.Raycast(position);
  p.hitObject = hit;
  if (SceneObject* press = p.pressObject.Get()) {
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(p); });
  }
  SceneObject* click = FindHandler<PointerClickHandler>(hit);
  // Press and release must find the same click target: pressing one button and letting go over
  // another clicks neither.
  if (p.eligibleForClick && click && p.clickObject == click) {
    Execute<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(p); });
  }
  if (p.dragging) {
    if (SceneObject* drag = p.dragObject.Get()) Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnEndDrag(p); });
  }
  // Cleared after the handlers, which can still read pressed and dragging as they were during the
  // press.
  p.pressed = false;
  p.dragging = false;
  p.pressObject.Reset();
  p.clickObject.Reset();
  p.dragObject.Reset();
  if (pointer == kMousePointer) {
    UpdateHover(p, hit);
  } else {
    ClearHover(p);
    // Has to come last, because p refers to the entry being erased.
    m_pointers.erase(it);
  }
}

// Closes a press as PointerUp does but never clicks, so a pressed or dragged object still gets its
// closing call. The mouse keeps its entry, with hover cleared until its next event.
void EventSystem::PointerCancel(int pointer) {
  auto it = m_pointers.find(pointer);
  if (it == m_pointers.end()) return;
  PointerEventData& p = it->second;
  if (p.pressed) {
    if (SceneObject* press = p.pressObject.Get()) {
      Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(p); });
    }
    if (p.dragging) {
      if (SceneObject* drag = p.dragObject.Get()) Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnEndDrag(p); });
    }
  }
  p.pressed = p.dragging = false;
  p.pressObject.Reset();
  p.clickObject.Reset();
  p.dragObject.Reset();
  ClearHover(p);
  if (pointer != kMousePointer) m_pointers.erase(it);
}

void EventSystem::Scroll(Vec2 position, Vec2 delta) {
  m_ui.Rebuild();
  // A separate event, so scrolling leaves the mouse's stored press, drag and hover alone.
  PointerEventData e;
  e.pointerId = kMousePointer;
  e.position = position;
  e.scrollDelta = delta;
  SceneObject* hit = m_ui.Raycast(position);
  e.hitObject = hit;
  SceneObject* target = FindHandler<ScrollHandler>(hit);
  Execute<ScrollHandler>(target, [&](ScrollHandler& h) { h.OnScroll(e); });
}

bool EventSystem::TakesScroll(Vec2 position) {
  m_ui.Rebuild();
  return FindHandler<ScrollHandler>(m_ui.Raycast(position)) != nullptr;
}

void EventSystem::SetSelected(SceneObject* object) {
  if (m_selected.Get() == object) return;
  SceneObject* old = m_selected.Get();
  // Changed before the calls, so OnDeselect and OnSelect already find the new selection in place.
  m_selected = object;
  Execute<SelectHandler>(old, [](SelectHandler& h) { h.OnDeselect(); });
  Execute<SelectHandler>(object, [](SelectHandler& h) { h.OnSelect(); });
}

SceneObject* EventSystem::FindNavigationTarget(SceneObject* from, MoveDirection direction) const {
  RectTransform* fromRect = from ? from->GetComponent<RectTransform>() : nullptr;
  if (!fromRect || !fromRect->LaidOut()) return nullptr;
  // Window pixels have y down.
  Vec2 dir = direction == MoveDirection::Left    ? Vec2(-1, 0)
             : direction == MoveDirection::Right ? Vec2(1, 0)
             : direction == MoveDirection::Up    ? Vec2(0, -1)
                                                 : Vec2(0, 1);
  Vec2 start = fromRect->WindowCenter();
  SceneObject* best = nullptr;
  float bestScore = 0;
  // Within the topmost screen when there is one: a dialog keeps the focus to itself.
  UiScreen* screen = UiScreen::Top(from->GetWorld());
  std::vector<Selectable*> candidates = screen ? screen->GetObject().GetComponentsInChildren<Selectable>()
                                               : from->GetWorld().FindComponents<Selectable>();
  for (Selectable* s : candidates) {
    SceneObject& o = s->GetObject();
    if (&o == from || !s->IsActiveAndEnabled() || !s->IsInteractable()) continue;
    RectTransform* r = o.GetComponent<RectTransform>();
    if (!r || !r->GetCanvas()) continue;
    Vec2 d = r->WindowCenter() - start;
    float along = glm::dot(d, dir);
    // Drops what lies behind or exactly sideways, and also an element at the same centre, which
    // would divide by zero below.
    if (along <= 0) continue;
    // Favour what lies straight ahead and near: the projection over the squared distance.
    float score = along / glm::dot(d, d);
    if (score > bestScore) {
      bestScore = score;
      best = &o;
    }
  }
  return best;
}

// Returns true only when it had to choose a focus itself. Navigate and Submit then stop, so the
// first press shows where the focus is and does not act on it.
bool EventSystem::EnsureFocus() {
  m_ui.Rebuild();
  SceneObject* sel = m_selected.Get();
  Selectable* s = sel ? sel->GetComponent<Selectable>() : nullptr;
  bool usable = sel && sel->ActiveInHierarchy() && s && s->IsActiveAndEnabled() && s->IsInteractable();
  World* world = m_ui.GetWorld();
  UiScreen* screen = world ? UiScreen::Top(*world) : nullptr;
  // With a screen open, a usable selection outside it counts as no focus.
  if (usable && (!screen || sel->GetTransform().IsChildOf(screen->GetTransform()))) return false;
  SceneObject* first = screen ? screen->FirstSelectable() : nullptr;
  if (!first && !screen && world) {
    // No screen declared: the interactable element nearest the top left.
    Vec2 bestAt{0, 0};
    for (Selectable* c : world->FindComponents<Selectable>()) {
      RectTransform* r = c->GetObject().GetComponent<RectTransform>();
      if (!c->IsActiveAndEnabled() || !c->IsInteractable() || !r || !r->GetCanvas()) continue;
      Vec2 at = r->WindowCenter();
      // Centres within 4 pixels of height count as one row, where the leftmost wins: at (50, 103)
      // beats (200, 100).
      if (!first || at.y < bestAt.y - 4 || (std::abs(at.y - bestAt.y) <= 4 && at.x < bestAt.x)) {
        first = &c->GetObject();
        bestAt = at;
      }
    }
  }
  if (!first) return false;
  SetSelected(first);
  return true;
}

void EventSystem::Navigate(MoveDirection direction) {
  if (EnsureFocus()) return;
  SceneObject* sel = m_selected.Get();
  if (!sel || !sel->ActiveInHierarchy()) return;
  bool used = false;
  // OnMove stands before the "or" so that it runs for every handler Execute visits, even after one
  // has used the move.
  Execute<MoveHandler>(sel, [&](MoveHandler& h) { used = h.OnMove(direction) || used; });
  if (used) return;
  if (SceneObject* next = FindNavigationTarget(sel, direction)) SetSelected(next);
}

void EventSystem::Submit() {
  if (EnsureFocus()) return;
  Execute<SubmitHandler>(m_selected.Get(), [](SubmitHandler& h) { h.OnSubmit(); });
}

// The selected object is asked first; the top screen goes back only when no cancel handler took
// it.
void EventSystem::Cancel() {
  if (Execute<CancelHandler>(m_selected.Get(), [](CancelHandler& h) { h.OnCancel(); })) return;
  if (World* world = m_ui.GetWorld()) {
    if (UiScreen* screen = UiScreen::Top(*world)) screen->Back();
  }
}

void EventSystem::TypeText(std::string_view utf8) {
  Execute<TextInputHandler>(m_selected.Get(), [&](TextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::PressEditKey(EditKey key) {
  Execute<TextInputHandler>(m_selected.Get(), [&](TextInputHandler& h) { h.OnEditKey(key); });
}

void EventSystem::PollInput() {
  if (!readInput) return;
  // Touches: each finger is a pointer of its own, so a stick and a button work together.
  const std::vector<Touch>& touches = Input::Touches();
  bool touching = !touches.empty();
  for (const Touch& t : touches) {
    int id = kFirstTouchPointer + t.fingerId;
    switch (t.phase) {
      case TouchPhase::Began:
        PointerDown(id, t.position);
        break;
      case TouchPhase::Moved:
        PointerMove(id, t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
        PointerUp(id, t.position);
        break;
      case TouchPhase::Canceled:
        PointerCancel(id);
        break;
    }
  }
  // The first finger also drives the simulated mouse; it is handled as a touch already.
  if (!touching && !m_touchSeen) {
    Vec2 mouse = Input::MousePosition();
    if (mouse != m_lastMouse) PointerMove(kMousePointer, mouse);
    m_lastMouse = mouse;
    if (Input::GetMouseButtonDown(kMouseLeft)) PointerDown(kMousePointer, mouse);
    if (Input::GetMouseButtonUp(kMouseLeft)) PointerUp(kMousePointer, mouse);
    Vec2 scroll = Input::MouseScroll();
    if (scroll != Vec2(0, 0)) Scroll(mouse, scroll);
  } else {
    // Keeps the position current, so no jump is reported as a move when the mouse takes over
    // again.
    m_lastMouse = Input::MousePosition();
  }
  m_touchSeen = touching;

  const std::string& prefix = Input::PlatformPrefix();
  Vec2 axes{Input::GetAxis(prefix + "Horizontal"), Input::GetAxis(prefix + "Vertical")};
  Vec2 before = m_navAxes;
  // Stored before the text field branch returns, so a direction held while leaving a field is not
  // taken for a new push.
  m_navAxes = axes;
  bool editing = m_selected && FindHandler<TextInputHandler>(m_selected.Get()) == m_selected.Get();
  if (editing) {
    if (const std::string& typed = Input::InputString(); !typed.empty()) TypeText(typed);
    static const std::pair<const char*, EditKey> kEditKeys[] = {
        {"Backspace", EditKey::Backspace}, {"Delete", EditKey::Delete},     {"Left", EditKey::Left},
        {"Right", EditKey::Right},         {"Home", EditKey::Home},         {"End", EditKey::End},
        {"Return", EditKey::Enter},        {"Keypad Enter", EditKey::Enter}};
    for (auto& [key, edit] : kEditKeys) {
      if (Input::GetKeyDown(key)) PressEditKey(edit);
    }
    // Escape and the pad's B still go back from a field (Backspace edits it).
    if (Input::GetKeyDown("Escape") || Input::GetButtonDown(prefix + "B")) Cancel();
    // Keys typed into a field must not also move the focus or submit below.
    return;
  }
  // Pad and keyboard: the direction axes (arrows, WASD, d-pad, stick) step once per push.
  auto pushed = [](float now, float was, float sign) { return now * sign > 0.5f && was * sign <= 0.5f; };
  if (pushed(axes.x, before.x, 1)) Navigate(MoveDirection::Right);
  if (pushed(axes.x, before.x, -1)) Navigate(MoveDirection::Left);
  if (pushed(axes.y, before.y, 1)) Navigate(MoveDirection::Up);
  if (pushed(axes.y, before.y, -1)) Navigate(MoveDirection::Down);
  if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter") || Input::GetButtonDown(prefix + "A")) Submit();
  // Backspace goes back only outside text fields, which took it above.
  if (Input::GetKeyDown("Escape") || Input::GetKeyDown("Backspace") || Input::GetButtonDown(prefix + "B")) Cancel();
}

}  // namespace eng::ui
