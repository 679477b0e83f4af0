// The on-screen clock text, the weather icon and the analogue and classroom clocks.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/AnalogClock.h"
#include "game/core/ClassRoomClock.h"
#include "game/core/WeatherClockDisplay.h"
#include "game/core/WeatherSystem.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace {
/// A label and an image as the interface toolkit offers them: a registered text and texture.
class LabelStandIn : public eng::Component {
  KW_COMPONENT(LabelStandIn, eng::Component)
 public:
  std::string text;
  std::string texture;
};
// The display is handed scene objects, not this type, so its output reaches the label through the
// registered names "text" and "texture". Those names must match what the display writes.
KW_REGISTER_COMPONENT(LabelStandIn, "ClockTestLabelStandIn") {
  t.Field("text", &LabelStandIn::text);
  t.Field("texture", &LabelStandIn::texture);
}

using Date = WeatherClockDisplay::Date;

// SetUp runs no frame, so a test can still change the clock, the speeds or the save record before
// the first Step does the display's start-up work.
struct Display : ::testing::Test {
  eng::World world;
  WeatherSystem* weather = nullptr;
  WeatherClockDisplay* display = nullptr;
  LabelStandIn* label = nullptr;
  LabelStandIn* icon = nullptr;
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    // A fixed date makes the 12-hour text predictable. The source is static and outlives the
    // fixture, so TearDown sets it back to null.
    WeatherClockDisplay::SetDateSource([] { return Date{2031, 7, 9}; });
    weather = &world.CreateObject(WeatherSystem::kObjectName).AddComponent<WeatherSystem>();
    auto& d = world.CreateObject("ClockDisp");
    display = &d.AddComponent<WeatherClockDisplay>();
    label = &world.CreateObject("ClockText").AddComponent<LabelStandIn>();
    icon = &world.CreateObject("WeatherImage").AddComponent<LabelStandIn>();
    display->ClockText = &label->GetObject();
    display->WeatherImage = &icon->GetObject();
    display->ClearWeatherIcon = "clear.png";
    display->FoggyWeatherIcon = "fog.png";
    display->HeavyRainWeatherIcon = "rain.png";
    display->HeavySnowWeatherIcon = "snow.png";
    display->ThunderStormsWeatherIcon = "storm.png";
    display->WindyWeatherIcon = "wind.png";
  }
  void TearDown() override { WeatherClockDisplay::SetDateSource(nullptr); }
};
}  // namespace

// The 24-hour form leaves the hour unpadded and has no date. The 12-hour form puts the date first
// and pads the hour, so 13:05 becomes 13 - 12 = 1, shown as PM 01:05. Chinese replaces the Time
// label in the first form and the AM/PM word in the second.
TEST(ClockText, formats_the_24_and_12_hour_clock_in_both_languages) {
  const Date d{2026, 4, 1};
  struct Case {
    int h, m;
    bool twelve, chinese;
    const char* text;
  } cases[] = {
      {9, 5, false, false, "Time:9:05"},          {9, 5, false, true, "时间:9:05"},
      {0, 0, false, false, "Time:0:00"},          {23, 59, false, false, "Time:23:59"},
      {0, 7, true, false, "2026/4/1/AM 00:07"},   {13, 5, true, false, "2026/4/1/PM 01:05"},
      {13, 5, true, true, "2026/4/1/下午 01:05"}, {12, 30, true, false, "2026/4/1/AM 12:30"},
      {11, 0, true, true, "2026/4/1/上午 11:00"}, {23, 45, true, false, "2026/4/1/PM 11:45"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WeatherClockDisplay::FormatTime(c.h, c.m, c.twelve, d, c.chinese), c.text);
  }
}

TEST_F(Display, start_up_takes_the_device_date_and_the_normal_clock_speed) {
  // Both values differ from the expected 45 and 1, so the checks pass only if start-up overwrites
  // what was set before it.
  weather->DayLength = 30;
  weather->NightLength = 0.5f;
  world.Step(1.0 / 60);
  EXPECT_EQ(weather->Year, 2031);
  EXPECT_EQ(weather->Month, 7);
  EXPECT_EQ(weather->Day, 9);
  EXPECT_FLOAT_EQ(weather->DayLength, 45);
  EXPECT_FLOAT_EQ(weather->NightLength, 1);
}

TEST_F(Display, each_frame_copies_the_clock_and_shows_it) {
  world.Step(1.0 / 60);
  // SetClock changes the weather alone; the display's static Hour and Minute and the label catch
  // up in the next frame.
  weather->SetClock(14, 7);
  world.Step(1.0 / 60);
  EXPECT_EQ(WeatherClockDisplay::Hour, 14);
  EXPECT_EQ(WeatherClockDisplay::Minute, 7);
  EXPECT_EQ(label->text, "Time:14:07");
  display->use12hourclock = true;
  world.Step(1.0 / 60);
  EXPECT_EQ(label->text, "2031/7/9/PM 02:07");
}

