// Line and trail point bookkeeping; drawing is the renderer's.
#include "engine/render/Lines.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderScene.h"

namespace eng {

// Registers the line and trail components, enters them in their scene's render lists while
// enabled, and maintains the points to be drawn. A line's points are set by its user and converted
// to world space on request; a trail lays and expires its own points in each late frame.
KW_REGISTER_COMPONENT(LineRenderer, "LineRenderer") {
  t.Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor);
}

void LineRenderer::OnEnable() { RenderScene::Add(RenderScene::Of(*this).lines, this); }
void LineRenderer::OnDisable() {
  // Find may return null, and then there is no list to leave.
  if (RenderScene* s = RenderScene::Find(*this)) RenderScene::Remove(s->lines, this);
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
  if (index < 0) return;
  // A gap is filled with p itself: setting index 4 of a two-point line puts p at 2, 3 and 4, so no
  // stretch runs to the origin.
  if (static_cast<std::size_t>(index) >= positions.size()) positions.resize(static_cast<std::size_t>(index) + 1, p);
  positions[static_cast<std::size_t>(index)] = p;
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vec3> out;
  out.reserve(positions.size());
  for (const Vec3& p : positions) out.push_back(GetTransform().TransformPoint(p));
  return out;
}

KW_REGISTER_COMPONENT(TrailRenderer, "TrailRenderer") {
  t.Field("time", &TrailRenderer::time)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("emitting", &TrailRenderer::emitting);
  t.Operation("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::OnEnable() { RenderScene::Add(RenderScene::Of(*this).trails, this); }
void TrailRenderer::OnDisable() {
  if (RenderScene* s = RenderScene::Find(*this)) RenderScene::Remove(s->trails, this);
}

// Expiry comes before the emitting check, so a trail that stops emitting still fades out. Points
// are appended in order of birth, so looking at the front is enough.
void TrailRenderer::OnLateFrame() {
  double now = Time::Now();
  while (!m_points.empty() && (time <= 0 || now - m_points.front().born >= time)) m_points.pop_front();
  if (!emitting || time <= 0) return;
  Vec3 p = GetTransform().Position();
  // With a distance of 0.1, an object moving 0.04 a frame lays a point on every third frame; an
  // empty trail takes one at once.
  if (m_points.empty() || glm::distance(m_points.back().position, p) >= minVertexDistance) m_points.push_back({p, now});
}

}  // namespace eng
