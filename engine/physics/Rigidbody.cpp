// Rigidbody: its settings, registration and the calls that go straight to the simulated body.
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

using namespace physics_detail;

// Exposes a body's settings to reflection and passes its calls on to Bullet. OnEnable registers
// the body with its world's PhysicsSystem. While m_proxy is null, calls fall back on the stored
// velocities or the transform; with a proxy they reach its btRigidBody. Velocity, force and sleep
// calls leave a kinematic btRigidBody alone, whereas MovePosition and MoveRotation only store a
// request in the proxy.
KW_REGISTER_COMPONENT(Rigidbody, "Rigidbody") {
  t.Field("mass", &Rigidbody::mass);
  t.Field("isKinematic", &Rigidbody::isKinematic);
  t.Field("useGravity", &Rigidbody::useGravity);
  t.Field("drag", &Rigidbody::drag);
  t.Field("angularDrag", &Rigidbody::angularDrag);
  t.Field("interpolate", &Rigidbody::interpolate);
  t.Field("freezeRotation", &Rigidbody::freezeRotation);
  t.Field("constraints", &Rigidbody::constraints);
  t.Property<Vec3>(
      "velocity", [](const Rigidbody& r) { return r.Velocity(); },
      [](Rigidbody& r, const Vec3& v) { r.SetVelocity(v); });
  t.Property<Vec3>(
      "angularVelocity", [](const Rigidbody& r) { return r.AngularVelocity(); },
      [](Rigidbody& r, const Vec3& v) { r.SetAngularVelocity(v); });
  t.Property<bool>(
      "sleeping", [](const Rigidbody& r) { return r.IsSleeping(); },
      [](Rigidbody& r, const bool& s) { s ? r.Sleep() : r.WakeUp(); });
  t.Operation("Sleep", &Rigidbody::Sleep);
  t.Operation("WakeUp", &Rigidbody::WakeUp);
}

void Rigidbody::OnEnable() { PhysicsSystem::Get(GetObject().GetWorld()).Register(*this); }

void Rigidbody::OnDisable() {
  if (m_system) m_system->Unregister(*this);
}

Vec3 Rigidbody::Velocity() const { return m_proxy ? ToEng(m_proxy->body->getLinearVelocity()) : m_velocity; }

void Rigidbody::SetVelocity(const Vec3& v) {
  m_velocity = v;
  if (!m_proxy || m_proxy->kinematic) return;
  // The factor scales each axis, so an axis at 0 drops out: (3, 2, 0) with factor (1, 0, 1)
  // becomes (3, 0, 0). setLinearVelocity does not apply it by itself.
  m_proxy->body->setLinearVelocity(ToBt(v) * m_proxy->body->getLinearFactor());
  // A zero velocity must not wake a sleeping body.
  if (glm::length(v) > 0) m_proxy->body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
  return m_proxy ? ToEng(m_proxy->body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  m_angularVelocity = w;
  if (!m_proxy || m_proxy->kinematic) return;
  m_proxy->body->setAngularVelocity(ToBt(w) * m_proxy->body->getAngularFactor());
  if (glm::length(w) > 0) m_proxy->body->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!m_proxy) {
    // No simulated body yet: only the changes that act at once can be kept.
    if (mode == ForceMode::VelocityChange) m_velocity += force;
    // The floor keeps a zero mass from dividing by zero: an impulse of 10 adds 5 at mass 2, and
    // 100000 at mass 0.
    if (mode == ForceMode::Impulse) m_velocity += force / std::max(1e-4f, mass);
    return;
  }
  if (m_proxy->kinematic) return;
  btRigidBody& b = *m_proxy->body;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      b.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Dividing by the inverse mass multiplies by the mass, which the step divides out again: at
      // mass 4, an acceleration of 2 becomes a force of 8.
      b.applyCentralForce(f / b.getInvMass());
      break;
    case ForceMode::Impulse:
      b.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
      break;
  }
  // Bullet does not integrate a sleeping body, so the push would otherwise go unseen.
  b.activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!m_proxy) {
    if (mode == ForceMode::VelocityChange) m_angularVelocity += torque;
    return;
  }
  if (m_proxy->kinematic) return;
  btRigidBody& b = *m_proxy->body;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      // Inverting the inverse tensor gives the world inertia, so the step's own multiplication by
      // the inverse leaves the wanted angular acceleration.
      b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t);
      break;
    case ForceMode::Impulse:
      b.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
      break;
  }
  b.activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& point, ForceMode mode) {
  if (!m_proxy) {
    // The lever arm needs a centre of mass, so without a body the torque is dropped and the rest
    // follows AddForce's rules.
    AddForce(force, mode);
    return;
  }
  if (m_proxy->kinematic) return;
  btRigidBody& b = *m_proxy->body;
  btVector3 f = ToBt(force);
  // Bullet takes the arm from the centre of mass: a force of (0, 10, 0) at an arm of (1, 0, 0)
  // gives a torque of (0, 0, 10).
  btVector3 rel = ToBt(point) - b.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      b.applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      b.applyForce(f / b.getInvMass(), rel);
      break;
    case ForceMode::Impulse:
      b.applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      b.applyImpulse(f / b.getInvMass(), rel);
      break;
  }
  b.activate(true);
}

void Rigidbody::Sleep() {
  if (!m_proxy || m_proxy->kinematic) return;
  btRigidBody& b = *m_proxy->body;
  // Cleared so that the body does not take up its old motion when it wakes.
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (m_proxy && !m_proxy->kinematic) m_proxy->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return m_proxy && !m_proxy->kinematic && m_proxy->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::MovePosition(const Vec3& position) {
  if (!m_proxy) {
    GetTransform().SetPosition(position);
    return;
  }
  // Position and rotation have flags of their own, so either can be asked for alone; a second call
  // before the request is taken replaces the first.
  m_proxy->hasMovePosition = true;
  m_proxy->movePosition = position;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  if (!m_proxy) {
    GetTransform().SetRotation(rotation);
    return;
  }
  m_proxy->hasMoveRotation = true;
  m_proxy->moveRotation = glm::normalize(rotation);
}

Vec3 Rigidbody::Position() const {
  return m_proxy ? ToEng(ObjectPose(*m_proxy).getOrigin()) : GetTransform().Position();
}

Quat Rigidbody::Rotation() const {
  return m_proxy ? ToEng(ObjectPose(*m_proxy).getRotation()) : GetTransform().Rotation();
}

}  // namespace eng
