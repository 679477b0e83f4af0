// The talk menu panel.
#include "game/player/TalkUI.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"

KW_REGISTER_COMPONENT(TalkUI, "TalkUI") {
  t.Field("obj", &TalkUI::obj);
  t.Field("CanvasObj", &TalkUI::CanvasObj);
  t.Field("UIIndex", &TalkUI::UIIndex);
  t.Operation("OnDispUI", &TalkUI::OnDispUI);
  t.Operation("OffDispUI", &TalkUI::OffDispUI);
}

void TalkUI::OnDispUI(int no) {
  OffDispUI();
  UIIndex = no;
  if (no < 0 || static_cast<std::size_t>(no) >= obj.size() || obj[static_cast<std::size_t>(no)].empty()) {
    eng::Log::Warning("TalkUI: no menu for number " + std::to_string(no));
    return;
  }
  CanvasObj = eng::Instantiate(obj[static_cast<std::size_t>(no)], &GetObject());
  // hook: the menu slides in from the left edge.
}

void TalkUI::OffDispUI() {
  // hook: the menu slides out before it goes.
  if (eng::SceneObject* c = CanvasObj.Get()) c->GetWorld().Destroy(c);
  CanvasObj.Reset();
}
