// Checked scene transitions with their fallbacks.
#include "game/core/SceneFlow.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

// Picks a scene that exists for a requested name and asks the world to load it. Resolve tries the
// candidates in order and collects a reason for each miss, so that one log line explains the whole
// choice; Go requests whatever it returns.
std::string SceneFlow::Resolve(const eng::World& world, const std::string& name) {
  const std::string target = name == "main" ? kPlay : name;
  const std::vector<std::string> choices = {target, kTitle, kPlay, world.SceneName()};
  std::string reasons = target.empty() ? "no scene named" : "";
  std::vector<std::string> tried;
  // A candidate is tried once: for "main" the target is already "world", so the later kPlay is
  // skipped and its reason is not repeated.
  for (const std::string& choice : choices) {
    if (choice.empty()) continue;
    bool seen = false;
    for (const std::string& t : tried) seen = seen || t == choice;
    if (seen) continue;
    tried.push_back(choice);
    if (world.SceneExists(choice)) {
      if (choice != target) {
        eng::Log::Error("cannot go to scene \"" + name + "\" (" + reasons + "); going to \"" + choice + "\" instead");
      }
      return choice;
    }
    // The reason, for the log: a scene source that only checks whole files says why.
    std::string error;
    // The general text is used when the check finds no fault or gives no reason.
    if (world.CanLoadScene(choice, &error) || error.empty()) error = choice + ": no such scene";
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
