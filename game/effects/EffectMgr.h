// The effect spawner; for now only the manager the scene registry finds, the effects arrive later.
#pragma once

#include "engine/core/Reflect.h"

class EffectMgr : public eng::Component {
  KW_COMPONENT(EffectMgr, eng::Component)
};
