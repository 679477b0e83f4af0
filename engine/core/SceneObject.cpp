// Scene objects: components, activation and messages.
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

// Ties an object's own state to the world that runs it: a change of activity, parent or components
// is recorded here and then reported to the World, which makes the lifecycle calls. Whether an
// object is active is derived by walking down the transform tree from the changed object, and a
// broadcast message takes the same route, through the components first and then the children.
SceneObject::SceneObject(World& world, std::string name)
    : m_world(world), m_name(std::move(name)), m_transform(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) { m_layer = std::clamp(layer, 0, 31); }

void SceneObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  Transform* parent = m_transform.Parent();
  RefreshActive(parent ? parent->GetObject().ActiveInHierarchy() : true);
}

// Activity depends on the whole chain above: an object with its own flag on stays off under an
// inactive parent. The world is told only when the derived value flips, but the walk goes on to
// the children either way.
void SceneObject::RefreshActive(bool parentActive) {
  bool now = parentActive && m_activeSelf;
  if (now != m_activeInHierarchy) {
    m_activeInHierarchy = now;
    m_world.OnActiveChanged(*this, now);
  }
  for (Transform* c : m_transform.Children()) c->GetObject().RefreshActive(now);
}

void SceneObject::OnParentChanged() {
  Transform* parent = m_transform.Parent();
  bool root = parent == nullptr;
  if (root != m_isRoot) {
    m_isRoot = root;
    m_world.OnRootChanged(*this, root);
  }
  RefreshActive(parent ? parent->GetObject().ActiveInHierarchy() : true);
}

std::string SceneObject::Path() const {
  std::string path = m_name;
  for (const Transform* t = m_transform.Parent(); t; t = t->Parent()) {
    path = t->GetObject().Name() + "/" + path;
  }
  return path;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.m_owner = this;
  m_components.push_back(std::move(component));
  // The owner must be set by now: outside a creation batch this call may run the component's
  // OnCreate at once.
  m_world.OnComponentAdded(c);
  return c;
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
  if (!type.createComponent) return nullptr;
  return &AddComponent(type.createComponent());
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
  for (auto& c : m_components) {
    if (!c->IsDestroyPending() && c->GetType().IsA(type)) return c.get();
  }
  return nullptr;
}

int SceneObject::SendMessage(const std::string& operation, const Json& arg, std::string* refused) {
  int taken = 0;
  // A handler may add components; index rather than iterate.
  for (std::size_t i = 0; i < m_components.size(); ++i) {
    Component* c = m_components[i].get();
    if (c->IsDestroyPending()) continue;
    if (c->CallOperation(operation, arg, refused)) ++taken;
  }
  return taken;
}

int SceneObject::BroadcastMessage(const std::string& operation, const Json& arg) {
  if (!m_activeInHierarchy) return 0;
  int taken = SendMessage(operation, arg);
  // A copy, since a handler may reparent children and so change the list being walked.
  auto children = m_transform.Children();
  for (Transform* c : children) taken += c->GetObject().BroadcastMessage(operation, arg);
  return taken;
}

}  // namespace eng
