// Registration of MakerMgr.
#include "game/core/MakerMgr.h"

KW_REGISTER_COMPONENT(MakerMgr, "MakerMgr") {}
