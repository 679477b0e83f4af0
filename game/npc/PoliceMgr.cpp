// Police reports, officers and the alert.
#include "game/npc/PoliceMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/data/SceneFiles.h"
#include "game/audio/BgmManager.h"
#include "game/core/GameMgr.h"
#include "game/core/PositionMgr.h"
#include "game/core/VariableMgr.h"
#include "game/npc/KeisatsuAI.h"

// Turns numbered crime reports into officers and runs the timed alert that follows. OnPolice
// admits one officer per number: it checks the number and its bFlag entry, creates the officer at
// the station, hands it the place and number, then marks the number and starts the alert through
// OnDiscoveryPolice. OnFrame counts DiscoveryTime down and ends the alert early once PoliceCount
// is zero. PoliceCount and bFlag are static and outlive the component, so OnStart has to clear
// them.
int PoliceMgr::PoliceCount = 0;
std::array<bool, PoliceMgr::kReportNumbers> PoliceMgr::bFlag{};

KW_REGISTER_COMPONENT(PoliceMgr, "PoliceMgr") {
  t.Field("DiscoveryTime", &PoliceMgr::DiscoveryTime);
  t.Field("PositionObj", &PoliceMgr::PositionObj);
  t.Field("PoliceObjList", &PoliceMgr::PoliceObjList);
  t.Field("index", &PoliceMgr::index);
  t.Operation("OnDiscoveryPolice", &PoliceMgr::OnDiscoveryPolice);
  // For scripts: [x, y, z, number].
  t.Operation("OnPolice", [](PoliceMgr& m, const eng::Json& j) -> std::string {
    if (!j.is_array() || j.size() != 4) return "OnPolice takes [x, y, z, report number]";
    for (const auto& v : j) {
      if (!v.is_number()) return "OnPolice takes [x, y, z, report number]";
    }
    if (!j[3].is_number_integer()) return "the report number must be a whole number";
    // The returned text tells a script about malformed arguments. Whether an officer was sent is
    // not passed back, so an empty string can also follow a refused report.
    m.OnPolice({j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}, j[3].get<int>());
    return {};
  });
}

KW_REGISTER_STATICS("PoliceMgr") {
  s.Field("PoliceCount", &PoliceMgr::PoliceCount);
  s.Field("bFlag", &PoliceMgr::bFlag);
}

void PoliceMgr::OnStart() {
  DiscoveryTime = 0;
  PoliceCount = 0;
  bFlag.fill(false);
}

bool PoliceMgr::IsAppear(int no) { return InRange(no) && bFlag[static_cast<std::size_t>(no)]; }

void PoliceMgr::SetAppearFlag(int no, bool flag) {
  if (!InRange(no)) {
    eng::Log::Error("PoliceMgr: report number " + std::to_string(no) + " is outside 0..127");
    return;
  }
  bFlag[static_cast<std::size_t>(no)] = flag;
}

bool PoliceMgr::OnPolice(const eng::Vec3& shitaiPos, int GirlNo) {
  if (!InRange(GirlNo)) {
    eng::Log::Error("PoliceMgr: report number " + std::to_string(GirlNo) + " is outside 0..127; refused");
    return false;
  }
  // A number stays taken until SetAppearFlag or OnStart clears it; until then a repeated report
  // neither sends a second officer nor restarts the alert.
  if (bFlag[static_cast<std::size_t>(GirlNo)]) return false;
  if (PoliceObjList.empty()) {
    eng::Log::Error("PoliceMgr: no officer templates; the report " + std::to_string(GirlNo) + " is refused");
    return false;
  }
  eng::SceneObject* station = PositionObj.Get();
  if (!station) {
    if (PositionMgr* pos = VariableMgr::posmgr.Get()) station = pos->PoliceObj.Get();
  }
  if (!station) {
    eng::Log::Error("PoliceMgr: no police station; the report " + std::to_string(GirlNo) + " is refused");
    return false;
  }
  const int n = static_cast<int>(PoliceObjList.size());
  // Steps to the next template and wraps; adding n keeps the result in 0..n-1 even for a negative
  // index. With n = 3, 2 becomes (2 + 3 + 1) % 3 = 0 and -1 becomes (-1 + 3 + 1) % 3 = 0. From 0
  // it goes to 1, so a fresh manager starts with the second template when there are several.
  index = ((index % n) + n + 1) % n;
  const eng::Transform& at = station->GetTransform();
  eng::SceneObject* officer =
      eng::Instantiate(PoliceObjList[static_cast<std::size_t>(index)], at.Position(), at.Rotation());
  KeisatsuAI* ai = officer ? officer->GetComponent<KeisatsuAI>() : nullptr;
  if (!ai) {
    if (officer) {
      eng::Log::Error("PoliceMgr: template \"" + PoliceObjList[static_cast<std::size_t>(index)] +
                      "\" has no KeisatsuAI; the report is refused");
      // Without KeisatsuAI the object cannot take the report, so it is removed. bFlag is still
      // clear here: the number can be reported again, and the next try uses the following
      // template.
      officer->GetWorld().Destroy(officer);
    }
    return false;
  }
  // Counted now rather than at the officer's first run: this frame's alert step may come before
  // that run and would otherwise find no officer and end the alert at once.
  ai->SetShitaiPos(shitaiPos, GirlNo);
  bFlag[static_cast<std::size_t>(GirlNo)] = true;
  eng::Log::Info("PoliceMgr.OnPolice: " + std::to_string(GirlNo));
  OnDiscoveryPolice();
  return true;
}

void PoliceMgr::OnDiscoveryPolice() {
  DiscoveryTime = kAlertSeconds;
  if (BgmManager* m = VariableMgr::bgmMgr.Get()) m->Play("MM_NOSFX_full");
}

void PoliceMgr::OnFrame() {
  // Returning here while no alert runs makes ChangeTime below run once per alert and not on each
  // quiet frame.
  if (DiscoveryTime <= 0) return;
  DiscoveryTime = std::max(0.0f, DiscoveryTime - eng::Time::DeltaTime());
  if (PoliceCount <= 0) DiscoveryTime = 0;  // the alert cannot outlive its officers
  // The alert ended this frame: the period, its music and its time rate come back.
  if (DiscoveryTime <= 0) {
    eng::Log::Info("PoliceMgr: the alert is over");
    if (GameMgr* g = GameMgr::Find()) g->ChangeTime();
  }
}
