// An item lying in the world (tag "PickUp") that the player can take into the hands.
#pragma once

#include "engine/core/Reflect.h"

class ItemWepon : public eng::Component {
  KW_COMPONENT(ItemWepon, eng::Component)
 public:
  int No = 0;  ///< item number
  int GetNo() const { return No; }
  /// Destroys the item's object.
  void Delete();
};
