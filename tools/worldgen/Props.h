// What the player can use about the school: seats, beds, the costume and hair spots, the pool,
// pushable objects and loose items.
#pragma once

#include "tools/worldgen/Emit.h"

namespace worldgen {

/// Appends the prop objects to the scene's top-level objects.
void AddProps(Json& objects);

}  // namespace worldgen
