// Rectangle layout from anchors, pivot, offset and size.
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace eng::ui {

// Computes interface rectangles from anchors, pivot, offset and size, and converts points between
// an element, its canvas and the window. ApplyLayout does the main work: from the parent's
// rectangle and matrices it stores the element's own, which WindowRect, CanvasRect and
// WindowToLocal then read. Those answers, and the parent size SetSize relies on, therefore date
// from the latest layout and miss fields changed since.
Vec2 Apply(const Mat3& m, Vec2 p) {
  Vec3 r = m * Vec3(p, 1.0f);
  return {r.x, r.y};
}
// A third component of 0 leaves out the matrix's translation, as suits directions and distances.
Vec2 ApplyLinear(const Mat3& m, Vec2 v) {
  Vec3 r = m * Vec3(v, 0.0f);
  return {r.x, r.y};
}

KW_REGISTER_COMPONENT(RectTransform, "RectTransform") {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
}

Vec2 RectTransform::Scale() const {
  const Vec3& s = GetTransform().LocalScale();
  return {s.x, s.y};
}
void RectTransform::SetScale(Vec2 scale) {
  GetTransform().SetLocalScale({scale.x, scale.y, GetTransform().LocalScale().z});
}
float RectTransform::Rotation() const {
  float z = GetTransform().LocalEulerAngles().z;
  // Maps angles above 180 to negative ones, so 350 reads as -10.
  return z > 180 ? z - 360 : z;
}
void RectTransform::SetRotation(float degrees) {
  Vec3 e = GetTransform().LocalEulerAngles();
  GetTransform().SetLocalEulerAngles({e.x, e.y, degrees});
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::SetSize(Vec2 size) {
  // The anchors already supply this much of the size. In a parent 400 wide with anchors at 0.25
  // and 0.75 the span is 200, so a width of 260 stores 60.
  Vec2 span = (anchorMax - anchorMin) * m_parentRect.Size();
  sizeDelta = size - span;
}

void RectTransform::SetOffsetMin(Vec2 offset) {
  Vec2 d = offset - OffsetMin();
  sizeDelta -= d;
  // Moves the pivot just enough to keep the top-right corner still: with pivot 0.5 and d = 10, the
  // size drops by 10 and the pivot moves by 5, so only the lower edge shifts.
  anchoredPosition += d * (Vec2(1, 1) - pivot);
}

void RectTransform::SetOffsetMax(Vec2 offset) {
  Vec2 d = offset - OffsetMax();
  sizeDelta += d;
  anchoredPosition += d * pivot;
}

Rect RectTransform::WindowRect() const {
  // All four corners are needed because a rotated element's extremes can lie at any of them; the
  // result is the upright box around it.
  Vec2 c[4] = {Apply(m_toWindow, m_rect.min), Apply(m_toWindow, {m_rect.max.x, m_rect.min.y}),
               Apply(m_toWindow, m_rect.max), Apply(m_toWindow, {m_rect.min.x, m_rect.max.y})};
  Rect r{c[0], c[0]};
  for (Vec2 p : c) {
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

Rect RectTransform::CanvasRect() const {
  Vec2 c[4] = {Apply(m_toCanvas, m_rect.min), Apply(m_toCanvas, {m_rect.max.x, m_rect.min.y}),
               Apply(m_toCanvas, m_rect.max), Apply(m_toCanvas, {m_rect.min.x, m_rect.max.y})};
  Rect r{c[0], c[0]};
  for (Vec2 p : c) {
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

Vec2 RectTransform::WindowToLocal(Vec2 windowPoint) const {
  // A zero scale collapses the rectangle; nothing is inside it then.
  if (std::abs(glm::determinant(m_toWindow)) < 1e-12f) return {INFINITY, INFINITY};
  return Apply(glm::inverse(m_toWindow), windowPoint);
}

Canvas* RectTransform::GetCanvas() const { return m_laidOut ? m_canvas.Get() : nullptr; }

void RectTransform::ApplyLayout(const Rect& parentRect, const Mat3& parentToCanvas, const Mat3& canvasToWindow,
                                Canvas* canvas, bool driven) {
  Vec2 ps = parentRect.Size();
  Vec2 aMin = parentRect.min + anchorMin * ps;
  Vec2 aMax = parentRect.min + anchorMax * ps;
  Vec2 size = aMax - aMin + sizeDelta;
  Vec2 reference = aMin + (aMax - aMin) * pivot;
  // A driven element ignores its transform's position, rotation and scale; the fields of this
  // class alone place it.
  Vec3 lp = driven ? Vec3(0) : GetTransform().LocalPosition();
  m_pivotInParent = reference + anchoredPosition + Vec2(lp.x, lp.y);
  // Kept relative to the pivot, which is the local origin: size 100 with pivot 0.25 runs from -25
  // to 75.
  m_rect = {-pivot * size, (Vec2(1, 1) - pivot) * size};
  m_parentRect = parentRect;

  float rad = driven ? 0.0f : Rotation() * math::Deg2Rad;
  // Rotation is counter-clockwise on screen for positive degrees, as y points up here.
  float c = std::cos(rad), s = std::sin(rad);
  Vec2 sc = driven ? Vec2(1, 1) : Scale();
  Mat3 local(1.0f);
  // Matrix columns, so a point is scaled first, then rotated, then moved to the pivot's place in
  // the parent.
  local[0] = Vec3(c * sc.x, s * sc.x, 0);
  local[1] = Vec3(-s * sc.y, c * sc.y, 0);
  local[2] = Vec3(m_pivotInParent, 1);
  m_toCanvas = parentToCanvas * local;
  m_toWindow = canvasToWindow * m_toCanvas;
  m_canvas = canvas;
  m_laidOut = true;
}

}  // namespace eng::ui
