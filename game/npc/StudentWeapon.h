// The student's item holder on its model: the school bag on the left shoulder, the phone and any
// other item in the right hand. It sits where the model's animation events arrive and passes each
// one on to the student's behaviour.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/appearance/PartTemplate.h"

namespace eng {
class Animator;
}
class GirlAI;

class StudentWeapon : public eng::Component {
  KW_COMPONENT(StudentWeapon, eng::Component)
 public:
  static constexpr int kBag = 1;
  static constexpr int kPhone = 2;

  eng::Ref<eng::Animator> anim;
  /// Item templates by item number; each one's local pose is how it is held. Entry 0 is unused.
  std::vector<PartTemplate> WeponList;
  eng::Ref<eng::SceneObject> WeaponObj;  ///< the held item, or none
  eng::Ref<eng::SceneObject> HeadTrans, LeftShoulderTrans, RightHandTrans;
  eng::Ref<eng::SceneObject> RightFootTrans;  ///< where a tackle starts; the right hand is where a strike starts
  int m_WeaponNo = 0;                         ///< 0 empty hands, 1 the school bag, 2 the phone
  eng::Ref<GirlAI> ai;

  /// Finds the model's animator and bones that were not set.
  void OnCreate() override;

  /// Remembers `test` as the student and puts item `WeaponNo` into its place (the bag on the left
  /// shoulder, anything else in the right hand), replacing what was held; 0 empties the hands.
  /// A number without a template keeps the number (the save record carries it on) but shows
  /// nothing; a negative number is refused and empties the hands.
  void CreateItem(GirlAI* test, int WeaponNo);
  /// Removes the held item; the student holds nothing (item 0).
  void DeleteItem();
  /// Removes the held item's object only; the item number stays.
  void Delete();
  int GetNo() const { return m_WeaponNo; }
  /// The held item's transform, or null.
  eng::Transform* GetTransformObj() const;

  // Animation events of the model, passed on to the student's operations of the same name.
  void GotGiftAnimation();
  void PhoneAppearAnimation();
  void AnimationPhone();
  void TackleAnimation();
  /// Passes on only "start".
  void AttackAnimation(const std::string& str);
  void AnimKiss(const std::string& str);
  void TalkAnim();
  void FollowMeAnimation();
  void OhayouAnimation();
  void ByeByeAnimation();
  /// The officers' shot (their models share the controller) means nothing for a student.
  void AnimAttack() {}

 private:
  void Forward(const char* operation, const eng::Json& arg = nullptr);
};
