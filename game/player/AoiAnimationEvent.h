// The player model's animation-event relay: the model's clips fire named events at the object the
// animator sits on, and this component passes each one to the player (VariableMgr::PlayerScript).
// It also turns the head towards the camera while something is dragged and towards a body in reach.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Reflect.h"

class SmoothLookAnim;
class TPSPlayer;

class AoiAnimationEvent : public eng::Component {
  KW_COMPONENT(AoiAnimationEvent, eng::Component)
 public:
  /// Seconds the head takes to turn towards or away from a look target.
  static constexpr float kLookTime = 0.5f;

  eng::Ref<eng::Animator> anim;         ///< the model's animator (on this object)
  eng::Ref<SmoothLookAnim> smoothLook;  ///< the head-look component on this object
  bool bLookF = false;                  ///< a look is active

  /// Fetches the animator and the head look again and forgets any look.
  void OnEnable() override;
  /// The head look: towards the camera while holding, towards a body in reach with empty hands.
  void OnFrame() override;

  // Events with a phase act only on exactly "start" or "end"; anything else is ignored.
  void AnimationSit(const std::string& phase);
  void AnimationBed(const std::string& phase);
  void AnimationDokidoki(const std::string& phase);
  void AnimDash(const std::string& phase);
  void AnimPickUp(const std::string& phase);
  void AnimNageru(const std::string& phase);
  void AttackAnimation(const std::string& phase);
  void PresentAnimation(const std::string& phase);
  void GunAnimation(const std::string& phase);
  void AnimDrink(const std::string& phase);
  /// The limb that strikes ("righthand", "rightfoot", ...).
  void AnimationAttackPK(const std::string& limb);
  void AnimKiss(const std::string& str);
  /// The argument is ignored.
  void AnimMagic(const std::string& ignored);
  void ShovelAnimation();
  void MopAnimation();
  void FollowMeAnimation();
  void ByeByeAnimation();
  void OhayouAnimation();
  void CallAnimation();
  void ClubAnimation();
  void StopAnimation();
  void ThrowAnimation();
  void BasketThrowAnimation();
  void SoccerAnimation();

  /// Every event name this relay answers, for content checks of the animator controllers.
  static const std::vector<std::string>& EventNames();

 private:
  static TPSPlayer* Player();
  /// Calls `start` or `end` on the player for exactly "start" or "end".
  static void Phase(const std::string& phase, void (TPSPlayer::*start)(), void (TPSPlayer::*end)());
};
