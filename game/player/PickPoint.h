// The interaction probe: a trigger volume in front of the player that reads the tags of what it
// overlaps into the player's spot flags, records items lying in reach, and grabs pushable objects
// and bodies through a breakable fixed joint to its grab box.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

namespace eng {
class Collider;
class FixedJoint;
}  // namespace eng

class TPSPlayer;

class PickPoint : public eng::Component {
  KW_COMPONENT(PickPoint, eng::Component)
 public:
  eng::Ref<eng::SceneObject> grabBox;   ///< the anchor (with a rigid body) held objects are jointed to
  float holdingBreakForce = 45;         ///< newtons that break the grab joint
  float holdingBreakTorque = 45;        ///< newton metres that break the grab joint
  eng::Ref<eng::SceneObject> heldObj;   ///< the object being held, or none
  eng::Ref<eng::FixedJoint> joint;      ///< the grab joint, or none
  bool objectDefInterpolation = false;  ///< the held body's own interpolation, restored on release
  bool PushFlag = false;                ///< a grab is armed: the next pushable contact is grabbed
  bool HitFlag = false;                 ///< a pushable object is within reach
  bool PickUpFlag = false;              ///< an item lying on the ground is within reach
  int PickUpNo = 0;                     ///< number of that item, or of the item to equip next
  eng::Ref<eng::SceneObject> ItemObj;   ///< the item lying within reach
  /// While a limb of a body is held: where the grab point is, in the player's space (a body is
  /// dragged low where it was taken, the rest of it on the floor, instead of being lifted to the
  /// hands); its height is -1 otherwise.
  eng::Vec3 BodyGrip{0, -1, 0};
  bool IsBodyGrip() const { return BodyGrip.y >= 0; }
  /// A held limb pulled this far off the grab point (the body is stuck) is let go.
  static constexpr float kBodyGripSlack = 0.6f;

 private:
  eng::Vec3 m_usualGrip{0, 0, 0};         ///< the grab point's place before a body was taken
  eng::Ref<eng::SceneObject> m_gripLimb;  ///< the limb the grab point was moved to

 public:
  void OnStart() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

  /// Arms a grab when a pushable object is in reach; returns HitFlag.
  bool OnPush();
  /// Lets go of whatever is held and disarms.
  void OnRelease();
  /// Gives the held body back its interpolation and removes the joint.
  void DropPushable();
  eng::SceneObject* GetPushObject() const { return heldObj.Get(); }
  /// True only while both the held object and its joint exist (a broken joint ends the hold).
  bool IsPush() const;
  bool IsHit() const { return HitFlag; }
  bool IsItemHit() const { return PickUpFlag; }
  int GetPickUpNo() const { return PickUpNo; }
  void SetPickUpNo(int n) {
    PickUpNo = n;
    PickUpFlag = false;
  }
  /// Destroys the item lying in reach (it has become the held item).
  void DeleteItem();
  /// Joints `other`'s body to the grab box.
  void GrabPushable(eng::Collider& other);
  /// A fixed joint from `holder` to `box` that breaks when the holder resists it with more than the
  /// given force or torque (the jolt of the box setting off or turning does not count). The holder
  /// is put onto the box first, or just in front of the body that carries the box when it is too
  /// deep to sit there (unless `inPlace`, which joints it where it is); null (logged) when the box
  /// has no rigid body.
  static eng::FixedJoint* JointToBox(eng::SceneObject& holder, eng::SceneObject* box, float breakForce,
                                     float breakTorque, bool inPlace = false);

  /// What an overlapping collider does, once per physics step (the trigger events call it).
  void Overlap(eng::Collider& other);
  /// What a collider leaving the volume does.
  void Leave(eng::Collider& other);

 private:
  static TPSPlayer* Player();
};
