// Bookkeeping the physics system keeps beside each collider, body and joint. Private to the module.
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace eng::physics_detail {

struct BodyProxy;

/// What a Bullet collision object stands for: one collider of its own, or a rigid body.
struct Proxy {
  bool isBody = false;
};

struct ColliderProxy : Proxy {
  Ref<Collider> collider;
  Collider* raw = nullptr;  ///< stays valid while registered; the collider unregisters before it goes
  BodyProxy* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  /// Static colliders and triggers have an object of their own; a body's solid colliders are
  /// children of the body's compound shape instead.
  std::unique_ptr<btCollisionObject> object;
  std::vector<float> signature;
  Vec3 scale{1, 1, 1};
  unsigned long version = ~0ul;
  int layer = -1;
  LayerMask mask = ~0u;  ///< the collider's layerMask as last applied
  int childIndex = -1;
  btTransform localToBody = btTransform::getIdentity();
  /// Step at which code last moved the collider, for scenery (which ray casts keep apart while it
  /// is still), and its slot among the still objects ray casts search, or -1.
  long movedStep = std::numeric_limits<long>::min() / 2;
  int raySlot = -1;
  bool ownObject() const { return object != nullptr; }
};

struct BodyProxy : Proxy {
  BodyProxy() { isBody = true; }
  Ref<Rigidbody> rb;
  Rigidbody* raw = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btDefaultMotionState> motion;
  std::vector<ColliderProxy*> children;  ///< solid colliders in the compound, by child index
  /// The simulated body sits at the centre of mass of its colliders; this is that centre in the
  /// object's frame (the object's pose is the body's pose times its inverse).
  btTransform com = btTransform::getIdentity();
  bool shapeDirty = true;
  bool inWorld = false;
  unsigned long version = ~0ul;
  // Settings as last applied, to notice changes.
  float mass = -1;
  bool kinematic = false;
  bool gravity = true;
  int constraints = -1;
  int layer = -1;
  LayerMask queryLayers = 0;
  // Pending moves from MovePosition/MoveRotation.
  bool hasMovePosition = false, hasMoveRotation = false;
  Vec3 movePosition{0, 0, 0};
  Quat moveRotation{1, 0, 0, 0};
  // Poses of the last two steps, for interpolation; velocity before the step, for contacts.
  Vec3 prevPosition{0, 0, 0}, currPosition{0, 0, 0};
  Quat prevRotation{1, 0, 0, 0}, currRotation{1, 0, 0, 0};
  btVector3 preStepVelocity{0, 0, 0};
};

struct JointProxy {
  Ref<Joint> joint;
  Joint* raw = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  btJointFeedback feedback;
  BodyProxy* a = nullptr;
  BodyProxy* b = nullptr;  ///< null when tied to the world
  btVector3 anchorInA{0, 0, 0};
  // Last step's load: force on the joint's body, and torque about the anchor; and the part of them
  // the break limits were held against.
  btVector3 force{0, 0, 0}, torque{0, 0, 0};
  btVector3 loadForce{0, 0, 0}, loadTorque{0, 0, 0};
  // The body's velocities going into the step, for telling its load from what moved it.
  btVector3 preLinearVelocity{0, 0, 0}, preAngularVelocity{0, 0, 0};
};

/// Pose of the rigid body's object, as the simulation has it.
inline btTransform ObjectPose(const BodyProxy& b) { return b.body->getWorldTransform() * b.com.inverse(); }

}  // namespace eng::physics_detail
