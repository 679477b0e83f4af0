// The limp-body maker on a person: a copy of the body template (or, without one, of the person's own
// rig) that takes the dying pose and velocity.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class ragdoll : public eng::Component {
  KW_COMPONENT(ragdoll, eng::Component)
 public:
  /// Template of the body; empty builds the limp copy from the rig under `root` itself.
  std::string ragdollTemplate;

  /// A body copying the pose under `root`, its bodies moving at `velocity`, scaled by `scale`; null
  /// when no copy could be made.
  eng::SceneObject* GenerateRemake(eng::Transform& root, const eng::Vec3& velocity, const eng::Vec3& scale);
};
