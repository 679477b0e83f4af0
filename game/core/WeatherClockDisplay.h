// The clock on the play screen: time text (24-hour or dated 12-hour), the analogue clock and the
// weather icon.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Reflect.h"

class AnalogClock;

class WeatherClockDisplay : public eng::Component {
  KW_COMPONENT(WeatherClockDisplay, eng::Component)
 public:
  struct Date {
    int year;
    int month;
    int day;
  };

  /// The object whose image shows the weather icon (its registered "texture" is set).
  eng::Ref<eng::SceneObject> WeatherImage;
  // Icon pictures (texture names) by weather.
  std::string ClearWeatherIcon, MostlyClearWeatherIcon, PartlyCloudyWeatherIcon, MostlyCloudyWeatherIcon,
      LightRainWeatherIcon, HeavyRainWeatherIcon, ThunderStormsWeatherIcon, LightSnowWeatherIcon, HeavySnowWeatherIcon,
      FoggyWeatherIcon, WindyWeatherIcon;
  bool use12hourclock = false;
  /// The object whose label shows the time (its registered "text" is set).
  eng::Ref<eng::SceneObject> ClockText;
  eng::Ref<AnalogClock> AnalogClockObj;

  static int Hour;
  static int Minute;
  bool bUpdateIconFlag = false;
  float IconUpdateCount = 0;  ///< seconds since OnUpdateICon

  void OnStart() override;
  void OnFrame() override;

  /// Asks for the weather icon to be refreshed a second from now (after a change of weather).
  void OnUpdateICon();
  /// The text shown for a time and date, in Chinese or English.
  static std::string FormatTime(int hour, int minute, bool twelveHour, const Date& date, bool chinese);
  /// The icon picture for a weather name and temperature; null for a name without an icon.
  const std::string* IconFor(const std::string& weatherName, float temperature) const;
  /// The icon now shown (empty before the first update).
  const std::string& CurrentIcon() const { return m_icon; }
  const std::string& CurrentText() const { return m_text; }

  /// Where the device's local date comes from; the platform's clock unless replaced (tests).
  static void SetDateSource(std::function<Date()> source);

 private:
  void UpdateIcon();
  std::string m_text;
  std::string m_icon;
};
