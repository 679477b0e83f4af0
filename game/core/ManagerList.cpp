// Marks the managers' object to survive scene loads when it first runs.
#include "game/core/ManagerList.h"

#include "engine/core/World.h"

void ManagerList::OnStart() { GetObject().GetWorld().MarkSurvivesLoad(GetObject()); }

KW_REGISTER_COMPONENT(ManagerList, "ManagerList") {}
