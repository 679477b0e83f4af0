// The shower: more than a second under it washes the blood off the player (with the editor's blood
// on), once per entry; the water shows while the player stands there.
#pragma once

#include "engine/core/Reflect.h"

class Shawer : public eng::Component {
  KW_COMPONENT(Shawer, eng::Component)
 public:
  static constexpr float kWashSeconds = 1;
  eng::Ref<eng::SceneObject> EffectObj;  ///< the water
  bool bEnter = false;                   ///< the player is inside, not yet washed
  float count = 0;                       ///< seconds inside

  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;
};
