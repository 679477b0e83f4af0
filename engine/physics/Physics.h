// What game code sees of physics: hit and contact records, force modes and the static query facade.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace eng {

class Collider;
class Rigidbody;

/// How AddForce and AddTorque treat their argument.
enum class ForceMode {
  Force,           ///< newtons, spread over the next physics step, divided by the mass
  Acceleration,    ///< metres per second squared over the next step, whatever the mass
  Impulse,         ///< newton seconds, at once, divided by the mass
  VelocityChange,  ///< metres per second, at once, whatever the mass
};

/// Which colliders a query reports: trigger colliders are left out unless asked for.
enum class QueryTriggers { Ignore, Collide };

/// Every layer: bit n of a mask stands for layer n.
inline constexpr LayerMask AllLayers = ~0u;

/// One hit of a ray or a sweep. Valid until the next physics step or until the collider goes.
struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  ///< the body the collider belongs to, if any
  /// The object of the collider (its tag and layer are the ones game code tests).
  SceneObject* Object() const;
  Transform* GetTransform() const;
};

struct ContactPoint {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};  ///< points from the other collider towards this one
  float separation = 0;  ///< negative while the shapes overlap
};

/// A contact as seen from one side. Its references are the other side's.
struct Collision {
  Ref<Collider> collider;
  Ref<SceneObject> object;
  Ref<Rigidbody> rigidbody;
  std::vector<ContactPoint> contacts;
  Vec3 relativeVelocity{0, 0, 0};  ///< velocity of the other side relative to this one, before the step
  Vec3 impulse{0, 0, 0};           ///< total impulse the solver applied this step, on this side
};

/// Queries and settings of the current world's physics. Every query reads the bodies as they were
/// placed by the last physics step or the last SyncTransforms, whichever came later.
class Physics {
 public:
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  /// First hit along the ray, or false. `direction` need not be unit length (zero length misses).
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = Infinity,
                      LayerMask mask = AllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                      LayerMask mask = AllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  /// Every collider the ray passes through, nearest first; one entry per collider.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                                            LayerMask mask = AllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  /// Sweeps a sphere of `radius` from `origin` along `direction`; the first collider it touches.
  /// `hit.point` is the contact point, `hit.distance` how far the centre travelled.
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = Infinity, LayerMask mask = AllLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore);
  /// Colliders that overlap the sphere, in no promised order.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = AllLayers,
                                              QueryTriggers triggers = QueryTriggers::Ignore);

  static Vec3 Gravity();
  static void SetGravity(const Vec3& gravity);

  /// Whether colliders on the two layers collide (and see each other's triggers). The matrix is
  /// symmetric and starts all true; it belongs to the world, not to the scene.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  /// The layers that collide with `layer`.
  static LayerMask CollisionMask(int layer);

  /// Pushes transforms moved by code into the physics world now instead of at the next step.
  static void SyncTransforms();
};

}  // namespace eng
