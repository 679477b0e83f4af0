// Registration of PoliceMgr.
#include "game/npc/PoliceMgr.h"

KW_REGISTER_COMPONENT(PoliceMgr, "PoliceMgr") {}
