// The physics system: keeps the Bullet world in step with the scene, steps it, checks joints,
// writes bodies back to their transforms and turns contacts into trigger and collision events.
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsRay.h"

namespace eng {

using namespace physics_detail;

namespace physics_detail {

namespace {

/// Contacts farther apart than this do not count as touching; Bullet keeps points a little
/// beyond the surface so that resting contacts do not flicker.
constexpr float kContactSlop = 0.01f;
/// Queries longer than this are cut: Bullet's rays lose precision far beyond any map.
constexpr float kMaxQueryDistance = 100000.0f;
/// Steps of motion by which a moving object's broadphase box reaches ahead.
constexpr float kBoxLookahead = 3;
/// Steps that scenery moved by code must keep still before ray casts count it as still again.
constexpr long kSettleSteps = 250;

BodyProxy* OwnerBody(const Proxy* p) {
  if (!p) return nullptr;
  return p->isBody ? static_cast<BodyProxy*>(const_cast<Proxy*>(p)) : static_cast<const ColliderProxy*>(p)->body;
}

bool IsDynamic(const BodyProxy* b) { return b && !b->kinematic; }

/// A trigger always has a collision object of its own; a body's object stands for solid colliders.
bool IsTrigger(const Proxy* p) { return !p->isBody && static_cast<const ColliderProxy*>(p)->raw->isTrigger; }

/// Keeps pairs apart that must never meet: two parts of one body, static against static.
struct OverlapFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* x0 = static_cast<Proxy*>(o0->getUserPointer());
    auto* x1 = static_cast<Proxy*>(o1->getUserPointer());
    if (!x0 || !x1) return true;  // query objects
    BodyProxy* b0 = OwnerBody(x0);
    BodyProxy* b1 = OwnerBody(x1);
    if (b0 == b1) return false;  // same body, or both static
    // Solid colliders that physics does not move (static or kinematic) neither push each other
    // nor hear of each other; only a trigger or a dynamic body makes the pair worth checking.
    // Every walking student is a kinematic capsule on the floor, so this spares most pairs.
    if (!IsDynamic(b0) && !IsDynamic(b1) && !IsTrigger(x0) && !IsTrigger(x1)) return false;
    return true;
  }
};

struct PairKey {
  std::uint64_t a, b;
  auto operator<=>(const PairKey&) const = default;
};

std::uint64_t IdKey(const Collider* c) {
  ObjectId id = c->Id();
  return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

struct PairState {
  Ref<Collider> a, b;
  ColliderProxy* pa = nullptr;
  ColliderProxy* pb = nullptr;
  bool trigger = false;
  bool collision = false;            ///< delivers collision events (at least one side dynamic)
  std::vector<ContactPoint> points;  ///< seen from `a`: the point lies on `b`
  std::vector<Vec3> pointsOnA;       ///< the same contacts' points on `a`, for `b`'s view
  Vec3 impulseOnA{0, 0, 0};
};

}  // namespace

struct Impl {
  World* world = nullptr;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dyn;
  OverlapFilter filter;
  btEmptyShape emptyShape;
  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  std::vector<std::unique_ptr<BodyProxy>> bodies;
  std::vector<std::unique_ptr<JointProxy>> joints;
  std::array<LayerMask, 32> matrix;
  std::map<PairKey, PairState> pairs;
  bool dirty = true;
  long steps = 0;
  long shapeBuilds = 0;
  bool inEvents = false;
  bool stepping = false;  ///< syncing right before a step
  // What ray casts search: see RayIndex. Objects coming or going sort everything again; any
  // sync or step may have moved boxes.
  RayIndex rays;
  bool raysRepartition = true;
  bool raysMoved = true;
  long raysPartitionStep = 0;
  std::vector<ColliderProxy*> movingScenery;  ///< as of the last sorting

  Impl() {
    matrix.fill(AllLayers);
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    // A moving box is stretched ahead along its last step, so a walker re-enters the tree (and
    // searches it for new pairs) every few steps rather than at nearly every one.
    broadphase->setVelocityPrediction(kBoxLookahead);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dyn = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    dyn->setGravity(btVector3(0, -9.81f, 0));
    dyn->getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders are many and still; the system updates the boxes of what it moves itself.
    dyn->setForceUpdateAllAabbs(false);
  }

  // ---- Colliders -----------------------------------------------------------------------------

  BodyProxy* FindBody(const Collider& c) const {
    // A body on the collider's own object stays its body wherever the object is hung: only a body
    // coming or going (which makes the next sync a full one) can change that.
    if (c.m_proxy && c.m_proxy->body && &c.m_proxy->body->raw->GetObject() == &c.GetObject()) return c.m_proxy->body;
    Rigidbody* rb = c.GetObject().GetComponentInParent<Rigidbody>();
    return rb ? rb->m_proxy : nullptr;
  }

  btTransform ColliderWorld(const Collider& c) const {
    const Transform& t = c.GetTransform();
    return ToBt(t.TransformPoint(c.LocalCenter()), t.Rotation());
  }

  void AddOwnObject(ColliderProxy& cp) {
    int layer = cp.layer;
    dyn->addCollisionObject(cp.object.get(), static_cast<int>(LayerBit(layer)), static_cast<int>(matrix[layer]));
    raysRepartition = true;
  }

  void RemoveOwnObject(ColliderProxy& cp) {
    dyn->removeCollisionObject(cp.object.get());
    raysRepartition = true;
  }

  /// Takes the collider out of the simulation (its body's compound or its own object).
  void Detach(ColliderProxy& cp) {
    if (cp.object) {
      RemoveOwnObject(cp);
      cp.object.reset();
    }
    if (cp.body && cp.childIndex >= 0) {
      BodyProxy* b = cp.body;
      b->children.erase(std::remove(b->children.begin(), b->children.end(), &cp), b->children.end());
      cp.childIndex = -1;
      RebuildBodyShape(*b);  // before the shape goes: the compound still points at it
    }
    cp.body = nullptr;
    cp.shape.reset();
  }

