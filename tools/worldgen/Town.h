// The small town beyond the school gate (south of z -80): its street, shops, police station,
// the director's office, houses, the park, and the places of the people the town holds.
#pragma once

#include "tools/worldgen/Emit.h"

namespace worldgen {

/// The police station's door on the town street, where the police come out of and go back in.
constexpr V3 kPoliceStationDoor{-52, 0, -97.6f};
/// The convenience store's door and its counter, behind which the clerk stands.
constexpr V3 kStoreDoor{-34, 0, -97.6f};
constexpr V3 kStoreCounter{-34, 0, -106.5f};

/// The "Town" object, a child of the map: ground, streets, buildings and their fittings.
Json MakeTown();
/// The "TownPlaces" object, a child of "Places": markers for the town's and the school's other
/// people (by their kinds' names), the club leaders, and the zombies with their patrol routes.
Json MakeTownPlaces();

}  // namespace worldgen
