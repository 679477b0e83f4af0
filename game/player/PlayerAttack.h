// The melee hit volume of the player's model: a box collider that is on only while the attack
// animation's window is open, passing people and vending machines it touches to AttackHit.
#pragma once

#include "engine/core/Reflect.h"

class PlayerAttack : public eng::Component {
  KW_COMPONENT(PlayerAttack, eng::Component)
 public:
  void OnEnable() override;
  void OnTriggerEnter(eng::Collider& other) override;
  /// Opens the window: the box collider on.
  void OnCollider();
  /// Closes it.
  void OffCollider();
  /// Whether the box collider is on.
  bool IsOpen() const;
};
