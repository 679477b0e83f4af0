// The time-of-day system: rates, the minute read-back, jumps, the calendar, weather and sky.
#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/core/WeatherSystem.h"

namespace {
// Gives each test a fresh world holding one WeatherSystem, so no clock setting carries over from
// test to test. The world's object owns the component; w is a plain pointer and dangles once that
// object is destroyed.
struct Clock : ::testing::Test {
  eng::World world;
  WeatherSystem* w = nullptr;
  void SetUp() override {
    // The log is static and outlives a test. It is emptied here, and again inside the tests that
    // count its lines.
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    w = &world.CreateObject(WeatherSystem::kObjectName).AddComponent<WeatherSystem>();
  }
  /// Real seconds the clock takes from its present time to hour:minute, stepping 1/60 s frames.
  double SecondsUntil(int hour, int minute) {
    double s = 0;
    // Ends on the first frame that shows the wanted minute, so the answer is exact to about one
    // frame, and it is 0 if the clock already stands there. The cap keeps a stopped clock from
    // hanging the test. The target minute must not be stepped over: at the fastest rate used here,
    // 1.25 s an hour, a frame moves the clock 0.8 minutes.
    for (int i = 0; i < 1000000 && w->MinuteOfDay() != hour * 60 + minute; ++i) {
      world.Step(1.0 / 60);
      s += 1.0 / 60;
    }
    return s;
  }
};
}  // namespace

TEST_F(Clock, every_minute_set_reads_back_exactly) {
  // Goes through all 1440 minutes because the time is kept as a float fraction of the day, where a
  // rounding error could show the minute before. ASSERT stops at the first bad minute instead of
  // repeating the failure.
  for (int m = 0; m < 1440; ++m) {
    ASSERT_TRUE(w->SetClock(m / 60, m % 60));
    ASSERT_EQ(w->CurrentHour, m / 60);
    ASSERT_EQ(w->CurrentMinute, m % 60);
    ASSERT_GE(w->TimeOfDay, 0.0f);
    ASSERT_LT(w->TimeOfDay, 1.0f);
  }
}

TEST_F(Clock, bad_times_are_refused_and_change_nothing) {
  w->SetClock(10, 30);
  unsigned jumps = w->JumpCount();
  // Hour 24 is refused as well: midnight is written 0:00.
  for (auto [h, m] : {std::pair{24, 0}, {-1, 0}, {10, 60}, {10, -1}}) {
    SCOPED_TRACE(std::to_string(h) + ":" + std::to_string(m));
    // Emptied in each round, so the count below shows that one refusal writes exactly one line.
    eng::Log::Clear();
    EXPECT_FALSE(w->SetClock(h, m));
    EXPECT_EQ(w->MinuteOfDay(), 10 * 60 + 30);
    EXPECT_EQ(eng::Log::Lines().size(), 1u);
  }
  EXPECT_EQ(w->JumpCount(), jumps);
}

TEST_F(Clock, an_in_game_hour_lasts_day_length_times_2_5_seconds) {
  // L real minutes per 24 game hours: one game hour is L * 60 / 24 seconds.
  for (float length : {30.0f, 45.0f, 120.0f}) {
    SCOPED_TRACE(length);
    // Set again in each round, since the round before left the clock at 11:00.
    w->SetClock(10, 0);
    w->DayLength = length;
    // The lengths 30, 45 and 120 give 75, 112.5 and 300 s. The tolerance of 0.05 s is three
    // frames.
    EXPECT_NEAR(SecondsUntil(11, 0), length * 2.5, 0.05);
  }
}

TEST_F(Clock, night_hours_run_at_the_night_length) {
  w->DayLength = 45;
  w->NightLength = 0.5f;
  w->SetClock(20, 0);
  EXPECT_FALSE(w->IsDaytime());
  // A night length of 0.5 makes an hour last 0.5 * 2.5 = 1.25 s, so two hours take 2.5 s.
  EXPECT_NEAR(SecondsUntil(22, 0), 2 * 0.5 * 2.5, 0.02);
  w->SetClock(5, 0);
  // 5:00..6:00 at night speed (1.25 s), 6:00..7:00 at day speed (112.5 s).
  EXPECT_NEAR(SecondsUntil(7, 0), 1.25 + 112.5, 0.05);
}

