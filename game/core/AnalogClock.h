// The analogue clock of the screen: turns its two hands to the in-game time and publishes the hand
// angles for the classroom clocks.
#pragma once

#include "engine/core/Reflect.h"

class AnalogClock : public eng::Component {
  KW_COMPONENT(AnalogClock, eng::Component)
 public:
  eng::Ref<eng::SceneObject> pointerMinutes;
  eng::Ref<eng::SceneObject> pointerHours;

  /// Hand angles about the local z axis, in degrees, shared by every clock of the scene.
  static float MinuteAngle;
  static float HourAngle;

  /// minute * 6 degrees for the minute hand, hour * 30 + minute * 0.5 for the hour hand.
  void SetTime(int hour, int minute);
};
