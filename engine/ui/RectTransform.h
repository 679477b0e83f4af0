// The rectangle of an interface element: anchors in its parent's rectangle, a pivot, an offset
// and a size, with the results of the latest layout.
#pragma once

#include "engine/core/Reflect.h"

namespace eng::ui {

class Canvas;

/// Axis-aligned rectangle.
struct Rect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const Rect&) const = default;
};

/// 2D affine maps as 3x3 matrices.
Vec2 Apply(const Mat3& m, Vec2 p);
/// Applies only the linear part (for movements and sizes).
Vec2 ApplyLinear(const Mat3& m, Vec2 v);

/// Canvas units have y up and the origin at the bottom left of the canvas; window pixels have y
/// down and the origin at the top left. Scale and rotation are the object's transform's local
/// scale (x, y) and roll (z, degrees), so code that scales the transform scales the element. The
/// transform's local position (x, y) is added to the anchored position.
class RectTransform : public Component {
  KW_COMPONENT(RectTransform, Component)
 public:
  Vec2 anchorMin{0.5f, 0.5f};  ///< in the parent's rectangle, 0..1
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};       ///< in this rectangle, 0..1; scale and rotation turn about it
  Vec2 anchoredPosition{0, 0};  ///< pivot offset from the anchors' reference point, canvas units
  Vec2 sizeDelta{100, 100};     ///< size minus the anchors' span, canvas units

  Vec2 Scale() const;
  void SetScale(Vec2 scale);
  float Rotation() const;
  void SetRotation(float degrees);
  /// Anchors 0..1 with no offsets: fills the parent.
  void Stretch();
  /// Sets the size the rectangle had at the latest layout to `size`, keeping its anchors.
  void SetSize(Vec2 size);
  /// Offsets of the bottom-left and top-right corners from their anchors. Setting one moves
  /// that corner only.
  Vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1, 1) - pivot); }
  void SetOffsetMin(Vec2 offset);
  void SetOffsetMax(Vec2 offset);

  // Results of the latest layout; valid until something moves, updated each frame. ----------
  /// The rectangle in its own frame: the pivot is the origin, before scale and rotation.
  const Rect& LocalRect() const { return m_rect; }
  Vec2 Size() const { return m_rect.Size(); }
  /// From the own frame to canvas units and to window pixels.
  const Mat3& ToCanvas() const { return m_toCanvas; }
  const Mat3& ToWindow() const { return m_toWindow; }
  /// Bounds in window pixels and its centre (where a click lands).
  Rect WindowRect() const;
  Vec2 WindowCenter() const { return Apply(m_toWindow, m_rect.Center()); }
  /// Bounds in canvas units.
  Rect CanvasRect() const;
  /// A window pixel in the own frame.
  Vec2 WindowToLocal(Vec2 windowPoint) const;
  bool ContainsWindowPoint(Vec2 windowPoint) const { return m_rect.Contains(WindowToLocal(windowPoint)); }
  /// Pivot position in the parent's frame.
  Vec2 PivotInParent() const { return m_pivotInParent; }
  /// The canvas of the latest layout, or null when the element is not under an active canvas.
  Canvas* GetCanvas() const;
  bool LaidOut() const { return m_laidOut; }

  /// Lays this rectangle out in the parent's rectangle; called by the interface system. A
  /// `driven` rectangle (a canvas's own) ignores the transform's position, scale and rotation.
  void ApplyLayout(const Rect& parentRect, const Mat3& parentToCanvas, const Mat3& canvasToWindow, Canvas* canvas,
                   bool driven = false);
  void ClearLayout() { m_laidOut = false; }

 private:
  Rect m_rect;
  Rect m_parentRect;
  Mat3 m_toCanvas{1.0f};
  Mat3 m_toWindow{1.0f};
  Vec2 m_pivotInParent{0, 0};
  Ref<Canvas> m_canvas;
  bool m_laidOut = false;
};

}  // namespace eng::ui
