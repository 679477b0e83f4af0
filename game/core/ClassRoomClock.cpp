// Classroom clocks copy the shared hand angles.
#include "game/core/ClassRoomClock.h"

#include "game/core/AnalogClock.h"

// Reads the angles last stored by AnalogClock::SetTime on every call, so a time set earlier in the
// frame shows in that frame; an unset hand is skipped.
void ClassRoomClock::OnLateFrame() {
  if (pointerMinutes) pointerMinutes->GetTransform().SetLocalEulerAngles({0, 0, AnalogClock::MinuteAngle});
  if (pointerHours) pointerHours->GetTransform().SetLocalEulerAngles({0, 0, AnalogClock::HourAngle});
}

KW_REGISTER_COMPONENT(ClassRoomClock, "ClassRoomClock") {
  t.Field("pointerMinutes", &ClassRoomClock::pointerMinutes);
  t.Field("pointerHours", &ClassRoomClock::pointerHours);
}
