// A zone marker: the player's probe copies No into the player's location while inside a trigger
// tagged "Location".
#pragma once

#include "engine/core/Reflect.h"

class Location : public eng::Component {
  KW_COMPONENT(Location, eng::Component)
 public:
  int No = 1;
  int GetNo() const { return No; }
};
