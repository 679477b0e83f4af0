// The stored mission level and the level objects it switches between.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class LevelManager {
 public:
  /// The one instance, made on first use.
  static LevelManager& Instance();

  std::vector<eng::Ref<eng::SceneObject>> Levels;
  int currentLevel = 1;
  int level = 1;
  std::string levelPPName = "TallowLevel";

  /// The level; when it is 0, first read from the preference store under levelPPName.
  int Level();
  /// Stores the level under levelPPName and saves the store.
  void SetLevel(int value);
  /// Activates the level object for the current level (a random one past the end of the list).
  void InitLevel();
  /// Loads female character creation.
  void StartLevel();
  /// Loads male character creation.
  void StartLevel1();
};
