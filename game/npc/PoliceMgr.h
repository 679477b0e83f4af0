// The police response; for now only the manager the scene registry finds, the alerts arrive later.
#pragma once

#include "engine/core/Reflect.h"

class PoliceMgr : public eng::Component {
  KW_COMPONENT(PoliceMgr, eng::Component)
};
