// Scrolling a content rectangle inside its parent (the viewport), and the mask that clips
// drawing and pointers to a rectangle.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

/// Children of a masked element draw and take pointers only inside its rectangle (its window
/// bounds when rotated).
class Mask : public Component {
  KW_COMPONENT(Mask, Component)
 public:
  bool showMaskGraphic = true;
  void OnCreate() override;
};

/// Drags and the wheel move `content` inside its parent, never so far that the viewport shows
/// past the content's edges. Content smaller than the viewport sits at its top left.
class ScrollView : public Component, public DragHandler, public ScrollHandler {
  KW_COMPONENT(ScrollView, Component)
 public:
  Ref<RectTransform> content;  ///< must be a child of the viewport (usually this object)
  bool horizontal = true;
  bool vertical = true;
  float scrollSensitivity = 20;  ///< canvas units per wheel step

  /// 0..1 per axis: x 0 shows the left edge, y 1 shows the top. Uses the latest layout.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 position);
  /// Moves the content by `delta` in the viewport's frame, within the limits.
  void ScrollBy(Vec2 delta);

  void OnStart() override;
  void OnDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;

 private:
  RectTransform* Viewport() const;
  bool ContentRects(Rect& view, Rect& box) const;
};

}  // namespace eng::ui
