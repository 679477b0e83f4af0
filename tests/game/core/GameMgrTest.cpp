// The school-day schedule: periods from the clock, chimes, time speed and the game-over task.
#include <gtest/gtest.h>

#include "ClockFixture.h"
#include "engine/data/Snapshot.h"
#include "game/ads/RewardedVideo.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

using clocktest::ClockScene;
using State = GameMgr::State;

// The two runs add up to 0.5 s and 0.7 s, one on each side of the 0.6 s wait. The log line names
// the period being left, which is why the change to Lesson2 is logged as Morning.
TEST_F(ClockScene, start_up_resets_the_task_and_derives_the_period_after_0_6_seconds) {
  EXPECT_EQ(GameMgr::state, State::Morning);
  EXPECT_EQ(GameMgr::TaskIndex, 0);
  At(10, 20);
  Run(0.5);
  EXPECT_EQ(GameMgr::state, State::Morning) << "ChangeTime waits 0.6 s";
  Run(0.2);
  EXPECT_EQ(GameMgr::state, State::Lesson2);
  EXPECT_EQ(sound->chimes, 0) << "ChangeTime does not ring";
  EXPECT_TRUE(eng::Log::Contains("SetTime=Morning"));
}

TEST_F(ClockScene, change_time_maps_every_hour_to_its_period) {
  Settle();
  // ChangeTime looks at the hour alone, so Attendance, HomeRoom and the breaks have no entry: they
  // are reached by a chime. At 8:59 it still gives Morning, although the 8:50 chime would have
  // brought Attendance.
  const State byHour[24] = {
      State::Defalut,    State::Defalut,    State::Defalut,    State::Defalut,    State::Defalut,    State::Defalut,
      State::Defalut,    State::Defalut,    State::Morning,    State::Lesson1,    State::Lesson2,    State::Lesson3,
      State::Lunch,      State::Lesson4,    State::Lesson5,    State::Club,       State::Club,       State::ReturnHome,
      State::ReturnHome, State::ReturnHome, State::ReturnHome, State::ReturnHome, State::ReturnHome, State::ReturnHome};
  for (int hour = 0; hour < 24; ++hour) {
    for (int minute : {0, 59}) {
      SCOPED_TRACE(std::to_string(hour) + ":" + std::to_string(minute));
      At(hour, minute);
      mgr->ChangeTime();
      EXPECT_EQ(GameMgr::state, byHour[hour]);
      EXPECT_EQ(GameMgr::PeriodOfHour(hour), byHour[hour]);
    }
  }
  EXPECT_EQ(sound->chimes, 0);
}

// The chimes are taken in table order, each starting from the period the previous one left behind.
// For 8:50 the clock is put at 8 * 60 + 50 - 1 = 529 minutes, that is 8:49, and then runs into the
// chime by itself, because a jump straight onto the minute follows a different rule.
TEST_F(ClockScene, every_chime_time_switches_the_period_once_with_one_chime) {
  Settle();
  At(7, 30);
  mgr->ChangeTime();
  State before = GameMgr::state;
  ASSERT_EQ(before, State::Defalut);
  int chimes = sound->chimes;
  for (const GameMgr::Chime& c : GameMgr::ChimeTimes()) {
    SCOPED_TRACE(std::string(GameMgr::StateName(c.period)));
    int start = c.hour * 60 + c.minute - 1;
    At(start / 60, start % 60);
    world.Step(1.0 / 60);  // the landing minute of the jump is not a chime time
    EXPECT_EQ(GameMgr::state, before);
    eng::Log::Clear();
    RunUntil(c.hour, c.minute);
    // Half a second is at most 0.4 game minutes at the paces the periods set here, so the clock
    // stays inside the chime's minute and a repeated ring would be noticed.
    Run(0.5);  // more frames of the same minute ring no more
    EXPECT_EQ(GameMgr::state, c.period);
    EXPECT_EQ(sound->chimes, chimes + 1);
    EXPECT_EQ(eng::Log::Count(std::string("SetTime=") + GameMgr::StateName(before)), 1u);
    chimes = sound->chimes;
    before = c.period;
  }
  EXPECT_EQ(sound->lastAt, eng::Vec3(3, 4, 5)) << "the chime sounds at ChaimuPos";
}

