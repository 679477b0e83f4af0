// Registration of ObjectMgr.
#include "game/core/ObjectMgr.h"

KW_REGISTER_COMPONENT(ObjectMgr, "ObjectMgr") {}
