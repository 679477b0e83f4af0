// Where the police come from: the marker outside the town's police station, and the police
// manager's officers.
#pragma once

#include "tools/worldgen/Emit.h"
#include "tools/worldgen/Town.h"

namespace worldgen {

/// Where the officers are created and removed: on the street, outside the station's door.
constexpr V3 kPoliceStation{kPoliceStationDoor.x, 0, kPoliceStationDoor.z + 1.5f};

/// Appends the station's marker to the scene's top-level objects, and points the police manager
/// and the waypoint registry at it.
/// Expects the "PoliceMgr" and "PositionMgr" objects among `objects`.
void AddPolice(Json& objects);

}  // namespace worldgen
