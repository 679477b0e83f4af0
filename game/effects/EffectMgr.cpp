// Registration of EffectMgr.
#include "game/effects/EffectMgr.h"

KW_REGISTER_COMPONENT(EffectMgr, "EffectMgr") {}
