// Where a transition goes: the one check of scene names that every fade, loading screen and
// button of the game goes through before anything starts to move.
#pragma once

#include <string>

#include "engine/core/World.h"

class SceneFlow {
 public:
  static constexpr const char* kTitle = "title";
  static constexpr const char* kPlay = "world";

  /// The scene a transition to `name` reaches: "main", the name some screens give the play
  /// scene, is "world"; a name the build does not hold is logged ("unknown scene \"NAME\"; going
  /// to \"title\"") and gives "title". Empty when not even "title" exists (logged too).
  static std::string Resolve(eng::World& world, const std::string& name);
  /// Loads Resolve(name) at the end of the frame; nothing happens when that is empty.
  static void Load(eng::World& world, const std::string& name);
};
