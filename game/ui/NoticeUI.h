// The slide-in notices of the play screen on Canvas_UI (kind 0: the game was saved): one at a time,
// it slides 150 units down from its rest place in a quarter second, holds for two seconds and
// slides back, on real time so a paused game still shows it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"

class NoticeUI : public eng::Component {
  KW_COMPONENT(NoticeUI, eng::Component)
 public:
  static constexpr int kSaved = 0;       ///< the save confirmation
  static constexpr int kSaveFailed = 1;  ///< the slot could not be written

  std::vector<std::string> obj;  ///< templates of the notice kinds
  eng::Ref<eng::SceneObject> CanvasObj;
  eng::Ref<eng::ui::RectTransform> rt;
  float scale = 0;  ///< animation progress 0..1
  eng::Vec3 startPos{0, 400, 0};
  eng::Vec3 moveDistance{0, 0, 0};
  int TaskIndex = 0;  ///< 0 idle, 1 sliding in, 2 holding, 3 sliding out
  int UIIndex = 0;
  float taskcount = 0;

  /// Shows notice `no`; dropped while one is on screen. A kind without a template is logged.
  void OnDispUI(int no);
  /// A notice is on screen.
  bool IsActive() const;
  void OnFrame() override;
  /// One frame of `dt` real seconds.
  void Step(float dt);

 private:
  void Place();
};
