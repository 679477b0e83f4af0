// Deep search by name over the transform tree.
#include "game/core/FindDeep.h"

#include "engine/core/SceneObject.h"

// Both searches end in the transform's own: the component form hands its object to the object
// form, which converts the transform found back to its object.
eng::SceneObject* SceneObjectExtensions::FindDeep(eng::SceneObject& object, const std::string& name,
                                                  bool includeInactive) {
  eng::Transform* t = object.GetTransform().FindDeep(name, includeInactive);
  // A miss is a null transform, so callers must check the result.
  return t ? &t->GetObject() : nullptr;
}

eng::SceneObject* ComponentExtensions2::FindDeep(eng::Component& component, const std::string& name,
                                                 bool includeInactive) {
  return SceneObjectExtensions::FindDeep(component.GetObject(), name, includeInactive);
}
