// Analytic limb solvers used by the animator after the pose is set: two-bone IK and the
// turning of bones towards a point.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace eng::ik {

/// Shortest rotation taking direction `from` to direction `to` (either may be unnormalised);
/// identity when either is zero.
Quat FromTo(const Vec3& from, const Vec3& to);

/// Turns `upper` and `lower` so that `end` (the child of `lower`) moves to `target`, blended by
/// `weight` (0..1) from where it is. The joint keeps bending in the plane it bends in now; when
/// the limb is straight it bends towards `pole` (a world direction). A target out of reach
/// stretches the limb towards it. Returns false when the chain is degenerate (zero lengths).
bool SolveTwoBone(Transform& upper, Transform& lower, Transform& end, const Vec3& target, float weight,
                  const Vec3& pole);

/// Turns `bone` about its pivot by `fraction` (0..1) of the rotation that takes `axisWorld`
/// (a direction carried by the bone, in world space) onto `desired`.
void TurnBone(Transform& bone, const Vec3& axisWorld, const Vec3& desired, float fraction);

/// `dir` turned towards `reference` so that it is at most `maxDegrees` away from it.
Vec3 ClampDirection(const Vec3& dir, const Vec3& reference, float maxDegrees);

}  // namespace eng::ik
