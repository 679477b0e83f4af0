// The club-time switch of the shared helpers: jump the clock to just before club time and replay
// the screen fade-in.
#include "engine/core/Log.h"
#include "game/core/GameMgr.h"
#include "game/core/Global.h"
#include "game/core/WeatherSystem.h"

namespace Common {

void Global::SetClubTime() {
  // 0.624 of a day is 14:58:33, so the 15:00 chime switches to Club a moment later.
  if (WeatherSystem* w = WeatherSystem::Find()) {
    w->SetTimeOfDay(0.624);
  } else {
    eng::Log::Warning("Global.SetClubTime: no time-of-day system in the scene");
  }
  GameMgr* mgr = GameMgr::Find();
  eng::SceneObject* fade = mgr ? mgr->Fadein.Get() : nullptr;
  if (!fade) return;
  fade->SetActive(true);
  for (const auto& c : fade->Components()) c->SetEnabled(true);
  fade->SendMessage("ReStart");
}

}  // namespace Common
