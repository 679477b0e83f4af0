// The talk menu panel: the menu of the partner's menu number, sliding in from the left edge over a
// quarter second and out again before it goes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace eng::ui {
class RectTransform;
}

class TalkUI : public eng::Component {
  KW_COMPONENT(TalkUI, eng::Component)
 public:
  /// Slide progress gained or lost per second of game time.
  static constexpr float kSlideSpeed = 4;
  /// Canvas units the menu travels from its start position when fully shown.
  static constexpr float kSlideDistance = 600;

  std::vector<std::string> obj;          ///< one menu template per menu number
  eng::Ref<eng::SceneObject> CanvasObj;  ///< the menu shown, or none
  eng::Ref<eng::ui::RectTransform> rt;   ///< the rectangle of the menu shown
  float scale = 0;                       ///< slide progress, 0 hidden .. 1 shown
  eng::Vec3 startPos{-900, -20, 0};      ///< canvas position of the hidden menu
  float moveDistance = 0;                ///< current slide offset
  int TaskIndex = 0;                     ///< 0 idle, 1 sliding in, 2 sliding out
  int UIIndex = 0;                       ///< menu number shown

  /// Shows menu `no` (a copy of its template under this panel), sliding in; a menu still on screen
  /// or sliding out is replaced, so there is never more than one. A number without a template logs
  /// and shows nothing.
  void OnDispUI(int no);
  /// Starts sliding the menu out; it is destroyed when it has left.
  void OffDispUI();
  /// A menu object exists (also while it slides out).
  bool IsActive() const { return static_cast<bool>(CanvasObj); }
  /// A menu exists and is not on its way out: the one the player is choosing from.
  bool IsShown() const { return IsActive() && TaskIndex != 2; }
  void SetTask(int task) { TaskIndex = task; }

  void OnFrame() override;

 private:
  void Place();
  void DestroyMenu();
};
