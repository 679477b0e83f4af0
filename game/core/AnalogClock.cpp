// Hand angles of the analogue clock.
#include "game/core/AnalogClock.h"

#include "engine/core/Statics.h"

// Turns a time into two hand angles, keeps them in statics that other clocks can read, and poses
// whichever of its own hands are set.
float AnalogClock::MinuteAngle = 0;
float AnalogClock::HourAngle = 0;

void AnalogClock::SetTime(int hour, int minute) {
  MinuteAngle = static_cast<float>(minute) * 6.0f;
  // The hour is not wrapped at 12: 15:30 gives 465 degrees, a full turn plus 105.
  HourAngle = static_cast<float>(hour) * 30.0f + static_cast<float>(minute) * 0.5f;
  if (pointerMinutes) pointerMinutes->GetTransform().SetLocalEulerAngles({0, 0, MinuteAngle});
  if (pointerHours) pointerHours->GetTransform().SetLocalEulerAngles({0, 0, HourAngle});
}

KW_REGISTER_COMPONENT(AnalogClock, "AnalogClock") {
  t.Field("pointerMinutes", &AnalogClock::pointerMinutes);
  t.Field("pointerHours", &AnalogClock::pointerHours);
}

KW_REGISTER_STATICS("AnalogClock") {
  s.Field("MinuteAngle", &AnalogClock::MinuteAngle);
  s.Field("HourAngle", &AnalogClock::HourAngle);
}
