// Shows a few heavy objects only while the player is near them.
#pragma once

#include <vector>

#include "engine/core/Reflect.h"

class DispMgr : public eng::Component {
  KW_COMPONENT(DispMgr, eng::Component)
 public:
  std::vector<eng::Ref<eng::SceneObject>> ObjectList;
  eng::Ref<eng::SceneObject> PlayerObj;
  float Distance = 100;

  /// Each frame the first three entries are shown within Distance of the player, hidden beyond.
  void OnFrame() override;
};