  void Attach(ColliderProxy& cp, BodyProxy* body, const Vec3& scale) {
    Collider& c = *cp.raw;
    cp.scale = scale;
    cp.shape.reset(c.CreateShape(scale));
    ++shapeBuilds;
    cp.body = body;
    if (!cp.shape) return;
    cp.shape->setUserPointer(&cp);
    if (body && !c.isTrigger) {
      body->children.push_back(&cp);
      RebuildBodyShape(*body);
      return;
    }
    cp.object = std::make_unique<btCollisionObject>();
    cp.object->setCollisionShape(cp.shape.get());
    cp.object->setUserPointer(&cp);
    int flags = 0;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger riding on a body is moved by code each step; a static one never moves.
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    cp.object->setCollisionFlags(flags);
    if (body) {
      cp.object->setActivationState(DISABLE_DEACTIVATION);
    } else if (!c.isTrigger) {
      // Still scenery sleeps, as Bullet's own static bodies do: its box is not refreshed every
      // step, so it settles into the broadphase's tree of things that do not move, which rays
      // and moving bodies then search apart from the many that do.
      cp.object->setActivationState(ISLAND_SLEEPING);
    }
    cp.object->setWorldTransform(ColliderWorld(c));
    AddOwnObject(cp);
  }

  /// Places one collider where its transform says; true when a body child moved in its body.
  void PlaceCollider(ColliderProxy& cp) {
    Collider& c = *cp.raw;
    if (cp.object) {
      cp.object->setWorldTransform(ColliderWorld(c));
      // Scenery moved by code wakes, so that it touches sleeping bodies as any mover does.
      if (!cp.body) {
        cp.object->activate(true);
        SceneryMoved(cp);
      }
      dyn->updateSingleAabb(cp.object.get());
    } else if (cp.body && cp.childIndex >= 0) {
      // A collider on the body's own object keeps its place in the body (its centre and scale
      // are part of its signature), so only colliders on child objects need the check.
      if (&c.GetObject() == &cp.body->raw->GetObject()) return;
      btTransform local = LocalToBody(c, *cp.body);
      if (!(local.getOrigin() - cp.localToBody.getOrigin()).fuzzyZero() ||
          !(local.getBasis().getRow(0) - cp.localToBody.getBasis().getRow(0)).fuzzyZero() ||
          !(local.getBasis().getRow(1) - cp.localToBody.getBasis().getRow(1)).fuzzyZero()) {
        cp.localToBody = local;
        cp.body->compound->updateChildTransform(cp.childIndex, local, true);
        UpdateMass(*cp.body);
        if (cp.body->inWorld) dyn->updateSingleAabb(cp.body->body.get());
      }
    }
  }

  /// Pose of a collider relative to its object's body frame (the body's centre of mass).
  btTransform LocalToBody(const Collider& c, const BodyProxy& b) const { return b.com.inverse() * LocalToObject(c, b); }

  btTransform LocalToObject(const Collider& c, const BodyProxy& b) const {
    const Transform& bt = b.raw->GetTransform();
    return ToBt(bt.Position(), bt.Rotation()).inverse() * ColliderWorld(c);
  }

  /// `full` re-reads which body the collider belongs to; otherwise that is only done when the
  /// transform changed (re-parenting moves it), which keeps the step cheap for still scenery.
  void SyncCollider(ColliderProxy& cp, bool full) {
    Collider& c = *cp.raw;
    const Transform& t = c.GetTransform();
    bool moved = cp.version != t.Version();
    BodyProxy* want = full || moved ? FindBody(c) : cp.body;
    Vec3 scale = cp.scale;
    if (moved || full) {
      // The scale read back from a turning transform wobbles in its last bits; only a real
      // change of scale rebuilds the shape (a rebuild also forgets the collider's contacts).
      const Vec3 now = glm::abs(t.LossyScale());
      const Vec3 diff = glm::abs(now - cp.scale);
      if (cp.signature.empty() || std::max({diff.x, diff.y, diff.z}) > 1e-5f * std::max({1.0f, now.x, now.y, now.z})) {
        scale = now;
      }
    }
    static thread_local std::vector<float> sig;
    sig.clear();
    sig.insert(sig.end(), {c.isTrigger ? 1.0f : 0.0f, scale.x, scale.y, scale.z});
    c.AppendSignature(sig);
    int layer = c.GetObject().Layer();
    if (want != cp.body || sig != cp.signature || layer != cp.layer || (!cp.shape && cp.signature.empty())) {
      Detach(cp);
      cp.signature = sig;
      cp.layer = layer;
      Attach(cp, want, scale);
      cp.version = t.Version();
      if (want) want->queryLayers = QueryLayers(*want);
      return;
    }
    if (moved) {
      cp.version = t.Version();
      PlaceCollider(cp);
    }
  }

  // ---- Bodies --------------------------------------------------------------------------------

  LayerMask QueryLayers(const BodyProxy& b) const {
    LayerMask m = 0;
    for (const ColliderProxy* c : b.children) m |= LayerBit(c->layer);
    return m;
  }

  void RemoveBody(BodyProxy& b) {
    if (b.inWorld) dyn->removeRigidBody(b.body.get());
    b.inWorld = false;
    raysRepartition = true;
  }

  void AddBody(BodyProxy& b) {
    if (b.inWorld) return;
    int layer = b.raw->GetObject().Layer();
    b.layer = layer;
    dyn->addRigidBody(b.body.get(), static_cast<int>(LayerBit(layer)), static_cast<int>(matrix[layer]));
    b.inWorld = true;
    raysRepartition = true;
    ApplyGravityFlag(b);
  }

  void ApplyGravityFlag(BodyProxy& b) {
    btRigidBody& body = *b.body;
    if (b.gravity) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(dyn->getGravity());
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }

  void UpdateMass(BodyProxy& b) {
    btRigidBody& body = *b.body;
    if (b.kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
    } else {
      btVector3 inertia(0, 0, 0);
      if (!b.children.empty()) {
        b.compound->calculateLocalInertia(b.mass, inertia);
      } else {
        inertia = btVector3(1, 1, 1) * (b.mass * 0.1f);  // a body with no shape still turns
      }
      body.setMassProps(b.mass, inertia);
    }
    body.updateInertiaTensor();
  }

