// The in-game clock, calendar and weather, and the sky they make.
#include "game/core/WeatherSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace {
struct WeatherKind {
  const char* name;
  float cloud;  ///< 0 clear sky .. 1 fully overcast
  float fogStart;
  float fogEnd;  ///< 0: no fog
};
// The editor cycles through codes 3, 8, 11, 12 and 1; the rest are this system's own.
constexpr WeatherKind kWeather[] = {
    {"Partly Cloudy", 0.35f, 0, 0},
    {"Foggy", 0.6f, 5, 60},
    {"Light Rain", 0.7f, 30, 250},
    {"Heavy Rain & Thunder Storm", 0.95f, 15, 150},
    {"Light Snow", 0.7f, 30, 250},
    {"Heavy Snow", 0.9f, 10, 120},
    {"Falling Fall Leaves", 0.2f, 0, 0},
    {"Mostly Clear", 0.15f, 0, 0},
    {"Clear", 0.0f, 0, 0},
    {"Overcast", 0.85f, 0, 0},
    {"Drizzle", 0.6f, 40, 300},
    {"Mostly Cloudy", 0.6f, 0, 0},
    {"Heavy Rain (No Thunder)", 0.9f, 20, 180},
};
constexpr int kWeatherCount = static_cast<int>(std::size(kWeather));
constexpr double kMinutesPerDay = 1440;

/// The time-of-day system a world found last; each world keeps its own, in a system with no
/// steps, so a second world never sees the first one's clock.
struct CurrentWeather : eng::System {
  eng::Ref<WeatherSystem> system;
};

float Smooth(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
eng::Color Mix(const eng::Color& a, const eng::Color& b, float t) { return eng::Color::Lerp(a, b, t); }
eng::Color Scale(const eng::Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The hooks reach this world's time system, whichever world is current.
[[maybe_unused]] const bool kClockHookInstalled =
    eng::AutomationHooks::AddInstaller([](eng::World& world, eng::AutomationHooks& hooks) {
      hooks.clock = [&world](int hour, int minute) -> std::string {
        WeatherSystem* w = world.FindComponent<WeatherSystem>();
        if (!w) return "no time-of-day system in this scene";
        if (!w->SetClock(hour, minute)) {
          return "not a time of day: " + std::to_string(hour) + ":" + std::to_string(minute);
        }
        return {};
      };
      hooks.clockNow = [&world]() -> int {
        WeatherSystem* w = world.FindComponent<WeatherSystem>();
        return w ? w->CurrentHour * 60 + w->CurrentMinute : -1;
      };
    });
}  // namespace

const std::vector<std::string>& WeatherSystem::WeatherNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& k : kWeather) v.emplace_back(k.name);
    return v;
  }();
  return names;
}

int WeatherSystem::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

WeatherSystem* WeatherSystem::Find() {
  eng::World* world = eng::World::CurrentOrNull();
  return world ? Find(*world) : nullptr;
}

WeatherSystem* WeatherSystem::Find(eng::World& world) {
  eng::Ref<WeatherSystem>& current = world.GetOrAddSystem<CurrentWeather>().system;
  if (WeatherSystem* w = current.Get(); w && !w->IsDestroyPending()) return w;
  WeatherSystem* w = world.FindComponent<WeatherSystem>();
  current = w;
  return w;
}

void WeatherSystem::OnCreate() {
  // Scene values are checked once here; a bad one is named and replaced by the nearest good one.
  if (Month < 1 || Month > 12) {
    eng::Log::Error("WeatherSystem: Month " + std::to_string(Month) + " is not 1..12; using 1");
    Month = 1;
  }
  if (Day < 1 || Day > DaysInMonth(Year, Month)) {
    eng::Log::Error("WeatherSystem: Day " + std::to_string(Day) + " is not a day of month " + std::to_string(Month) +
                    "; using 1");
    Day = 1;
  }
  if (DayStartHour < 0 || NightStartHour > 24 || DayStartHour >= NightStartHour) {
    eng::Log::Error("WeatherSystem: daytime hours " + std::to_string(DayStartHour) + ".." +
                    std::to_string(NightStartHour) + " are not a range within 0..24; using 6..18");
    DayStartHour = 6;
    NightStartHour = 18;
  }
  if (ForecastCode < 0 || ForecastCode >= kWeatherCount) {
    eng::Log::Error("WeatherSystem: ForecastCode " + std::to_string(ForecastCode) + " is not 0..12; using 8");
    ForecastCode = 8;
  }
  m_publishedCode = ForecastCode;
  // A scene may choose the weather by name instead of by code.
  if (WeatherName != kWeather[ForecastCode].name) {
    m_publishedName = kWeather[ForecastCode].name;
    SyncWeatherName();
  }
  WeatherName = m_publishedName = kWeather[ForecastCode].name;
  SetTimeOfDay(TimeOfDay);
  m_jumps = 0;  // the scene's own start time is not a jump
  GetObject().GetWorld().GetOrAddSystem<CurrentWeather>().system = this;
}

