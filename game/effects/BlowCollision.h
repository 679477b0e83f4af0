// The invisible hit volume of a melee blow: taken from the pool at a limb, it follows the limb for
// 0.4 s and deals the blow to what enters it, then goes back to the pool.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class BlowCollision : public eng::Component {
  KW_COMPONENT(BlowCollision, eng::Component)
 public:
  /// Seconds a blow volume lives.
  static constexpr float kLifeSeconds = 0.4f;

  std::string m_name = "none";       ///< the attacker's object name: never hit
  float pow = 1;                     ///< blow power; 0 or less knocks the held item away instead of killing
  float m_count = 0;                 ///< age in seconds
  eng::Ref<eng::SceneObject> trans;  ///< the limb it follows

  /// Follows `t` (none: stays where it is), hits for `name`, with power `p`.
  void SetUp(eng::Transform* t, const std::string& name, float p = 1);
  /// Taken from the pool: no limb, age 0, owner "none".
  void OnSpawn();
  void OnFrame() override;
  void OnTriggerEnter(eng::Collider& other) override;
};
