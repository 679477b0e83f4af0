// The places bodies go: the incinerator behind the main building, toilets in the washroom, the
// shower in the pool's changing room and the dig site in the garden.
#pragma once

#include "tools/worldgen/Emit.h"

namespace worldgen {

/// Appends the disposal places to the scene's top-level objects (one root, "Disposal").
void AddDisposal(Json& objects);

}  // namespace worldgen
