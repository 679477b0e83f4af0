// Deep search by name below an object or a component's object; the models find their head bone
// with it.
#pragma once

#include <string>

namespace eng {
class Component;
class SceneObject;
}  // namespace eng

struct SceneObjectExtensions {
  /// The first object named exactly `name` among `object` and all its descendants, depth first;
  /// inactive ones (and everything under them) only with `includeInactive`. Null when none.
  static eng::SceneObject* FindDeep(eng::SceneObject& object, const std::string& name, bool includeInactive = false);
};

struct ComponentExtensions2 {
  /// As SceneObjectExtensions::FindDeep, from the component's object.
  static eng::SceneObject* FindDeep(eng::Component& component, const std::string& name, bool includeInactive = false);
};
