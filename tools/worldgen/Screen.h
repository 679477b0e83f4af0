// The play screen's own panels: the clock in the top left corner and the game-over panel.
#pragma once

#include "tools/worldgen/Emit.h"

namespace worldgen {

/// "Canvas_UI", the in-game screen: the notices and the clock display (time text and an analogue
/// clock).
Json MakePlayScreen();
/// "GameOverCanvas", hidden until the player dies: Continue, Restart and Home.
Json MakeGameOverCanvas();

}  // namespace worldgen
