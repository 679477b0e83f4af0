// The panel registry and its canvas.
#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"
#include "engine/ui/Canvas.h"

UIManager& UIManager::Instance() { return Of(eng::World::Current()); }

// The world pointer is set on each access because the other methods use it unchecked; a manager
// has to be obtained through here before use.
UIManager& UIManager::Of(eng::World& world) {
  UIManager& m = world.GetOrAddSystem<UIManager>();
  m.m_world = &world;
  return m;
}

eng::SceneObject& UIManager::CanvasTrans() {
  // A canvas already marked for destruction counts as missing, otherwise new panels would be made
  // under it and go with it.
  if (eng::SceneObject* c = canvasTrans.Get(); c && !c->IsDestroyPending()) return *c;
  eng::SceneObject* made = eng::Instantiate("UI/Canvas");
  if (!made) {
    // The panels still show, unthemed, on a plain canvas at the usual reference size.
    eng::Log::Error("UIManager: the template UI/Canvas is missing; using a plain canvas");
    made = &m_world->CreateObject("Canvas");
    made->AddComponent<eng::ui::RectTransform>();
    auto& c = made->AddComponent<eng::ui::Canvas>();
    c.matchWidthOrHeight = 0.5f;
    c.sortOrder = 100;
  }
  // Applies to the plain canvas as well, so panels outlive a scene change whichever way the canvas
  // was made.
  m_world->MarkSurvivesLoad(*made);
  canvasTrans = made;
  return *made;
}

BasePanel* UIManager::ShowPanel(const std::string& typeName) {
  if (BasePanel* open = GetPanel(typeName)) return open;
  eng::SceneObject& canvas = CanvasTrans();
  eng::SceneObject* o = eng::Instantiate("UI/" + typeName, &canvas);
  if (!o) {
    eng::Log::Error("UIManager: no panel template UI/" + typeName);
    return nullptr;
  }
  BasePanel* panel = nullptr;
  // Only the root's components are searched, and by exact type name: a panel class derived from
  // the requested one does not match.
  for (auto& c : o->Components()) {
    if (c->GetType().name == typeName) panel = dynamic_cast<BasePanel*>(c.get());
  }
  if (!panel) {
    eng::Log::Error("UIManager: the template UI/" + typeName + " has no " + typeName + " panel on its root");
    m_world->Destroy(o);
    return nullptr;
  }
  // Registered before it is shown, so a lookup made during ShowPanel already finds it.
  panelDic[typeName] = panel;
  panel->ShowPanel();
  return panel;
}

void UIManager::HidePanel(const std::string& typeName) {
  BasePanel* panel = GetPanel(typeName);
  if (!panel) return;
  eng::Ref<BasePanel> ref = panel;
  eng::World* world = m_world;
  // The panel stays registered until this callback runs. By then the entry may be replaced or the
  // panel destroyed, so the entry is erased only if it still refers to this panel, and the object
  // is destroyed only if it still exists.
  panel->HidePanel([this, typeName, ref, world] {
    auto it = panelDic.find(typeName);
    if (it != panelDic.end() && it->second == ref) panelDic.erase(it);
    if (BasePanel* p = ref.Get()) world->Destroy(&p->GetObject());
  });
}

BasePanel* UIManager::GetPanel(const std::string& typeName) const {
  auto it = panelDic.find(typeName);
  if (it == panelDic.end()) return nullptr;
  // An entry can outlast its panel. A dead or dying one reads as not open, and the next ShowPanel
  // overwrites it.
  BasePanel* p = it->second.Get();
  return p && !p->IsDestroyPending() ? p : nullptr;
}