TEST_F(ClockScene, a_frame_that_skips_over_a_chime_minute_still_rings_it_once) {
  Settle();
  At(8, 49);
  // This frame lets GameMgr take in the jump to 8:49. The next frame then counts as the clock
  // running on from there, and the chimes it passes are due.
  world.Step(1.0 / 60);
  ASSERT_EQ(GameMgr::state, State::Morning);
  weather->DayLength = 0.5f;  // 48 game minutes per real second: a 0.1 s frame covers about 5
  world.Step(0.1);
  ASSERT_GT(weather->MinuteOfDay(), 8 * 60 + 51) << "the frame must pass beyond 8:50";
  EXPECT_EQ(GameMgr::state, State::Attendance);
  EXPECT_EQ(sound->chimes, 1);
  Run(1);
  EXPECT_EQ(sound->chimes, 1);
}

TEST_F(ClockScene, a_frame_that_skips_two_chimes_rings_both_in_order) {
  Settle();
  At(9, 45);
  mgr->ChangeTime();
  world.Step(1.0 / 60);
  ASSERT_EQ(GameMgr::state, State::Lesson1);
  eng::Log::Clear();
  // 9:45 plus 24 minutes is 10:09, which passes both 9:50 and 10:00. The log lines name the period
  // being left, so Lesson1 and then Break1 show that Break1 was really entered on the way to
  // Lesson2.
  weather->DayLength = 0.1f;  // 240 game minutes per second: 0.1 s covers 24
  world.Step(0.1);
  ASSERT_GE(weather->MinuteOfDay(), 10 * 60);
  EXPECT_EQ(GameMgr::state, State::Lesson2);
  EXPECT_EQ(sound->chimes, 2);
  ASSERT_EQ(eng::Log::Count("SetTime=Lesson1"), 1u);
  ASSERT_EQ(eng::Log::Count("SetTime=Break1"), 1u);
}

TEST_F(ClockScene, a_jump_of_the_clock_rings_no_chime_it_skipped) {
  Settle();
  At(8, 40);
  world.Step(1.0 / 60);
  // A jump made through SetClock is not the clock running, so the chimes in between are dropped.
  // The period also stays Morning at 9:30, since neither a chime nor ChangeTime has set it.
  At(9, 30);  // across 8:50 and 9:00
  Run(0.5);
  EXPECT_EQ(GameMgr::state, State::Morning);
  EXPECT_EQ(sound->chimes, 0);
}

TEST_F(ClockScene, a_scene_started_at_8_20_is_in_morning_until_the_8_50_chime) {
  At(8, 20);
  Settle();
  EXPECT_EQ(GameMgr::state, State::Morning);
  RunUntil(8, 49);
  EXPECT_EQ(GameMgr::state, State::Morning);
  RunUntil(8, 50);
  EXPECT_EQ(GameMgr::state, State::Attendance);
  EXPECT_EQ(sound->chimes, 1);
}

// The 14:50 chime lies behind the landing time, and ChangeTime maps hour 14 to Lesson5, so the
// next change is Club at 15:00. Leaving HomeRoom would log its name, so the missing line shows it
// was never entered.
TEST_F(ClockScene, a_jump_to_14_55_gives_lesson5_and_no_home_room_that_day) {
  Settle();
  At(14, 55);
  mgr->ChangeTime();
  EXPECT_EQ(GameMgr::state, State::Lesson5);
  RunUntil(15, 0);
  EXPECT_EQ(GameMgr::state, State::Club);
  EXPECT_FALSE(eng::Log::Contains("SetTime=HomeRoom"));
}

