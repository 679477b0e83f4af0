// Masks and scroll views.
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

namespace eng::ui {

// Scrolls by moving the content's anchored position inside the viewport, which is the content's
// direct parent. Drags, the wheel and SetNormalizedPosition work out a wanted movement and hand it
// to ScrollBy, which applies the limits. The limits are measured on the latest layout, so before
// the first layout scrolling does nothing. Mask here only makes sure its object has a rectangle.
KW_REGISTER_COMPONENT(Mask, "Mask") { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }

void Mask::OnCreate() {
  if (!GetObject().GetComponent<RectTransform>()) GetObject().AddComponent<RectTransform>();
}

KW_REGISTER_COMPONENT(ScrollView, "ScrollView") {
  t.Field("content", &ScrollView::content);
  t.Field("horizontal", &ScrollView::horizontal);
  t.Field("vertical", &ScrollView::vertical);
  t.Field("scrollSensitivity", &ScrollView::scrollSensitivity);
  t.Operation("SetNormalizedPosition", [](ScrollView& s, const Json& j) -> std::string {
    Vec2 v;
    if (std::string err = FieldTraits<Vec2>::Set(v, j, nullptr); !err.empty()) return err;
    s.SetNormalizedPosition(v);
    return {};
  });
}

void ScrollView::OnStart() {
  if (RectTransform* c = content.Get(); c && !Viewport()) {
    Log::Error("ScrollView " + GetObject().Path() + ": content " + c->GetObject().Path() +
               " is not directly inside an interface element");
  }
}

RectTransform* ScrollView::Viewport() const {
  RectTransform* c = content.Get();
  if (!c || !c->GetTransform().Parent()) return nullptr;
  return c->GetTransform().Parent()->GetObject().GetComponent<RectTransform>();
}

bool ScrollView::ContentRects(Rect& view, Rect& box) const {
  RectTransform* c = content.Get();
  RectTransform* v = Viewport();
  if (!c || !v || !c->LaidOut() || !v->LaidOut()) return false;
  view = v->LocalRect();
  Vec2 s = c->Scale();
  // The content's box in the viewport's frame, scaled about the pivot: a pivot at x 10, a local
  // left edge of -50 and a scale of 2 put the left edge at -90.
  box = {c->PivotInParent() + c->LocalRect().min * s, c->PivotInParent() + c->LocalRect().max * s};
  return true;
}

void ScrollView::ScrollBy(Vec2 delta) {
  Rect view, box;
  if (!ContentRects(view, box)) return;
  bool axisOn[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axisOn[a]) {
      delta[a] = 0;
      continue;
    }
    float lo = box.min[a] + delta[a], hi = box.max[a] + delta[a];
    if (box.max[a] - box.min[a] <= view.max[a] - view.min[a]) {
      // Too small to scroll: pinned to the left or the top.
      delta[a] = a == 0 ? view.min[a] - box.min[a] : view.max[a] - box.max[a];
    } else if (lo > view.min[a]) {
      // Takes back the overshoot: with the view starting at 0 and a left edge that would land at
      // 10, a delta of 30 becomes 20.
      delta[a] -= lo - view.min[a];
    } else if (hi < view.max[a]) {
      delta[a] += view.max[a] - hi;
    }
  }
  if (delta == Vec2(0, 0)) return;
  content->anchoredPosition += delta;
  // Lays out again at once, because a second scroll in the same frame measures its limits on the
  // latest layout.
  UiSystem::Of(GetObject().GetWorld()).Rebuild();
}

Vec2 ScrollView::NormalizedPosition() const {
  Rect view, box;
  if (!ContentRects(view, box)) return {0, 0};
  Vec2 out;
  for (int a = 0; a < 2; ++a) {
    float room = (box.max[a] - box.min[a]) - (view.max[a] - view.min[a]);
    out[a] = room > 0 ? std::clamp((view.min[a] - box.min[a]) / room, 0.0f, 1.0f) : (a == 0 ? 0.0f : 1.0f);
  }
  return out;
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
  Rect view, box;
  if (!ContentRects(view, box)) return;
  Vec2 delta;
  for (int a = 0; a < 2; ++a) {
    float room = (box.max[a] - box.min[a]) - (view.max[a] - view.min[a]);
    // Moves the left or bottom edge back by a share of the hidden length: a view of 0 to 100 and
    // content 300 long leave 200, so 0.5 wants the edge at -100.
    float wantMin = view.min[a] - std::clamp(position[a], 0.0f, 1.0f) * std::max(room, 0.0f);
    delta[a] = wantMin - box.min[a];
  }
  ScrollBy(delta);
}

void ScrollView::OnDrag(const PointerEventData& e) {
  RectTransform* v = Viewport();
  if (!v) return;
  Mat3 inv = glm::inverse(v->ToWindow());
  ScrollBy(ApplyLinear(inv, e.delta));
}

void ScrollView::OnScroll(const PointerEventData& e) {
  // The wheel turned away from the player shows what lies above: the content moves down.
  Vec2 d{e.scrollDelta.x, -e.scrollDelta.y};
  // A vertical-only view also takes a sideways wheel, but only when the wheel has no vertical
  // part.
  if (vertical && !horizontal) d = {0, -(e.scrollDelta.y != 0 ? e.scrollDelta.y : e.scrollDelta.x)};
  ScrollBy(d * scrollSensitivity);
}

}  // namespace eng::ui