TEST_F(Clock, one_long_step_changes_rate_where_day_turns_to_night) {
  w->DayLength = 10;   // 25 s per game hour
  w->NightLength = 1;  // 2.5 s per game hour
  w->SetClock(17, 0);
  // The step is 32.5 s: 25 s bring 17:00 to 18:00, and the other 7.5 s at 2.5 s an hour bring
  // 21:00. Taken whole at the day rate, it would end at 18:18, so Advance has to split a step at
  // the change.
  w->Advance(25 + 2.5 * 3);  // the last day hour, then three night hours
  EXPECT_EQ(w->CurrentHour, 21);
  EXPECT_EQ(w->CurrentMinute, 0);
}

TEST_F(Clock, a_stopped_clock_and_a_paused_game_keep_the_time) {
  w->SetClock(12, 0);
  // A length of zero stands for a stopped clock, not for an endlessly fast one.
  w->DayLength = 0;
  world.Step(1);
  EXPECT_EQ(w->MinuteOfDay(), 12 * 60);
  w->DayLength = 30;
  eng::Time::SetTimeScale(0);
  world.Step(1);
  // The time scale is static, so it must be put back, or later tests would run in a paused game.
  eng::Time::SetTimeScale(1);
  EXPECT_EQ(w->MinuteOfDay(), 12 * 60);
}

TEST_F(Clock, midnight_turns_the_calendar_over) {
  struct Case {
    int y, m, d;
    int ny, nm, nd;
  } cases[] = {{2026, 4, 30, 2026, 5, 1}, {2024, 2, 28, 2024, 2, 29}, {2025, 2, 28, 2025, 3, 1},
               {1900, 2, 28, 1900, 3, 1}, {2000, 2, 28, 2000, 2, 29}, {2026, 12, 31, 2027, 1, 1},
               {2026, 6, 14, 2026, 6, 15}};
  // Between them the cases cover the ends of a 30-day month and of the year, and the leap-year
  // rule: 1900 divides by 100 but not by 400 and has no 29 February, while 2000 has one. The last
  // is an ordinary day.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    w->Year = c.y;
    w->Month = c.m;
    w->Day = c.d;
    // From the second case on, this moves the clock from 0:03 to 23:59. That must leave the date
    // alone; the day changes when time passes midnight in Advance.
    w->SetClock(23, 59);
    w->NightLength = 1;
    w->Advance(0.2);  // 4.8 game minutes at 24 per second
    // 23:59 plus 4.8 minutes is 0:03.8, and the part of a minute is cut off, not rounded.
    EXPECT_EQ(w->MinuteOfDay(), 3);
    EXPECT_EQ(w->Year, c.ny);
    EXPECT_EQ(w->Month, c.nm);
    EXPECT_EQ(w->Day, c.nd);
  }
}

TEST_F(Clock, writing_the_fraction_directly_is_seen_as_a_jump) {
  world.Step(1.0 / 60);
  unsigned jumps = w->JumpCount();
  w->TimeOfDay = 0.624f;  // the club-time jump: 14:58:33
  // Sync compares the written fraction with the time the system knew, so hour, minute and jump
  // count are right at once, without waiting for a frame.
  w->Sync();
  EXPECT_EQ(w->CurrentHour, 14);
  EXPECT_EQ(w->CurrentMinute, 58);
  EXPECT_EQ(w->JumpCount(), jumps + 1);
  world.Step(1.0 / 60);
  EXPECT_EQ(w->JumpCount(), jumps + 1) << "passing time is not a jump";
  // 1.25 keeps its fraction of 0.25, and 0.25 * 24 is 6:00.
  w->TimeOfDay = 1.25f;
  w->Sync();
  EXPECT_EQ(w->MinuteOfDay(), 6 * 60) << "fractions wrap into one day";
}

