// The spawner of the markers shown above NPC heads; for now only the manager the scene registry finds, the markers arrive later.
#pragma once

#include "engine/core/Reflect.h"

class MakerMgr : public eng::Component {
  KW_COMPONENT(MakerMgr, eng::Component)
};
