// Registration of the body root.
#include "game/player/DollObj.h"

#include "game/npc/HumanAI.h"

KW_REGISTER_COMPONENT(DollObj, "DollObj") {
  t.Field("GenderNo", &DollObj::GenderNo);
  t.Field("No", &DollObj::No);
  t.Field("count", &DollObj::count);
  t.Field("DragCount", &DollObj::DragCount);
}

void DollObj::OnCreate() { HumanAI::AddDeadCount(); }
void DollObj::OnDestroy() { HumanAI::SubDeadCount(); }
