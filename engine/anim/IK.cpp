// Two-bone IK and look rotations.
#include "engine/anim/IK.h"

#include <algorithm>
#include <cmath>

namespace eng::ik {

Quat FromTo(const Vec3& from, const Vec3& to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-8f || lt < 1e-8f) return math::Identity;
  const Vec3 a = from / lf, b = to / lt;
  const float d = glm::dot(a, b);
  if (d > 1 - 1e-7f) return math::Identity;
  if (d < -1 + 1e-7f) {
    // Opposite directions: any axis at right angles will do.
    Vec3 axis = glm::cross(a, math::Right);
    if (glm::length(axis) < 1e-4f) axis = glm::cross(a, math::Up);
    return glm::angleAxis(math::Pi, glm::normalize(axis));
  }
  const Vec3 c = glm::cross(a, b);
  Quat q(1 + d, c.x, c.y, c.z);
  return glm::normalize(q);
}

bool SolveTwoBone(Transform& upper, Transform& lower, Transform& end, const Vec3& target, float weight,
                  const Vec3& pole) {
  weight = std::clamp(weight, 0.0f, 1.0f);
  if (weight <= 0) return true;
  const Vec3 pa = upper.Position();
  const Vec3 pb = lower.Position();
  const Vec3 pc = end.Position();
  const float lab = glm::length(pb - pa);
  const float lbc = glm::length(pc - pb);
  if (lab < 1e-5f || lbc < 1e-5f) return false;
  const Vec3 goal = glm::mix(pc, target, weight);
  Vec3 toGoal = goal - pa;
  float dist = glm::length(toGoal);
  if (dist < 1e-6f) return false;
  const Vec3 dir = toGoal / dist;
  // Keep a hair of bend at full stretch, so the bend plane survives to the next frame.
  dist = std::clamp(dist, std::abs(lab - lbc) + 1e-4f, lab + lbc - 1e-4f);

  // Where the middle joint must be: law of cosines along the chain direction, then out to the
  // side the limb bends to.
  const float along = (lab * lab - lbc * lbc + dist * dist) / (2 * dist);
  const float out = std::sqrt(std::max(lab * lab - along * along, 0.0f));
  // The joint's present offset from the root-to-end line, carried over to the new line, keeps
  // the bend the pose has; a straight limb has none and bends towards the pole.
  Vec3 side{0, 0, 0};
  const Vec3 ac = pc - pa;
  if (glm::length(ac) > 1e-6f) {
    const Vec3 line = glm::normalize(ac);
    const Vec3 bend = (pb - pa) - line * glm::dot(pb - pa, line);
    if (glm::length(bend) > 1e-2f * lab) side = FromTo(line, dir) * bend;
  }
  if (glm::length(side) < 1e-6f) side = pole - dir * glm::dot(pole, dir);
  if (glm::length(side) < 1e-6f) {
    // The pole lies along the chain too: any perpendicular keeps the solve defined.
    side = glm::cross(dir, std::abs(dir.y) < 0.9f ? math::Up : math::Right);
  }
  side = glm::normalize(side);
  const Vec3 mid = pa + dir * along + side * out;

  upper.SetRotation(FromTo(pb - pa, mid - pa) * upper.Rotation());
  const Vec3 pb2 = lower.Position();
  const Vec3 pc2 = end.Position();
  lower.SetRotation(FromTo(pc2 - pb2, pa + dir * dist - pb2) * lower.Rotation());
  return true;
}

void TurnBone(Transform& bone, const Vec3& axisWorld, const Vec3& desired, float fraction) {
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  if (fraction <= 0) return;
  Quat delta = FromTo(axisWorld, desired);
  if (fraction < 1) delta = glm::slerp(math::Identity, delta, fraction);
  bone.SetRotation(glm::normalize(delta * bone.Rotation()));
}

Vec3 ClampDirection(const Vec3& dir, const Vec3& reference, float maxDegrees) {
  const Vec3 d = math::Normalized(dir), r = math::Normalized(reference);
  const float angle = math::Angle(d, r);
  if (angle <= maxDegrees || angle < 1e-4f) return d;
  if (maxDegrees <= 0) return r;
  return glm::slerp(math::Identity, FromTo(r, d), maxDegrees / angle) * r;
}

}  // namespace eng::ik
