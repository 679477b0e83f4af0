// Component lifecycle helpers; the world drives the callbacks.
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace eng {

// Passes a component's timers, routines and changes of its enabled state on to its owner's world,
// and runs operations by name through its type info. The timer and routine calls use m_owner
// without a test, so the component must already be attached to an object.
Component::~Component() = default;

const TypeInfo& Component::StaticType() {
  // The initializer runs once, on the first call, so the type is added to the registry a single
  // time.
  static TypeInfo& info = []() -> TypeInfo& {
    auto t = std::make_unique<TypeInfo>();
    t->name = "Component";
    t->isComponent = true;
    return TypeRegistry::Add(std::move(t));
  }();
  return info;
}

const TypeInfo& Component::GetType() const { return StaticType(); }

Transform& Component::GetTransform() const { return m_owner->GetTransform(); }
const std::string& Component::Name() const { return m_owner->Name(); }

bool Component::IsActiveAndEnabled() const {
  return m_enabled && !m_destroyPending && m_owner && m_owner->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Before creation only the flag changes; the world is told once the component has been created.
  if (m_owner && m_created) m_owner->GetWorld().RefreshEnabled(*this);
}

void Component::Invoke(const std::string& operation, float seconds) {
  // The negative interval marks a single call, where InvokeRepeating passes a real one.
  m_owner->GetWorld().ScheduleInvoke(*this, operation, seconds, -1.0f);
}

void Component::InvokeRepeating(const std::string& operation, float seconds, float interval) {
  m_owner->GetWorld().ScheduleInvoke(*this, operation, seconds, interval);
}

void Component::CancelInvoke(const std::string& operation) { m_owner->GetWorld().CancelInvoke(*this, operation); }

bool Component::IsInvoking(const std::string& operation) const {
  return m_owner->GetWorld().IsInvoking(*this, operation);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return m_owner->GetWorld().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { m_owner->GetWorld().StopRoutine(handle); }

void Component::StopAllRoutines() { m_owner->GetWorld().StopRoutines(*this); }

bool Component::CallOperation(const std::string& operation, const Json& arg, std::string* refused) {
  const OperationInfo* op = GetType().FindOperation(operation);
  if (!op) return false;
  // The operation reports a bad argument as text; an empty text means that it ran.
  std::string err = op->call(static_cast<Component*>(this), arg);
  if (!err.empty()) {
    Log::Error("operation " + GetType().name + "." + operation + " on " + m_owner->Path() + ": argument " +
               ShownValue(arg) + " does not fit: " + err);
    // An earlier reason is kept, so a caller passing one string through several calls sees the
    // first refusal.
    if (refused && refused->empty()) *refused = err;
  }
  return true;
}

}  // namespace eng