  void RebuildBodyShape(BodyProxy& b) {
    RemoveBody(b);
    btTransform objectPose = ObjectPose(b);
    // The centre of mass is the volume-weighted middle of the colliders.
    std::vector<btTransform> locals;
    btVector3 sum(0, 0, 0);
    float total = 0;
    for (ColliderProxy* c : b.children) {
      locals.push_back(LocalToObject(*c->raw, b));
      btVector3 lo, hi;
      c->shape->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 ext = hi - lo;
      float volume = std::max(1e-6f, ext.x() * ext.y() * ext.z());
      sum += locals.back().getOrigin() * volume;
      total += volume;
    }
    b.com = btTransform::getIdentity();
    if (total > 0) b.com.setOrigin(sum / total);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (std::size_t i = 0; i < b.children.size(); ++i) {
      ColliderProxy* c = b.children[i];
      c->childIndex = static_cast<int>(i);
      c->localToBody = b.com.inverse() * locals[i];
      compound->addChildShape(c->localToBody, c->shape.get());
    }
    b.body->setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&emptyShape) : compound.get());
    b.compound = std::move(compound);
    btTransform bodyPose = objectPose * b.com;
    b.body->setWorldTransform(bodyPose);
    b.body->setInterpolationWorldTransform(bodyPose);
    b.motion->setWorldTransform(bodyPose);
    b.queryLayers = QueryLayers(b);
    UpdateMass(b);
    AddBody(b);
  }

  void ApplySettings(BodyProxy& b) {
    Rigidbody& rb = *b.raw;
    float mass = std::max(1e-4f, rb.mass);
    int constraints = rb.constraints | (rb.freezeRotation ? FreezeRotation : 0);
    int layer = rb.GetObject().Layer();
    bool changed = mass != b.mass || rb.isKinematic != b.kinematic || rb.useGravity != b.gravity ||
                   constraints != b.constraints || layer != b.layer;
    if (!changed) return;
    bool kinematicChanged = rb.isKinematic != b.kinematic;
    RemoveBody(b);
    b.mass = mass;
    b.kinematic = rb.isKinematic;
    b.gravity = rb.useGravity;
    b.constraints = constraints;
    btRigidBody& body = *b.body;
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    UpdateMass(b);
    auto factor = [&](int x, int y, int z) {
      return btVector3(constraints & x ? 0.0f : 1.0f, constraints & y ? 0.0f : 1.0f, constraints & z ? 0.0f : 1.0f);
    };
    body.setLinearFactor(factor(FreezePositionX, FreezePositionY, FreezePositionZ));
    body.setAngularFactor(factor(FreezeRotationX, FreezeRotationY, FreezeRotationZ));
    if (kinematicChanged) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      // A body that stopped being kinematic starts from where its transform put it.
      const Transform& t = rb.GetTransform();
      btTransform pose = ToBt(t.Position(), t.Rotation()) * b.com;
      body.setWorldTransform(pose);
      body.setInterpolationWorldTransform(pose);
      b.motion->setWorldTransform(pose);
    }
    if (b.kinematic) {
      body.setActivationState(DISABLE_DEACTIVATION);
    } else {
      body.forceActivationState(ACTIVE_TAG);
      body.setDeactivationTime(0);
    }
    AddBody(b);
  }

  void SyncBody(BodyProxy& b) {
    ApplySettings(b);
    Rigidbody& rb = *b.raw;
    Transform& t = rb.GetTransform();
    bool moved = t.Version() != b.version || b.hasMovePosition || b.hasMoveRotation;
    if (!moved) return;
    Vec3 pos = b.hasMovePosition ? b.movePosition : t.Position();
    Quat rot = b.hasMoveRotation ? b.moveRotation : t.Rotation();
    b.hasMovePosition = b.hasMoveRotation = false;
    btTransform pose = ToBt(pos, rot) * b.com;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
      // The step derives the body's velocity from its last pose to this one.
      b.motion->setWorldTransform(pose);
      body.setWorldTransform(pose);
    } else {
      body.setWorldTransform(pose);
      body.setInterpolationWorldTransform(pose);
      b.motion->setWorldTransform(pose);
      body.activate(true);
      // A teleport: drawing goes on from the new place, not on the way from the old one.
      b.prevPosition = b.currPosition = pos;
      b.prevRotation = b.currRotation = rot;
    }
    // The step about to run refreshes the boxes of every awake body itself.
    if (b.inWorld && !(stepping && body.isActive())) dyn->updateSingleAabb(&body);
    b.version = t.Version();
  }

  // ---- Joints --------------------------------------------------------------------------------

  void DropConstraint(JointProxy& j) {
    if (j.constraint) dyn->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
  }

  void BuildJoint(JointProxy& j) {
    Joint& joint = *j.raw;
    Rigidbody* rbA = joint.GetObject().GetComponent<Rigidbody>();
    if (!rbA || !rbA->m_proxy) return;
    BodyProxy* a = rbA->m_proxy;
    BodyProxy* b = nullptr;
    if (joint.connectedBody) {
      b = joint.connectedBody->m_proxy;
      if (!b || b == a) return;
    }
    const Transform& jt = joint.GetTransform();
    Vec3 anchorWorld = jt.TransformPoint(joint.anchor);
    Quat frameRot = jt.Rotation();
    float twistOffset = 0;
    float twistSpan = 0;
    auto* cj = dynamic_cast<CharacterJoint*>(&joint);
    if (cj) {
      // The twist axis becomes the frame's X axis and the swing axis its Y axis.
      Vec3 x = math::Normalized(cj->axis);
      if (glm::length(x) < 1e-6f) x = {1, 0, 0};
      Vec3 y = cj->swingAxis - x * glm::dot(cj->swingAxis, x);
      if (glm::length(y) < 1e-6f) y = std::abs(x.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
      y = glm::normalize(y - x * glm::dot(y, x));
      Vec3 z = glm::cross(x, y);
      Quat local = glm::quat_cast(Mat3(x, y, z));
      // An uneven twist range is a symmetric one about its middle.
      twistOffset = 0.5f * (cj->lowTwistLimit + cj->highTwistLimit) * math::Deg2Rad;
      twistSpan = 0.5f * std::abs(cj->highTwistLimit - cj->lowTwistLimit) * math::Deg2Rad;
      frameRot = frameRot * local;
    }
    btTransform frameWorld = ToBt(anchorWorld, frameRot);
    btTransform frameA = a->body->getWorldTransform().inverse() * frameWorld;
    btTransform frameB = b ? b->body->getWorldTransform().inverse() * frameWorld : frameWorld;
    btRigidBody& other = b ? *b->body : btTypedConstraint::getFixedBody();
    if (cj) {
      frameA.setBasis(frameA.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), twistOffset)));
      auto* c = new btConeTwistConstraint(*a->body, other, frameA, frameB);
      c->setLimit(std::max(0.0f, cj->swing2Limit) * math::Deg2Rad, std::max(0.0f, cj->swing1Limit) * math::Deg2Rad,
                  twistSpan);
      j.constraint.reset(c);
    } else {
      j.constraint.reset(new btFixedConstraint(*a->body, other, frameA, frameB));
    }
    j.anchorInA = frameA.getOrigin();
    j.force = j.torque = btVector3(0, 0, 0);
    j.feedback = btJointFeedback();
    j.constraint->setJointFeedback(&j.feedback);
    j.constraint->enableFeedback(true);
    dyn->addConstraint(j.constraint.get(), !joint.enableCollision);
    j.a = a;
    j.b = b;
  }

  void SyncJoint(JointProxy& j) {
    Joint& joint = *j.raw;
    if (joint.m_broken) return;
    BodyProxy* wantB = joint.connectedBody ? joint.connectedBody->m_proxy : nullptr;
    Rigidbody* rbA = joint.GetObject().GetComponent<Rigidbody>();
    BodyProxy* wantA = rbA ? rbA->m_proxy : nullptr;
    if (j.constraint && (j.a != wantA || j.b != wantB)) DropConstraint(j);
    if (!j.constraint) BuildJoint(j);
  }

  /// Remembers, for joints judged on their load, how their body moves going into the step.
  void NoteJointBodies() {
    for (auto& jp : joints) {
      if (!jp->constraint || !jp->raw->breakIgnoresInertia) continue;
      jp->preLinearVelocity = jp->a->body->getLinearVelocity();
      jp->preAngularVelocity = jp->a->body->getAngularVelocity();
    }
  }

  /// Joints whose last step pulled harder than they allow; they are taken out at once.
  void CheckJoints(float dt) {
    std::vector<std::pair<Ref<Joint>, float>> broken;
    for (auto& jp : joints) {
      if (!jp->constraint) continue;
      Joint& joint = *jp->raw;
      btRigidBody& body = *jp->a->body;
      const btVector3& f = jp->feedback.m_appliedForceBodyA;
      const btVector3& t = jp->feedback.m_appliedTorqueBodyA;
      btVector3 loadF = f, loadT = t;
      if (joint.breakIgnoresInertia && dt > 0 && body.getInvMass() > 0) {
        // Whatever the body's momentum changed by, less what the joint gave, came from outside
        // (gravity, contacts, forces); the joint's share of that change only carried it along.
        loadF -= (body.getLinearVelocity() - jp->preLinearVelocity) / (body.getInvMass() * dt);
        const btVector3& inv = body.getInvInertiaDiagLocal();
        btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
        const btMatrix3x3& r = body.getWorldTransform().getBasis();
        btVector3 dw = r.transpose() * (body.getAngularVelocity() - jp->preAngularVelocity) / dt;
        loadT -= r * (inertia * dw);
      }
      // The solver reports torque about the body's centre; the joint's own load is the torque
      // about its anchor, which is what a weight held at arm's length strains.
      btVector3 arm = body.getWorldTransform() * jp->anchorInA - body.getCenterOfMassPosition();
      jp->force = f;
      jp->torque = t - arm.cross(f);
      jp->loadForce = loadF;
      jp->loadTorque = loadT - arm.cross(loadF);
      float force = jp->loadForce.length();
      float torque = jp->loadTorque.length();
      if (force > joint.breakForce || torque > joint.breakTorque) {
        DropConstraint(*jp);
        joint.m_broken = true;
        broken.emplace_back(jp->joint, force);
      }
    }
    for (auto& [ref, force] : broken) {
      if (!ref) continue;
      SceneObject& o = ref->GetObject();
      o.SendMessage("OnJointBreak", force);
      if (ref) o.GetWorld().Destroy(ref.Get());
    }
  }

  // ---- Sync ----------------------------------------------------------------------------------

  void Sync() {
    bool full = dirty;
    dirty = false;
    for (auto& b : bodies) SyncBody(*b);
    // Colliders may rebuild bodies (which re-reads their transforms), so bodies go first.
    for (std::size_t i = 0; i < colliders.size(); ++i) SyncCollider(*colliders[i], full);
    for (auto& j : joints) SyncJoint(*j);
    raysMoved = true;
  }

  // ---- Ray index -----------------------------------------------------------------------------

  void SceneryMoved(ColliderProxy& cp) {
    cp.movedStep = steps;
    if (cp.raySlot < 0) return;
    rays.Wake(cp.raySlot);
    cp.raySlot = -1;
    movingScenery.push_back(&cp);
  }

  /// Sorts the world's objects into still scenery and the rest.
  void PartitionRays() {
    std::vector<btCollisionObject*> still, moving;
    movingScenery.clear();
    for (auto& c : colliders) {
      c->raySlot = -1;
      if (!c->object) continue;
      if (!c->body && steps - c->movedStep >= kSettleSteps) {
        c->raySlot = static_cast<int>(still.size());
        still.push_back(c->object.get());
      } else {
        moving.push_back(c->object.get());
        if (!c->body) movingScenery.push_back(c.get());
      }
    }
    for (auto& b : bodies) {
      if (b->inWorld) moving.push_back(b->body.get());
    }
    rays.SetStill(std::move(still));
    rays.SetMoving(std::move(moving));
    raysPartitionStep = steps;
    raysRepartition = false;
  }

  /// Brings the ray index up to date before a cast.
  void RefreshRays() {
    // Scenery that has kept still for long enough goes back among the still objects; sorting
    // again is not cheap, so it waits a while after the last time.
    if (!raysRepartition && !movingScenery.empty() && steps - raysPartitionStep >= kSettleSteps) {
      for (const ColliderProxy* cp : movingScenery) {
        if (steps - cp->movedStep >= kSettleSteps) {
          raysRepartition = true;
          break;
        }
      }
    }
    if (raysRepartition) {
      PartitionRays();
      raysMoved = true;
    }
    if (raysMoved) {
      rays.Refresh();
      raysMoved = false;
    }
  }

  void WriteBack() {
    for (auto& bp : bodies) {
      BodyProxy& b = *bp;
      Rigidbody& rb = *b.raw;
      Transform& t = rb.GetTransform();
      b.prevPosition = b.currPosition;
      b.prevRotation = b.currRotation;
      if (b.kinematic || !b.body->isActive()) {
        if (t.Version() == b.version) continue;
        b.currPosition = t.Position();
        b.currRotation = t.Rotation();
        continue;
      }
      btTransform w = ObjectPose(b);
      b.currPosition = ToEng(w.getOrigin());
      b.currRotation = ToEng(w.getRotation());
      t.SetPositionAndRotation(b.currPosition, b.currRotation);
      b.version = t.Version();
    }
  }

  // ---- Events --------------------------------------------------------------------------------

  ColliderProxy* Resolve(const btCollisionObject* o, int childIndex) const {
    auto* p = static_cast<Proxy*>(o->getUserPointer());
    if (!p) return nullptr;
    if (!p->isBody) return static_cast<ColliderProxy*>(p);
    auto* b = static_cast<BodyProxy*>(p);
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
    return b->children.size() == 1 ? b->children[0] : nullptr;
  }

  std::map<PairKey, PairState> CollectContacts() {
    std::map<PairKey, PairState> now;
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        ColliderProxy* c0 = Resolve(m->getBody0(), pt.m_index0);
        ColliderProxy* c1 = Resolve(m->getBody1(), pt.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        bool trigger = c0->raw->isTrigger || c1->raw->isTrigger;
        if (pt.getDistance() > (trigger ? 0.0f : kContactSlop)) continue;
        bool swapped = IdKey(c1->raw) < IdKey(c0->raw);
        ColliderProxy* a = swapped ? c1 : c0;
        ColliderProxy* b = swapped ? c0 : c1;
        PairState& s = now[PairKey{IdKey(a->raw), IdKey(b->raw)}];
        if (!s.pa) {
          s.a = a->collider;
          s.b = b->collider;
          s.pa = a;
          s.pb = b;
          s.trigger = trigger;
          s.collision = !trigger && (IsDynamic(a->body) || IsDynamic(b->body));
        }
        // The manifold's normal points from body 1 towards body 0.
        Vec3 normalToA = ToEng(pt.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
        Vec3 pointOnB = ToEng(swapped ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
        Vec3 pointOnA = ToEng(swapped ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
        s.points.push_back({pointOnB, normalToA, pt.getDistance()});
        s.pointsOnA.push_back(pointOnA);
        s.impulseOnA += normalToA * pt.getAppliedImpulse();
      }
    }
    return now;
  }

  /// Calls `fn` on every live component of the collider's object and of its body's object
  /// (disabled components too: events are not frame callbacks).
  template <class F>
  void Deliver(Collider& self, BodyProxy* body, F&& fn) {
    SceneObject* objects[2] = {&self.GetObject(), nullptr};
    if (body && body->rb && &body->raw->GetObject() != objects[0]) objects[1] = &body->raw->GetObject();
    for (SceneObject* o : objects) {
      // Objects on their way out or switched off hear nothing, as in a frame.
      if (!o || o->IsDestroyPending() || !o->ActiveInHierarchy()) continue;
      std::vector<Ref<Component>> comps;
      for (auto& c : o->Components()) comps.emplace_back(c.get());
      for (auto& ref : comps) {
        if (ref && !ref->IsDestroyPending()) fn(*ref);
      }
    }
  }

  Collision MakeCollision(const PairState& s, bool forA, bool withContacts) const {
    Collision c;
    ColliderProxy* other = forA ? s.pb : s.pa;
    ColliderProxy* self = forA ? s.pa : s.pb;
    c.collider = forA ? s.b : s.a;
    if (Collider* oc = c.collider.Get()) c.object = &oc->GetObject();
    if (other->body) c.rigidbody = other->body->rb;
    if (withContacts) {
      // Each side is told the point on the other collider, with the normal pointing at itself.
      for (std::size_t i = 0; i < s.points.size(); ++i) {
        const ContactPoint& p = s.points[i];
        c.contacts.push_back(forA ? p : ContactPoint{s.pointsOnA[i], -p.normal, p.separation});
      }
      c.impulse = forA ? s.impulseOnA : -s.impulseOnA;
      btVector3 vSelf = self->body ? self->body->preStepVelocity : btVector3(0, 0, 0);
      btVector3 vOther = other->body ? other->body->preStepVelocity : btVector3(0, 0, 0);
      c.relativeVelocity = ToEng(vOther - vSelf);
    }
    return c;
  }

  enum class Phase { Enter, Stay, Exit };

  void Send(const PairState& s, Phase phase, bool withContacts) {
    // A pair's proxies are only touched while its colliders still own them: a handler may switch
    // a collider off (a killed player's capsules), which frees its proxy and has told both sides.
    auto live = [&s] {
      Collider* a = s.a.Get();
      Collider* b = s.b.Get();
      return a && b && a->m_proxy == s.pa && b->m_proxy == s.pb;
    };
    if (!live()) return;
    Collider* a = s.a.Get();
    if (s.trigger) {
      auto call = [phase](Component& c, Collider& other) {
        if (phase == Phase::Enter)
          c.OnTriggerEnter(other);
        else if (phase == Phase::Stay)
          c.OnTriggerStay(other);
        else
          c.OnTriggerExit(other);
      };
      Deliver(*a, s.pa->body, [&](Component& c) {
        if (Collider* o = s.b.Get()) call(c, *o);
      });
      if (!live()) return;
      Deliver(*s.b.Get(), s.pb->body, [&](Component& c) {
        if (Collider* o = s.a.Get()) call(c, *o);
      });
      return;
    }
    if (!s.collision || phase == Phase::Stay) return;
    Collision forA = MakeCollision(s, true, withContacts);
    Collision forB = MakeCollision(s, false, withContacts);
    Deliver(*a, s.pa->body, [&](Component& c) {
      if (phase == Phase::Enter)
        c.OnCollisionEnter(forA);
      else
        c.OnCollisionExit(forA);
    });
    if (!live()) return;
    Deliver(*s.b.Get(), s.pb->body, [&](Component& c) {
      if (phase == Phase::Enter)
        c.OnCollisionEnter(forB);
      else
        c.OnCollisionExit(forB);
    });
  }

  void DeliverEvents() {
    std::map<PairKey, PairState> now = CollectContacts();
    struct Event {
      PairKey key;
      Phase phase;
    };
    std::vector<Event> events;
    std::vector<PairState> exits;
    for (auto& [key, s] : now) {
      auto it = pairs.find(key);
      if (it != pairs.end() && it->second.trigger == s.trigger && it->second.collision == s.collision) {
        if (s.trigger) events.push_back({key, Phase::Stay});
      } else {
        if (it != pairs.end()) exits.push_back(it->second);
        events.push_back({key, Phase::Enter});
      }
    }
    for (auto& [key, s] : pairs) {
      if (!now.count(key)) exits.push_back(s);
    }
    pairs = std::move(now);
    inEvents = true;
    for (const Event& e : events) {
      // A handler may have disabled one of the colliders, which ends the pair then and there.
      auto it = pairs.find(e.key);
      if (it == pairs.end()) continue;
      PairState s = it->second;
      Send(s, e.phase, true);
    }
    for (const PairState& s : exits) Send(s, Phase::Exit, false);
    inEvents = false;
  }

  /// Ends every pair of a collider that is leaving, telling both sides.
  void EndPairs(ColliderProxy& cp) {
    std::vector<PairState> ended;
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->second.pa == &cp || it->second.pb == &cp) {
        ended.push_back(it->second);
        it = pairs.erase(it);
      } else {
        ++it;
      }
    }
    for (const PairState& s : ended) Send(s, Phase::Exit, false);
  }

  /// Forgets pairs whose proxies are gone without telling anyone (the other side is gone too).
  void ForgetPairs(const ColliderProxy& cp) {
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->second.pa == &cp || it->second.pb == &cp)
        it = pairs.erase(it);
      else
        ++it;
    }
  }

  // ---- Queries -------------------------------------------------------------------------------

  struct QueryFilter {
    LayerMask mask;
    bool triggers;
    bool AcceptObject(const btCollisionObject* o) const {
      auto* p = static_cast<Proxy*>(o->getUserPointer());
      if (!p) return false;
      if (p->isBody) return (static_cast<BodyProxy*>(p)->queryLayers & mask) != 0;
      auto* c = static_cast<ColliderProxy*>(p);
      return (LayerBit(c->layer) & mask) && (triggers || !c->raw->isTrigger);
    }
    bool AcceptCollider(const ColliderProxy* c) const {
      return c && (LayerBit(c->layer) & mask) && (triggers || !c->raw->isTrigger);
    }
  };

  RaycastHit MakeHit(const ColliderProxy& c, const Vec3& point, const Vec3& normal, float distance) const {
    RaycastHit h;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.collider = c.collider;
    if (c.body) h.rigidbody = c.body->rb;
    return h;
  }
};

}  // namespace physics_detail

