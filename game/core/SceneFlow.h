// Going from one scene to another by name. The target is checked before anything fades or is
// unloaded; one that cannot be loaded is logged and replaced by one that can, so the player is
// never left behind in a scene meant to be left (the game over waiting for a missing title).
#pragma once

#include <string>

namespace eng {
class World;
}

class SceneFlow {
 public:
  static constexpr const char* kTitle = "title";  ///< the title screen
  static constexpr const char* kPlay = "world";   ///< the play scene, also its restart

  /// The scene a transition to `name` goes to: `name` when it loads; otherwise, with the reason
  /// logged, the restart of the play scene, then the current scene again; empty (logged) when
  /// none of them loads. A transition that fades first asks this before its fade starts.
  static std::string Resolve(const eng::World& world, const std::string& name);
  /// Loads Resolve(name) at the end of the frame; false when there is nothing to load, in which
  /// case the current scene stays.
  static bool Go(eng::World& world, const std::string& name);
};
