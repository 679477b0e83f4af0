// The publisher's launch canvas.
#include "game/ui/Orv_CanvasController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

// Drives the launch canvas through two static events and a three-phase load. The events open and
// close panels, so code without a pointer to the canvas can raise them. StartGame begins a
// background load, OnFrame follows it and, if it was quick, holds the game frozen for the rest of
// the minimum time, and Finish restores the time scale and opens the pause panel. The object must
// outlive the scene change, as the later phases run in its own OnFrame.
eng::Ref<Orv_CanvasController> Orv_CanvasController::instance;
eng::ui::Listeners<> Orv_CanvasController::ALL_Orv_Panel_Close;
eng::ui::Listeners<std::string> Orv_CanvasController::ShowPausePanel;

namespace {
void Show(eng::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void Orv_CanvasController::OnStart() {
  // The events are static and can outlive this component, so listeners capture a Ref and check it
  // on each call.
  eng::Ref<Orv_CanvasController> self = this;
  m_closeId = ALL_Orv_Panel_Close.Add([self] {
    if (Orv_CanvasController* c = self.Get()) c->closeallPanel();
  });
  m_pauseId = ShowPausePanel.Add([self](std::string s) {
    if (Orv_CanvasController* c = self.Get()) c->ShowPauseInfo(s);
  });
  // The subscriptions come before this test, so a duplicate also has ids for its OnDestroy to
  // remove.
  if (Orv_CanvasController* other = instance.Get(); other && other != this && !other->IsDestroyPending()) {
    GetObject().GetWorld().Destroy(&GetObject());
    return;
  }
  instance = this;
  if (auto* canvas = GetObject().GetComponent<eng::ui::Canvas>()) canvas->sortOrder = kSortOrder;
  if (!GetTransform().Parent()) GetObject().GetWorld().MarkSurvivesLoad(GetObject());
  if (eng::ui::Slider* s = LoadingSlider.Get()) s->interactable = false;
  // Closes this canvas's own panels too, through the listener added above, so the home panel must
  // be shown after it.
  ALL_Orv_Panel_Close.Call();
  if (eng::ui::Button* b = StartButton.Get()) {
    b->onClickListeners.Add([self] {
      if (Orv_CanvasController* c = self.Get()) c->StartGame();
    });
  }
  Show(HomePanel.Get(), true);
}

void Orv_CanvasController::OnDestroy() {
  ALL_Orv_Panel_Close.Remove(m_closeId);
  ShowPausePanel.Remove(m_pauseId);
  // A duplicate being destroyed must not clear the reference to the canvas that stays.
  if (instance.Get() == this) instance.Reset();
}

void Orv_CanvasController::closeallPanel() {
  Show(HomePanel.Get(), false);
  Show(LoadingPanel.Get(), false);
  Show(PausePanel.Get(), false);
}

void Orv_CanvasController::ShowPauseInfo(const std::string& str) {
  Show(PausePanel.Get(), true);
  if (eng::ui::Text* t = _infoText.Get()) t->text = str;
}

void Orv_CanvasController::StartGame() {
  // Ignores further presses while a load or its hold is running.
  if (m_phase != Phase::Idle) return;
  ALL_Orv_Panel_Close.Call();
  Show(LoadingPanel.Get(), true);
  eng::World& world = GetObject().GetWorld();
  if (world.BuildList().size() < 2) {
    eng::Log::Error("Orv_Canvas: the build lists no scene at position 1");
    return;
  }
  m_elapsed = 0;
  async = world.LoadSceneInBackground(world.BuildList()[1]);
  m_phase = Phase::Loading;
}

void Orv_CanvasController::OnFrame() {
  if (m_phase == Phase::Loading) {
    if (!async->isDone) {
      // Progress from 0.9 up is drawn as a full bar, though the load goes on until isDone.
      progressValue = async->progress < 0.9f ? async->progress : 1.0f;
      if (eng::ui::Slider* s = LoadingSlider.Get()) s->SetValue(progressValue, false);
      m_elapsed += eng::Time::DeltaTime();
      return;
    }
    if (async->failed) eng::Log::Error("Orv_Canvas: the first scene did not load: " + async->error);
    progressValue = 1;
    if (eng::ui::Slider* s = LoadingSlider.Get()) s->SetValue(1, false);
    if (m_elapsed < MINI_LOADING_TIME) {
      // A quick load still shows the panel for the whole time, with the new scene held still.
      eng::Time::SetTimeScale(0);
      // With a minimum of 2 s and a load of 0.5 s, the hold lasts 1.5 s.
      m_hold = MINI_LOADING_TIME - m_elapsed;
      m_phase = Phase::Holding;
      return;
    }
    Finish();
    return;
  }
  if (m_phase == Phase::Holding) {
    // The time scale is 0 during the hold, so only unscaled time can count it down.
    m_hold -= eng::Time::UnscaledDeltaTime();
    if (m_hold <= 0) Finish();
  }
}

void Orv_CanvasController::Finish() {
  m_phase = Phase::Idle;
  eng::Time::SetTimeScale(1);
  // The close event hides the pause panel as well, so it has to come before the call that shows
  // it.
  ALL_Orv_Panel_Close.Call();
  ShowPausePanel.Call("进入游戏");
}

KW_REGISTER_COMPONENT(Orv_CanvasController, "Orv_CanvasController") {
  t.Field("MINI_LOADING_TIME", &Orv_CanvasController::MINI_LOADING_TIME);
  t.Field("HomePanel", &Orv_CanvasController::HomePanel);
  t.Field("LoadingPanel", &Orv_CanvasController::LoadingPanel);
  t.Field("PausePanel", &Orv_CanvasController::PausePanel);
  t.Field("StartButton", &Orv_CanvasController::StartButton);
  t.Field("LoadingSlider", &Orv_CanvasController::LoadingSlider);
  t.Field("_infoText", &Orv_CanvasController::_infoText);
  t.Field("progressValue", &Orv_CanvasController::progressValue);
  t.Operation("StartGame", &Orv_CanvasController::StartGame);
  t.Operation("closeallPanel", &Orv_CanvasController::closeallPanel);
  t.Operation("ShowPauseInfo", &Orv_CanvasController::ShowPauseInfo);
}
