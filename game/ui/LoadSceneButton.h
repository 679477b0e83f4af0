// Transitions into a scene through the loading screen: the screen fades to black over 1 s,
// then the loading scene shows and loads the target. And the tappable object that starts play
// with a gender.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class LoadSceneButton : public eng::Component {
  KW_COMPONENT(LoadSceneButton, eng::Component)
 public:
  static constexpr float kFadeSeconds = 1;
  /// The scene the loading scene loads ("main" means the play scene).
  std::string targetSceneName = "TestScene_0";

  /// Checks the target first (an unknown one is logged and becomes "title", so the black never
  /// stays), sets the loading scene to `sceneName`, fades to black and then loads. A second call
  /// while the fade runs is ignored.
  void SetLoadingScene(const std::string& sceneName);
  /// Hands the target to the loading screen.
  void LoadTargetScene();
  bool Transitioning() const { return m_transitioning; }

 private:
  std::string m_target;
  bool m_transitioning = false;
};

/// Tapping (or clicking) the object's collider starts play as that character.
class TapToGameStart : public eng::Component {
  KW_COMPONENT(TapToGameStart, eng::Component)
 public:
  eng::Ref<LoadSceneButton> loadscene;
  int GenderNo = 0;  ///< 0 female, 1 male

  /// SaveData.GenderNo := GenderNo, then the fade into the loading scene.
  void Tap();
  /// Looks for a press on the object's collider that no interface element took.
  void OnFrame() override;
};
