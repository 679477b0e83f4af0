// The player controller. So far it carries the state the NPCs and the registry read (the public
// flags, the held item, the head); movement, postures and actions arrive with the controller.
#pragma once

#include "engine/core/Reflect.h"

class TPSPlayer : public eng::Component {
  KW_COMPONENT(TPSPlayer, eng::Component)
 public:
  int WeponNo = 0;               ///< item in the hands, 0 = none
  bool bDeadFlag = false;        ///< the player is dead
  bool bPoolF = false;           ///< in a pool
  bool bTalkF = false;           ///< the talk menu is open
  bool bBloodF = false;          ///< counts as bloodied
  bool bGrabWeaponFlag = false;  ///< the held item counts as a weapon
  eng::Ref<eng::SceneObject> PositionHead;  ///< the model's head

  bool IsDead() const { return bDeadFlag; }
  bool IsGrabWepon() const { return bGrabWeaponFlag; }
  bool IsTalk() const { return bTalkF; }
  bool IsBlood() const { return bBloodF; }
  /// World position of the head; without a model, 1.5 m above the player's feet.
  eng::Vec3 GetHeadPosition() const;
};
