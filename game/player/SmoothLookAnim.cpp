// Smooth head look with a blended weight.
#include "game/player/SmoothLookAnim.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

// Turns the head by aiming the animator at a focus point that trails the target, instead of at the
// target itself. Look and EndLook set the target and start one Blend routine, which moves
// currentWeight over time. OnAnimatorIK applies that weight and moves the focus.
KW_REGISTER_COMPONENT(SmoothLookAnim, "SmoothLookAnim") {
  t.Field("lookWeight", &SmoothLookAnim::lookWeight);
  t.Field("lookBodyWeight", &SmoothLookAnim::lookBodyWeight);
  t.Field("lookHeadWeight", &SmoothLookAnim::lookHeadWeight);
  t.Field("lookEyeWeight", &SmoothLookAnim::lookEyeWeight);
  t.Field("lookClampWeight", &SmoothLookAnim::lookClampWeight);
  t.Field("chaseTargetSpeed", &SmoothLookAnim::chaseTargetSpeed);
  t.Field("anim", &SmoothLookAnim::anim);
  t.Field("target", &SmoothLookAnim::target);
  t.Field("eyeFocus", &SmoothLookAnim::eyeFocus);
  t.Field("defaultEyeFocus", &SmoothLookAnim::defaultEyeFocus);
  t.Field("currentWeight", &SmoothLookAnim::currentWeight);
  t.Field("Looking", &SmoothLookAnim::Looking);
  t.Operation("OnAnimatorIK", &SmoothLookAnim::OnAnimatorIK);
  t.Operation("EndLook", &SmoothLookAnim::EndLook);
  t.Operation("Look", [](SmoothLookAnim& s, const eng::Json& arg) {
    // By message: the target's path, looked up in the world.
    eng::SceneObject* obj = arg.is_string() ? s.GetObject().GetWorld().Find(arg.get<std::string>()) : nullptr;
    s.Look(obj);
  });
}

void SmoothLookAnim::OnCreate() {
  if (!anim) anim = GetObject().GetComponent<eng::Animator>();
  eng::SceneObject& focus = GetObject().GetWorld().CreateObject("eyeFocus", &GetObject());
  focus.GetTransform().SetLocalPosition(defaultEyeFocus);
  eyeFocus = &focus;
}

void SmoothLookAnim::Look(eng::SceneObject* t, float sec) {
  target = t;
  Looking = true;
  StopRoutine(m_blend);
  m_blend = StartRoutine(Blend(lookWeight, sec, false));
}

void SmoothLookAnim::EndLook(float sec) {
  target = nullptr;
  // The running blend is stopped first, so two routines cannot pull currentWeight in different
  // directions.
  StopRoutine(m_blend);
  m_blend = StartRoutine(Blend(0, sec, true));
}

eng::Routine SmoothLookAnim::Blend(float goal, float sec, bool endLooking) {
  if (sec <= 0) sec = 0.01f;
  // Measured from the present weight, so an interrupted blend goes on without a jump: from 0.4 to
  // 1 in 0.5 s the rate is 1.2 per second.
  const float rate = (goal - currentWeight) / sec;
  while (true) {
    if (rate == 0 || (rate > 0 && currentWeight >= goal) || (rate < 0 && currentWeight <= goal)) break;
    co_await eng::NextFrame();
    currentWeight += rate * eng::Time::DeltaTime();
  }
  // Takes away the last frame's overshoot.
  currentWeight = goal;
  if (endLooking) Looking = false;
}

void SmoothLookAnim::OnAnimatorIK(int layer) {
  (void)layer;
  eng::Animator* a = anim.Get();
  eng::SceneObject* focus = eyeFocus.Get();
  if (!a || !focus) return;
  eng::Transform& ft = focus->GetTransform();
  if (Looking) {
    a->SetLookAtWeight(currentWeight, lookBodyWeight, lookHeadWeight, lookEyeWeight, lookClampWeight);
    a->SetLookAtPosition(ft.Position());
  }
  if (const eng::SceneObject* t = target.Get()) {
    eng::Vec3 p = ft.Position();
    // Covers a share of the remaining way per pass: at 0.1, a distance of 1 shrinks to 0.9, then
    // 0.81. Without a target the focus stays where it is under its parent while the weight fades.
    ft.SetPosition(p + chaseTargetSpeed * (t->GetTransform().Position() - p));
  }
}
