// A button of the talk menu: a click sends its choice number to the player's controller, as the
// pad's A, B, X and Y do.
#pragma once

#include "engine/core/Reflect.h"

class TalkButton : public eng::Component {
  KW_COMPONENT(TalkButton, eng::Component)
 public:
  int no = 0;  ///< the choice sent: 0 A, 1 B, 2 X, 3 Y

  /// Carries out choice `no` of the open menu on the player's controller.
  void OnClick(int no);
  void OnStart() override;
  void OnDestroy() override;

 private:
  int m_listener = -1;
};
