// Desktop cursor: locked and hidden for mouse look when play starts; Escape frees it (for menus and
// other windows) and locks it again.
#pragma once

#include "engine/core/Reflect.h"

class HideMouse : public eng::Component {
  KW_COMPONENT(HideMouse, eng::Component)
 public:
  void OnStart() override;
  void OnFrame() override;
  /// Locked and hidden, or free and visible.
  static void SetHidden(bool hidden);
};
