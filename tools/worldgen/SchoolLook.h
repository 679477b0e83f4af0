// What makes the school look the part: floors, classroom fittings, lockers' doors, stair steps,
// club equipment, the lunch tables, the pool's basin and changing room, the field's lines and
// goals, the garden's beds, lamps and trees. Marks on the floor carry no collider; whatever stands
// up is solid to the player on the props' layer, like the seats' desks, which agents walk past.
#pragma once

#include "tools/worldgen/Emit.h"

namespace worldgen {

/// The "SchoolLook" object, a child of the map.
Json MakeSchoolLook();

}  // namespace worldgen