// ---- The system ----------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : m_impl(std::make_unique<Impl>()) { order = -100; }

PhysicsSystem::~PhysicsSystem() {
  Impl& I = *m_impl;
  for (auto& j : I.joints) {
    I.DropConstraint(*j);
    j->raw->m_proxy = nullptr;
    j->raw->m_system = nullptr;
  }
  for (auto& c : I.colliders) {
    if (c->object) I.dyn->removeCollisionObject(c->object.get());
    c->raw->m_proxy = nullptr;
    c->raw->m_system = nullptr;
  }
  for (auto& b : I.bodies) {
    I.RemoveBody(*b);
    b->raw->m_proxy = nullptr;
    b->raw->m_system = nullptr;
  }
  I.joints.clear();
  I.bodies.clear();
  I.colliders.clear();
}

PhysicsSystem& PhysicsSystem::Get() { return World::Current().GetOrAddSystem<PhysicsSystem>(); }

long PhysicsSystem::StepCount() const { return m_impl->steps; }

long PhysicsSystem::ShapeBuildCount() const { return m_impl->shapeBuilds; }

void PhysicsSystem::SyncIfDirty() {
  if (m_impl->dirty) m_impl->Sync();
}

void PhysicsSystem::SyncTransforms() { m_impl->Sync(); }

