// Title screen operations.
#include "game/ui/TitleScript.h"

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"
#include "game/appearance/MaleSelect.h"
#include "game/core/Global.h"
#include "game/core/SceneFlow.h"
#include "game/save/SaveData.h"
#include "game/ui/LanguageManager.h"

using Common::Global;

bool TitleScript::bZombieFlag = true;

// Index 1 holds the Chinese text and index 0 the English, and Pick takes them in that order. The
// arrays are static because references to their strings are handed on, which locals would not
// outlive.
const std::string& TitleScript::ModeText(bool zombies) {
  static const std::string on[2] = {"Zombie ON", "僵尸模式：开"};
  static const std::string off[2] = {"Zombie OFF", "僵尸模式：关"};
  return LanguageManager::Pick(zombies ? on[1] : off[1], zombies ? on[0] : off[0]);
}

void TitleScript::OnStart() {
  MaleSelect::bCreateMode = false;
  eng::Time::SetTimeScale(1);
  ShowMode();
  // The dialog must start hidden, since Asking() reads its active state and would otherwise block
  // Start. Its own back action cancels, while the title's back action below asks, so the same key
  // opens and closes the question.
  if (eng::SceneObject* d = quitDialog.Get()) {
    d->SetActive(false);
    if (auto* screen = d->GetComponent<eng::ui::UiScreen>()) {
      eng::Ref<TitleScript> self = this;
      screen->onBackListeners.Add([self] {
        if (TitleScript* t = self.Get()) t->CancelQuit();
      });
    }
  }
  if (auto* screen = GetObject().GetComponent<eng::ui::UiScreen>()) {
    eng::Ref<TitleScript> self = this;
    screen->onBackListeners.Add([self] {
      if (TitleScript* t = self.Get()) t->AskQuit();
    });
  }
}

void TitleScript::OnFrame() {
  // The pad's A starts free play, as long as the pad is not working the menu (nothing focused).
  const std::string a = eng::Input::PlatformPrefix() + "A";
  // The focus test keeps one press of A from both activating a focused button and starting free
  // play.
  if (eng::Input::GetButtonDown(a) && !Asking() && !eng::ui::UiSystem::Of(GetObject().GetWorld()).Events().Selected())
    OnClickStart();
}

// Checked every frame so that a change of language or of the static flag made elsewhere reaches
// the label without a notification.
void TitleScript::OnLateFrame() { ShowMode(); }

void TitleScript::ShowMode() {
  int mode = bZombieFlag ? 1 : 0;
  int lang = LanguageManager::IsChinese() ? 1 : 0;
  // The text is written only on a change. Both remembered values start at -1, which matches
  // neither 0 nor 1, so the first call gets through.
  if (mode == m_shownMode && lang == m_shownLanguage) return;
  m_shownMode = mode;
  m_shownLanguage = lang;
  if (eng::ui::Text* t = GameModeText.Get()) t->text = ModeText(bZombieFlag);
}

// Free play is game mode 0, set before the loading starts. m_leaving is set only when there is a
// button to load with, so a failed Start leaves the menu usable; once set, it makes the other
// scene changes and the quit question return early.
void TitleScript::OnClickStart() {
  if (m_leaving || Asking()) return;
  SaveData::GameMode = 0;
  Global::PlaySe(1);
  if (LoadSceneButton* b = loadscene.Get()) {
    m_leaving = true;
    b->SetLoadingScene("load");
  } else {
    eng::Log::Error(GetObject().Path() + ": the title has no loadscene for Start");
  }
}

void TitleScript::OnClickSelectMode() {
  Global::PlaySe(1);
  bZombieFlag = !bZombieFlag;
  ShowMode();
}

void TitleScript::OnClickMission() {
  if (m_leaving) return;
  Global::PlaySe(1);
  SceneFlow::Go(GetObject().GetWorld(), "mission");
}

void TitleScript::OnClickintroduction() {
  if (m_leaving) return;
  Global::PlaySe(1);
  SceneFlow::Go(GetObject().GetWorld(), "introduction");
}

// Story differs from Start by game mode 1, which the phone's ScrollButton tests before offering to
// save.
void TitleScript::OnClickStory() {
  if (m_leaving) return;
  SaveData::GameMode = 1;
  Global::PlaySe(1);
  SceneFlow::Go(GetObject().GetWorld(), "savemain");
}