// Landing exactly on a chime minute rings only if the period would change. ChangeTime has already
// set Lesson1 here, so the 9:00 chime has nothing to do; the test after this one covers the other
// case.
TEST_F(ClockScene, the_chime_at_9_after_a_jump_to_9_does_not_ring_again) {
  Settle();
  At(9, 0);
  mgr->ChangeTime();
  ASSERT_EQ(GameMgr::state, State::Lesson1);
  Run(0.5);
  EXPECT_EQ(sound->chimes, 0);
  EXPECT_EQ(GameMgr::state, State::Lesson1);
}

TEST_F(ClockScene, the_chime_on_the_landing_minute_of_a_jump_rings_when_the_period_differs) {
  Settle();
  At(13, 30);
  mgr->ChangeTime();
  // The period is still Lesson4 from 13:30 when the clock lands on 14:50. The chime's HomeRoom
  // differs from it, so the first frame after the jump switches and rings.
  At(14, 50);  // the editor calls ChangeTime only 0.5 s after its jump
  world.Step(1.0 / 60);
  EXPECT_EQ(GameMgr::state, State::HomeRoom);
  EXPECT_EQ(sound->chimes, 1);
}

TEST_F(ClockScene, lunch_runs_through_noon_and_return_home_through_the_night) {
  Settle();
  At(11, 49);
  RunUntil(11, 50);
  EXPECT_EQ(GameMgr::state, State::Lunch);
  RunUntil(12, 30);
  EXPECT_EQ(GameMgr::state, State::Lunch) << "no chime at 12:00";
  At(16, 59);
  world.Step(1.0 / 60);
  RunUntil(17, 0);
  EXPECT_EQ(GameMgr::state, State::ReturnHome);
  int chimes = sound->chimes;
  // From 17:00 to 7:59 the clock runs 420 + 479 = 899 game minutes, so the frame limit is raised
  // well above the default.
  RunUntil(7, 59, 2000000);
  EXPECT_EQ(GameMgr::state, State::ReturnHome) << "nothing changes from 17:00 to the next 8:00";
  EXPECT_EQ(sound->chimes, chimes);
  RunUntil(8, 0);
  EXPECT_EQ(GameMgr::state, State::Morning);
  EXPECT_EQ(sound->chimes, chimes + 1);
}

// Each period sets the pace, the ambience and the music together. With bTimeFaster on, the day
// length is a tenth, such as 120 to 12 or 45 to 4.5, and the night length goes from 0.5 to 0.1.
// Periods without a track ask the music manager to stop, so one request goes out in either case.
TEST_F(ClockScene, time_speed_ambience_and_music_follow_the_period) {
  Settle();
  struct Case {
    State period;
    float day, fasterDay;
    bool ambience;
    const char* music;  // null: stop
  } cases[] = {
      {State::Attendance, 120, 12, true, "CR_Afternoon-Tea-Short_Loop"},
      {State::Break1, 120, 12, true, "CR_Afternoon-Tea-Short_Loop"},
      {State::Break2, 120, 12, true, "CR_Afternoon-Tea-Short_Loop"},
      {State::Break4, 120, 12, true, "CR_Afternoon-Tea-Short_Loop"},
      {State::Lesson1, 30, 3, false, "CR_Afternoon Tea - FULL_Loop"},
      {State::Lesson3, 30, 3, false, "CR_Afternoon Tea - FULL_Loop"},
      {State::Lesson5, 30, 3, false, "CR_Afternoon Tea - FULL_Loop"},
      {State::Lunch, 40, 4, false, "CR2_First_Date_FULL_Loop"},
      {State::Club, 30, 3, true, "CR2_Beautiful_Day_FULL_Loop"},
      {State::ReturnHome, 30, 3, false, "CR2_Missing_You_FULL_Loop"},
      {State::Morning, 45, 4.5f, true, nullptr},
      {State::HomeRoom, 45, 4.5f, true, nullptr},
      {State::Defalut, 45, 4.5f, true, nullptr},
  };
  for (bool faster : {false, true}) {
    clocktest::SetStaticBool("EditCanvas.bTimeFaster", faster);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(GameMgr::StateName(c.period)) + (faster ? " faster" : ""));
      music->calls.clear();
      mgr->SetChaimu(c.period, false);
      EXPECT_FLOAT_EQ(weather->DayLength, faster ? c.fasterDay : c.day);
      EXPECT_FLOAT_EQ(weather->NightLength, faster ? 0.1f : 0.5f);
      EXPECT_EQ(weather->DayAmbience, c.ambience);
      ASSERT_EQ(music->calls.size(), 1u);
      EXPECT_EQ(music->calls[0], c.music ? std::string("Play ") + c.music : std::string("Stop"));
    }
  }
}

