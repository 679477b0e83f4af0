// The video panel of a creation screen: the picture of the item waiting to be unlocked by a
// rewarded video, and which item that is.
#pragma once

#include <vector>

#include "engine/core/Reflect.h"

class CanvasVideo : public eng::Component {
  KW_COMPONENT(CanvasVideo, eng::Component)
 public:
  /// Number of the item waiting for unlock.
  static int Index;
  /// Which list it is in: 0 hair, 1 accessory, 2 costume.
  static int Mode;
  /// Set when a rewarded video was watched to the end for the panels; the screen's UnLock
  /// clears it.
  static bool RewardFinished;

  /// Item pictures, one per item number; only picture Index shows while the panel does.
  std::vector<eng::Ref<eng::SceneObject>> HairList;

  void OnEnable() override;
  void OnDisable() override;
  /// Shows picture Index alone (nothing when Index has no picture).
  void ShowIndex();
};
