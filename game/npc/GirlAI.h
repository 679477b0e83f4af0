// A student NPC; for now only its roster index and held item, which the save reads; the daily
// routine, reactions and death arrive later.
#pragma once

#include "engine/core/Reflect.h"
#include "game/npc/StudentWeapon.h"

class GirlAI : public eng::Component {
  KW_COMPONENT(GirlAI, eng::Component)
 public:
  int m_Index = 0;                      ///< roster index
  int WeaponNoBuf = 0;                  ///< held item kept across a costume change
  eng::Ref<StudentWeapon> m_Weapon;     ///< the held-item holder on the model

  int GetIndex() const { return m_Index; }
  /// The held item number of m_Weapon; 0 while the student has no holder.
  int GetWeaponNo() const { return m_Weapon ? m_Weapon->GetNo() : 0; }
};