void WeatherSystem::OnDestroy() {
  if (auto* current = GetObject().GetWorld().GetSystem<CurrentWeather>(); current && current->system == this) {
    current->system.Reset();
  }
}

void WeatherSystem::OnFrame() {
  Sync();
  Advance(eng::Time::DeltaTime());
  ApplyToRenderer();
}

void WeatherSystem::SetTimeOfDay(double fraction) {
  if (!std::isfinite(fraction)) {
    eng::Log::Error("WeatherSystem: time of day is not a number; the clock keeps its time");
    fraction = m_time;
  }
  fraction -= std::floor(fraction);
  m_time = fraction;
  ++m_jumps;
  Derive();
}

bool WeatherSystem::SetClock(int hour, int minute) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    eng::Log::Error("WeatherSystem: " + std::to_string(hour) + ":" + std::to_string(minute) + " is not a time of day");
    return false;
  }
  // A hair past the minute, so the minute reads back as given despite rounding.
  SetTimeOfDay((hour * 60 + minute + 1e-6) / kMinutesPerDay);
  return true;
}

bool WeatherSystem::SetForecastCode(int code) {
  if (code < 0 || code >= kWeatherCount) {
    eng::Log::Error("WeatherSystem: forecast code " + std::to_string(code) + " is not 0.." +
                    std::to_string(kWeatherCount - 1));
    ForecastCode = m_publishedCode;
    return false;
  }
  ForecastCode = m_publishedCode = code;
  WeatherName = m_publishedName = kWeather[code].name;
  return true;
}

void WeatherSystem::Sync() {
  if (TimeOfDay != m_published) SetTimeOfDay(TimeOfDay);
  if (ForecastCode != m_publishedCode) SetForecastCode(ForecastCode);
  if (WeatherName != m_publishedName) SyncWeatherName();
  Derive();
}

void WeatherSystem::SyncWeatherName() {
  for (int i = 0; i < kWeatherCount; ++i) {
    if (WeatherName == kWeather[i].name) {
      SetForecastCode(i);
      return;
    }
  }
  eng::Log::Error("WeatherSystem: unknown weather \"" + WeatherName + "\"; keeping \"" + m_publishedName + "\"");
  WeatherName = m_publishedName;
}

void WeatherSystem::Advance(double seconds) {
  // Step hour by hour so a long step changes rate exactly where day turns to night.
  for (int guard = 0; seconds > 0 && guard < 100; ++guard) {
    float length = IsDaytime() ? DayLength : NightLength;
    if (!(length > 0)) break;  // a stopped clock
    double perSecond = 1.0 / (static_cast<double>(length) * 60.0);
    double nextHour = (CurrentHour + 1) / 24.0;
    double toNextHour = (nextHour - m_time) / perSecond;
    if (seconds < toNextHour) {
      m_time += seconds * perSecond;
      seconds = 0;
    } else {
      m_time = nextHour;
      seconds -= std::max(toNextHour, 0.0);
      if (m_time >= 1.0) {
        m_time -= 1.0;
        NextDay();
      }
    }
    Derive();
  }
  Derive();
}

void WeatherSystem::Derive() {
  // The tiny allowance keeps a clock stepped exactly onto an hour from reading the minute before.
  int minutes = std::clamp(static_cast<int>(std::floor(m_time * kMinutesPerDay + 1e-7)), 0, 1439);
  CurrentHour = minutes / 60;
  CurrentMinute = minutes % 60;
  // The published float never reads 1.0, which would be tomorrow's midnight.
  TimeOfDay = std::min(static_cast<float>(m_time), std::nextafter(1.0f, 0.0f));
  m_published = TimeOfDay;
}

void WeatherSystem::NextDay() {
  if (++Day > DaysInMonth(Year, Month)) {
    Day = 1;
    if (++Month > 12) {
      Month = 1;
      ++Year;
    }
  }
}

