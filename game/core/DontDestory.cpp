// Marks the object to survive scene loads when it first runs.
#include "game/core/DontDestory.h"

#include "engine/core/World.h"

void DontDestory::OnStart() { GetObject().GetWorld().MarkSurvivesLoad(GetObject()); }

KW_REGISTER_COMPONENT(DontDestory, "DontDestory") {}
