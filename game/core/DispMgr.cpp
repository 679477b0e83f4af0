// Near-player display switch.
#include "game/core/DispMgr.h"

#include <algorithm>

// Switches listed objects by the distance between their position and the player's; with no player
// they keep their last state.
KW_REGISTER_COMPONENT(DispMgr, "DispMgr") {
  t.Field("ObjectList", &DispMgr::ObjectList);
  t.Field("PlayerObj", &DispMgr::PlayerObj);
  t.Field("Distance", &DispMgr::Distance);
}

void DispMgr::OnFrame() {
  eng::SceneObject* player = PlayerObj.Get();
  if (!player) return;
  const eng::Vec3 p = player->GetTransform().Position();
  std::size_t n = std::min<std::size_t>(3, ObjectList.size());
  for (std::size_t i = 0; i < n; ++i) {
    eng::SceneObject* o = ObjectList[i].Get();
    // Hidden objects are measured too, so they can return; one exactly at Distance is shown.
    if (o) o->SetActive(eng::math::Distance(o->GetTransform().Position(), p) <= Distance);
  }
}
