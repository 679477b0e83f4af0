// The physics world of one eng::World: owns the simulation, keeps it in step with the scene's
// colliders, bodies and joints, steps it at the fixed step and delivers trigger and contact events.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace eng {

class Collider;
class Rigidbody;
class Joint;
namespace physics_detail {
struct Impl;
}

class PhysicsSystem : public System {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  /// The system of the current world, created on first use.
  static PhysicsSystem& Get();
  static PhysicsSystem& Get(World& world) { return world.GetOrAddSystem<PhysicsSystem>(); }

  /// One step: sync from the scene, simulate `dt`, check joints, write bodies back, send events.
  void OnPhysicsStep(float dt) override;
  /// Places interpolating bodies between their last two steps.
  void OnFrame(float dt) override;

  // Queries (see Physics for their contracts).
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, LayerMask mask,
               QueryTriggers triggers);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                     QueryTriggers triggers);
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                  LayerMask mask, QueryTriggers triggers);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers);

  Vec3 Gravity() const;
  void SetGravity(const Vec3& g);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  LayerMask CollisionMask(int layer) const;

  /// Brings the physics world up to date with the scene: new and removed colliders, changed
  /// shapes and settings, transforms moved by code.
  void SyncTransforms();

  /// Number of physics steps taken (for tests).
  long StepCount() const;
  /// Number of collider shapes built so far (for tests: moving a collider must not rebuild it).
  long ShapeBuildCount() const;

  // Called by the components.
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  void Register(Joint& j);
  void Unregister(Joint& j);
  /// Syncs when something was added or removed since the last sync.
  void SyncIfDirty();

 private:
  std::unique_ptr<physics_detail::Impl> m_impl;
};

}  // namespace eng
