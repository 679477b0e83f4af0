// Templates made by code: the costume models, hair styles, accessories, items and part rigs that
// the appearance lists hold. A template is a recipe plus the local pose its copies take.
#pragma once

#include <functional>
#include <string>

#include "engine/core/SceneObject.h"

class PartTemplate {
 public:
  std::string name;
  /// The pose a copy gets under its parent once it is made a child (the "template's local pose").
  eng::Vec3 localPosition{0, 0, 0};
  eng::Quat localRotation{1, 0, 0, 0};
  eng::Vec3 localScale{1, 1, 1};
  /// Fills the new object (its children, meshes and components); null makes an empty object.
  std::function<void(eng::SceneObject& root)> build;

  PartTemplate() = default;
  PartTemplate(std::string n, std::function<void(eng::SceneObject&)> b) : name(std::move(n)), build(std::move(b)) {}

  /// A new copy named `name`, built at `position` and `rotation` in the world, then made a child
  /// of `parent` (when given) keeping its world placement. The caller applies the local pose.
  eng::SceneObject& Instantiate(eng::World& world, const eng::Vec3& position, const eng::Quat& rotation,
                                eng::SceneObject* parent = nullptr) const;
  /// Gives `object` this template's local position, rotation and scale.
  void ApplyLocalPose(eng::SceneObject& object) const;
};
