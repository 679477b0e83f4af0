// The body part tagged "LookShitai": what NPC gazes hit, what the probe touches and what disposal
// volumes take. It freezes the body after 6 s untouched with the player away.
#pragma once

#include "engine/core/Reflect.h"

class DollObj;

class Shitai : public eng::Component {
  KW_COMPONENT(Shitai, eng::Component)
 public:
  static constexpr float kFreezeSeconds = 6;
  static constexpr float kPlayerNear = 2;

  eng::Ref<DollObj> dollobj;  ///< the body's root
  float count = 0;            ///< seconds without contact
  bool bCollision = true;     ///< the body's physics is awake

  void OnFrame() override;
  /// The dead person's number, from the body's root; 127 when it has none.
  int GetNo() const;
  /// Contact with the player's probe: the count restarts and a frozen body wakes.
  void OnDollCollsion();
  /// Disposes of the body.
  void OnKillObj();
};
