// The weather and time-of-day system: the in-game clock and calendar, the weather, and the sun, sky
// and light they give the renderer.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace eng {
class DirectionalLight;
}

/// What the renderer is given for the present time and weather.
struct SkyState {
  eng::Vec3 sunDirection{0, -1, 0};  ///< the way sunlight travels (towards the ground)
  eng::Color sunColor;
  float sunIntensity = 1;
  eng::Color ambientColor;
  eng::Color skyTopColor;
  eng::Color skyHorizonColor;
  eng::Color groundColor;
  bool fog = false;
  eng::Color fogColor;
  float fogStart = 0;
  float fogEnd = 0;
  bool shadows = false;
  float shadowStrength = 0;
  float nightLights = 0;              ///< 0 by day .. 1 with every lamp and lit window on
  eng::Vec3 moonDirection{0, -1, 0};  ///< the way moonlight travels
  float moonLevel = 0;                ///< how much moon and stars show
  float cloudCover = 0;
};

/// One per play scene, on the object named "WeatherSystem". The clock runs on scaled game time.
class WeatherSystem : public eng::Component {
  KW_COMPONENT(WeatherSystem, eng::Component)
 public:
  static constexpr const char* kObjectName = "WeatherSystem";
  /// Codes 0..12 of ForecastCode; code i has weather name WeatherNames()[i].
  static const std::vector<std::string>& WeatherNames();

  // Clock. TimeOfDay may be written directly by other components; the hour and minute follow it
  // at the next Sync (every frame, and whenever GameMgr reads the clock).
  float TimeOfDay = 0.3333333f;  ///< fraction of a 24-hour day, [0, 1)
  int CurrentHour = 8;           ///< 0..23, derived from TimeOfDay
  int CurrentMinute = 0;         ///< 0..59, derived from TimeOfDay
  /// Real minutes that 24 game hours last while the hour is inside the daytime hours; 0 or less
  /// stops the clock.
  float DayLength = 45;
  /// As DayLength, for the hours outside the daytime hours.
  float NightLength = 1;
  int DayStartHour = 6;     ///< first daytime hour
  int NightStartHour = 18;  ///< first hour of the night
  bool DayAmbience = true;  ///< daytime ambience sounds on

  // Calendar: advances by one day when the clock passes midnight (Gregorian months and leap years).
  int Year = 2026;
  int Month = 4;
  int Day = 1;

  // Weather.
  int ForecastCode = 8;               ///< index of WeatherNames(); 8 is "Clear"
  std::string WeatherName = "Clear";  ///< follows ForecastCode
  float Temperature = 22;             ///< degrees Celsius
  bool DayShadows = true;             ///< the sun casts shadows by day
  /// The scene's sun light, turned and coloured to the time of day; the first directional light of
  /// the scene when not set.
  eng::Ref<eng::DirectionalLight> SunLight;

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

  /// Sets the time of day, wrapped into [0, 1); counts as a jump of the clock.
  void SetTimeOfDay(double fraction);
  /// Sets the clock to hour:minute exactly (the minute reads back as given); a jump. False, with the
  /// reason logged, for an hour outside 0..23 or a minute outside 0..59.
  bool SetClock(int hour, int minute);
  /// Chooses the weather by code; false (and nothing changes) for a code outside 0..12.
  bool SetForecastCode(int code);
  /// Advances the clock by `seconds` of game time at the day or night rate, as a frame does.
  void Advance(double seconds);
  /// Picks up a TimeOfDay, ForecastCode or WeatherName written directly since the last look (a jump), and
  /// refreshes the hour, the minute and the weather name.
  void Sync();

  /// Whole minutes since midnight, 0..1439.
  int MinuteOfDay() const { return CurrentHour * 60 + CurrentMinute; }
  bool IsDaytime() const { return CurrentHour >= DayStartHour && CurrentHour < NightStartHour; }
  /// Grows every time the clock is set rather than advanced, so watchers of the clock can tell a
  /// jump from the passing of time.
  unsigned JumpCount() const { return m_jumps; }

  /// The sun, sky and light for a time of day and weather code.
  static SkyState ComputeSky(double timeOfDay, int forecastCode, bool dayShadows);
  static int DaysInMonth(int year, int month);

  /// The system of the current world, or null.
  static WeatherSystem* Find();
  /// The system of `world`, or null; each world remembers its own.
  static WeatherSystem* Find(eng::World& world);

 private:
  void Derive();
  void NextDay();
  void ApplyToRenderer();
  void SyncWeatherName();

  double m_time = 1.0 / 3.0;  ///< the clock itself; TimeOfDay is its published float
  float m_published = 0.3333333f;
  int m_publishedCode = 8;
  std::string m_publishedName = "Clear";
  unsigned m_jumps = 0;
  bool m_lookedForSun = false;
};
