// What the player can use about the school: seats, beds, the costume and hair spots, the pool,
// pushable objects and loose items.
#pragma once

#include "tools/worldgen/Emit.h"

namespace worldgen {

/// The layer of solid furniture and props (chairs, desks, beds, lockers, the booth's curtain,
/// mirrors). The player's body and legs stop at it and the camera pulls in for it; it is no map
/// layer, so sight rays pass over it and the navigation mesh leaves it out (students walk as
/// kinematic bodies to seats and entrances right beside it).
constexpr int kPropLayer = 20;

/// Appends the prop objects to the scene's top-level objects.
void AddProps(Json& objects);

}  // namespace worldgen
