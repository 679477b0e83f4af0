// The club-time jump: the clock goes to 14:58:33, the fade-in replays, and the chime brings Club.
#include <gtest/gtest.h>

#include "ClockFixture.h"
#include "game/core/Global.h"

namespace {
/// A screen fade that counts its restarts.
class FadeStandIn : public eng::Component {
  KW_COMPONENT(FadeStandIn, eng::Component)
 public:
  int restarts = 0;
  void ReStart() { ++restarts; }
};
KW_REGISTER_COMPONENT(FadeStandIn, "ClockTestFadeStandIn") { t.Operation("ReStart", &FadeStandIn::ReStart); }
}  // namespace

using clocktest::ClockScene;

TEST_F(ClockScene, club_time_jumps_the_clock_replays_the_fade_and_the_chime_brings_club) {
  auto& fadeObj = world.CreateObject("Fadein");
  auto& fade = fadeObj.AddComponent<FadeStandIn>();
  fade.SetEnabled(false);
  fadeObj.SetActive(false);
  mgr->Fadein = &fadeObj;
  At(14, 20);
  Settle();
  ASSERT_EQ(GameMgr::state, GameMgr::State::Lesson5);

  Common::Global::SetClubTime();
  EXPECT_EQ(weather->CurrentHour, 14);
  EXPECT_EQ(weather->CurrentMinute, 58);
  EXPECT_TRUE(fadeObj.ActiveSelf());
  EXPECT_TRUE(fade.Enabled());
  EXPECT_EQ(fade.restarts, 1);
  RunUntil(15, 0, 60 * 5);  // about two seconds at the lesson pace
  EXPECT_EQ(GameMgr::state, GameMgr::State::Club);
  EXPECT_EQ(sound->chimes, 1) << "the home-room chime at 14:50 was jumped over";
}
