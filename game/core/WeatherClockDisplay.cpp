// The on-screen clock and weather icon.
#include "game/core/WeatherClockDisplay.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "game/core/AnalogClock.h"
#include "game/core/WeatherIcons.h"
#include "game/core/WeatherSystem.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

// Feeds the time system once at scene start, then reads it back every frame. OnStart writes the
// local date, the day and night lengths and, in story play, the saved time into WeatherSystem.
// OnFrame then copies its hour and minute into the shared statics, from which the label text and
// the analogue clock are set. The weather icon follows a slower path: a request raises a flag, and
// OnFrame redraws the icon once its countdown has run out. Labels and images are reached through
// registered field names, so their component types need not be known here.
int WeatherClockDisplay::Hour = 0;
int WeatherClockDisplay::Minute = 0;

namespace {
WeatherClockDisplay::Date DeviceDate() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 is
  // January 2024.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Hands out a reference to one function-local object, built on first use, so SetDateSource
// replaces exactly what OnStart later calls.
std::function<WeatherClockDisplay::Date()>& DateSource() {
  static std::function<WeatherClockDisplay::Date()> source = DeviceDate;
  return source;
}

/// The interface language is Chinese when LanguageManager.mLanguage is 1 (or named so).
bool ChineseInterface() {
  // Looked up by name at run time; an unregistered setting means English. The value may arrive as
  // a number or as a name, so both forms are tested.
  const eng::FieldInfo* f = eng::StaticRegistry::Find("LanguageManager.mLanguage");
  if (!f) return false;
  eng::Json v = f->get(nullptr);
  return (v.is_number_integer() && v.get<int>() == 1) || (v.is_string() && v.get<std::string>() == "Chinese");
}

/// Sets a registered field of the first component on `o` that has it.
bool SetFieldOn(eng::SceneObject* o, const char* field, const eng::Json& value) {
  if (!o) return false;
  for (const auto& c : o->Components()) {
    // The first component with the field decides the result, even if its set fails. An empty
    // string from set means success.
    if (const eng::FieldInfo* f = c->GetType().FindField(field)) return f->set(c.get(), value, nullptr).empty();
  }
  return false;
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}
}  // namespace

void WeatherClockDisplay::SetDateSource(std::function<Date()> source) {
  // An empty function restores the device clock, so OnStart never calls an empty source, which
  // would throw.
  DateSource() = source ? std::move(source) : std::function<Date()>(DeviceDate);
}

void WeatherClockDisplay::OnStart() {
  WeatherIcons::Register();
  WeatherSystem* w = WeatherSystem::Find(GetObject().GetWorld());
  if (!w) {
    eng::Log::Warning("WeatherClockDisplay: no time-of-day system in the scene");
    return;
  }
  Date d = DateSource()();
  w->Year = d.year;
  w->Day = d.day;
  w->Month = d.month;
  // Lengths are real minutes for a full 24 hours at that rate: a daytime hour takes 45 * 60 / 24 =
  // 112.5 seconds, a night hour 2.5.
  w->DayLength = 45;
  w->NightLength = 1;
  if (SaveData::GameMode == 1) {
    if (const KestrelSaveData* rec = SaveManager::m_data.get()) {
      // The clock wants a fraction of a day: 18:30 gives 0.75 + 0.0208 = 0.7708.
      w->SetTimeOfDay(rec->DayHour / 24.0 + rec->DayMinute / 1440.0);
    } else {
      eng::Log::Warning("WeatherClockDisplay: story play without a save record; the clock keeps its time");
    }
  }
}

void WeatherClockDisplay::OnFrame() {
  if (WeatherSystem* w = WeatherSystem::Find(GetObject().GetWorld())) {
    // Takes in values written straight to the system's fields since its last step, before the hour
    // and minute are read.
    w->Sync();
    Hour = w->CurrentHour;
    Minute = w->CurrentMinute;
    std::string text = FormatTime(Hour, Minute, use12hourclock, {w->Year, w->Month, w->Day}, ChineseInterface());
    // The label is written only when the text changes, not every frame.
    if (text != m_text) {
      m_text = std::move(text);
      SetFieldOn(ClockText.Get(), "text", m_text);
    }
  }
  // Runs even without a time system; the hands then show whatever the statics last held.
  if (AnalogClock* a = AnalogClockObj.Get()) a->SetTime(Hour, Minute);
  if (bUpdateIconFlag) {
    IconUpdateCount += eng::Time::DeltaTime();
    // The wait must exceed one second: with frames of 0.25 s the fourth reaches exactly 1 and the
    // fifth updates the icon.
    if (IconUpdateCount > 1) {
      UpdateIcon();
      bUpdateIconFlag = false;
      IconUpdateCount = 0;
    }
  }
}

// A request made during the wait joins the running countdown instead of restarting it.
void WeatherClockDisplay::OnUpdateICon() { bUpdateIconFlag = true; }

