// Spinner, Mover, Lifetime.
#include "engine/core/BasicComponents.h"

#include "engine/core/World.h"

namespace eng {

// Turns or moves an object each frame by a rate times the frame's length, or destroys it after a
// delay.
KW_REGISTER_COMPONENT(Spinner, "Spinner") {
  t.Field("degreesPerSecond", &Spinner::degreesPerSecond);
  t.Field("turns", &Spinner::turns);
  t.Operation("Reverse", &Spinner::Reverse);
}

void Spinner::OnFrame() { GetTransform().Rotate(degreesPerSecond * Time::DeltaTime()); }

void Spinner::Reverse() {
  degreesPerSecond = -degreesPerSecond;
  ++turns;
}

KW_REGISTER_COMPONENT(Mover, "Mover") { t.Field("velocity", &Mover::velocity); }

void Mover::OnFrame() { GetTransform().Translate(velocity * Time::DeltaTime()); }

KW_REGISTER_COMPONENT(Lifetime, "Lifetime") {
  t.Field("seconds", &Lifetime::seconds);
  t.Operation("Expire", &Lifetime::Expire);
}

// The name must match the operation registered above. The delay is read once here, so later
// changes to seconds do not move the call.
void Lifetime::OnStart() { Invoke("Expire", seconds); }

void Lifetime::Expire() { GetObject().GetWorld().Destroy(&GetObject()); }

}  // namespace eng
