// Creates a stand-alone female model (the first of its list) where it stands.
#pragma once

#include <vector>

#include "engine/core/Reflect.h"
#include "game/appearance/PartTemplate.h"

class PlayerFemale : public eng::Component {
  KW_COMPONENT(PlayerFemale, eng::Component)
 public:
  std::vector<PartTemplate> modelList;  ///< filled with the female costume models when left empty
  void OnCreate() override;
  /// A new copy of modelList[0] at this position with no rotation; null for an empty list.
  eng::SceneObject* CreateObj();
};