std::string WeatherClockDisplay::FormatTime(int hour, int minute, bool twelveHour, const Date& date, bool chinese) {
  // Here the hour is not padded and the date is left out: 7:05 reads "Time:7:05".
  if (!twelveHour) return std::string(chinese ? "时间:" : "Time:") + std::to_string(hour) + ":" + TwoDigits(minute);
  // The slash after the day and 12:xx as morning are how the display has always read.
  std::string text =
      std::to_string(date.year) + "/" + std::to_string(date.month) + "/" + std::to_string(date.day) + "/";
  if (hour <= 12) return text + (chinese ? "上午 " : "AM ") + TwoDigits(hour) + ":" + TwoDigits(minute);
  // 18:30 on 7 March 2024 reads "2024/3/7/PM 06:30"; midnight takes the branch above as "AM
  // 00:00".
  return text + (chinese ? "下午 " : "PM ") + TwoDigits(hour - 12) + ":" + TwoDigits(minute);
}

// Names must match WeatherSystem's table exactly; its "Overcast" and "Drizzle" have no entry here
// and give null. The pointer refers to this component's own field, so it must not outlive the
// component.
const std::string* WeatherClockDisplay::IconFor(const std::string& name, float temperature) const {
  if (name == "Foggy") return &FoggyWeatherIcon;
  if (name == "Light Rain") return &LightRainWeatherIcon;
  if (name == "Heavy Rain & Thunder Storm") return &ThunderStormsWeatherIcon;
  // The one name that depends on temperature: exactly 32 already shows snow.
  if (name == "Heavy Rain (No Thunder)") return temperature > 32 ? &HeavyRainWeatherIcon : &HeavySnowWeatherIcon;
  if (name == "Light Snow") return &LightSnowWeatherIcon;
  if (name == "Heavy Snow") return &HeavySnowWeatherIcon;
  if (name == "Clear") return &ClearWeatherIcon;
  if (name == "Mostly Clear") return &MostlyClearWeatherIcon;
  if (name == "Partly Cloudy") return &PartlyCloudyWeatherIcon;
  if (name == "Mostly Cloudy") return &MostlyCloudyWeatherIcon;
  if (name == "Falling Fall Leaves") return &WindyWeatherIcon;
  return nullptr;
}

void WeatherClockDisplay::UpdateIcon() {
  eng::Log::Info("update icon");
  WeatherSystem* w = WeatherSystem::Find(GetObject().GetWorld());
  if (!w) return;
  w->Sync();
  const std::string* icon = IconFor(w->WeatherName, w->Temperature);
  // A weather without an icon leaves the previous picture in place.
  if (!icon) return;
  m_icon = *icon;
  if (WeatherImage && !SetFieldOn(WeatherImage.Get(), "texture", m_icon)) {
    eng::Log::Warning("WeatherClockDisplay: " + WeatherImage->Path() + " has no image to show the icon");
  }
}

KW_REGISTER_COMPONENT(WeatherClockDisplay, "WeatherClockDisplay") {
  t.Field("WeatherImage", &WeatherClockDisplay::WeatherImage);
  t.Field("ClearWeatherIcon", &WeatherClockDisplay::ClearWeatherIcon);
  t.Field("MostlyClearWeatherIcon", &WeatherClockDisplay::MostlyClearWeatherIcon);
  t.Field("PartlyCloudyWeatherIcon", &WeatherClockDisplay::PartlyCloudyWeatherIcon);
  t.Field("MostlyCloudyWeatherIcon", &WeatherClockDisplay::MostlyCloudyWeatherIcon);
  t.Field("LightRainWeatherIcon", &WeatherClockDisplay::LightRainWeatherIcon);
  t.Field("HeavyRainWeatherIcon", &WeatherClockDisplay::HeavyRainWeatherIcon);
  t.Field("ThunderStormsWeatherIcon", &WeatherClockDisplay::ThunderStormsWeatherIcon);
  t.Field("LightSnowWeatherIcon", &WeatherClockDisplay::LightSnowWeatherIcon);
  t.Field("HeavySnowWeatherIcon", &WeatherClockDisplay::HeavySnowWeatherIcon);
  t.Field("FoggyWeatherIcon", &WeatherClockDisplay::FoggyWeatherIcon);
  t.Field("WindyWeatherIcon", &WeatherClockDisplay::WindyWeatherIcon);
  t.Field("use12hourclock", &WeatherClockDisplay::use12hourclock);
  t.Field("ClockText", &WeatherClockDisplay::ClockText);
  // Registered without the member's "Obj" ending, so lookups by name must use "AnalogClock".
  t.Field("AnalogClock", &WeatherClockDisplay::AnalogClockObj);
  t.Field("bUpdateIconFlag", &WeatherClockDisplay::bUpdateIconFlag);
  t.Field("IconUpdateCount", &WeatherClockDisplay::IconUpdateCount);
  t.Operation("OnUpdateICon", &WeatherClockDisplay::OnUpdateICon);
}

KW_REGISTER_STATICS("WeatherClockDisplay") {
  s.Field("Hour", &WeatherClockDisplay::Hour);
  s.Field("Minute", &WeatherClockDisplay::Minute);
}
