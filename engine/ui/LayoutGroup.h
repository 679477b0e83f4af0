// Automatic placement of children in a row or a column (lists, menus), with per-child sizes.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

/// Size hints of one child of a layout group.
class LayoutElement : public Component {
  KW_COMPONENT(LayoutElement, Component)
 public:
  float preferredWidth = -1;  ///< canvas units; negative keeps the child's own size
  float preferredHeight = -1;
  bool ignoreLayout = false;  ///< placed by hand, skipped by the group
};

enum class LayoutDirection { Vertical, Horizontal };

/// Places its active children one after the other from the top (vertical) or the left
/// (horizontal), each anchored to the top left. The interface system runs it before laying the
/// children out, every frame.
class LayoutGroup : public Component {
  KW_COMPONENT(LayoutGroup, Component)
 public:
  LayoutDirection direction = LayoutDirection::Vertical;
  Vec4 padding{0, 0, 0, 0};  ///< left, right, top, bottom
  float spacing = 0;
  /// Stretches each child across the group (its width in a column, its height in a row).
  bool controlChildCrossSize = true;
  /// Grows or shrinks the group along its direction to hold every child (scroll contents).
  bool fitContent = false;

  /// The length the children need along the direction, padding included.
  float ContentLength() const;
  /// Sizes the group when it fits its content; before the group itself is laid out.
  void FitSelf(RectTransform& self) const;
  /// Places the children in `rect`, the group's own rectangle of this layout.
  void Arrange(const Rect& rect) const;

 private:
  template <class F>
  void ForEachChild(F&& fn) const;
};

}  // namespace eng::ui