// A day length of 30 runs 1440 game minutes in 30 * 60 = 1800 s, or 0.8 a second, so the 50
// minutes from 9:00 to 9:50 take 62.5 s. The period is checked right after the frame that reaches
// 9:50, so the chime has to be handled in that same frame.
TEST_F(ClockScene, a_lesson_at_day_length_30_lasts_about_62_seconds) {
  Settle();
  At(9, 0);
  mgr->ChangeTime();
  double seconds = 0;
  while (weather->MinuteOfDay() < 9 * 60 + 50 && seconds < 200) {
    world.Step(1.0 / 60);
    seconds += 1.0 / 60;
  }
  EXPECT_NEAR(seconds, 62.5, 0.1);
  EXPECT_EQ(GameMgr::state, State::Break1);
}

TEST_F(ClockScene, a_jump_to_3_gives_defalut_with_day_length_45_and_music_stopped) {
  Settle();
  music->calls.clear();
  At(3, 0);
  mgr->ChangeTime();
  EXPECT_EQ(GameMgr::state, State::Defalut);
  EXPECT_FLOAT_EQ(weather->DayLength, 45);
  EXPECT_TRUE(weather->DayAmbience);
  EXPECT_EQ(music->calls, std::vector<std::string>{"Stop"});
}

TEST_F(ClockScene, a_police_alert_keeps_its_music_but_the_pace_still_changes) {
  At(12, 10);
  Settle();
  ASSERT_EQ(GameMgr::state, State::Lunch);
  // A DiscoveryTime above 0 means an alert is on: SetChaimu then sends no music request but still
  // sets the day length. The track of the current period comes back only with the ChangeTime call
  // made after the timer is 0 again.
  police->DiscoveryTime = 30;
  music->calls.clear();
  mgr->SetChaimu(State::Break4, true);
  EXPECT_FLOAT_EQ(weather->DayLength, 120);
  EXPECT_TRUE(music->calls.empty());
  police->DiscoveryTime = 0;
  mgr->ChangeTime();  // what the police manager does when the alert ends
  EXPECT_EQ(GameMgr::state, State::Lunch);
  EXPECT_EQ(music->calls, std::vector<std::string>{"Play CR2_First_Date_FULL_Loop"});
}

TEST_F(ClockScene, without_a_music_manager_the_period_changes_and_the_track_is_logged) {
  Settle();
  // With the receiver gone, the request is written to the log instead, and the change of period
  // must not depend on it.
  world.DestroyImmediate(&music->GetObject());
  eng::Log::Clear();
  mgr->SetChaimu(State::Club, true);
  EXPECT_EQ(GameMgr::state, State::Club);
  EXPECT_TRUE(eng::Log::Contains("BGM Play CR2_Beautiful_Day_FULL_Loop"));
}

