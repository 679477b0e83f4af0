// A figure in a scene that opens a creation screen for editing when the player taps it.
#pragma once

#include "engine/core/Reflect.h"

class TapCharactorEdit : public eng::Component {
  KW_COMPONENT(TapCharactorEdit, eng::Component)
 public:
  bool bFemale = true;

  /// Opens "creategirl" (bFemale) or "createboy" for editing, to come back to this scene.
  void Tap();
  /// Looks for a press on the object's collider that no interface element took.
  void OnFrame() override;
};
