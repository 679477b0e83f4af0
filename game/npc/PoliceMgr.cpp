// Police alert timer.
#include "game/npc/PoliceMgr.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/audio/BgmManager.h"
#include "game/core/GameMgr.h"
#include "game/core/VariableMgr.h"

KW_REGISTER_COMPONENT(PoliceMgr, "PoliceMgr") {
  t.Field("DiscoveryTime", &PoliceMgr::DiscoveryTime);
  t.Operation("OnDiscoveryPolice", &PoliceMgr::OnDiscoveryPolice);
}

void PoliceMgr::OnDiscoveryPolice() {
  DiscoveryTime = 120;
  if (BgmManager* m = VariableMgr::bgmMgr.Get()) m->Play("MM_NOSFX_full");
}

void PoliceMgr::OnFrame() {
  if (DiscoveryTime <= 0) return;
  DiscoveryTime = std::max(0.0f, DiscoveryTime - eng::Time::DeltaTime());
  // The alert ended this frame: the period's music and time rate come back.
  if (DiscoveryTime <= 0 && VariableMgr::bgmMgr) {
    if (GameMgr* g = GameMgr::Find()) g->ChangeTime();
  }
}
