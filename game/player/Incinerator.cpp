// The incinerator.
#include "game/player/Incinerator.h"

KW_REGISTER_COMPONENT(Incinerator, "Incinerator") {
  t.Field("Flag", &Incinerator::Flag);
  t.Field("TaskIndex", &Incinerator::TaskIndex);
  t.Field("TaskCount", &Incinerator::TaskCount);
  t.Operation("Fire", &Incinerator::Fire);
}

bool Incinerator::Fire() { return false; }
