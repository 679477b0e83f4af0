// The player controller; for now only the component the scene registry finds on the player, movement and actions arrive later.
#pragma once

#include "engine/core/Reflect.h"

class TPSPlayer : public eng::Component {
  KW_COMPONENT(TPSPlayer, eng::Component)
};
