// Scenes and templates read from JSON files under content/, and objects written back to JSON.
#pragma once

#include <string>

#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace eng {

class SceneFiles {
 public:
  /// Makes `world` load scenes from content/scenes/NAME.json, with the build list of
  /// content/scenes/build.json. A missing build list leaves the list empty.
  static void Install(World& world);
  /// Checks content/scenes/NAME.json (and the templates it uses) without building anything:
  /// structure, types, fields, values, and that every reference leads to an object of the file or
  /// to one that survives the load.
  static bool CheckScene(const std::string& name, LoadError& error);
  static bool CheckScene(const std::string& name, LoadError& error, const World* world);
  /// Builds the scene's objects into `world`; creation steps run when the caller's batch ends.
  static bool BuildScene(World& world, const std::string& name, LoadError& error);
  /// Checks content/templates/NAME.json.
  static bool CheckTemplate(const std::string& name, LoadError& error);
  /// Builds objects from JSON text in memory (tests, tools); `fileLabel` names it in errors.
  static bool BuildSceneJson(World& world, const Json& doc, const std::string& fileLabel, LoadError& error);
};

/// A new copy of the template content/templates/NAME.json; null (with the reason logged) when the
/// template is missing or broken.
SceneObject* Instantiate(const std::string& templateName, SceneObject* parent = nullptr);
SceneObject* Instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                         SceneObject* parent = nullptr);
/// A copy of an existing object and its children; references into the copied hierarchy point at
/// the copy, references outside stay as they were.
SceneObject* Clone(SceneObject& original, SceneObject* parent = nullptr);
/// The object as a scene file would list it (local transform, components with their fields).
Json SerializeObject(const SceneObject& object);

}  // namespace eng
