// The sandbox editor of the play scene: its canvas with the editor and pause panels, and the
// catalogue of objects it throws into the world.
#pragma once

#include "tools/worldgen/Emit.h"

namespace worldgen {

/// Appends "CanvasScript" (the template UI/EditCanvas) and "ObjectMgr" with its catalogue.
void AddEditor(Json& objects);

}  // namespace worldgen