TEST_F(Display, the_icon_follows_the_weather_a_second_after_it_is_asked_for) {
  world.Step(1.0 / 60);
  weather->SetForecastCode(1);  // Foggy
  display->OnUpdateICon();
  // 57 frames are 0.95 s, just short of the one-second wait; the five frames further down make 62,
  // about 1.03 s. The flag marks a pending request, and the update clears it.
  for (int i = 0; i < 57; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(icon->texture, "") << "not before a second has passed";
  EXPECT_TRUE(display->bUpdateIconFlag);
  for (int i = 0; i < 5; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(icon->texture, "fog.png");
  EXPECT_FALSE(display->bUpdateIconFlag);
  EXPECT_EQ(display->IconUpdateCount, 0);
  EXPECT_EQ(eng::Log::Count("update icon"), 1u);
}

TEST_F(Display, icons_by_weather_name_including_rain_that_shows_snow_below_33_degrees) {
  struct Case {
    int code;
    float temperature;
    const char* icon;
  } cases[] = {{8, 20, "clear.png"}, {3, 20, "storm.png"}, {12, 33, "rain.png"},
               {12, 32, "snow.png"}, {5, 20, "snow.png"},  {6, 20, "wind.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    weather->SetForecastCode(c.code);
    const std::string* picked = display->IconFor(weather->WeatherName, c.temperature);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(*picked, c.icon);
  }
  EXPECT_EQ(display->IconFor("Overcast", 20), nullptr) << "an unknown name leaves the icon as it is";
}

TEST_F(Display, an_unknown_weather_leaves_the_icon_unchanged) {
  world.Step(1.0 / 60);
  display->OnUpdateICon();
  for (int i = 0; i < 70; ++i) world.Step(1.0 / 60);
  ASSERT_EQ(icon->texture, "clear.png");
  weather->SetForecastCode(9);  // Overcast: no icon of its own
  display->OnUpdateICon();
  for (int i = 0; i < 70; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(icon->texture, "clear.png");
  // Two log lines prove that the second update did run, so the icon stayed because no picture was
  // found, not because nothing happened.
  EXPECT_EQ(eng::Log::Count("update icon"), 2u);
}

// A minute turns the minute hand 6 degrees and the hour hand half a degree; an hour turns the hour
// hand 30. So 10:30 gives 30 * 6 = 180 and 10 * 30 + 15 = 315. SetTime turns the clock's own hands
// at once and leaves the angles in statics, where the classroom clock, which has no link to this
// one, picks them up during a frame.
TEST(AnalogClocks, hands_turn_to_the_time_and_classroom_clocks_copy_them) {
  eng::World world;
  auto& face = world.CreateObject("Clock");
  auto& mh = world.CreateObject("Minutes", &face);
  auto& hh = world.CreateObject("Hours", &face);
  auto& clock = face.AddComponent<AnalogClock>();
  clock.pointerMinutes = &mh;
  clock.pointerHours = &hh;
  auto& wall = world.CreateObject("RoomClock");
  auto& wm = world.CreateObject("Minutes", &wall);
  auto& wh = world.CreateObject("Hours", &wall);
  auto& room = wall.AddComponent<ClassRoomClock>();
  room.pointerMinutes = &wm;
  room.pointerHours = &wh;

  clock.SetTime(10, 30);
  EXPECT_FLOAT_EQ(AnalogClock::MinuteAngle, 180);
  EXPECT_FLOAT_EQ(AnalogClock::HourAngle, 315);
  auto zOf = [](eng::SceneObject& o) { return o.GetTransform().LocalEulerAngles().z; };
  EXPECT_NEAR(zOf(mh), 180, 1e-3);
  EXPECT_NEAR(zOf(hh), 315, 1e-3);
  EXPECT_NE(zOf(wm), 180) << "the classroom clock waits for its late frame";
  world.Step(1.0 / 60);
  EXPECT_NEAR(zOf(wm), 180, 1e-3);
  EXPECT_NEAR(zOf(wh), 315, 1e-3);
  clock.SetTime(3, 15);
  EXPECT_FLOAT_EQ(AnalogClock::HourAngle, 97.5f);
  world.Step(1.0 / 60);
  EXPECT_NEAR(zOf(wh), 97.5, 1e-3);
  EXPECT_NEAR(zOf(wm), 90, 1e-3);
}

TEST_F(Display, the_display_drives_the_analogue_clock) {
  auto& face = world.CreateObject("Analog");
  auto& clock = face.AddComponent<AnalogClock>();
  display->AnalogClockObj = &clock;
  world.Step(1.0 / 60);
  weather->SetClock(16, 40);
  world.Step(1.0 / 60);
  EXPECT_FLOAT_EQ(AnalogClock::MinuteAngle, 240);
  // 16 * 30 + 40 / 2 = 500: the angle is not wrapped at 360, so the static value is compared here.
  EXPECT_FLOAT_EQ(AnalogClock::HourAngle, 500);
}

TEST_F(Display, story_play_resumes_the_clock_of_the_save_record) {
  SaveManager::Init();
  SaveManager::m_data->DayHour = 13;
  SaveManager::m_data->DayMinute = 25;
  SaveData::GameMode = 1;
  world.Step(1.0 / 60);
  // The mode and the record are static, so both are put back for later tests. The checks below
  // read the weather and the label, which keep what the frame gave them.
  SaveData::GameMode = 0;
  SaveManager::ResetForTests();
  EXPECT_EQ(weather->CurrentHour, 13);
  EXPECT_EQ(weather->CurrentMinute, 25);
  EXPECT_EQ(label->text, "Time:13:25");
}

TEST_F(Display, free_play_keeps_the_scene_s_clock) {
  SaveManager::Init();
  SaveManager::m_data->DayHour = 13;
  // In mode 0 the record's hour 13 must be ignored, so the 8:10 set next has to survive start-up.
  SaveData::GameMode = 0;
  weather->SetClock(8, 10);
  world.Step(1.0 / 60);
  SaveManager::ResetForTests();
  EXPECT_EQ(weather->MinuteOfDay(), 8 * 60 + 10);
}