// The game over takes two frames to begin: the first notices bDeadFlag and sets task 4, the second
// does the entry work once and starts the timer. That frame's 0.5 s plus 15 s is 15.5 s, still
// below the limit; another 0.75 s makes 16.25 s and the title scene loads. Task 100 then keeps the
// load from being repeated.
TEST_F(ClockScene, the_player_s_death_runs_the_game_over_task_and_leaves_after_16_seconds) {
  availableScenes = {"title", "world"};
  Settle();
  music->calls.clear();
  eng::Log::Clear();
  SaveData::WeponNo = 12;
  player->bDeadFlag = true;
  world.Step(1.0 / 60);
  EXPECT_EQ(GameMgr::TaskIndex, 4);
  EXPECT_FALSE(canvas->ActiveSelf()) << "the entry work runs on the game-over task's first frame";
  world.Step(0.5);
  EXPECT_TRUE(GameMgr::TaskFlag);
  EXPECT_EQ(SaveData::WeponNo, 0) << "the dead player drops the held item";
  EXPECT_TRUE(canvas->ActiveSelf());
  EXPECT_EQ(music->calls, std::vector<std::string>{"StopImmediately"});
  EXPECT_TRUE(eng::Log::Contains("AdShow.AdLost"));
  EXPECT_EQ(eng::Log::Count("onReqOperate 4"), 1u);
  Run(15.0, 0.25);
  EXPECT_EQ(GameMgr::TaskIndex, 4) << "15.5 s of game over";
  EXPECT_TRUE(checkedScenes.empty());
  Run(0.75, 0.25);
  EXPECT_EQ(GameMgr::TaskIndex, 100);
  EXPECT_EQ(loadedScenes, std::vector<std::string>{"title"});
  Run(1);
  EXPECT_EQ(loadedScenes.size(), 1u) << "task 100 does nothing";
  EXPECT_EQ(eng::Log::Count("onReqOperate 4"), 1u);
}

TEST_F(ClockScene, a_game_over_without_a_title_scene_restarts_the_play_scene) {
  availableScenes = {"world"};
  Settle();
  player->bDeadFlag = true;
  // 16.5 s in steps of 0.25 s are 66 frames. The first only notices the death, so the timer gets
  // 65 * 0.25 = 16.25 s, enough to pass 16.
  Run(16.5, 0.25);
  EXPECT_EQ(checkedScenes.front(), "title") << "the target is checked before anything happens";
  EXPECT_EQ(loadedScenes, std::vector<std::string>{"world"});
  EXPECT_EQ(GameMgr::TaskIndex, 100);
  EXPECT_TRUE(
      eng::Log::Contains("cannot go to scene \"title\" (content/scenes/title.json: no such scene); going to "
                         "\"world\" instead"));
}

// When neither the title nor the play scene exists, task 4 stays and its timer restarts from 0.
// The failure is therefore logged once per attempt and not in each frame, and a scene that turns
// up later is found after another full wait.
TEST_F(ClockScene, a_game_over_with_no_scene_to_go_to_keeps_its_panel_and_tries_again_later) {
  Settle();
  player->bDeadFlag = true;
  Run(16.5, 0.25);
  EXPECT_TRUE(loadedScenes.empty());
  EXPECT_EQ(GameMgr::TaskIndex, 4) << "still the game over, with its buttons";
  EXPECT_TRUE(canvas->ActiveSelf());
  EXPECT_LT(GameMgr::TaskCount, 1) << "the time runs again";
  EXPECT_EQ(eng::Log::Count("cannot go to scene \"title\" (content/scenes/title.json: no such scene; "
                            "content/scenes/world.json: no such scene); staying in \"\""),
            1u);
  availableScenes = {"world"};
  Run(16.5, 0.25);
  EXPECT_EQ(loadedScenes, std::vector<std::string>{"world"});
  EXPECT_EQ(GameMgr::TaskIndex, 100);
}

TEST_F(ClockScene, no_chimes_ring_during_game_over) {
  Settle();
  At(8, 49);
  player->bDeadFlag = true;
  world.Step(1.0 / 60);
  ASSERT_EQ(GameMgr::TaskIndex, 4);
  // The clock itself keeps running through 8:50 during the game over; it is the schedule that
  // stands still, so the period stays Morning.
  RunUntil(8, 51);
  EXPECT_EQ(GameMgr::state, State::Morning);
  EXPECT_EQ(sound->chimes, 0);
}

