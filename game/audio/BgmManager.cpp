// The music manager's operations reachable by name.
#include "game/audio/BgmManager.h"

#include "engine/core/Log.h"
#include "game/save/SaveData.h"

void BgmManager::Se(int no) {
  if (SaveData::bSeOffFlag) return;
  eng::Log::Info("BGM Se " + std::to_string(no));
}

void BgmManager::StopImmediately() { eng::Log::Info("BGM StopImmediately"); }

KW_REGISTER_COMPONENT(BgmManager, "BgmManager") {
  t.Operation("Se", &BgmManager::Se);
  t.Operation("StopImmediately", &BgmManager::StopImmediately);
}
