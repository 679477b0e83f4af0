// The local stand-in for rewarded videos and its overlay.
#include "game/ads/RewardedVideo.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/UiScreen.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/UIManager.h"

// Answers reward requests either at once from a preset or through a countdown overlay, and reports
// each outcome back by callback. Show picks the route from `Answer`; for the overlay it passes the
// callback to the panel's Begin, and the panel's OnFrame or Skip then ends in Finish. Outcomes go
// through Later, so the caller's callback runs from the world's timer and not inside the call that
// decided it. RewardedVideoRequest is a component that makes such a request and shows the result,
// and the registrations at the end expose fields and operations by name.
RewardedVideoAnswer RewardedVideo::Answer = RewardedVideoAnswer::Player;
int RewardedVideo::Requests = 0;

namespace {
void Later(std::function<void()> fn) {
  // Real time: an answer must come while the game is paused too.
  eng::World::Current().After(0, std::move(fn), true);
}
}  // namespace

void RewardedVideo::Show(const std::string& what, std::function<void(bool)> done) {
  ++Requests;
  // Holds copies of `what` and `done`, since it outlives this call: it waits in the timer or
  // inside the panel. An empty `done` is allowed, and the outcome is then only logged.
  auto answer = [what, done](bool granted) {
    eng::Log::Info(std::string("rewarded video ") + (granted ? "granted" : "refused") + ": " + what);
    if (done) done(granted);
  };
  switch (Answer) {
    case RewardedVideoAnswer::Success:
      Later([answer] { answer(true); });
      return;
    case RewardedVideoAnswer::Fail:
      Later([answer] { answer(false); });
      return;
    // The request still counts in `Requests`, but `done` is dropped and will not run.
    case RewardedVideoAnswer::Never:
      eng::Log::Info("rewarded video requested, never answered: " + what);
      return;
    case RewardedVideoAnswer::Player:
      break;
  }
  // Checked before the panel is touched: a second Begin would overwrite the first request's
  // callback, and that caller would never hear back.
  if (Showing()) {
    eng::Log::Info("rewarded video already showing; refused: " + what);
    Later([answer] { answer(false); });
    return;
  }
  RewardedVideoPanel* panel = UIManager::Instance().ShowPanel<RewardedVideoPanel>();
  if (!panel) {
    Later([answer] { answer(false); });
    return;
  }
  panel->Begin(answer);
}

// Looks for a world and its UIManager before using them, so it can be asked when neither exists. A
// panel that is already hiding counts as closed, so a new request may follow during the hide.
bool RewardedVideo::Showing() {
  eng::World* w = eng::World::CurrentOrNull();
  if (!w || !w->GetSystem<UIManager>()) return false;
  RewardedVideoPanel* p = UIManager::Of(*w).GetPanel<RewardedVideoPanel>();
  return p && !p->Hiding();
}

void RewardedVideoPanel::Init() {
  if (skipButton) {
    // The listeners hold a Ref and not `this`, so one that fires after the panel has gone does
    // nothing.
    eng::Ref<RewardedVideoPanel> self = this;
    skipButton->onClickListeners.Add([self] {
      if (RewardedVideoPanel* p = self.Get()) p->Skip();
    });
  }
  if (auto* screen = GetObject().GetComponent<eng::ui::UiScreen>()) {
    eng::Ref<RewardedVideoPanel> self = this;
    screen->onBackListeners.Add([self] {
      if (RewardedVideoPanel* p = self.Get()) p->Skip();
    });
  }
}

// Resets the answered flag and the clock, so the same panel object can serve one request after
// another.
void RewardedVideoPanel::Begin(std::function<void(bool)> done) {
  m_done = std::move(done);
  m_answered = false;
  remaining = seconds;
  ShowCount();
}

void RewardedVideoPanel::OnFrame() {
  if (m_answered) return;
  remaining -= eng::Time::UnscaledDeltaTime();
  ShowCount();
  if (remaining <= 0) Finish(true);
}

void RewardedVideoPanel::ShowCount() {
  // Rounds up, so 2.1 seconds left shows 3 and 0 appears only when time is out; the max hides the
  // overshoot below zero on the last frame. The text is rewritten only when the whole number
  // changes.
  int shown = std::max(0, static_cast<int>(std::ceil(remaining)));
  if (shown == m_shownCount) return;
  m_shownCount = shown;
  if (eng::ui::Text* t = countdownText.Get()) t->text = std::to_string(shown);
}

void RewardedVideoPanel::Skip() { Finish(false); }

// Both endings meet here, and the flag lets only the first through. `m_done` is moved out before
// the panel is hidden, so the panel keeps no callback after it closes.
void RewardedVideoPanel::Finish(bool granted) {
  if (m_answered) return;
  m_answered = true;
  auto done = std::move(m_done);
  UIManager::Of(GetObject().GetWorld()).HidePanel<RewardedVideoPanel>();
  if (done) Later([done, granted] { done(granted); });
}

void RewardedVideoRequest::Request() {
  // The answer may come seconds later, when this component could be gone; the Ref then gives null
  // and the answer is ignored.
  eng::Ref<RewardedVideoRequest> self = this;
  RewardedVideo::Show(what, [self](bool ok) {
    RewardedVideoRequest* r = self.Get();
    if (!r) return;
    (ok ? r->granted : r->refused)++;
    if (eng::ui::Text* t = r->resultText.Get())
      t->text =
          ok ? LanguageManager::Pick("奖励已获得", "Reward granted") : LanguageManager::Pick("没有奖励", "No reward");
  });
}

namespace {
// Exists for its side effect: the lambda runs during static initialisation and registers the names
// by which text can refer to the enum's values.
[[maybe_unused]] const bool kAnswerNames = [] {
  eng::EnumNames<RewardedVideoAnswer>::Register({{RewardedVideoAnswer::Player, "Player"},
                                                 {RewardedVideoAnswer::Success, "Success"},
                                                 {RewardedVideoAnswer::Fail, "Fail"},
                                                 {RewardedVideoAnswer::Never, "Never"}});
  return true;
}();
}  // namespace

KW_REGISTER_COMPONENT(RewardedVideoPanel, "RewardedVideoPanel") {
  t.Field("seconds", &RewardedVideoPanel::seconds);
  t.Field("countdownText", &RewardedVideoPanel::countdownText);
  t.Field("skipButton", &RewardedVideoPanel::skipButton);
  t.Field("remaining", &RewardedVideoPanel::remaining);
  t.Operation("Skip", &RewardedVideoPanel::Skip);
}

KW_REGISTER_COMPONENT(RewardedVideoRequest, "RewardedVideoRequest") {
  t.Field("what", &RewardedVideoRequest::what);
  t.Field("resultText", &RewardedVideoRequest::resultText);
  t.Field("granted", &RewardedVideoRequest::granted);
  t.Field("refused", &RewardedVideoRequest::refused);
  t.Operation("Request", &RewardedVideoRequest::Request);
}

KW_REGISTER_STATICS("RewardedVideo") {
  s.Field("Answer", &RewardedVideo::Answer);
  s.Field("Requests", &RewardedVideo::Requests);
}
