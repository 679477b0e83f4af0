// The bicycle carried as an item: where the rider's feet go.
#pragma once

#include "engine/core/Reflect.h"

class PlayerBike : public eng::Component {
  KW_COMPONENT(PlayerBike, eng::Component)
 public:
  eng::Ref<eng::SceneObject> PedalL, PedalR;  ///< foot targets
};
