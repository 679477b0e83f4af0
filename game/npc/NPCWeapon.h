// The item holder on the model of a club leader or town NPC: one item in the right hand. It sits
// where the model's animation events arrive and passes the attack on to the NPC's behaviour.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/appearance/PartTemplate.h"

namespace eng {
class Animator;
}

class NPCWeapon : public eng::Component {
  KW_COMPONENT(NPCWeapon, eng::Component)
 public:
  eng::Ref<eng::Animator> anim;
  std::vector<PartTemplate> WeponList;   ///< item templates by item number, held in their local pose
  eng::Ref<eng::SceneObject> WeaponObj;  ///< the item in the hand, or none
  eng::Ref<eng::SceneObject> EyeTrans, RightHandTrans;
  /// The NPC's behaviour. hook: NpcAI, once the club leaders and town people exist; any behaviour
  /// with an "AttackAnimation" operation receives the attack until then.
  eng::Ref<eng::Component> ai;

  /// Finds the model's animator and bones that were not set.
  void OnCreate() override;
  /// Remembers `test`; puts item `WeaponNo` into the right hand, replacing the held one; 0 (or a
  /// number without a template, which is logged) empties the hand.
  void Create(eng::Component* test, int WeaponNo);
  /// Removes the held item.
  void Delete();

  /// Passes the event on to the NPC's "AttackAnimation".
  void AttackAnimation(const std::string& str);
  // The model's greeting events mean nothing for these NPCs.
  void OhayouAnimation() {}
  void ByeByeAnimation() {}
};
