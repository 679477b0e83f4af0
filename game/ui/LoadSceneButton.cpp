// Fade-and-load transitions and tap-to-start objects.
#include "game/ui/LoadSceneButton.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenFader.h"
#include "game/core/SceneFlow.h"
#include "game/save/SaveData.h"
#include "game/ui/SceneLoader.h"
#include "game/ui/WorldTap.h"

// Runs the way from a tap to the loading screen: the target is resolved, the loading scene's name
// is stored, the fader goes to black and its callback hands the target to SceneLoader. Resolving
// comes before m_transitioning is set, so a target that resolves to nothing leaves the button
// usable. TapToGameStart enters the same path after storing the gender.
void LoadSceneButton::SetLoadingScene(const std::string& sceneName) {
  if (m_transitioning) return;
  eng::World& world = GetObject().GetWorld();
  m_target = SceneFlow::Resolve(world, targetSceneName);
  if (m_target.empty()) return;
  m_transitioning = true;
  SceneLoader::loadingSceneName = sceneName;
  auto* fader = GetObject().GetComponent<eng::ui::ScreenFader>();
  if (!fader) fader = &GetObject().AddComponent<eng::ui::ScreenFader>();
  fader->Init();
  // The callback runs after the fade, so it holds a Ref and checks it rather than keeping a bare
  // pointer to this component.
  eng::Ref<LoadSceneButton> self = this;
  fader->FadeTo(1, kFadeSeconds, [self] {
    if (LoadSceneButton* b = self.Get()) b->LoadTargetScene();
  });
}

void LoadSceneButton::LoadTargetScene() {
  eng::World& world = GetObject().GetWorld();
  // m_target is empty when this operation is called without SetLoadingScene; the raw name then
  // goes on, and SceneLoader resolves it.
  std::string target = m_target.empty() ? targetSceneName : m_target;
  SceneLoader::LoadScene(world, target);
}

void TapToGameStart::Tap() {
  SaveData::GenderNo = GenderNo;
  if (LoadSceneButton* b = loadscene.Get()) {
    b->SetLoadingScene("load");
  } else {
    eng::Log::Error(GetObject().Path() + ": TapToGameStart has no loadscene");
  }
}

void TapToGameStart::OnFrame() {
  if (TappedInWorld(*this, false)) Tap();
}

KW_REGISTER_COMPONENT(LoadSceneButton, "LoadSceneButton") {
  t.Field("targetSceneName", &LoadSceneButton::targetSceneName);
  t.Operation("SetLoadingScene", &LoadSceneButton::SetLoadingScene);
  t.Operation("LoadTargetScene", &LoadSceneButton::LoadTargetScene);
}

KW_REGISTER_COMPONENT(TapToGameStart, "TapToGameStart") {
  t.Field("loadscene", &TapToGameStart::loadscene);
  t.Field("GenderNo", &TapToGameStart::GenderNo);
  t.Operation("Tap", &TapToGameStart::Tap);
}
