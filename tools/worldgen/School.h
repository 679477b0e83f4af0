// The school and its grounds: solid geometry, the places NPCs walk to, and the managers.
#pragma once

#include <vector>

#include "tools/worldgen/Emit.h"
#include "tools/worldgen/Roster.h"

namespace worldgen {

/// The whole "world" scene.
Json MakeWorldScene(const std::vector<Person>& roster);

}  // namespace worldgen
