// The drinks machines of the world (VendingMachine): a solid cabinet, the trigger in front of it
// tagged "VendingMachine" that the player's probe recognises, and the slot the drinks come out of.
#pragma once

#include "tools/worldgen/Emit.h"

namespace worldgen {
/// Adds the machines to the scene's root objects.
void AddVendingMachines(Json& objects);
}  // namespace worldgen