// Common path of both editors. The current scene's name is stored before the change is requested,
// so PrevSceneName holds the scene being left, not the editor.
void TitleScript::OpenEditor(const char* scene) {
  if (m_leaving) return;
  Global::PlaySe(1);
  MaleSelect::bCreateMode = false;
  MaleSelect::PrevSceneName = GetObject().GetWorld().SceneName();
  SceneFlow::Go(GetObject().GetWorld(), scene);
}

void TitleScript::OnMaleEdit() { OpenEditor("createboy"); }
void TitleScript::OnFemaleEdit() { OpenEditor("creategirl"); }

void TitleScript::OnOption() {
  if (m_leaving) return;
  Global::PlaySe(1);
  SceneFlow::Go(GetObject().GetWorld(), "option");
}

void TitleScript::OnClickExit() {
  eng::Log::Info("title: quit");
  GetObject().GetWorld().RequestQuit();
}

// A missing dialog counts as not asking, so Start still works in a title without one.
bool TitleScript::Asking() const {
  const eng::SceneObject* d = quitDialog.Get();
  return d && d->ActiveSelf();
}

void TitleScript::AskQuit() {
  eng::SceneObject* d = quitDialog.Get();
  if (!d) return;  // without a dialog there is no way to confirm, so no quitting by key
  if (m_leaving || Asking()) return;
  Global::PlaySe(1);
  d->SetActive(true);
  auto& events = eng::ui::UiSystem::Of(GetObject().GetWorld()).Events();
  // Focus is taken off the menu behind the dialog first. The interface is then rebuilt with the
  // dialog active before its first selectable is focused; a dialog without a UiScreen leaves
  // nothing focused.
  events.SetSelected(nullptr);
  if (auto* screen = d->GetComponent<eng::ui::UiScreen>()) {
    eng::ui::UiSystem::Of(GetObject().GetWorld()).Rebuild();
    events.SetSelected(screen->FirstSelectable());
  }
}

void TitleScript::CancelQuit() {
  eng::SceneObject* d = quitDialog.Get();
  if (!d || !Asking()) return;
  Global::PlaySe(1);
  d->SetActive(false);
  // Nothing stays focused after the dialog closes, which is the state in which OnFrame lets the
  // pad's A start free play again.
  eng::ui::UiSystem::Of(GetObject().GetWorld()).Events().SetSelected(nullptr);
}

void RequiresScene::OnStart() {
  bool there = GetObject().GetWorld().SceneExists(sceneName);
  // Only a Selectable on this same object is affected. The result is set once, in either
  // direction, so it overrides the state stored in the scene.
  if (auto* s = GetObject().GetComponent<eng::ui::Selectable>()) s->interactable = there;
}

KW_REGISTER_COMPONENT(TitleScript, "TitleScript") {
  t.Field("loadscene", &TitleScript::loadscene);
  t.Field("GameModeText", &TitleScript::GameModeText);
  t.Field("quitDialog", &TitleScript::quitDialog);
  t.Operation("OnClickStart", &TitleScript::OnClickStart);
  t.Operation("OnClickSelectMode", &TitleScript::OnClickSelectMode);
  t.Operation("OnClickMission", &TitleScript::OnClickMission);
  t.Operation("OnClickintroduction", &TitleScript::OnClickintroduction);
  t.Operation("OnClickStory", &TitleScript::OnClickStory);
  t.Operation("OnMaleEdit", &TitleScript::OnMaleEdit);
  t.Operation("OnFemaleEdit", &TitleScript::OnFemaleEdit);
  t.Operation("OnOption", &TitleScript::OnOption);
  t.Operation("OnClickExit", &TitleScript::OnClickExit);
  t.Operation("AskQuit", &TitleScript::AskQuit);
  t.Operation("CancelQuit", &TitleScript::CancelQuit);
}

KW_REGISTER_STATICS("TitleScript") { s.Field("bZombieFlag", &TitleScript::bZombieFlag); }

KW_REGISTER_COMPONENT(RequiresScene, "RequiresScene") { t.Field("sceneName", &RequiresScene::sceneName); }
