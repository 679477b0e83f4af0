// A named object of the scene with a transform, a tag, a layer and components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

class World;

class SceneObject : public Object {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& GetWorld() const { return m_world; }
  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& Tag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return m_tag == tag; }
  /// Layer 0..31; values outside are clamped.
  int Layer() const { return m_layer; }
  void SetLayer(int layer);

  Transform& GetTransform() { return m_transform; }
  const Transform& GetTransform() const { return m_transform; }

  bool ActiveSelf() const { return m_activeSelf; }
  bool ActiveInHierarchy() const { return m_activeInHierarchy; }
  /// Activation creates, enables and later starts components that were waiting; deactivation
  /// disables them and stops their routines.
  void SetActive(bool active);
  bool IsDestroyPending() const { return m_destroyPending; }
  bool SurvivesLoad() const { return m_survivesLoad; }

  /// Slash-separated names from the root down to this object.
  std::string Path() const;

  template <class T>
  T& AddComponent() {
    return static_cast<T&>(AddComponent(std::make_unique<T>()));
  }
  Component& AddComponent(std::unique_ptr<Component> component);
  /// Adds a component of a registered type by name; null when no such type exists.
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (auto& c : m_components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
    }
    return nullptr;
  }
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
    }
    return out;
  }
  /// First component of type T on this object or a descendant, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : m_transform.Children()) {
      if (T* t = c->GetObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// First component of type T on this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &m_transform; t; t = t->Parent()) {
      if (T* c = t->GetObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

  /// Calls the named operation on every component that has it; returns how many took it. The
  /// first component's reason for refusing the argument goes to `refused` when given.
  int SendMessage(const std::string& operation, const Json& arg = nullptr, std::string* refused = nullptr);
  /// As SendMessage, on this object and every active descendant.
  int BroadcastMessage(const std::string& operation, const Json& arg = nullptr);

  /// Called by the transform when its parent changes.
  void OnParentChanged();

 private:
  friend class World;
  friend class Component;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : m_transform.Children()) c->GetObject().CollectInChildren<T>(out, includeInactive);
  }
  void RefreshActive(bool parentActive);

  World& m_world;
  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;
  bool m_destroyPending = false;
  bool m_survivesLoad = false;
  bool m_isRoot = true;
  Transform m_transform;
  std::vector<std::unique_ptr<Component>> m_components;
};

/// Layer masks: bit n stands for layer n.
using LayerMask = unsigned int;
constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

}  // namespace eng
