// The title screen: Start (free play through the loading screen), zombie mode, Story, the
// editors, missions, controls, options, and quitting, which Escape, B or Backspace only offer
// after asking.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "game/ui/LoadSceneButton.h"

class TitleScript : public eng::Component {
  KW_COMPONENT(TitleScript, eng::Component)
 public:
  /// Zombie mode for the whole run of the app (not stored); the play scene reads it.
  static bool bZombieFlag;

  eng::Ref<LoadSceneButton> loadscene;
  eng::Ref<eng::ui::Text> GameModeText;
  /// The "quit the game?" dialog, hidden until asked for.
  eng::Ref<eng::SceneObject> quitDialog;

  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;

  void OnClickStart();
  void OnClickSelectMode();
  void OnClickMission();
  void OnClickintroduction();
  void OnClickStory();
  void OnMaleEdit();
  void OnFemaleEdit();
  void OnOption();
  /// Quits at once (the Exit button is a deliberate press; no sound).
  void OnClickExit();
  /// The back action of the title: asks before quitting.
  void AskQuit();
  void CancelQuit();
  bool Asking() const;

  /// The zombie-mode button's text for a state in the current language.
  static const std::string& ModeText(bool zombies);

 private:
  void OpenEditor(const char* scene);
  void ShowMode();
  bool m_leaving = false;
  int m_shownMode = -1;
  int m_shownLanguage = -1;
};

/// A button that leads to a scene is shown disabled while the build has no such scene (never a
/// button that does nothing); it checks when it first runs.
class RequiresScene : public eng::Component {
  KW_COMPONENT(RequiresScene, eng::Component)
 public:
  std::string sceneName;
  void OnStart() override;
};
