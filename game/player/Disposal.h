// Places that dispose of bodies: fireplaces (and the incinerator's burn volume), which also burn
// lying items, and toilets. A collider tagged "LookShitai" entering one disposes of its body;
// an object so tagged without a Shitai is ignored by both.
#pragma once

#include "engine/core/Reflect.h"

class FirePlace : public eng::Component {
  KW_COMPONENT(FirePlace, eng::Component)
 public:
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;
};

class ToiletObj : public eng::Component {
  KW_COMPONENT(ToiletObj, eng::Component)
 public:
  void OnTriggerEnter(eng::Collider& other) override;
};

namespace Disposal {
/// Disposes of the body `part` (tagged "LookShitai") belongs to; false for an object without a
/// Shitai or a body already disposed of.
bool TakeBody(eng::SceneObject& part);
}  // namespace Disposal
