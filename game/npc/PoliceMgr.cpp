// Police alert timer.
#include "game/npc/PoliceMgr.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "game/audio/BgmManager.h"
#include "game/core/GameMgr.h"
#include "game/core/VariableMgr.h"

std::array<bool, PoliceMgr::kReportNumbers> PoliceMgr::bFlag{};

KW_REGISTER_STATICS("PoliceMgr") { s.Field("bFlag", &PoliceMgr::bFlag); }

KW_REGISTER_COMPONENT(PoliceMgr, "PoliceMgr") {
  t.Field("DiscoveryTime", &PoliceMgr::DiscoveryTime);
  t.Operation("OnDiscoveryPolice", &PoliceMgr::OnDiscoveryPolice);
}

void PoliceMgr::OnStart() {
  DiscoveryTime = 0;
  bFlag.fill(false);
}

bool PoliceMgr::OnPolice(const eng::Vec3& shitaiPos, int GirlNo) {
  if (GirlNo < 0 || GirlNo >= kReportNumbers) {
    eng::Log::Warning("PoliceMgr: no report number " + std::to_string(GirlNo));
    return false;
  }
  if (bFlag[static_cast<std::size_t>(GirlNo)]) return false;
  bFlag[static_cast<std::size_t>(GirlNo)] = true;
  // The officer sent to the place comes with the police response; until then the report is
  // logged with its number and place.
  char at[96];
  std::snprintf(at, sizeof at, " at (%.2f, %.2f, %.2f)", shitaiPos.x, shitaiPos.y, shitaiPos.z);
  eng::Log::Info("PoliceMgr.OnPolice: No." + std::to_string(GirlNo) + at);
  return true;
}

bool PoliceMgr::IsAppear(int no) const { return no >= 0 && no < kReportNumbers && bFlag[static_cast<std::size_t>(no)]; }

void PoliceMgr::SetAppearFlag(int no, bool flag) {
  if (no >= 0 && no < kReportNumbers) bFlag[static_cast<std::size_t>(no)] = flag;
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