TEST_F(Clock, weather_follows_the_code_or_the_name_and_refuses_unknown_ones) {
  // The editor's cycle: thunderstorm, clear, mostly cloudy, heavy rain without thunder, fog.
  const std::pair<int, const char*> editor[] = {{3, "Heavy Rain & Thunder Storm"},
                                                {8, "Clear"},
                                                {11, "Mostly Cloudy"},
                                                {12, "Heavy Rain (No Thunder)"},
                                                {1, "Foggy"}};
  for (auto [code, name] : editor) {
    EXPECT_TRUE(w->SetForecastCode(code));
    EXPECT_EQ(w->WeatherName, name);
  }
  // Code and name can both be written from outside. Sync has to find which of the two changed and
  // bring the other into line: here the name follows the code, below the code follows the name.
  w->ForecastCode = 2;  // written directly, as the editor does
  w->Sync();
  EXPECT_EQ(w->WeatherName, "Light Rain");
  w->WeatherName = "Heavy Snow";
  w->Sync();
  EXPECT_EQ(w->ForecastCode, 5);
  eng::Log::Clear();
  EXPECT_FALSE(w->SetForecastCode(13));
  w->WeatherName = "Sandstorm";
  // An unknown name is overwritten from the last good weather, so code and name never stay in
  // disagreement.
  w->Sync();
  EXPECT_EQ(w->ForecastCode, 5);
  EXPECT_EQ(w->WeatherName, "Heavy Snow");
  // One line for the refused code and one for the refused name.
  EXPECT_EQ(eng::Log::Lines().size(), 2u);
}

TEST_F(Clock, bad_scene_values_are_named_and_replaced) {
  eng::World other;
  eng::Log::Clear();
  auto& o = other.CreateObject("W2");
  // Switched off before the component is added, so its creation waits until the fields below are
  // written, as if they had come from a scene.
  o.SetActive(false);
  auto& bad = o.AddComponent<WeatherSystem>();
  bad.Month = 13;
  bad.Day = 40;
  bad.ForecastCode = 99;
  bad.DayStartHour = 20;
  bad.NightStartHour = 6;
  o.SetActive(true);  // creation runs now
  EXPECT_EQ(bad.Month, 1);
  EXPECT_EQ(bad.Day, 1);
  EXPECT_EQ(bad.ForecastCode, 8);
  EXPECT_EQ(bad.DayStartHour, 6);
  // Five fields are bad but four errors are logged: 20 and 6 are possible hours by themselves and
  // are wrong only as a pair, with the day starting after the night.
  EXPECT_EQ(eng::Log::Lines().size(), 4u);
  for (const auto& l : eng::Log::Lines()) EXPECT_EQ(l.level, eng::LogLevel::Error) << l.text;
}

TEST_F(Clock, the_automation_clock_command_sets_the_time_of_the_current_world) {
  auto& hook = world.Automation().clock;
  ASSERT_TRUE(hook);
  // The hook answers with an empty string on success and with the reason on failure.
  EXPECT_EQ(hook(7, 55), "");
  EXPECT_EQ(w->MinuteOfDay(), 7 * 60 + 55);
  // From here on w dangles. The hook stays callable, so it has to look the system up at the call
  // instead of keeping a pointer to it.
  world.DestroyImmediate(&w->GetObject());
  EXPECT_EQ(hook(7, 55), "no time-of-day system in this scene");
}

