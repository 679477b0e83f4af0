// The loading-screen transition and the loading scene's bar.
#include "game/ui/SceneLoader.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "game/core/SceneFlow.h"

std::string SceneLoader::loadingSceneName = "PS-LoadingScene_5";
std::string SceneLoader::pendingScene;

void SceneLoader::LoadScene(eng::World& world, const std::string& target) {
  std::string resolved = SceneFlow::Resolve(world, target);
  if (resolved.empty()) return;
  pendingScene = resolved;
  if (world.SceneExists(loadingSceneName)) {
    world.RequestScene(loadingSceneName);
  } else {
    eng::Log::Warning("no loading scene \"" + loadingSceneName + "\"; loading \"" + resolved + "\" directly");
    world.RequestScene(resolved);
  }
}

void LoadingScene::OnStart() {
  if (target.empty()) target = SceneLoader::pendingScene;
  SceneLoader::pendingScene.clear();
  if (target.empty() || target == GetObject().GetWorld().SceneName()) {
    eng::Log::Warning("loading scene opened with nothing to load; going to \"title\"");
    target = SceneFlow::kTitle;
  }
  Show(0);
}

void LoadingScene::OnFrame() {
  eng::World& world = GetObject().GetWorld();
  if (m_kept && m_op && m_op->failed) {
    eng::Log::Error("loading \"" + target + "\" failed: " + m_op->error);
    m_op.reset();
    world.Destroy(&GetTransform().Root().GetObject());
    SceneFlow::Go(world, SceneFlow::kTitle);
    return;
  }
  if (m_kept) {
    // Over the new scene while it waits for its work (its navigation mesh): the last tenth of
    // the bar is that work; then the screen goes.
    const float work = world.LoadWorkProgress();
    if (work < 0) {
      Show(1);  // drawn full in its last frame
      world.Destroy(&GetTransform().Root().GetObject());
      return;
    }
    Show(0.9f + 0.1f * work);
    return;
  }
  if (!m_op) {
    if (++m_frames < 2) return;
    m_op = world.LoadSceneInBackground(target);
    m_op->allowSceneActivation = false;
    return;
  }
  if (m_op->failed) {
    eng::Log::Error("loading \"" + target + "\" failed: " + m_op->error);
    m_op.reset();
    SceneFlow::Go(world, SceneFlow::kTitle);
    return;
  }
  float real = m_op->progress;
  Show(std::min(real, m_shown + barSpeed * eng::Time::UnscaledDeltaTime()));
  // The read is done at 0.9; the switch (the rest of the work) happens once the bar shows it.
  if (real >= 0.9f && m_shown >= real) {
    // The screen stays over the new scene until the work that scene waits for is done. Its
    // name goes, so that nothing of the new scene finds it instead of its own canvas.
    eng::SceneObject& root = GetTransform().Root().GetObject();
    root.SetName("Loading screen (leaving)");
    world.MarkSurvivesLoad(root);
    m_kept = true;
    m_op->allowSceneActivation = true;
  }
}

void LoadingScene::Show(float value) {
  m_shown = std::clamp(value, 0.0f, 1.0f);
  if (eng::ui::Slider* s = bar.Get()) s->SetValue(m_shown, false);
  if (eng::ui::Text* t = percentText.Get()) t->text = std::to_string(static_cast<int>(std::floor(m_shown * 100))) + "%";
}

KW_REGISTER_COMPONENT(LoadingScene, "LoadingScene") {
  t.Field("bar", &LoadingScene::bar);
  t.Field("percentText", &LoadingScene::percentText);
  t.Field("barSpeed", &LoadingScene::barSpeed);
  t.Field("target", &LoadingScene::target);
}

KW_REGISTER_STATICS("SceneLoader") {
  s.Field("loadingSceneName", &SceneLoader::loadingSceneName);
  s.Field("pendingScene", &SceneLoader::pendingScene);
}
