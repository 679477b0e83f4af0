// Panels by type: each is the template "UI/" + its type name, made under one interface canvas
// ("UI/Canvas") that survives scene loads, and registered while it is open.
#pragma once

#include <map>
#include <string>

#include "engine/core/World.h"
#include "game/ui/BasePanel.h"

class UIManager : public eng::System {
 public:
  /// The manager of the current world, made on first use.
  static UIManager& Instance();
  static UIManager& Of(eng::World& world);

  /// The persistent canvas every panel lives under; made from "UI/Canvas" when missing.
  eng::SceneObject& CanvasTrans();

  /// The open panel of that type, or a new one from its template, shown. An open panel is
  /// returned unchanged (not shown again). Null, logged, when the template is missing or has no
  /// such component.
  template <class T>
  T* ShowPanel() {
    return dynamic_cast<T*>(ShowPanel(T::StaticType().name));
  }
  BasePanel* ShowPanel(const std::string& typeName);
  /// Hides the open panel of that type; it is destroyed and forgotten when its fade-out ends.
  /// Nothing happens when none is open.
  template <class T>
  void HidePanel() {
    HidePanel(T::StaticType().name);
  }
  void HidePanel(const std::string& typeName);
  template <class T>
  T* GetPanel() const {
    return dynamic_cast<T*>(GetPanel(T::StaticType().name));
  }
  BasePanel* GetPanel(const std::string& typeName) const;

  eng::Ref<eng::SceneObject> canvasTrans;
  std::map<std::string, eng::Ref<BasePanel>> panelDic;

 private:
  eng::World* m_world = nullptr;
};
