// Checked scene transitions with their fallbacks.
#include "game/core/SceneFlow.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

std::string SceneFlow::Resolve(const eng::World& world, const std::string& name) {
  // Until every screen of the flow exists, a missing one sends the player to a new day of play.
  const std::vector<std::string> choices = {name, kPlay, world.SceneName()};
  std::string reasons;
  std::vector<std::string> tried;
  for (const std::string& choice : choices) {
    if (choice.empty()) continue;
    bool seen = false;
    for (const std::string& t : tried) seen = seen || t == choice;
    if (seen) continue;
    tried.push_back(choice);
    std::string error;
    if (world.CanLoadScene(choice, &error)) {
      if (choice != name) {
        eng::Log::Error("cannot go to scene \"" + name + "\" (" + reasons + "); going to \"" + choice + "\" instead");
      }
      return choice;
    }
    reasons += (reasons.empty() ? "" : "; ") + error;
  }
  eng::Log::Error("cannot go to scene \"" + name + "\" (" + reasons + "); staying in \"" + world.SceneName() + "\"");
  return {};
}

bool SceneFlow::Go(eng::World& world, const std::string& name) {
  std::string target = Resolve(world, name);
  if (target.empty()) return false;
  world.RequestScene(target);
  return true;
}
