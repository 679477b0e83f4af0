// Row and column layout of children.
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

namespace eng::ui {

KW_REGISTER_COMPONENT(LayoutElement, "LayoutElement") {
  t.Field("preferredWidth", &LayoutElement::preferredWidth);
  t.Field("preferredHeight", &LayoutElement::preferredHeight);
  t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
}

KW_REGISTER_COMPONENT(LayoutGroup, "LayoutGroup") {
  EnumNames<LayoutDirection>::Register(
      {{LayoutDirection::Vertical, "Vertical"}, {LayoutDirection::Horizontal, "Horizontal"}});
  t.Field("direction", &LayoutGroup::direction);
  t.Field("padding", &LayoutGroup::padding);
  t.Field("spacing", &LayoutGroup::spacing);
  t.Field("controlChildCrossSize", &LayoutGroup::controlChildCrossSize);
  t.Field("fitContent", &LayoutGroup::fitContent);
}

namespace {
/// The child's preferred size: its element's hints, else its size at the latest layout (or its
/// size delta before the first one).
Vec2 Preferred(const RectTransform& r) {
  Vec2 s = r.LaidOut() ? r.Size() : r.sizeDelta;
  if (const LayoutElement* e = r.GetObject().GetComponent<LayoutElement>(); e && e->Enabled()) {
    if (e->preferredWidth >= 0) s.x = e->preferredWidth;
    if (e->preferredHeight >= 0) s.y = e->preferredHeight;
  }
  return s;
}
}  // namespace

template <class F>
void LayoutGroup::ForEachChild(F&& fn) const {
  for (Transform* t : GetTransform().Children()) {
    SceneObject& o = t->GetObject();
    if (!o.ActiveSelf() || o.IsDestroyPending()) continue;
    RectTransform* r = o.GetComponent<RectTransform>();
    if (!r) continue;
    if (const LayoutElement* e = o.GetComponent<LayoutElement>(); e && e->Enabled() && e->ignoreLayout) continue;
    fn(*r);
  }
}

float LayoutGroup::ContentLength() const {
  bool vertical = direction == LayoutDirection::Vertical;
  float total = vertical ? padding.z + padding.w : padding.x + padding.y;
  int n = 0;
  ForEachChild([&](RectTransform& r) {
    Vec2 s = Preferred(r);
    total += vertical ? s.y : s.x;
    ++n;
  });
  if (n > 1) total += spacing * static_cast<float>(n - 1);
  return total;
}

void LayoutGroup::FitSelf(RectTransform& self) const {
  if (!fitContent || !Enabled()) return;
  int axis = direction == LayoutDirection::Vertical ? 1 : 0;
  // With the anchors apart on this axis the size also depends on the parent; the offset keeps
  // the length right for the parent of the latest layout.
  float span = self.Size()[axis] - self.sizeDelta[axis];
  self.sizeDelta[axis] = ContentLength() - (self.LaidOut() ? span : 0);
}

void LayoutGroup::Arrange(const Rect& rect) const {
  if (!Enabled()) return;
  bool vertical = direction == LayoutDirection::Vertical;
  float cross = vertical ? rect.Width() - padding.x - padding.y : rect.Height() - padding.z - padding.w;
  float cursor = vertical ? padding.z : padding.x;
  ForEachChild([&](RectTransform& r) {
    Vec2 s = Preferred(r);
    if (controlChildCrossSize) (vertical ? s.x : s.y) = std::max(0.0f, cross);
    // Anchored to the group's top left, so positions count right and down from there.
    r.anchorMin = r.anchorMax = {0, 1};
    Vec2 offset = r.pivot * s;
    if (vertical) {
      r.anchoredPosition = {padding.x + offset.x, -cursor - (s.y - offset.y)};
      cursor += s.y + spacing;
    } else {
      r.anchoredPosition = {cursor + offset.x, -padding.z - (s.y - offset.y)};
      cursor += s.x + spacing;
    }
    r.sizeDelta = s;
  });
}

}  // namespace eng::ui
