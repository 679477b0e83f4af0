// Registration of SoundMgr.
#include "game/audio/SoundMgr.h"

KW_REGISTER_COMPONENT(SoundMgr, "SoundMgr") {}
