// The shower.
#include "game/player/Shawer.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/DecalPainter.h"
#include "game/appearance/EditorSwitches.h"
#include "game/core/VariableMgr.h"
#include "game/player/TPSPlayer.h"

// Times the player's stay inside a trigger and, after it, clears the blood flag and restores the
// painted decals. The trigger callbacks set and clear bEnter, and OnFrame does the timing while it
// is set.
KW_REGISTER_COMPONENT(Shawer, "Shawer") {
  t.Field("EffectObj", &Shawer::EffectObj);
  t.Field("bEnter", &Shawer::bEnter);
  t.Field("count", &Shawer::count);
}

void Shawer::OnStart() {
  if (eng::SceneObject* e = EffectObj.Get()) e->SetActive(false);
}

void Shawer::OnTriggerEnter(eng::Collider& other) {
  if (other.GetObject().CompareTag("Player")) bEnter = true;
}

void Shawer::OnTriggerExit(eng::Collider& other) {
  if (!other.GetObject().CompareTag("Player")) return;
  // The time starts again at each entry; two stays of 0.6 s do not add up to a wash.
  count = 0;
  if (eng::SceneObject* e = EffectObj.Get()) e->SetActive(false);
  bEnter = false;
}

void Shawer::OnFrame() {
  if (!bEnter) return;
  count += eng::Time::DeltaTime();
  if (eng::SceneObject* e = EffectObj.Get(); e && !e->ActiveSelf()) e->SetActive(true);
  if (count <= kWashSeconds) return;
  if (EditorSwitches::Blood) {
    if (TPSPlayer* p = VariableMgr::PlayerScript.Get()) p->bBloodF = false;
    if (eng::SceneObject* player = VariableMgr::PlayerObj.Get()) eng::DecalPainter::Restore(*player);
  }
  // Stops the timing until the next entry; the water runs on, because leaving is what switches it
  // off.
  bEnter = false;
}