void PhysicsSystem::OnPhysicsStep(float dt) {
  Impl& I = *m_impl;
  I.stepping = true;
  I.Sync();
  I.stepping = false;
  for (auto& bp : I.bodies) {
    BodyProxy& b = *bp;
    btRigidBody& body = *b.body;
    b.preStepVelocity = body.getLinearVelocity();
    if (b.kinematic || !body.isActive()) continue;
    Rigidbody& rb = *b.raw;
    if (rb.drag > 0) body.setLinearVelocity(body.getLinearVelocity() / (1 + rb.drag * dt));
    if (rb.angularDrag > 0) body.setAngularVelocity(body.getAngularVelocity() / (1 + rb.angularDrag * dt));
  }
  I.NoteJointBodies();
  I.dyn->stepSimulation(dt, 0);
  ++I.steps;
  I.raysMoved = true;
  I.WriteBack();
  I.CheckJoints(dt);
  I.DeliverEvents();
}

void PhysicsSystem::OnFrame(float) {
  Impl& I = *m_impl;
  const Clock& k = World::Current().GetClock();
  float alpha = k.fixedDeltaTime > 0 ? static_cast<float>(k.accumulator / k.fixedDeltaTime) : 1.0f;
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  for (auto& bp : I.bodies) {
    BodyProxy& b = *bp;
    if (!b.raw->interpolate || b.kinematic || I.steps < 2) continue;
    Transform& t = b.raw->GetTransform();
    if (t.Version() != b.version) continue;  // moved by code since the step: leave it alone
    t.SetPositionAndRotation(glm::mix(b.prevPosition, b.currPosition, alpha),
                             glm::slerp(b.prevRotation, b.currRotation, alpha));
    b.version = t.Version();
  }
}

