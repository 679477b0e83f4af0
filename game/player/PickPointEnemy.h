// The grab probe of an NPC: the player's probe reduced to pushable objects, grabbing them through
// the same breakable joint.
#pragma once

#include "engine/core/Reflect.h"

namespace eng {
class Collider;
class FixedJoint;
}  // namespace eng

class PickPointEnemy : public eng::Component {
  KW_COMPONENT(PickPointEnemy, eng::Component)
 public:
  eng::Ref<eng::SceneObject> grabBox;
  float holdingBreakForce = 45;
  float holdingBreakTorque = 45;
  eng::Ref<eng::SceneObject> heldObj;
  eng::Ref<eng::FixedJoint> joint;
  bool objectDefInterpolation = false;
  bool PushFlag = false;
  bool HitFlag = false;

  void OnStart() override { PushFlag = false; }
  void OnTriggerEnter(eng::Collider& other) override { Overlap(other); }
  void OnTriggerStay(eng::Collider& other) override { Overlap(other); }
  void OnTriggerExit(eng::Collider& other) override { Leave(other); }

  /// Arms a grab when a pushable object is in reach; returns HitFlag.
  bool OnPush();
  /// Lets go; unlike the player's probe it keeps HitFlag.
  void OnRelease();
  void DropPushable();
  eng::SceneObject* GetPushObject() const { return heldObj.Get(); }
  bool IsPush() const;
  bool IsHit() const { return HitFlag; }
  void GrabPushable(eng::Collider& other);

  void Overlap(eng::Collider& other);
  void Leave(eng::Collider& other);
};
