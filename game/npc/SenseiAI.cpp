// Registration of the teacher NPC.
#include "game/npc/SenseiAI.h"

KW_REGISTER_COMPONENT(SenseiAI, "SenseiAI") { t.Field("m_Index", &SenseiAI::m_Index); }