// ---- Registration ------------------------------------------------------------------------------

void PhysicsSystem::Register(Collider& c) {
  if (c.m_proxy) return;
  auto cp = std::make_unique<ColliderProxy>();
  cp->collider = &c;
  cp->raw = &c;
  c.m_proxy = cp.get();
  c.m_system = this;
  m_impl->colliders.push_back(std::move(cp));
  m_impl->dirty = true;
}

void PhysicsSystem::Unregister(Collider& c) {
  Impl& I = *m_impl;
  ColliderProxy* cp = c.m_proxy;
  if (!cp) return;
  I.EndPairs(*cp);
  I.Detach(*cp);
  I.ForgetPairs(*cp);
  c.m_proxy = nullptr;
  c.m_system = nullptr;
  std::erase_if(I.colliders, [cp](const auto& p) { return p.get() == cp; });
  I.dirty = true;
}

void PhysicsSystem::Register(Rigidbody& rb) {
  Impl& I = *m_impl;
  if (rb.m_proxy) return;
  auto bp = std::make_unique<BodyProxy>();
  BodyProxy& b = *bp;
  b.rb = &rb;
  b.raw = &rb;
  const Transform& t = rb.GetTransform();
  btTransform pose = ToBt(t.Position(), t.Rotation());
  b.motion = std::make_unique<btDefaultMotionState>(pose);
  b.mass = std::max(1e-4f, rb.mass);
  btRigidBody::btRigidBodyConstructionInfo info(b.mass, b.motion.get(), &I.emptyShape, btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setSleepingThresholds(0.05f, 0.05f);
  b.compound = std::make_unique<btCompoundShape>();
  b.currPosition = b.prevPosition = t.Position();
  b.currRotation = b.prevRotation = t.Rotation();
  b.version = t.Version();
  b.mass = -1;  // makes the first ApplySettings set everything
  rb.m_proxy = &b;
  rb.m_system = this;
  I.bodies.push_back(std::move(bp));
  I.ApplySettings(b);
  b.body->setLinearVelocity(ToBt(rb.m_velocity));
  b.body->setAngularVelocity(ToBt(rb.m_angularVelocity));
  I.dirty = true;
}

void PhysicsSystem::Unregister(Rigidbody& rb) {
  Impl& I = *m_impl;
  BodyProxy* bp = rb.m_proxy;
  if (!bp) return;
  rb.m_velocity = ToEng(bp->body->getLinearVelocity());
  rb.m_angularVelocity = ToEng(bp->body->getAngularVelocity());
  for (auto& j : I.joints) {
    if (j->a == bp || j->b == bp) I.DropConstraint(*j);
  }
  // Its colliders fall back to being static (or join a body further up) at the next sync.
  for (auto& c : I.colliders) {
    if (c->body != bp) continue;
    if (c->object) I.RemoveOwnObject(*c);
    c->object.reset();
    c->body = nullptr;
    c->childIndex = -1;
    c->signature.clear();
  }
  bp->children.clear();
  I.RemoveBody(*bp);
  bp->body->setCollisionShape(&I.emptyShape);
  for (auto& c : I.colliders) {
    if (!c->body && c->signature.empty()) c->shape.reset();
  }
  rb.m_proxy = nullptr;
  rb.m_system = nullptr;
  std::erase_if(I.bodies, [bp](const auto& p) { return p.get() == bp; });
  I.dirty = true;
}

void PhysicsSystem::Register(Joint& j) {
  if (j.m_proxy) return;
  auto jp = std::make_unique<JointProxy>();
  jp->joint = &j;
  jp->raw = &j;
  j.m_proxy = jp.get();
  j.m_system = this;
  m_impl->joints.push_back(std::move(jp));
  m_impl->dirty = true;
}

void PhysicsSystem::Unregister(Joint& j) {
  Impl& I = *m_impl;
  JointProxy* jp = j.m_proxy;
  if (!jp) return;
  I.DropConstraint(*jp);
  j.m_proxy = nullptr;
  j.m_system = nullptr;
  std::erase_if(I.joints, [jp](const auto& p) { return p.get() == jp; });
}

// ---- Settings ----------------------------------------------------------------------------------

Vec3 PhysicsSystem::Gravity() const { return ToEng(m_impl->dyn->getGravity()); }

void PhysicsSystem::SetGravity(const Vec3& g) {
  Impl& I = *m_impl;
  I.dyn->setGravity(ToBt(g));  // bodies that opted out keep their zero gravity
  for (auto& b : I.bodies) {
    if (!b->kinematic) b->body->activate(true);
  }
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
  Impl& I = *m_impl;
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  if (ignore) {
    I.matrix[a] &= ~LayerBit(b);
    I.matrix[b] &= ~LayerBit(a);
  } else {
    I.matrix[a] |= LayerBit(b);
    I.matrix[b] |= LayerBit(a);
  }
  // Objects take their masks when added, so everything on the two layers goes back in.
  for (auto& bp : I.bodies) {
    if (bp->inWorld && (bp->layer == a || bp->layer == b)) {
      I.RemoveBody(*bp);
      I.AddBody(*bp);
    }
  }
  for (auto& cp : I.colliders) {
    if (cp->object && (cp->layer == a || cp->layer == b)) {
      I.RemoveOwnObject(*cp);
      I.AddOwnObject(*cp);
    }
  }
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (m_impl->matrix[a] & LayerBit(b)) == 0;
}

LayerMask PhysicsSystem::CollisionMask(int layer) const { return layer >= 0 && layer < 32 ? m_impl->matrix[layer] : 0; }

// ---- Queries -----------------------------------------------------------------------------------

namespace {

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, const Impl& impl, Impl::QueryFilter f)
      : ClosestRayResultCallback(from, to), I(impl), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.AcceptObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderProxy* c = I.Resolve(r.m_collisionObject, child);
    if (!filter.AcceptCollider(c)) return m_closestHitFraction;
    hitCollider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
  const Impl& I;
  Impl::QueryFilter filter;
  ColliderProxy* hitCollider = nullptr;
};

