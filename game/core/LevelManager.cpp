// Mission level store.
#include "game/core/LevelManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/Prefs.h"
#include "game/core/SceneFlow.h"

// Keeps the mission level in memory and in the preference store, and shows the one level object
// that matches it. InitLevel reads the level field as it stands, hides the whole list and then
// activates a single entry. The two start methods hand a scene change to SceneFlow and do nothing
// without a current world.
LevelManager& LevelManager::Instance() {
  static LevelManager instance;
  return instance;
}

int LevelManager::Level() {
  if (level == 0) level = eng::Prefs::GetInt(levelPPName, 0);
  return level;
}

void LevelManager::SetLevel(int value) {
  level = value;
  eng::Prefs::SetInt(levelPPName, value);
  eng::Prefs::Save();
}

void LevelManager::InitLevel() {
  if (Levels.empty()) return;
  for (auto& l : Levels) {
    if (l) l->SetActive(false);
  }
  const int count = static_cast<int>(Levels.size());
  // Levels count from 1, the list from 0: with five objects, level 3 gives index 2.
  int index = level > count ? eng::Random::Global().Range(0, count) : level - 1;
  // A level below 1 would index before the list; it takes the second entry (or the only one).
  if (index < 0) index = std::min(1, count - 1);
  currentLevel = index;
  if (eng::SceneObject* o = Levels[static_cast<std::size_t>(index)].Get()) o->SetActive(true);
}

void LevelManager::StartLevel() {
  if (eng::World* w = eng::World::CurrentOrNull()) SceneFlow::Go(*w, "creategirl");
}

void LevelManager::StartLevel1() {
  if (eng::World* w = eng::World::CurrentOrNull()) SceneFlow::Go(*w, "createboy");
}