SkyState WeatherSystem::ComputeSky(double timeOfDay, int forecastCode, bool dayShadows) {
  const WeatherKind& w = kWeather[std::clamp(forecastCode, 0, kWeatherCount - 1)];
  // The sun rises in the east (+X) at 6:00, stands highest in the south (-Z) at noon, sets in the
  // west at 18:00; its noon height is 60 degrees.
  double a = 2.0 * 3.14159265358979323846 * (timeOfDay - 0.25);
  constexpr float kNoonHeight = 60 * eng::math::Deg2Rad;
  eng::Vec3 sunPos{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)) * std::sin(kNoonHeight),
                   -static_cast<float>(std::sin(a)) * std::cos(kNoonHeight)};
  float height = sunPos.y;  // sine of the sun's elevation
  float daylight = Smooth(-0.12f, 0.15f, height);
  float clearSky = 1.0f - w.cloud;

  SkyState s;
  s.sunDirection = -sunPos;
  s.sunColor = Mix({1.0f, 0.5f, 0.25f}, {1.0f, 0.96f, 0.88f}, Smooth(0.0f, 0.45f, height));
  s.sunIntensity = std::max(0.0f, Smooth(-0.02f, 0.1f, height)) * (0.25f + 0.75f * clearSky);

  // Moonlit night: dark and blue, but a person across the yard can still be made out.
  const eng::Color nightAmbient{0.13f, 0.15f, 0.25f};
  const eng::Color dayAmbient{0.42f, 0.45f, 0.52f};
  s.ambientColor = Mix(nightAmbient, dayAmbient, daylight);

  const eng::Color grey{0.55f, 0.57f, 0.6f};
  eng::Color dayTop = Mix({0.22f, 0.46f, 0.88f}, grey, w.cloud);
  eng::Color dayHorizon = Mix({0.68f, 0.8f, 0.95f}, Scale(grey, 1.15f), w.cloud);
  s.skyTopColor = Mix({0.02f, 0.035f, 0.085f}, dayTop, daylight);
  s.skyHorizonColor = Mix({0.08f, 0.1f, 0.17f}, dayHorizon, daylight);
  // Dawn and dusk redden the horizon while the sun is low.
  float lowSun = Smooth(-0.1f, 0.02f, height) * (1.0f - Smooth(0.05f, 0.3f, height)) * clearSky;
  s.skyHorizonColor = Mix(s.skyHorizonColor, {0.95f, 0.55f, 0.3f}, 0.6f * lowSun);
  s.groundColor = Scale(s.skyHorizonColor, 0.45f);

  s.fog = w.fogEnd > 0;
  s.fogStart = w.fogStart;
  s.fogEnd = w.fogEnd;
  s.fogColor = s.skyHorizonColor;

  s.shadows = dayShadows && height > 0.02f;
  s.shadowStrength = s.shadows ? 0.75f * clearSky + 0.1f : 0.0f;
  // Lamps and windows come on at dusk; the moon stands opposite the sun.
  s.nightLights = 1.0f - Smooth(-0.06f, 0.12f, height);
  s.moonDirection = sunPos;
  s.moonLevel = (1.0f - daylight) * (0.3f + 0.7f * clearSky);
  s.cloudCover = 0.2f + 0.8f * w.cloud;
  return s;
}

void WeatherSystem::ApplyToRenderer() {
  // The renderer's picture settings for sun, sky, fog and shadows are written here, and only here;
  // the shadow distance and the outline switch belong to the graphics options.
  const SkyState s = ComputeSky(m_time, ForecastCode, DayShadows);
  if (!SunLight && !m_lookedForSun) {
    SunLight = GetObject().GetWorld().FindComponent<eng::DirectionalLight>();
    m_lookedForSun = true;
  }
  // A sun light writes its own direction and colour when it is drawn, so it is turned to the sun.
  if (eng::DirectionalLight* light = SunLight.Get()) {
    light->GetTransform().SetRotation(eng::math::LookRotation(s.sunDirection));
    light->color = s.sunColor;
    light->intensity = s.sunIntensity;
  }
  eng::RenderSettings& look = eng::RenderSettings::Of(GetObject().GetWorld());
  look.sunDirection = s.sunDirection;
  look.sunColor = s.sunColor;
  look.sunIntensity = s.sunIntensity;
  look.ambientColor = s.ambientColor;
  look.skyTopColor = s.skyTopColor;
  look.skyHorizonColor = s.skyHorizonColor;
  look.groundColor = s.groundColor;
  look.fog = s.fog;
  look.fogColor = s.fogColor;
  if (s.fog) {
    look.fogStart = s.fogStart;
    look.fogEnd = s.fogEnd;
  }
  look.shadows = s.shadows;
  look.shadowStrength = s.shadowStrength;
  look.nightLights = s.nightLights;
  look.moonDirection = s.moonDirection;
  look.moonLevel = s.moonLevel;
  look.cloudCover = s.cloudCover;
}

KW_REGISTER_COMPONENT(WeatherSystem, "WeatherSystem") {
  t.Field("TimeOfDay", &WeatherSystem::TimeOfDay);
  t.Field("CurrentHour", &WeatherSystem::CurrentHour);
  t.Field("CurrentMinute", &WeatherSystem::CurrentMinute);
  t.Field("DayLength", &WeatherSystem::DayLength);
  t.Field("NightLength", &WeatherSystem::NightLength);
  t.Field("DayStartHour", &WeatherSystem::DayStartHour);
  t.Field("NightStartHour", &WeatherSystem::NightStartHour);
  t.Field("DayAmbience", &WeatherSystem::DayAmbience);
  t.Field("Year", &WeatherSystem::Year);
  t.Field("Month", &WeatherSystem::Month);
  t.Field("Day", &WeatherSystem::Day);
  t.Field("ForecastCode", &WeatherSystem::ForecastCode);
  t.Field("WeatherName", &WeatherSystem::WeatherName);
  t.Field("Temperature", &WeatherSystem::Temperature);
  t.Field("DayShadows", &WeatherSystem::DayShadows);
  t.Field("SunLight", &WeatherSystem::SunLight);
  t.Operation("SetForecastCode", &WeatherSystem::SetForecastCode);
  t.Operation("SetTimeOfDay", &WeatherSystem::SetTimeOfDay);
}