struct AllRays : btCollisionWorld::RayResultCallback {
  AllRays(const Impl& impl, Impl::QueryFilter f) : I(impl), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.AcceptObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderProxy* c = I.Resolve(r.m_collisionObject, child);
    if (!filter.AcceptCollider(c)) return 1;
    btVector3 n =
        normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // One entry per collider: the nearest of its surfaces (a mesh can be crossed many times).
    auto it = best.find(c);
    if (it == best.end() || r.m_hitFraction < it->second.first) best[c] = {r.m_hitFraction, n};
    m_collisionObject = r.m_collisionObject;
    return 1;  // keep going: every hit along the ray is wanted
  }
  const Impl& I;
  Impl::QueryFilter filter;
  std::map<ColliderProxy*, std::pair<float, btVector3>> best;
};

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  ClosestSweep(const btVector3& from, const btVector3& to, const Impl& impl, Impl::QueryFilter f)
      : ClosestConvexResultCallback(from, to), I(impl), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.AcceptObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderProxy* c = I.Resolve(r.m_hitCollisionObject, child);
    if (!filter.AcceptCollider(c)) return m_closestHitFraction;
    hitCollider = c;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
  const Impl& I;
  Impl::QueryFilter filter;
  ColliderProxy* hitCollider = nullptr;
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
  Overlaps(const Impl& impl, Impl::QueryFilter f, const btCollisionObject* q) : I(impl), filter(f), query(q) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.AcceptObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    bool queryIsFirst = w0->getCollisionObject() == query;
    const btCollisionObject* other = queryIsFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    int child = queryIsFirst ? index1 : index0;
    ColliderProxy* c = I.Resolve(other, child);
    if (cp.getDistance() <= 0 && filter.AcceptCollider(c) && seen.insert(c).second) found.push_back(c);
    return 0;
  }
  const Impl& I;
  Impl::QueryFilter filter;
  const btCollisionObject* query;
  std::set<ColliderProxy*> seen;
  std::vector<ColliderProxy*> found;
};

