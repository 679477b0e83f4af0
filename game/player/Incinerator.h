// The incinerator by the school: its doors, fire and burn cycle arrive with the disposal of bodies;
// for now the component the player and the interaction controls refer to.
#pragma once

#include "engine/core/Reflect.h"

class Incinerator : public eng::Component {
  KW_COMPONENT(Incinerator, eng::Component)
 public:
  bool Flag = false;  ///< doors open
  int TaskIndex = 0;  ///< 0 ready, 1 opening, 2 burning, 3 cooling
  float TaskCount = 0;

  /// hook: starts a burn when ready (doors open, fire, the bodies and items inside destroyed);
  /// until the burn exists no burn starts and the answer is false.
  bool Fire();
};
