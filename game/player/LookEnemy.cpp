// The aim line and the turn towards the student nearest it.
#include "game/player/LookEnemy.h"

#include "engine/core/World.h"
#include "engine/render/Lines.h"

// Turns its object to face the "Enemy" object closest to the aim line. LookGirl builds the line,
// picks the target and turns; OnFrame only draws pos1 to pos2, so the line stays where the last
// LookGirl call left it.
KW_REGISTER_COMPONENT(LookEnemy, "LookEnemy") {
  t.Field("layerMask", &LookEnemy::layerMask);
  t.Field("TargetObj", &LookEnemy::TargetObj);
  t.Field("lineRenderer", &LookEnemy::lineRenderer);
  t.Field("pos1", &LookEnemy::pos1);
  t.Field("pos2", &LookEnemy::pos2);
  t.Field("size", &LookEnemy::size);
  t.Operation("LookGirl", &LookEnemy::LookGirl);
}

void LookEnemy::OnFrame() {
  if (eng::LineRenderer* line = lineRenderer.Get()) {
    line->useWorldSpace = true;
    line->positions = {pos1, pos2};
  }
}

bool LookEnemy::NearPosOnLine(const eng::Vec3& p, const eng::Vec3& a, const eng::Vec3& b) {
  // A negative dot product means that p lies behind a, seen along the line.
  return glm::dot(p - a, b - a) >= 0;
}

float LookEnemy::Distance_DotAndLine(const eng::Vec3& p, const eng::Vec3& a, const eng::Vec3& b) {
  float len = glm::length(b - a);
  if (len < 1e-6f) return glm::length(p - a);
  // The cross product's length is the area spanned by both vectors, and dividing by the base
  // leaves the height: offsets (3,4,0) and (10,0,0) give 40 / 10 = 4.
  return glm::length(glm::cross(p - a, b - a)) / len;
}

void LookEnemy::LookGirl() {
  eng::Transform& tr = GetTransform();
  eng::Vec3 forward = tr.Forward();
  pos1 = tr.Position() + tr.Up();
  pos2 = pos1 + forward * size;
  ray = {pos1, forward};
  eng::RaycastHit hit;
  // Ending the line at the first hit also shortens reach below, so students farther away than the
  // obstacle are passed over.
  if (eng::Physics::Raycast(pos1, forward, hit, size, layerMask)) pos2 = hit.point;

  float reach = glm::length(pos2 - pos1);
  float best = 1000000;
  eng::SceneObject* found = nullptr;
  for (eng::SceneObject* e : GetObject().GetWorld().FindAllWithTag("Enemy")) {
    if (e == &GetObject()) continue;
    eng::Vec3 p = e->GetTransform().Position();
    float d = glm::length(p - pos1);
    // The distance to the line takes it as endless in both directions, so what lies too far or
    // behind must be dropped here.
    if (d >= reach || d >= size || !NearPosOnLine(p, pos1, pos2)) continue;
    float off = Distance_DotAndLine(p, pos1, pos2);
    if (off < best) {
      best = off;
      found = e;
    }
  }
  if (!found) return;
  TargetObj = found;
  eng::Vec3 to = found->GetTransform().Position() - tr.Position();
  // Height is ignored, so the object turns level instead of leaning towards a target above or
  // below it.
  to.y = 0;
  if (glm::length(to) > 1e-5f) tr.SetRotation(eng::math::LookRotation(eng::math::Normalized(to)));
}
