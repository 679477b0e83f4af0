// The limp-body maker on a person: a copy of the body template that takes the dying pose and
// velocity. Templates "Body/Girl", "Body/Boy", "Body/Teacher", "Body/Adult", "Body/Officer",
// "Body/Zombie" and "Body/Player" are the game's own body templates; any other name is a template
// file; none copies the bare rig under the root.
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

/// On the player's body: it goes 10 s after it was made.
class playerdoll : public eng::Component {
  KW_COMPONENT(playerdoll, eng::Component)
 public:
  static constexpr float kLifetime = 10;
  float framecount = 0;  ///< age, seconds
  void OnFrame() override;
};
