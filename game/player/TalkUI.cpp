// The talk menu panel.
#include "game/player/TalkUI.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/ui/RectTransform.h"

// Runs one talk menu at a time through a small state machine held in `TaskIndex`. `OnDispUI` makes
// the menu and starts the slide in, `OffDispUI` starts the slide out, and `OnFrame` moves `scale`
// between 0 and 1 while `Place` turns it into a position.
KW_REGISTER_COMPONENT(TalkUI, "TalkUI") {
  t.Field("obj", &TalkUI::obj);
  t.Field("CanvasObj", &TalkUI::CanvasObj);
  t.Field("scale", &TalkUI::scale);
  t.Field("startPos", &TalkUI::startPos);
  t.Field("TaskIndex", &TalkUI::TaskIndex);
  t.Field("UIIndex", &TalkUI::UIIndex);
  t.Operation("OnDispUI", &TalkUI::OnDispUI);
  t.Operation("OffDispUI", &TalkUI::OffDispUI);
  t.Operation("SetTask", &TalkUI::SetTask);
}

void TalkUI::OnDispUI(int no) {
  // A menu still sliding out goes at once: two menus would overlap and answer the same buttons.
  DestroyMenu();
  UIIndex = no;
  if (no < 0 || static_cast<std::size_t>(no) >= obj.size() || obj[static_cast<std::size_t>(no)].empty()) {
    eng::Log::Warning("TalkUI: no menu for number " + std::to_string(no));
    return;
  }
  eng::SceneObject* menu = eng::Instantiate(obj[static_cast<std::size_t>(no)], &GetObject());
  if (!menu) {
    eng::Log::Warning("TalkUI: menu " + obj[static_cast<std::size_t>(no)] + " could not be made");
    return;
  }
  CanvasObj = menu;
  rt = menu->GetComponent<eng::ui::RectTransform>();
  scale = 0;
  TaskIndex = 1;
  // Puts the new menu at its hidden position now, rather than leaving it where the template has it
  // until the next frame.
  Place();
  eng::Log::Info("谈话");
  // hook: the ad subsystem's table advert (AdvertisingSystem.ADShowTable) shows with the menu.
}

void TalkUI::OffDispUI() {
  // `scale` is kept, so a menu closed halfway in slides back from where it is.
  if (CanvasObj) TaskIndex = 2;
}

void TalkUI::DestroyMenu() {
  if (eng::SceneObject* c = CanvasObj.Get()) c->GetWorld().Destroy(c);
  CanvasObj.Reset();
  rt.Reset();
  scale = 0;
  TaskIndex = 0;
}

void TalkUI::Place() {
  // With the default start x of -900, a `scale` of 0.5 gives an offset of 300 and x = -600; fully
  // shown it is -300.
  moveDistance = kSlideDistance * scale;
  if (eng::ui::RectTransform* r = rt.Get()) {
    r->anchoredPosition = {startPos.x + moveDistance, startPos.y};
    r->SetScale({1, 1});
  }
}

void TalkUI::OnFrame() {
  if (!CanvasObj) {
    // The menu object is gone but a slide is still pending, so the leftover state is reset.
    if (TaskIndex != 0) DestroyMenu();
    return;
  }
  const float dt = eng::Time::DeltaTime();
  if (TaskIndex == 1) {
    scale += kSlideSpeed * dt;
    if (scale > 1) {
      scale = 1;
      TaskIndex = 0;
    }
  } else if (TaskIndex == 2) {
    scale -= kSlideSpeed * dt;
    if (scale < 0) {
      DestroyMenu();
      return;
    }
  }
  Place();
}
