// Start-up and loading panels.
#include "game/ui/StartPanel.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/SceneFlow.h"
#include "game/ui/UIManager.h"

void StartScene::OnStart() {
  eng::Time::SetTimeScale(1);
  UIManager::Of(GetObject().GetWorld()).ShowPanel<StartPanel>();
}

void FillingPanel::StartFill(std::function<void()> onFull) {
  m_onFull = std::move(onFull);
  // Clears the remainder of an earlier fill, so the first step again takes a full kStep.
  m_wait = 0;
  m_filling = true;
  // The first step only tests the bar: one that is full already completes at once.
  OnFrame();
}

// Takes at most one step a frame and keeps the remainder: a 0.13 s frame steps once and carries
// 0.03 over. The small tolerance stops rounding from delaying a step by a frame. Without a bar the
// fill completes at once.
void FillingPanel::OnFrame() {
  if (!m_filling) return;
  eng::ui::Slider* s = bar.Get();
  if (s && s->value < s->maxValue) {
    m_wait += eng::Time::UnscaledDeltaTime();
    if (m_wait + 1e-4f < kStep) return;
    m_wait -= kStep;
    s->SetValue(s->value + speed);
    if (s->value < s->maxValue) return;
  }
  // The flag is cleared and the callback moved out before the call, so a callback that starts
  // another fill keeps its new state.
  m_filling = false;
  if (auto done = std::move(m_onFull)) done();
}

void StartPanel::Init() {
  // The reset must come before StartFill, which tests the bar immediately and would finish at once
  // on a full one.
  if (eng::ui::Slider* s = bar.Get()) s->SetValue(s->minValue, false);
  eng::Ref<StartPanel> self = this;
  StartFill([self] {
    if (StartPanel* p = self.Get()) p->GoMain();
  });
}

void StartPanel::GoMain() {
  eng::World& world = GetObject().GetWorld();
  UIManager::Of(world).HidePanel<StartPanel>();
  SceneFlow::Go(world, SceneFlow::kTitle);
}

void LoadPanel::GoMain(std::function<void()> action) {
  if (eng::ui::Slider* s = bar.Get()) s->SetValue(s->minValue, false);
  eng::Ref<LoadPanel> self = this;
  StartFill([self, action] {
    // The action may destroy the panel, so the reference is looked up again after it.
    if (action) action();
    if (LoadPanel* p = self.Get()) UIManager::Of(p->GetObject().GetWorld()).HidePanel<LoadPanel>();
  });
}

KW_REGISTER_COMPONENT(StartScene, "StartScene") {}

KW_REGISTER_COMPONENT(FillingPanel, "FillingPanel") {
  t.Field("bar", &FillingPanel::bar);
  t.Field("speed", &FillingPanel::speed);
}

KW_REGISTER_COMPONENT(StartPanel, "StartPanel") { t.Operation("GoMain", &StartPanel::GoMain); }

KW_REGISTER_COMPONENT(LoadPanel, "LoadPanel") {}
