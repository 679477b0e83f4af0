// Base of every behaviour attached to a scene object, with its lifecycle callbacks.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfo.h"

namespace eng {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class World;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  static const TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const;

  SceneObject& GetObject() const { return *m_owner; }
  Transform& GetTransform() const;
  const std::string& Name() const;

  bool Enabled() const { return m_enabled; }
  /// Switching on calls OnEnable, switching off OnDisable, when the object is active.
  void SetEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and not waiting for destruction.
  bool IsActiveAndEnabled() const;
  bool IsDestroyPending() const { return m_destroyPending; }

  // Lifecycle, in the order the world calls them. Creation runs at once (or when the object first
  // becomes active), first run before the component's first frame.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics events; delivered to every component of the collider's object and, when the collider
  // belongs to a rigid body elsewhere, of the body's object.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}

  /// Calls the named operation after `seconds` of scaled time.
  void Invoke(const std::string& operation, float seconds);
  /// Calls the named operation after `seconds`, then every `interval` seconds.
  void InvokeRepeating(const std::string& operation, float seconds, float interval);
  /// Cancels pending calls of one operation, or all of them with an empty name.
  void CancelInvoke(const std::string& operation = {});
  bool IsInvoking(const std::string& operation = {}) const;

  /// Runs `routine` until its first wait, then each frame as its waits allow. It stops with the
  /// component's destruction or its object's deactivation.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  /// Calls the operation by name with an optional argument; false when the type has none. An
  /// argument that does not fit is logged and the operation does not run; the reason then goes
  /// to `refused` when given (the operation still counts as found).
  bool CallOperation(const std::string& operation, const Json& arg = nullptr, std::string* refused = nullptr);

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* m_owner = nullptr;
  bool m_enabled = true;
  bool m_created = false;
  bool m_enableCalled = false;
  bool m_started = false;
  bool m_destroyPending = false;
  bool m_startQueued = false;
  unsigned long m_sequence = 0;  ///< creation order, ties broken by it
};

}  // namespace eng
