// The dig site.
#include "game/player/EmbedObj.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/audio/SoundMgr.h"

// Steps a dig site through its looks, one per shovel stroke. OnStart shows the look that index
// names, and each stroke goes through SwitchDisp, which swaps the look and plays its sound.
KW_REGISTER_COMPONENT(EmbedObj, "EmbedObj") {
  t.Field("ObjList", &EmbedObj::ObjList);
  t.Field("index", &EmbedObj::index);
  t.Operation("SwitchDisp", &EmbedObj::SwitchDisp);
}

void EmbedObj::OnStart() {
  for (std::size_t i = 0; i < ObjList.size(); ++i) {
    if (eng::SceneObject* o = ObjList[i].Get()) o->SetActive(static_cast<int>(i) == index);
  }
}

void EmbedObj::OnTriggerEnter(eng::Collider& other) {
  eng::SceneObject& obj = other.GetObject();
  if (!obj.CompareTag("ShovelCollision")) return;
  // The stroke's object is used up here, so one swing is not left to advance the site again.
  obj.GetWorld().Destroy(&obj);
  SwitchDisp();
}

void EmbedObj::SwitchDisp() {
  for (auto& r : ObjList) {
    if (eng::SceneObject* o = r.Get()) o->SetActive(false);
  }
  // Wraps at three whatever the list holds: 0, 1, 2, then 0 again. With a shorter list the index
  // still advances and the sound plays, but no look is shown.
  index = (index + 1) % 3;
  if (index < static_cast<int>(ObjList.size())) {
    if (eng::SceneObject* o = ObjList[static_cast<std::size_t>(index)].Get()) o->SetActive(true);
  }
  SoundMgr::Cue(index == 0 ? "Umeru" : "Horu", GetTransform().Position());
}
