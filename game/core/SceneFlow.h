// Going from one scene to another by name: the one check of scene names that every fade, loading
// screen and button of the game goes through before anything fades or is unloaded. A target that
// is not there is logged and replaced by one that is, so the player is never left behind in a
// scene meant to be left (a black fade, a game over waiting for a missing title).
#pragma once

#include <string>

namespace eng {
class World;
}

class SceneFlow {
 public:
  static constexpr const char* kTitle = "title";  ///< the title screen
  static constexpr const char* kPlay = "world";   ///< the play scene, also its restart

  /// The scene a transition to `name` goes to. "main", the name some screens give the play
  /// scene, is "world". A name the build does not hold is logged ("cannot go to scene ...;
  /// going to ... instead") and replaced by the title, else the play scene's restart, else the
  /// current scene again; empty (logged) when none of them is there. Only whether a scene is
  /// there is checked (cheaply: no file is read), so a fade can start at once; a scene that is
  /// there but broken is reported when it loads.
  static std::string Resolve(const eng::World& world, const std::string& name);
  /// Loads Resolve(name) at the end of the frame; false when there is nothing to load, in which
  /// case the current scene stays.
  static bool Go(eng::World& world, const std::string& name);
};
