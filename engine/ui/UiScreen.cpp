// Screens: first focus, back action and which one is on top.
#include "engine/ui/UiScreen.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

namespace {
// Shared by the screens of all worlds; only the order of the numbers matters.
unsigned long g_shownCounter = 0;

// Prefers the canvas that layout gave the element; without one, it takes the nearest canvas up the
// hierarchy, or 0 when there is none.
int SortOrderOf(const SceneObject& o) {
  if (const RectTransform* r = o.GetComponent<RectTransform>(); r && r->GetCanvas()) return r->GetCanvas()->sortOrder;
  for (const Transform* t = &o.GetTransform(); t; t = t->Parent()) {
    if (const Canvas* c = t->GetObject().GetComponent<Canvas>()) return c->sortOrder;
  }
  return 0;
}

bool CanFocus(const SceneObject& o) {
  if (!o.ActiveInHierarchy()) return false;
  const Selectable* s = o.GetComponent<Selectable>();
  return s && s->IsActiveAndEnabled() && s->IsInteractable();
}
}  // namespace

// Enabling a screen again gives it a newer number, so it counts as the latest shown.
void UiScreen::OnEnable() { m_shownAt = ++g_shownCounter; }

bool UiScreen::HasBack() const { return !onBack.empty() || onBackListeners.Count() > 0; }

bool UiScreen::Back() {
  if (!HasBack()) return false;
  // The empty value means that a call without its own argument sends no data.
  InvokeCalls(onBack, Json(), GetObject().Path() + " back");
  onBackListeners.Call();
  return true;
}

SceneObject* UiScreen::FirstSelectable() const {
  if (SceneObject* f = firstSelected.Get(); f && CanFocus(*f)) return f;
  SceneObject* best = nullptr;
  Vec2 bestAt{0, 0};
  for (Selectable* s : GetObject().GetComponentsInChildren<Selectable>()) {
    SceneObject& o = s->GetObject();
    if (!CanFocus(o)) continue;
    RectTransform* r = o.GetComponent<RectTransform>();
    // An element without a layout has no usable window position to compare.
    if (!r || !r->LaidOut()) continue;
    Vec2 c = r->WindowCenter();
    // Rows within a few pixels count as one row.
    if (!best || c.y < bestAt.y - 4 || (std::abs(c.y - bestAt.y) <= 4 && c.x < bestAt.x)) {
      best = &o;
      bestAt = c;
    }
  }
  return best;
}

UiScreen* UiScreen::Top(World& world) {
  UiScreen* top = nullptr;
  int topOrder = 0;
  for (UiScreen* s : world.FindComponents<UiScreen>()) {
    if (!s->IsActiveAndEnabled() || s->IsDestroyPending()) continue;
    int order = SortOrderOf(s->GetObject());
    // The first live screen is taken whatever its order, so one on a canvas with a negative sort
    // order can still be on top.
    if (!top || order > topOrder || (order == topOrder && s->m_shownAt > top->m_shownAt)) {
      top = s;
      topOrder = order;
    }
  }
  return top;
}

KW_REGISTER_COMPONENT(UiScreen, "UiScreen") {
  t.Field("firstSelected", &UiScreen::firstSelected);
  t.Field("onBack", &UiScreen::onBack);
}

}  // namespace eng::ui
