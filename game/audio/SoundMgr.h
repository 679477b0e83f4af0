// Positional sound effects and voices; for now only the manager the scene registry finds, the sounds arrive later.
#pragma once

#include "engine/core/Reflect.h"

class SoundMgr : public eng::Component {
  KW_COMPONENT(SoundMgr, eng::Component)
};
