// The drivable vehicle.
#include "game/player/PoliceCar.h"

#include "engine/physics/Rigidbody.h"

// Registers by name the seat, limb targets and vehicle number, which the player controller reads
// when it boards; OnJump has an empty body and changes nothing.
KW_REGISTER_COMPONENT(PoliceCar, "PoliceCar") {
  t.Field("CarObj", &PoliceCar::CarObj);
  t.Field("PedalL", &PoliceCar::PedalL);
  t.Field("PedalR", &PoliceCar::PedalR);
  t.Field("HandleL", &PoliceCar::HandleL);
  t.Field("HandleR", &PoliceCar::HandleR);
  t.Field("Pos", &PoliceCar::Pos);
  t.Field("No", &PoliceCar::No);
  t.Field("flag", &PoliceCar::flag);
  t.Field("m_rid", &PoliceCar::m_rid);
  t.Operation("OnJump", &PoliceCar::OnJump);
}

void PoliceCar::OnJump() {}
