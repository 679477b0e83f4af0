// The player object and the camera that follows it.
#pragma once

#include "tools/worldgen/Emit.h"

namespace worldgen {

/// The "Player" object with its controller, probe and model.
Json MakePlayer();
/// The "Main Camera" object.
Json MakeCamera();

}  // namespace worldgen
