// Copies of code-made templates.
#include "game/appearance/PartTemplate.h"

#include "engine/core/World.h"

eng::SceneObject& PartTemplate::Instantiate(eng::World& world, const eng::Vec3& position, const eng::Quat& rotation,
                                            eng::SceneObject* parent) const {
  // Creation steps wait until the recipe has set every field, as for a template read from a file.
  world.BeginCreation();
  eng::SceneObject& o = world.CreateObject(name.empty() ? std::string("Part") : name);
  o.GetTransform().SetPositionAndRotation(position, rotation);
  if (build) build(o);
  if (parent) o.GetTransform().SetParent(&parent->GetTransform(), true);
  world.EndCreation();
  return o;
}

void PartTemplate::ApplyLocalPose(eng::SceneObject& object) const {
  eng::Transform& t = object.GetTransform();
  t.SetLocalPosition(localPosition);
  t.SetLocalRotation(localRotation);
  t.SetLocalScale(localScale);
}
