// Registration of the student's item holder.
#include "game/npc/StudentWeapon.h"

KW_REGISTER_COMPONENT(StudentWeapon, "StudentWeapon") { t.Field("m_WeaponNo", &StudentWeapon::m_WeaponNo); }
