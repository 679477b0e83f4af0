// Joints: settings, registration and the forces read back from the simulation.
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

using namespace physics_detail;

// An unbreakable joint's limits are infinite, which the snapshot shows as null.
KW_REGISTER_COMPONENT(Joint, "Joint") {
  t.Field("connectedBody", &Joint::connectedBody);
  t.Field("breakForce", &Joint::breakForce);
  t.Field("breakTorque", &Joint::breakTorque);
  t.Field("anchor", &Joint::anchor);
  t.Field("enableCollision", &Joint::enableCollision);
  t.Field("breakIgnoresInertia", &Joint::breakIgnoresInertia);
}

KW_REGISTER_COMPONENT(FixedJoint, "FixedJoint") {}

KW_REGISTER_COMPONENT(CharacterJoint, "CharacterJoint") {
  t.Field("axis", &CharacterJoint::axis);
  t.Field("swingAxis", &CharacterJoint::swingAxis);
  t.Field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
  t.Field("highTwistLimit", &CharacterJoint::highTwistLimit);
  t.Field("swing1Limit", &CharacterJoint::swing1Limit);
  t.Field("swing2Limit", &CharacterJoint::swing2Limit);
}

// A broken joint stays out of the simulation even when its component is enabled again.
void Joint::OnEnable() {
  if (!m_broken) PhysicsSystem::Get(GetObject().GetWorld()).Register(*this);
}

// `m_system` may be null here, for example when OnEnable skipped a joint that was already broken.
void Joint::OnDisable() {
  if (m_system) m_system->Unregister(*this);
}

// Reads the value stored in the proxy and computes nothing. Without a proxy or a built constraint
// the result is zero, so zero alone does not tell an idle joint from one not yet built. The three
// getters below follow the same rule.
Vec3 Joint::CurrentForce() const { return m_proxy && m_proxy->constraint ? ToEng(m_proxy->force) : Vec3{0, 0, 0}; }

Vec3 Joint::CurrentTorque() const { return m_proxy && m_proxy->constraint ? ToEng(m_proxy->torque) : Vec3{0, 0, 0}; }

// Compare this, not CurrentForce, with `breakForce`: the two differ when `breakIgnoresInertia` is
// set.
Vec3 Joint::CurrentLoadForce() const {
  return m_proxy && m_proxy->constraint ? ToEng(m_proxy->loadForce) : Vec3{0, 0, 0};
}

Vec3 Joint::CurrentLoadTorque() const {
  return m_proxy && m_proxy->constraint ? ToEng(m_proxy->loadTorque) : Vec3{0, 0, 0};
}

}  // namespace eng
