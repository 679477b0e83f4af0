// Joints between the body of their object and a connected body (or the world when none).
#pragma once

#include <limits>

#include "engine/core/Reflect.h"

namespace eng {

class Rigidbody;
class PhysicsSystem;
namespace physics_detail {
struct Impl;
struct JointProxy;
}  // namespace physics_detail

class Joint : public Component {
  KW_COMPONENT(Joint, Component)
 public:
  /// The other body; null ties the joint's body to its place in the world.
  Ref<Rigidbody> connectedBody;
  /// Newtons and newton metres; a step whose joint force or torque exceeds them breaks the joint:
  /// the joint component is destroyed and its object gets "OnJointBreak" with the force.
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();
  /// When set, the limits are held against the load the body puts on the joint (its weight,
  /// contacts, forces pushed onto it) and not against the part of the joint's pull that only
  /// carries the body along as the other side starts, stops or turns. A hand that sets off at once
  /// jolts what it holds far above any grip a drag can have; an object that is stuck still breaks.
  bool breakIgnoresInertia = false;
  /// Anchor in the joint object's local space.
  Vec3 anchor{0, 0, 0};
  bool enableCollision = false;  ///< whether the two bodies collide with each other

  /// Force the joint applied to its body in the last step, and the torque about the anchor
  /// (zero before it is built).
  Vec3 CurrentForce() const;
  Vec3 CurrentTorque() const;
  /// What the limits were last held against: CurrentForce and CurrentTorque, or with
  /// breakIgnoresInertia their load part only.
  Vec3 CurrentLoadForce() const;
  Vec3 CurrentLoadTorque() const;
  bool IsBroken() const { return m_broken; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  friend struct physics_detail::Impl;
  PhysicsSystem* m_system = nullptr;
  physics_detail::JointProxy* m_proxy = nullptr;
  bool m_broken = false;
};

/// Holds the two bodies in their relative pose at the moment it is built.
class FixedJoint : public Joint {
  KW_COMPONENT(FixedJoint, Joint)
};

/// A ball joint with a twist limit about `axis` and a swing cone around it, for limp bodies.
class CharacterJoint : public Joint {
  KW_COMPONENT(CharacterJoint, Joint)
 public:
  Vec3 axis{1, 0, 0};         ///< twist axis in the joint object's local space
  Vec3 swingAxis{0, 1, 0};    ///< first swing axis, made perpendicular to `axis`
  float lowTwistLimit = -20;  ///< degrees
  float highTwistLimit = 70;
  float swing1Limit = 40;  ///< degrees about `swingAxis`
  float swing2Limit = 40;  ///< degrees about the axis perpendicular to both
};

}  // namespace eng
