// The carried bicycle.
#include "game/player/PlayerBike.h"

// Exposes the two foot targets to reflection by name.
KW_REGISTER_COMPONENT(PlayerBike, "PlayerBike") {
  t.Field("PedalL", &PlayerBike::PedalL);
  t.Field("PedalR", &PlayerBike::PedalR);
}