TEST(Sky, the_sun_rises_in_the_east_stands_south_at_noon_and_is_down_at_night) {
  // The time is a fraction of the day: 0.26 is about 6:14, a little after sunrise. The second
  // argument is the forecast code, 8 for clear; the third allows day shadows.
  SkyState dawn = WeatherSystem::ComputeSky(0.25 + 0.01, 8, true);
  SkyState noon = WeatherSystem::ComputeSky(0.5, 8, true);
  SkyState night = WeatherSystem::ComputeSky(0.0, 8, true);
  // Light travels from the sun: at dawn from the east (+X) towards the west.
  EXPECT_LT(dawn.sunDirection.x, -0.9f);
  // The vector is the way the light travels, so a high sun gives a strongly negative y, and a sun
  // below the horizon a positive one.
  EXPECT_LT(noon.sunDirection.y, -0.8f);
  EXPECT_GT(noon.sunDirection.z, 0.4f) << "noon light comes from the south (-Z)";
  EXPECT_GT(night.sunDirection.y, 0.0f) << "the sun is below the horizon";
  EXPECT_FLOAT_EQ(night.sunIntensity, 0);
  EXPECT_GT(noon.sunIntensity, 0.9f);
  EXPECT_FALSE(night.shadows);
  EXPECT_TRUE(noon.shadows);
  EXPECT_FALSE(WeatherSystem::ComputeSky(0.5, 8, false).shadows) << "day shadows switched off";
  EXPECT_GT(noon.skyTopColor.b, night.skyTopColor.b * 4);
  EXPECT_GT(noon.ambientColor.r, night.ambientColor.r);
}

TEST(Sky, lamps_come_on_at_dusk_and_the_moon_stands_opposite_the_sun_at_night) {
  const struct {
    double time;
    float lightsMin, lightsMax;
  } cases[] = {
      {12.0 / 24, 0.0f, 0.0f},   // noon: off
      {16.0 / 24, 0.0f, 0.05f},  // afternoon: off
      {19.0 / 24, 0.99f, 1.0f},  // after dusk: on
      {22.0 / 24, 0.99f, 1.0f},  // night: on
      {3.0 / 24, 0.99f, 1.0f},
  };
  for (const auto& c : cases) {
    SkyState s = WeatherSystem::ComputeSky(c.time, 8, true);
    // The message prints the time as an hour, so a failing case can be found in the table.
    EXPECT_GE(s.nightLights, c.lightsMin) << c.time * 24;
    EXPECT_LE(s.nightLights, c.lightsMax) << c.time * 24;
  }
  SkyState night = WeatherSystem::ComputeSky(22.0 / 24, 8, true);
  EXPECT_LT(night.moonDirection.y, 0) << "moonlight comes down from a moon above the horizon";
  // The product is -1 for opposite vectors of length one, so this checks their lengths along with
  // their directions.
  EXPECT_NEAR(glm::dot(night.moonDirection, night.sunDirection), -1, 1e-4);
  EXPECT_GT(night.moonLevel, 0.9f);
  EXPECT_FLOAT_EQ(WeatherSystem::ComputeSky(0.5, 8, true).moonLevel, 0);
  // The night is dark but not black: a figure in plain colours still shows against the ground.
  EXPECT_GT(night.ambientColor.r + night.ambientColor.g + night.ambientColor.b, 0.4f);
  EXPECT_GT(WeatherSystem::ComputeSky(0.5, 3, true).cloudCover, WeatherSystem::ComputeSky(0.5, 8, true).cloudCover);
}

TEST(Sky, bad_weather_dims_the_sun_and_brings_fog) {
  SkyState clear = WeatherSystem::ComputeSky(0.5, 8, true);
  SkyState storm = WeatherSystem::ComputeSky(0.5, 3, true);
  SkyState fog = WeatherSystem::ComputeSky(0.5, 1, true);
  // The three skies share the noon hour and differ in the forecast code alone, so any difference
  // comes from the weather.
  EXPECT_LT(storm.sunIntensity, clear.sunIntensity * 0.5f);
  EXPECT_LT(storm.shadowStrength, clear.shadowStrength);
  EXPECT_FALSE(clear.fog);
  ASSERT_TRUE(fog.fog);
  EXPECT_LT(fog.fogStart, fog.fogEnd);
  EXPECT_LT(fog.fogEnd, 100.0f);
}

