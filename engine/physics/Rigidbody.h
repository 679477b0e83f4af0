// A body moved by the physics world (dynamic) or by its transform (kinematic), made of the
// colliders of its object and its children that have no nearer body.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/physics/Physics.h"

namespace eng {

class PhysicsSystem;
namespace physics_detail {
struct Impl;
struct BodyProxy;
}  // namespace physics_detail

/// Bits of Rigidbody::constraints; a frozen axis neither moves nor turns under physics.
enum RigidbodyConstraints : int {
  FreezeNone = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public Component {
  KW_COMPONENT(Rigidbody, Component)
 public:
  // Settings; changes take effect at the next physics step.
  float mass = 1;  ///< kilograms; values below 1e-4 count as 1e-4
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0;             ///< linear slow-down per second: v /= 1 + drag * dt
  float angularDrag = 0.05f;  ///< the same for the angular velocity
  /// Smooths the transform between physics steps for display; physics itself is unaffected.
  bool interpolate = false;
  bool freezeRotation = false;
  int constraints = FreezeNone;  ///< RigidbodyConstraints bits

  /// World-space metres per second (zero for a kinematic body moved by code).
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& v);
  /// World-space radians per second.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(const Vec3& w);

  /// Forces and accelerations act during the next physics step; impulses and velocity changes
  /// at once. A kinematic body ignores all of them.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// A force applied at a world point, adding the torque it causes.
  void AddForceAtPosition(const Vec3& force, const Vec3& point, ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  /// Moves to the pose at the next step: a kinematic body sweeps there (pushing dynamic bodies
  /// on its way), a dynamic one is placed there.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);
  /// World position of the body (the transform's, until the first step).
  Vec3 Position() const;
  Quat Rotation() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  friend struct physics_detail::Impl;
  PhysicsSystem* m_system = nullptr;
  physics_detail::BodyProxy* m_proxy = nullptr;
  // Kept while no physics body exists yet (before the object is enabled).
  Vec3 m_velocity{0, 0, 0};
  Vec3 m_angularVelocity{0, 0, 0};
};

}  // namespace eng