bool PrepareRay(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& dir, float& length) {
  float len = glm::length(direction);
  if (!(len > 1e-8f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
  dir = direction / len;
  length = std::min(maxDistance, kMaxQueryDistance);
  return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z);
}

}  // namespace

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                            LayerMask mask, QueryTriggers triggers) {
  SyncIfDirty();
  Vec3 dir;
  float length = 0;
  if (!PrepareRay(origin, direction, maxDistance, dir, length)) return false;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  ClosestRay cb(from, to, *m_impl, {mask, triggers == QueryTriggers::Collide});
  m_impl->RefreshRays();
  RayTest(m_impl->rays, from, to, cb);
  if (!cb.hasHit() || !cb.hitCollider) return false;
  if (hit) {
    *hit = m_impl->MakeHit(*cb.hitCollider, ToEng(cb.m_hitPointWorld), ToEng(cb.m_hitNormalWorld.normalized()),
                           cb.m_closestHitFraction * length);
  }
  return true;
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                  LayerMask mask, QueryTriggers triggers) {
  SyncIfDirty();
  std::vector<RaycastHit> out;
  Vec3 dir;
  float length = 0;
  if (!PrepareRay(origin, direction, maxDistance, dir, length)) return out;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  AllRays cb(*m_impl, {mask, triggers == QueryTriggers::Collide});
  m_impl->RefreshRays();
  RayTest(m_impl->rays, from, to, cb);
  for (auto& [c, fn] : cb.best) {
    float d = fn.first * length;
    out.push_back(m_impl->MakeHit(*c, origin + dir * d, ToEng(fn.second.normalized()), d));
  }
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

bool PhysicsSystem::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                               float maxDistance, LayerMask mask, QueryTriggers triggers) {
  SyncIfDirty();
  Vec3 dir;
  float length = 0;
  if (!(radius > 0)) {
    Log::Error("SphereCast: radius must be positive, got " + std::to_string(radius));
    return false;
  }
  if (!PrepareRay(origin, direction, maxDistance, dir, length)) return false;
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  ClosestSweep cb(from.getOrigin(), to.getOrigin(), *m_impl, {mask, triggers == QueryTriggers::Collide});
  m_impl->dyn->convexSweepTest(&sphere, from, to, cb, 0);
  if (!cb.hasHit() || !cb.hitCollider) return false;
  if (hit) {
    *hit = m_impl->MakeHit(*cb.hitCollider, ToEng(cb.m_hitPointWorld), ToEng(cb.m_hitNormalWorld.normalized()),
                           cb.m_closestHitFraction * length);
  }
  return true;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                    QueryTriggers triggers) {
  SyncIfDirty();
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  btSphereShape sphere(radius);
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  Overlaps cb(*m_impl, {mask, triggers == QueryTriggers::Collide}, &query);
  m_impl->dyn->contactTest(&query, cb);
  for (ColliderProxy* c : cb.found) out.push_back(c->raw);
  return out;
}

// ---- Facade ------------------------------------------------------------------------------------

SceneObject* RaycastHit::Object() const {
  Collider* c = collider.Get();
  return c ? &c->GetObject() : nullptr;
}

Transform* RaycastHit::GetTransform() const {
  SceneObject* o = Object();
  return o ? &o->GetTransform() : nullptr;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  return PhysicsSystem::Get().Raycast(origin, direction, &hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  return PhysicsSystem::Get().Raycast(origin, direction, nullptr, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggers triggers) {
  return PhysicsSystem::Get().RaycastAll(origin, direction, maxDistance, mask, triggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggers triggers) {
  return PhysicsSystem::Get().SphereCast(origin, radius, direction, &hit, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
  return PhysicsSystem::Get().OverlapSphere(center, radius, mask, triggers);
}

Vec3 Physics::Gravity() { return PhysicsSystem::Get().Gravity(); }
void Physics::SetGravity(const Vec3& g) { PhysicsSystem::Get().SetGravity(g); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  PhysicsSystem::Get().IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) { return PhysicsSystem::Get().GetIgnoreLayerCollision(a, b); }
LayerMask Physics::CollisionMask(int layer) { return PhysicsSystem::Get().CollisionMask(layer); }
void Physics::SyncTransforms() { PhysicsSystem::Get().SyncTransforms(); }

}  // namespace eng
