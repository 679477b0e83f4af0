// The pop of a head marker (the exclamation mark over a startled student, the heart over a
// charmed one): it springs up to full size, stays four seconds, shrinks away and goes.
#pragma once

#include "engine/core/Reflect.h"

class ExclamationScript : public eng::Component {
  KW_COMPONENT(ExclamationScript, eng::Component)
 public:
  /// Seconds the marker stays at full size, and the shrink rate (scale per second) after.
  static constexpr float kShowSeconds = 4, kShrinkSpeed = 1, kShrinkSeconds = 0.5f;
  /// The scale never goes below this, so that the marker never collapses to nothing.
  static constexpr float kMinScale = 0.01f;

  float m_Scale = 0;
  float m_TargetScale = 1;
  float ScaleSpeed = 0;
  int TaskIndex = 0;  ///< 0 popping up and showing, 1 shrinking away
  float TaskCount = 0;

  void OnStart() override;
  /// The spring, then the shrink; with game time.
  void OnFrame() override;
  void SetTask(int n) {
    TaskIndex = n;
    TaskCount = 0;
  }

 private:
  void Apply();
};
