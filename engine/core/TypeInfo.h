// Per-type tables: factory, creation priority, registered fields and operations callable by name.
// One table serves scene loading, the state snapshot, `set`/`get`, delayed calls and messages.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace eng {

class Component;
class SceneObject;

/// Resolves object paths while a file is read, and names objects while one is written.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  /// The object at `path`, or null when nothing is there.
  virtual SceneObject* FindPath(const std::string& path) const = 0;
  /// True while a file is only being checked: nothing is built yet, so references are tested
  /// against the paths the file will create (KnowsPath) instead of being resolved.
  virtual bool OnlyChecking() const { return false; }
  virtual bool KnowsPath(const std::string& path) const {
    (void)path;
    return true;
  }
};

struct FieldInfo {
  std::string name;
  std::string typeName;  ///< readable type, for the inspector and error messages
  std::function<Json(const void*)> get;
  /// Returns an empty string on success, else the reason the value was refused.
  std::function<std::string(void*, const Json&, const RefResolver*)> set;
};

struct OperationInfo {
  std::string name;
  int arity = 0;  ///< 0 or 1 argument
  /// Runs the operation; when its argument does not fit it does not run and the reason is
  /// returned (empty when it ran).
  std::function<std::string(void*, const Json&)> call;
};

enum CallbackFlags : unsigned {
  kHasFrame = 1u << 0,
  kHasPhysicsStep = 1u << 1,
  kHasLateFrame = 1u << 2,
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  bool isComponent = false;
  /// Lower runs first: creation, first run and per-frame steps follow it across types.
  int priority = 0;
  unsigned callbacks = 0;
  std::function<std::unique_ptr<Component>()> createComponent;
  std::function<std::shared_ptr<void>()> createRecord;  ///< plain data types
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  /// Field by name, searching base types too; null when there is none.
  const FieldInfo* FindField(const std::string& fieldName) const;
  const OperationInfo* FindOperation(const std::string& opName) const;
  /// Every field, base types first.
  std::vector<const FieldInfo*> AllFields() const;
  bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
 public:
  /// Type by registered name, or null.
  static const TypeInfo* Find(const std::string& name);
  static const std::map<std::string, TypeInfo*>& All();
  static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

}  // namespace eng
