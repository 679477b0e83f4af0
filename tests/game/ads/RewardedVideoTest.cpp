// The desktop stand-in for rewarded videos: the overlay counts 3 s down on real time and grants
// at the end, Skip or back refuses; the script setting answers without it, or never.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/RewardedVideo.h"
#include "game/ui/UIManager.h"

namespace {

// Counts answers as well as checking them: each callback appends, so a second answer to the same
// request shows up as an extra entry.
struct RewardedVideoTest : ::testing::Test {
  eng::World world;
  std::vector<bool> answers;
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    eng::ui::SetScreenSize(1280, 720);
    // The setting is static and outlives the test, so it is put back both here and in TearDown.
    // Otherwise a case that ends on Never would leave later tests without an overlay.
    RewardedVideo::Answer = RewardedVideoAnswer::Player;
    eng::ui::UiSystem::Of(world).Events().readInput = false;
  }
  void TearDown() override { RewardedVideo::Answer = RewardedVideoAnswer::Player; }
  void Ask() {
    RewardedVideo::Show("test", [this](bool granted) { answers.push_back(granted); });
  }
  void Seconds(float s) {
    // Rounds to whole frames: 1.1 s becomes 66. Without the 0.5 a product just below a whole
    // number would lose a frame.
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world.Step(1.0 / 60);
  }
  RewardedVideoPanel* Panel() { return UIManager::Of(world).GetPanel<RewardedVideoPanel>(); }
  // The question mark covers both a closed panel and one without a text, so a check fails with a
  // message and not on a null pointer.
  std::string Count() { return Panel() && Panel()->countdownText ? Panel()->countdownText->text : "?"; }
};

}  // namespace

TEST_F(RewardedVideoTest, watching_to_the_end_of_the_countdown_grants_once_even_while_the_game_is_paused) {
  world.GetClock().timeScale = 0;
  Ask();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_TRUE(RewardedVideo::Showing());
  world.Step(1.0 / 60);
  EXPECT_EQ(Count(), "3");
  // The number shown is the time left rounded up: after 67 frames 1.88 s remain, which reads 2.
  // The grant comes once 3 s have passed, at 187 frames in all.
  Seconds(1.1f);
  EXPECT_EQ(Count(), "2");
  Seconds(1.0f);
  EXPECT_EQ(Count(), "1");
  EXPECT_TRUE(answers.empty());
  Seconds(1.0f);
  ASSERT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(RewardedVideo::Showing());
  Seconds(1.0f);
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(Panel(), nullptr) << "the overlay is gone after its fade";
}

TEST_F(RewardedVideoTest, skip_by_click_or_going_back_refuses) {
  // Both rounds use the same world, so the second request also shows that a refused overlay leaves
  // the way free for the next one.
  for (bool byBack : {false, true}) {
    answers.clear();
    Ask();
    ASSERT_NE(Panel(), nullptr);
    Seconds(1.0f);
    if (byBack) {
      eng::ui::UiSystem::Of(world).Events().Cancel();
    } else {
      auto& skip = *Panel()->skipButton->GetObject().GetComponent<eng::ui::RectTransform>();
      auto& ev = eng::ui::UiSystem::Of(world).Events();
      ev.PointerDown(eng::ui::kAutomationPointer, skip.WindowCenter());
      ev.PointerUp(eng::ui::kAutomationPointer, skip.WindowCenter());
    }
    Seconds(0.1f);
    EXPECT_EQ(answers, std::vector<bool>{false}) << (byBack ? "back" : "skip");
    // Together with the 1.1 s before, this runs past the full 3 s of the countdown.
    Seconds(3.0f);
    EXPECT_EQ(answers.size(), 1u) << "the countdown that was left does not grant later";
  }
}

TEST_F(RewardedVideoTest, the_script_setting_answers_on_the_next_frame_or_never) {
  struct Case {
    RewardedVideoAnswer answer;
    std::vector<bool> want;
  } cases[] = {
      {RewardedVideoAnswer::Success, {true}}, {RewardedVideoAnswer::Fail, {false}}, {RewardedVideoAnswer::Never, {}}};
  for (const Case& c : cases) {
    answers.clear();
    RewardedVideo::Answer = c.answer;
    Ask();
    EXPECT_TRUE(answers.empty()) << "never inside the request";
    EXPECT_EQ(Panel(), nullptr) << "no overlay";
    // Longer than the 3 s overlay, so an empty list for Never means that no answer came even by
    // the time a countdown would have ended.
    Seconds(5.0f);
    EXPECT_EQ(answers, c.want);
  }
}

TEST_F(RewardedVideoTest, a_second_request_while_the_overlay_is_up_is_refused_and_the_first_still_plays) {
  Ask();
  Seconds(0.5f);
  Ask();
  Seconds(0.1f);
  EXPECT_EQ(answers, std::vector<bool>{false});
  Seconds(3.0f);
  // The refusal of the second request arrives first. The first request grants at 3 s from its own
  // start, well within the 3.6 s run here.
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}
