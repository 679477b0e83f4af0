// The teacher's item holder on its model: the phone in the right hand. It sits where the model's
// animation events arrive and passes the phone call and the strike on to the teacher.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/appearance/PartTemplate.h"

namespace eng {
class Animator;
}
class SenseiAI;

class SenseiWeapon : public eng::Component {
  KW_COMPONENT(SenseiWeapon, eng::Component)
 public:
  static constexpr int kPhone = 1;

  eng::Ref<eng::Animator> anim;
  std::vector<PartTemplate> WeponList;   ///< item templates; entry 1 is the phone
  eng::Ref<eng::SceneObject> WeaponObj;  ///< the item in the hand, or none
  eng::Ref<eng::SceneObject> EyeTrans, RightHandTrans;
  eng::Ref<SenseiAI> ai;

  /// Finds the model's animator and bones that were not set.
  void OnCreate() override;
  /// Remembers `test`; puts item `WeaponNo` into the right hand, replacing the held one; 0 (or a
  /// number without a template, which is logged) empties the hand.
  void Create(SenseiAI* test, int WeaponNo);
  /// Removes the held item.
  void Delete();

  // Animation events of the teacher model, passed on to the teacher when it exists.
  void PhoneAppearAnimation();
  void AnimationPhone();
  void AttackAnimation(const std::string& str);
  // The greeting, goodbye and tackle events of the model mean nothing for a teacher.
  void OhayouAnimation() {}
  void ByeByeAnimation() {}
  void TackleAnimation() {}
};
