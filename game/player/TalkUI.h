// The talk menu panel: the menu object shown for the partner's menu number. The slide in and out
// and the menu contents arrive with the conversation; the controller opens and closes it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

class TalkUI : public eng::Component {
  KW_COMPONENT(TalkUI, eng::Component)
 public:
  std::vector<std::string> obj;          ///< one menu template per menu number
  eng::Ref<eng::SceneObject> CanvasObj;  ///< the menu shown, or none
  int UIIndex = 0;                       ///< menu number shown

  /// Shows menu `no` (a copy of its template under this panel); a number without a template logs.
  void OnDispUI(int no);
  /// Closes the menu shown.
  void OffDispUI();
  /// A menu object exists.
  bool IsActive() const { return static_cast<bool>(CanvasObj); }
};
