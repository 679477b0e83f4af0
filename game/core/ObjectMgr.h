// The spawner of the objects the editor panel adds; for now only the manager the scene registry finds, the objects arrive later.
#pragma once

#include "engine/core/Reflect.h"

class ObjectMgr : public eng::Component {
  KW_COMPONENT(ObjectMgr, eng::Component)
};
