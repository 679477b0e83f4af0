// A classroom wall clock: shows the analogue clock's shared hand angles, with no clock of its own.
#pragma once

#include "engine/core/Reflect.h"

class ClassRoomClock : public eng::Component {
  KW_COMPONENT(ClassRoomClock, eng::Component)
 public:
  eng::Ref<eng::SceneObject> pointerMinutes;
  eng::Ref<eng::SceneObject> pointerHours;

  /// After everything has moved and before drawing.
  void OnLateFrame() override;
};
