// The procedural humanoid skeleton every character model is built on: a hierarchy of child
// objects with stable bone names, in the rest pose (standing, arms hanging, facing +Z).
#pragma once

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace eng {

struct RigBoneDef {
  std::string name;
  std::string parent;  ///< empty: the object the rig is built under
  Vec3 offset;         ///< rest position in the parent's frame, for a 1.6 m tall figure
};

struct RigOptions {
  float height = 1.6f;       ///< standing height to the top of the head; every offset scales with it
  bool footTriggers = true;  ///< the "leftFoot_trigger" / "rightFoot_trigger" children of the feet
};

class HumanoidRig {
 public:
  /// Every bone in creation order, parents first.
  static const std::vector<RigBoneDef>& Bones();
  /// Builds the bones under `parent` and returns the root bone ("Hips"). Bones already there by
  /// name are reused and put back into the rest pose, so a rebuild does not double the rig.
  static SceneObject& Build(SceneObject& parent, const RigOptions& options = {});
  /// The bone of this name below `root`, or null (a deep search, inactive objects included).
  static SceneObject* Find(SceneObject& root, const std::string& bone);
};

}  // namespace eng
