// Scene names checked before a transition.
#include "game/core/SceneFlow.h"

#include "engine/core/Log.h"

std::string SceneFlow::Resolve(eng::World& world, const std::string& name) {
  std::string target = name == "main" ? kPlay : name;
  if (world.SceneExists(target)) return target;
  if (world.SceneExists(kTitle)) {
    eng::Log::Warning("unknown scene \"" + name + "\"; going to \"" + kTitle + "\"");
    return kTitle;
  }
  eng::Log::Error("unknown scene \"" + name + "\" and no \"" + kTitle + "\" scene to go to instead");
  return {};
}

void SceneFlow::Load(eng::World& world, const std::string& name) {
  std::string target = Resolve(world, name);
  if (!target.empty()) world.RequestScene(target);
}
