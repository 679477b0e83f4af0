// The play screen's slide-in notices.
#include "game/ui/NoticeUI.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"

// Plays one notice at a time as a small state machine: OnDispUI creates the object and enters
// state 1, and Step moves it through sliding in, holding and sliding out, then destroys it and
// returns to 0. Both use Place to turn scale into a position. The live object itself is the busy
// flag, so requests made meanwhile are dropped, not queued.
void NoticeUI::OnDispUI(int no) {
  if (IsActive()) return;
  if (no < 0 || static_cast<std::size_t>(no) >= obj.size() || obj[static_cast<std::size_t>(no)].empty()) {
    eng::Log::Error("NoticeUI: no notice " + std::to_string(no));
    return;
  }
  eng::SceneObject* n = eng::Instantiate(obj[static_cast<std::size_t>(no)], &GetObject());
  if (!n) return;  // the load error is logged
  CanvasObj = n;
  rt = n->GetComponent<eng::ui::RectTransform>();
  UIIndex = no;
  scale = 0;
  moveDistance = {0, 0, 0};
  taskcount = 0;
  TaskIndex = 1;
  Place();
}

bool NoticeUI::IsActive() const {
  eng::SceneObject* o = CanvasObj.Get();
  // An object already marked for destruction counts as gone, so a new notice may start before it
  // is removed.
  return o && !o->IsDestroyPending();
}

void NoticeUI::OnFrame() { Step(eng::Time::UnscaledDeltaTime()); }

void NoticeUI::Step(float dt) {
  if (TaskIndex == 0) return;
  if (!IsActive()) {  // destroyed by someone else: back to idle
    TaskIndex = 0;
    scale = 0;
    return;
  }
  if (TaskIndex == 1) {
    scale += 4 * dt;
    // A long frame overshoots and is clamped: with dt 0.1, scale goes 0.4, 0.8, then 1.2 becomes
    // 1.
    if (scale > 1) {
      scale = 1;
      taskcount = 0;
      TaskIndex = 2;
    }
    Place();
  } else if (TaskIndex == 2) {
    taskcount += dt;
    if (taskcount > 2) {
      taskcount = 0;
      TaskIndex = 3;
    }
  } else if (TaskIndex == 3) {
    scale -= 4 * dt;
    if (scale < 0) {
      // The references are cleared along with the object, and the return skips Place, which has
      // nothing left to move.
      GetObject().GetWorld().Destroy(CanvasObj.Get());
      CanvasObj = nullptr;
      rt = nullptr;
      scale = 0;
      taskcount = 0;
      TaskIndex = 0;
      return;
    }
    Place();
  }
}

void NoticeUI::Place() {
  // With startPos.y 400, scale 0.5 gives -75 and a y of 325; scale 1 gives 250.
  moveDistance.y = scale * -150;
  if (eng::ui::RectTransform* r = rt.Get()) {
    r->anchoredPosition = {startPos.x + moveDistance.x, startPos.y + moveDistance.y};
  }
}

KW_REGISTER_COMPONENT(NoticeUI, "NoticeUI") {
  t.Field("obj", &NoticeUI::obj);
  t.Field("CanvasObj", &NoticeUI::CanvasObj);
  t.Field("scale", &NoticeUI::scale);
  t.Field("startPos", &NoticeUI::startPos);
  t.Field("moveDistance", &NoticeUI::moveDistance);
  t.Field("TaskIndex", &NoticeUI::TaskIndex);
  t.Field("UIIndex", &NoticeUI::UIIndex);
  t.Field("taskcount", &NoticeUI::taskcount);
  t.Operation("OnDispUI", &NoticeUI::OnDispUI);
}
