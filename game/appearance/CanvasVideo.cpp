// The creation screens' video panel.
#include "game/appearance/CanvasVideo.h"

#include "engine/core/Statics.h"

int CanvasVideo::Index = 0;
int CanvasVideo::Mode = 0;
bool CanvasVideo::RewardFinished = false;

// Index is shared by all panels and must be set before one is switched on, as SelectLock does.
void CanvasVideo::OnEnable() { ShowIndex(); }

void CanvasVideo::OnDisable() {
  for (auto& p : HairList)
    if (eng::SceneObject* o = p.Get()) o->SetActive(false);
}

// Sets each picture on or off, so the previous one disappears too; a negative Index matches none.
void CanvasVideo::ShowIndex() {
  for (std::size_t i = 0; i < HairList.size(); ++i)
    if (eng::SceneObject* o = HairList[i].Get()) o->SetActive(static_cast<int>(i) == Index);
}

KW_REGISTER_COMPONENT(CanvasVideo, "CanvasVideo") { t.Field("HairList", &CanvasVideo::HairList); }

KW_REGISTER_STATICS("CanvasVideo") {
  s.Field("Index", &CanvasVideo::Index);
  s.Field("Mode", &CanvasVideo::Mode);
  s.Field("RewardFinished", &CanvasVideo::RewardFinished);
}
