// The police station beyond the school gate, where officers come from and go back to, and the
// police manager's officers.
#pragma once

#include "tools/worldgen/Emit.h"

namespace worldgen {

/// Where the officers are created and removed: on the road south of the gate.
constexpr V3 kPoliceStation{-5, 0, -104};

/// Appends the station (a road piece the officers walk on, a small booth and the marker) to the
/// scene's top-level objects, and points the police manager and the waypoint registry at it.
/// Expects the "PoliceMgr" and "PositionMgr" objects among `objects`.
void AddPolice(Json& objects);

}  // namespace worldgen
