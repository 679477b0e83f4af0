// Vision mode's fade of the see-through camera effect.
#include "game/player/PlayerVision.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SeeThroughEffect.h"

// Runs the see-through fade as a small state machine: OnVision and OffVision pick the task, and
// OnFrame hands the frame time to Step, which moves the transparency. Fading out ends itself by
// returning to task 0, while fading in stays in task 1 at full transparency.
KW_REGISTER_COMPONENT(PlayerVision, "PlayerVision") {
  t.Field("camera", &PlayerVision::camera);
  t.Field("visionsystem", &PlayerVision::visionsystem);
  t.Field("TaskIndex", &PlayerVision::TaskIndex);
  t.Field("TaskCount", &PlayerVision::TaskCount);
  t.Operation("OnVision", &PlayerVision::OnVision);
  t.Operation("OffVision", &PlayerVision::OffVision);
  t.Operation("SetTask", &PlayerVision::SetTask);
}

void PlayerVision::OnStart() {
  if (eng::Camera* c = camera.Get()) c->useOcclusionCulling = true;
  if (eng::SeeThroughEffect* e = visionsystem.Get()) e->SetEnabled(false);
}

void PlayerVision::OnFrame() { Step(eng::Time::DeltaTime()); }

void PlayerVision::Step(float dt) {
  TaskCount += dt;
  eng::SeeThroughEffect* e = visionsystem.Get();
  if (!e) return;
  if (TaskIndex == 1) {
    e->transparency = std::min(1.0f, e->transparency + kFadeRate * dt);
  } else if (TaskIndex == 2) {
    // Starts from the value reached so far: at 3 per second a fade from 1 takes a third of a
    // second, one broken off at 0.5 half of that.
    e->transparency -= kFadeRate * dt;
    if (e->transparency <= 0) {
      e->transparency = 0;
      e->SetEnabled(false);
      if (eng::Camera* c = camera.Get()) c->useOcclusionCulling = true;
      SetTask(0);
    }
  }
}

void PlayerVision::OnVision() {
  SetTask(1);
  if (eng::SeeThroughEffect* e = visionsystem.Get()) e->SetEnabled(true);
}

void PlayerVision::OffVision() { SetTask(2); }

void PlayerVision::SetTask(int no) {
  TaskIndex = no;
  TaskCount = 0;
}