TEST_F(ClockScene, continue_revives_the_player_and_play_resumes) {
  Settle();
  player->bDeadFlag = true;
  Run(3);
  ASSERT_EQ(GameMgr::TaskIndex, 4);
  ASSERT_TRUE(canvas->ActiveSelf());
  eng::Log::Clear();
  // The video stand-in answers on a later frame: refused first, then watched.
  RewardedVideo::Answer = RewardedVideoAnswer::Fail;
  mgr->ClickContinue();
  EXPECT_TRUE(eng::Log::Contains("AdShow.ShowRewardVideo GameMgr"));
  Run(0.1);
  EXPECT_EQ(player->revived, 0) << "a refused video revives nobody";
  EXPECT_TRUE(canvas->ActiveSelf());
  RewardedVideo::Answer = RewardedVideoAnswer::Success;
  mgr->ClickContinue();
  EXPECT_EQ(player->revived, 0) << "never inside the click";
  Run(0.05);
  RewardedVideo::Answer = RewardedVideoAnswer::Player;
  EXPECT_EQ(player->revived, 1);
  EXPECT_FALSE(player->bDeadFlag);
  EXPECT_FALSE(canvas->ActiveSelf());
  EXPECT_TRUE(eng::Log::Contains("Ad.OnRewarded"));
  EXPECT_EQ(GameMgr::TaskIndex, 0);
  // 20 s is longer than the 16 s limit, so an untouched scene list proves that the revival ended
  // the game-over timer and did not just hide the panel.
  Run(20);
  EXPECT_EQ(GameMgr::TaskIndex, 0);
  EXPECT_TRUE(checkedScenes.empty());
  player->bDeadFlag = true;  // a second death starts the game over again
  Run(0.1);
  EXPECT_EQ(GameMgr::TaskIndex, 4);
  // 0.1 s is six frames. The first one notices the death and the other five count, which gives 0.1
  // - 1 / 60, about 0.083 s, with nothing left over from the first game over.
  EXPECT_EQ(GameMgr::TaskCount, 0.1f - 1.0f / 60) << "the timer starts again from 0";
}

