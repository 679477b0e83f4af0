// Head marker pop.
#include "game/player/ExclamationScript.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"

// Animates a head marker through two timed tasks, a springy growth and a shrink, and then destroys
// its object. SetTask restarts the timer for each, and Apply writes the resulting scale to the
// transform.
KW_REGISTER_COMPONENT(ExclamationScript, "ExclamationScript") {
  t.Field("m_Scale", &ExclamationScript::m_Scale);
  t.Field("m_TargetScale", &ExclamationScript::m_TargetScale);
  t.Field("ScaleSpeed", &ExclamationScript::ScaleSpeed);
  t.Field("TaskIndex", &ExclamationScript::TaskIndex);
  t.Field("TaskCount", &ExclamationScript::TaskCount);
  t.Operation("SetTask", &ExclamationScript::SetTask);
}

void ExclamationScript::OnStart() {
  m_Scale = 0;
  m_TargetScale = 1;
  ScaleSpeed = 0;
  SetTask(0);
  Apply();
}

void ExclamationScript::OnFrame() {
  const float dt = eng::Time::DeltaTime();
  TaskCount += dt;
  if (TaskIndex == 0) {
    // A damped spring: it overshoots a little and settles at the target.
    const float v = ScaleSpeed + (m_TargetScale - m_Scale) * dt;
    // Here v is a step per frame, not per second. On the first frame at 60 frames per second, from
    // scale 0.01, it is 0.99 / 60 = 0.0165, and nine tenths of it carries over to the next frame.
    m_Scale += v;
    ScaleSpeed = 0.9f * v;
    if (TaskCount > kShowSeconds) SetTask(1);
  } else {
    m_Scale -= kShrinkSpeed * dt;
    // From full size the marker only shrinks to about half in this time before it goes.
    if (TaskCount > kShrinkSeconds) {
      GetObject().GetWorld().Destroy(&GetObject());
      return;
    }
  }
  Apply();
}

void ExclamationScript::Apply() {
  m_Scale = std::max(m_Scale, kMinScale);
  GetTransform().SetLocalScale({m_Scale, m_Scale, m_Scale});
}
