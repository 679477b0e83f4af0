// Registration of the student NPC.
#include "game/npc/GirlAI.h"

KW_REGISTER_COMPONENT(GirlAI, "GirlAI") {
  t.Field("m_Index", &GirlAI::m_Index);
  t.Field("WeaponNoBuf", &GirlAI::WeaponNoBuf);
  t.Field("m_Weapon", &GirlAI::m_Weapon);
}
