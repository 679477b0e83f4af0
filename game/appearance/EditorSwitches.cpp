// Registration of the editor's character switches.
#include "game/appearance/EditorSwitches.h"

#include "engine/core/Statics.h"

KW_REGISTER_STATICS("EditCanvas") {
  s.Field("bHairPhysics", &EditorSwitches::bHairPhysics);
  s.Field("bOutline", &EditorSwitches::bOutline);
  s.Field("Blood", &EditorSwitches::Blood);
}
