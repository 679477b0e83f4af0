// Smooth head look for NPCs: the head, eyes and a little of the body turn towards a target, the
// look weight blending in and out over a given time. Animation events call Look and EndLook.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Reflect.h"

class SmoothLookAnim : public eng::Component {
  KW_COMPONENT(SmoothLookAnim, eng::Component)
 public:
  float lookWeight = 1;
  float lookBodyWeight = 0.3f;
  float lookHeadWeight = 0.8f;
  float lookEyeWeight = 0.7f;
  float lookClampWeight = 0.5f;
  float chaseTargetSpeed = 0.1f;  ///< share of the way the focus moves to the target per IK pass
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::SceneObject> target;
  eng::Ref<eng::SceneObject> eyeFocus;  ///< child "eyeFocus", made at creation
  eng::Vec3 defaultEyeFocus{0, 0, 0};
  float currentWeight = 0;
  bool Looking = false;

  /// Takes the animator and makes the "eyeFocus" child.
  void OnCreate() override;
  /// Starts looking at `target`, the weight rising to lookWeight over `sec` seconds.
  void Look(eng::SceneObject* target, float sec = 0.5f);
  /// Stops looking: the weight falls to 0 over `sec` seconds, then Looking ends.
  void EndLook(float sec = 0.5f);
  /// The animator's IK pass: look-at weights and position, and the focus chasing the target.
  void OnAnimatorIK(int layer);

 private:
  eng::Routine Blend(float goal, float sec, bool endLooking);
  eng::RoutineHandle m_blend;
};
