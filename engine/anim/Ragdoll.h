// Limp bodies: a copy of a humanoid rig whose main bones carry rigid bodies, colliders and
// swing/twist joints, and the bone-by-bone copy of a living pose onto it.
#pragma once

#include <string>

#include "engine/core/SceneObject.h"

namespace eng {

struct RagdollOptions {
  float totalMass = 50;  ///< kilograms, shared out over the bodies by a fixed table
  int layer = -1;        ///< layer of every object of the copy; -1 keeps the source's
  float drag = 0.05f;
  float angularDrag = 0.5f;
};

class RagdollBuilder {
 public:
  /// Builds a root object `name` carrying a copy of the bone hierarchy below `rigParent` (the
  /// object a HumanoidRig was built under): the same names and local poses, the model object's
  /// world placement, and on Hips, Spine, Head, the upper and lower arms and legs a Rigidbody,
  /// a collider and (below Hips) a CharacterJoint to the nearest body above. Feet get a box on
  /// the lower leg's body. Null (and a logged error) when `rigParent` has no "Hips" bone.
  static SceneObject* Build(SceneObject& rigParent, const std::string& name, const RagdollOptions& options = {});
  /// Gives the bones of an existing rig under `rigParent` (a figure with its meshes) the same
  /// bodies, colliders and joints as Build, in place; false (and a logged error) without "Hips".
  static bool AddBodies(SceneObject& rigParent, const RagdollOptions& options = {});
  /// Copies a pose: a bone of `dst` with a rigid body takes the local position and rotation of
  /// `src` and the velocity `velocity`; then each child of `src` is matched with the direct
  /// child of `dst` of the same name and the walk goes on there. Unmatched bones are skipped.
  static void CopyPose(Transform& src, Transform& dst, const Vec3& velocity);
  /// Number of bones of the table that get a body (for tests and tuning).
  static int BodyCount();
};

}  // namespace eng