TEST_F(Clock, each_frame_gives_the_renderer_the_sun_sky_and_fog_of_the_moment) {
  // A reference to the world's live settings, so the checks after the second step read the new
  // values through it.
  const eng::RenderSettings& look = eng::RenderSettings::Of(world);
  w->SetClock(12, 0);
  world.Step(1.0 / 60);
  // Computed after the step, from the fraction the clock then holds, because the step itself moved
  // the time on a little.
  SkyState noon = WeatherSystem::ComputeSky(w->TimeOfDay, 8, true);
  EXPECT_NEAR(look.sunDirection.y, noon.sunDirection.y, 1e-4);
  EXPECT_NEAR(look.sunIntensity, noon.sunIntensity, 1e-4);
  EXPECT_TRUE(look.shadows);
  EXPECT_FALSE(look.fog);
  w->SetForecastCode(1);  // Foggy
  w->DayShadows = false;
  w->SetClock(23, 0);
  world.Step(1.0 / 60);
  EXPECT_TRUE(look.fog);
  EXPECT_FLOAT_EQ(look.fogEnd, 60);
  EXPECT_FALSE(look.shadows);
  EXPECT_FLOAT_EQ(look.sunIntensity, 0);
  EXPECT_LT(look.skyTopColor.b, 0.1f) << "a night sky";
}

TEST_F(Clock, the_scene_s_sun_light_is_turned_to_the_sun) {
  const eng::RenderSettings& look = eng::RenderSettings::Of(world);
  auto& sun = world.CreateObject("Sun");
  // Some other direction to begin with, so the match below can only come from the clock turning
  // the light.
  sun.GetTransform().SetEulerAngles({50, 30, 0});
  auto& light = sun.AddComponent<eng::DirectionalLight>();
  w->SetClock(9, 0);
  world.Step(1.0 / 60);
  SkyState s = WeatherSystem::ComputeSky(w->TimeOfDay, w->ForecastCode, true);
  // Both vectors need length one for a dot product of 1 to mean the same direction.
  eng::Vec3 expected = eng::math::Normalized(s.sunDirection);
  EXPECT_EQ(w->SunLight.Get(), &light) << "found without being named";
  EXPECT_NEAR(glm::dot(sun.GetTransform().Forward(), expected), 1.0f, 1e-4f);
  // The light writes the renderer's sun last in the frame; it must agree with the clock.
  EXPECT_NEAR(glm::dot(eng::math::Normalized(look.sunDirection), expected), 1.0f, 1e-4f);
  EXPECT_NEAR(look.sunIntensity, s.sunIntensity, 1e-4f);
}

TEST_F(Clock, two_worlds_keep_their_own_clock_and_sky) {
  // The fixture's world at noon in clear weather; a second one at night in fog.
  w->SetClock(12, 0);
  eng::World night;
  auto& other = night.CreateObject(WeatherSystem::kObjectName).AddComponent<WeatherSystem>();
  other.SetForecastCode(1);  // Foggy
  other.SetClock(23, 0);
  EXPECT_EQ(WeatherSystem::Find(world), w);
  EXPECT_EQ(WeatherSystem::Find(night), &other);
  EXPECT_EQ(WeatherSystem::Find(), &other) << "the current world is the latest made";
  // The worlds take turns, so a sky or clock shared between them would be overwritten by the
  // other's and show below. Three frames are 0.05 s, too little to change the hour of either
  // clock.
  for (int i = 0; i < 3; ++i) {
    world.Step(1.0 / 60);
    night.Step(1.0 / 60);
  }
  const eng::RenderSettings& day = eng::RenderSettings::Of(world);
  const eng::RenderSettings& dark = eng::RenderSettings::Of(night);
  EXPECT_GT(day.sunIntensity, 0.5f);
  EXPECT_FALSE(day.fog);
  EXPECT_FLOAT_EQ(dark.sunIntensity, 0);
  EXPECT_TRUE(dark.fog);
  EXPECT_EQ(w->CurrentHour, 12);
  EXPECT_EQ(other.CurrentHour, 23);
  // A world whose system goes finds none, whatever the other world holds.
  night.DestroyImmediate(&other.GetObject());
  EXPECT_EQ(WeatherSystem::Find(night), nullptr);
  EXPECT_EQ(WeatherSystem::Find(world), w);
}