TEST_F(ClockScene, home_and_restart_load_their_scenes_and_home_restarts_play_while_there_is_no_title) {
  struct Case {
    std::set<std::string> scenes;
    std::vector<std::string> loaded;
  } cases[] = {{{"title", "world"}, {"title", "world"}}, {{"world"}, {"world", "world"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenes.size());
    availableScenes = c.scenes;
    loadedScenes.clear();
    eng::Log::Clear();
    mgr->ClickHome();
    world.Step(1.0 / 60);
    mgr->ClickRestart();
    world.Step(1.0 / 60);
    EXPECT_EQ(loadedScenes, c.loaded);
    EXPECT_TRUE(eng::Log::Contains("AdShow.AdHome"));
    EXPECT_TRUE(eng::Log::Contains("AdShow.AdInGame"));
    EXPECT_EQ(eng::Log::Contains("cannot go to scene \"title\" (content/scenes/title.json: no such scene); going to "
                                 "\"world\" instead"),
              !c.scenes.count("title"));
  }
}

TEST_F(ClockScene, init_zombie_keeps_one_population_and_destroys_the_other) {
  for (bool zombies : {false, true}) {
    SCOPED_TRACE(zombies ? "zombie mode" : "normal");
    clocktest::SetStaticBool("TitleScript.bZombieFlag", zombies);
    auto& npcs = world.CreateObject("NPCList");
    auto& leaders = world.CreateObject("ClubLeaderList");
    auto& zombieList = world.CreateObject("ZombieList");
    // All three lists start inactive, so an active one at the end was switched on by InitZombie.
    for (auto* o : {&npcs, &leaders, &zombieList}) o->SetActive(false);
    mgr->NPCList = &npcs;
    mgr->ClubLeaderList = &leaders;
    mgr->ZombieList = &zombieList;
    // A Ref turns false once its object is destroyed, so it can be tested after the frame below,
    // when the raw pointers may no longer be used.
    eng::Ref<eng::SceneObject> n(&npcs), l(&leaders), z(&zombieList);
    mgr->InitZombie();
    world.Step(1.0 / 60);
    EXPECT_EQ(bool(z), zombies);
    EXPECT_EQ(bool(n), !zombies);
    EXPECT_EQ(bool(l), !zombies);
    if (zombies) {
      EXPECT_TRUE(z->ActiveSelf());
    } else {
      EXPECT_TRUE(n->ActiveSelf() && l->ActiveSelf());
    }
  }
  // The fixture's TearDown resets only EditCanvas.bTimeFaster, so this flag has to be put back
  // here.
  clocktest::SetStaticBool("TitleScript.bZombieFlag", false);
}

TEST_F(ClockScene, the_snapshot_shows_the_period_by_name) {
  Settle();
  mgr->SetChaimu(State::Lesson4, false);
  eng::Json v;
  std::string err;
  ASSERT_TRUE(eng::GetNamedValue(world, "GameMgr.state", v, err)) << err;
  EXPECT_EQ(v, "Lesson4");
  // The new value is passed as JSON text, hence the inner quotes around the period's name.
  ASSERT_TRUE(eng::SetNamedValue(world, "GameMgr.state", "\"Club\"", err)) << err;
  EXPECT_EQ(GameMgr::state, State::Club);
  eng::Json snap = eng::BuildSnapshot(world);
  EXPECT_NE(snap.dump().find("\"Club\""), std::string::npos);
}

TEST_F(ClockScene, set_chaimu_by_name_refuses_what_is_not_a_period) {
  Settle();
  State before = GameMgr::state;
  // An unknown name and numbers outside the periods must each leave the state alone and log
  // exactly one error, with no SetTime line beside it.
  for (const char* bad : {"\"Recess\"", "15", "-1"}) {
    SCOPED_TRACE(bad);
    eng::Log::Clear();
    mgr->CallOperation("SetChaimu", eng::Json::parse(bad));
    EXPECT_EQ(GameMgr::state, before);
    EXPECT_EQ(eng::Log::Lines().size(), 1u);
    EXPECT_EQ(eng::Log::Lines()[0].level, eng::LogLevel::Error);
  }
  mgr->CallOperation("SetChaimu", "Break2");
  EXPECT_EQ(GameMgr::state, State::Break2);
}

// ApplyMoney returns false only when the purse cannot cover the amount, and still empties it: 300
// - 500 gives 0 and false, while 300 - 300 gives 0 and true. Going over the top is cut to 999900
// and counts as success.
TEST(Money, the_purse_stays_within_0_and_999900) {
  struct Case {
    int purse, add;
    int after;
    bool ok;
  } cases[] = {
      {300, -500, 0, false},
      {300, -300, 0, true},
      {300, 200, 500, true},
      {999800, 500, 999900, true},
      {999900, 0, 999900, true},
      {0, -1, 0, false},
      {999900, 2147483647, 999900, true},
      {5, -2147483647 - 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.purse) + " + " + std::to_string(c.add));
    int purse = c.purse;
    EXPECT_EQ(GameMgr::ApplyMoney(purse, c.add), c.ok);
    EXPECT_EQ(purse, c.after);
  }
}

TEST_F(ClockScene, add_money_changes_the_save_record_s_purse) {
  // The record is static, so it is dropped first to get the case without a purse, which must
  // return false and log one line.
  SaveManager::ResetForTests();
  eng::Log::Clear();
  EXPECT_FALSE(mgr->AddMoney(100)) << "no record, no purse";
  EXPECT_EQ(eng::Log::Lines().size(), 1u);
  SaveManager::Init();
  SaveManager::m_data->Money = 300;
  EXPECT_FALSE(mgr->AddMoney(-500));
  EXPECT_EQ(SaveManager::m_data->Money, 0);
  SaveManager::m_data->Money = 999000;
  // By name the same limit applies: 999000 + 5000 would be 1004000 and is cut to 999900.
  EXPECT_TRUE(mgr->CallOperation("AddMoney", 5000));
  EXPECT_EQ(SaveManager::m_data->Money, 999900);
  SaveManager::ResetForTests();
}
