// Police alert timer.
#include "game/npc/PoliceMgr.h"

#include <algorithm>

#include "engine/core/Time.h"

KW_REGISTER_COMPONENT(PoliceMgr, "PoliceMgr") {
  t.Field("DiscoveryTime", &PoliceMgr::DiscoveryTime);
  t.Operation("OnDiscoveryPolice", &PoliceMgr::OnDiscoveryPolice);
}

void PoliceMgr::OnFrame() { DiscoveryTime = std::max(0.0f, DiscoveryTime - eng::Time::DeltaTime()); }
