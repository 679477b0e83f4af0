// Rewarded videos on a desktop: no advertising network is ever reached. The game's own overlay
// counts down 3 seconds with a Skip button; watching to the end grants, skipping refuses. A
// script setting answers without the overlay, for tests.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/BasePanel.h"

/// How a request is answered: `Player` shows the overlay; `Success` grants and `Fail` refuses on
/// the next frame without it; `Never` leaves the request unanswered (a network that never
/// comes back).
enum class RewardedVideoAnswer { Player, Success, Fail, Never };

class RewardedVideo {
 public:
  /// "set RewardedVideo.Answer Success" and the like; Player by default.
  static RewardedVideoAnswer Answer;
  /// Requests shown or answered since the start, for tests and the log.
  static int Requests;

  /// Asks for a video; `done(true)` when it was watched to the end, `done(false)` when it was
  /// skipped or refused. `done` runs on a later frame, never inside Show, and at most once. A
  /// request while the overlay is up is refused. `what` names the reward in the log.
  static void Show(const std::string& what, std::function<void(bool granted)> done);
  /// True while the overlay is up.
  static bool Showing();
};

/// The overlay ("UI/RewardedVideoPanel"): a dimmed screen, the countdown and Skip. Skip and the
/// back action refuse; the end of the countdown grants. Real time, so a paused game plays it.
class RewardedVideoPanel : public BasePanel {
  KW_COMPONENT(RewardedVideoPanel, BasePanel)
 public:
  float seconds = 3;
  eng::Ref<eng::ui::Text> countdownText;
  eng::Ref<eng::ui::Button> skipButton;
  float remaining = 3;

  void Init() override;
  void OnFrame() override;
  /// Refuses the reward and closes the overlay.
  void Skip();
  /// Hands over the request's answer; the panel answers once.
  void Begin(std::function<void(bool)> done);

 private:
  void Finish(bool granted);
  void ShowCount();
  std::function<void(bool)> m_done;
  bool m_answered = false;
  int m_shownCount = -1;
};

/// A button's way to ask for a video: Request shows the stand-in and writes the answer into
/// `resultText` in the current language (the interface demo uses it).
class RewardedVideoRequest : public eng::Component {
  KW_COMPONENT(RewardedVideoRequest, eng::Component)
 public:
  std::string what = "demo";
  eng::Ref<eng::ui::Text> resultText;
  int granted = 0;
  int refused = 0;

  void Request();
};
