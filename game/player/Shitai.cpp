// Body sight target, freeze and wake.
#include "game/player/Shitai.h"

#include "engine/core/Time.h"
#include "game/core/VariableMgr.h"
#include "game/player/DollObj.h"

// Puts a body's collision to sleep when it has been left alone, and wakes it on contact. OnFrame
// counts while bCollision is set, and OnDollCollsion restarts the count.
KW_REGISTER_COMPONENT(Shitai, "Shitai") {
  t.Field("dollobj", &Shitai::dollobj);
  t.Field("count", &Shitai::count);
  t.Field("bCollision", &Shitai::bCollision);
  t.Operation("OnDollCollsion", &Shitai::OnDollCollsion);
  t.Operation("OnKillObj", &Shitai::OnKillObj);
}

int Shitai::GetNo() const {
  const DollObj* d = dollobj.Get();
  return d ? d->No : DollObj::kNoRosterNo;
}

void Shitai::OnFrame() {
  if (!bCollision) return;
  DollObj* d = dollobj.Get();
  // A dragged body starts again from 0 each frame, so it cannot fall asleep in the hands.
  if (d && d->IsDrag()) count = 0;
  count += eng::Time::DeltaTime();
  if (count <= kFreezeSeconds) return;
  const eng::SceneObject* player = VariableMgr::PlayerObj.Get();
  const bool away =
      !player || eng::math::Distance(player->GetTransform().Position(), GetTransform().Position()) > kPlayerNear;
  // The count keeps running while the player is near, so after 6 s the body freezes as soon as the
  // player is beyond 2.
  if (!away) return;
  if (d) d->OffCollision();
  bCollision = false;
  count = 0;
}

void Shitai::OnDollCollsion() {
  count = 0;
  if (bCollision) return;
  if (DollObj* d = dollobj.Get()) d->OnCollision();
  bCollision = true;
}

void Shitai::OnKillObj() {
  if (DollObj* d = dollobj.Get()) d->KillObj();
}
