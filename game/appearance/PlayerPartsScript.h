// Sits in every player costume model: on its first run it creates the part rig and dresses it with
// the hair and accessories SaveData holds for its gender.
#pragma once

#include "engine/core/Reflect.h"
#include "game/appearance/PartTemplate.h"

class PlayerPartsScript : public eng::Component {
  KW_COMPONENT(PlayerPartsScript, eng::Component)
 public:
  int GenderNo = 0;
  PartTemplate ScriptObj;  ///< the part rig, carrying a PlayerBoneHead
  eng::Ref<eng::SceneObject> TransHead, TransBody;

  void OnStart() override;
};
