// Verlet tails per bone with a pull back to the rest direction, in fixed sub-steps so the swing
// does not depend on the frame rate.
#include "engine/anim/SpringBone.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/IK.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"

namespace eng {

bool SpringBone::Enabled = true;

KW_REGISTER_COMPONENT(SpringBone, "SpringBone") {
  t.Field("stiffness", &SpringBone::stiffness);
  t.Field("drag", &SpringBone::drag);
  t.Field("gravity", &SpringBone::gravity);
  t.Field("tailLength", &SpringBone::tailLength);
  t.Field("resetDistance", &SpringBone::resetDistance);
  t.Operation("Setup", &SpringBone::Setup);
  t.Operation("ResetMotion", &SpringBone::ResetMotion);
}

KW_REGISTER_STATICS("SpringBone") { s.Field("Enabled", &SpringBone::Enabled); }

namespace {
constexpr double kSubStep = 1.0 / 60.0;
constexpr int kMaxSubSteps = 4;  // a long frame is cut rather than simulated in full
}  // namespace

void SpringBone::OnEnable() { GetObject().GetWorld().GetOrAddSystem<AnimSystem>().Add(*this); }

void SpringBone::OnDisable() {
  if (auto* sys = GetObject().GetWorld().GetSystem<AnimSystem>()) sys->Remove(*this);
  Rest();
}

void SpringBone::Collect(Transform& t, int parent) {
  for (Transform* c : t.Children()) {
    Joint j;
    j.object = &c->GetObject();
    j.parent = parent;
    j.restLocal = c->LocalRotation();
    if (c->ChildCount() > 0) {
      const Vec3 off = c->GetChild(0)->LocalPosition();
      j.length = glm::length(off);
      j.axis = j.length > 1e-6f ? off / j.length : Vec3{0, -1, 0};
    } else {
      // Last bone: carry on the way the chain came in.
      const Vec3 in = c->LocalPosition();
      const float l = glm::length(in);
      // The incoming offset is in the parent's frame; turn it into the bone's own.
      j.axis = l > 1e-6f ? glm::inverse(c->LocalRotation()) * (in / l) : Vec3{0, -1, 0};
      j.length = tailLength;
    }
    if (j.length < 1e-5f) j.length = 1e-5f;
    m_joints.push_back(j);
    Collect(*c, static_cast<int>(m_joints.size() - 1));
  }
}

void SpringBone::Setup() {
  m_joints.clear();
  Collect(GetTransform(), -1);
  m_setUp = true;
  ResetMotion();
}

Vec3 SpringBone::RestTail(const Joint& j) const {
  Transform& t = j.object->GetTransform();
  const Quat parentRot = t.Parent() ? t.Parent()->Rotation() : math::Identity;
  return t.Position() + parentRot * j.restLocal * j.axis * j.length;
}

void SpringBone::ResetMotion() {
  for (Joint& j : m_joints) {
    if (!j.object) continue;
    j.tail = j.prevTail = RestTail(j);
  }
  m_lastAnchor = GetTransform().Position();
  m_carry = 0;
}

void SpringBone::Rest() {
  if (m_atRest) return;
  for (Joint& j : m_joints) {
    if (SceneObject* o = j.object.Get()) o->GetTransform().SetLocalRotation(j.restLocal);
  }
  ResetMotion();
  m_atRest = true;
}

void SpringBone::Step(float dt) {
  if (!m_setUp) Setup();
  if (m_atRest) {
    ResetMotion();
    m_atRest = false;
  }
  const Vec3 anchor = GetTransform().Position();
  if (glm::length(anchor - m_lastAnchor) > resetDistance) {
    Rest();
    m_atRest = false;
  }
  m_lastAnchor = anchor;
  m_carry += std::max(dt, 0.0f);
  int steps = static_cast<int>(m_carry / kSubStep);
  m_carry -= steps * kSubStep;
  if (steps > kMaxSubSteps) steps = kMaxSubSteps;
  const float h = static_cast<float>(kSubStep);
  const float keep = 1.0f - std::clamp(drag, 0.0f, 1.0f);
  for (int s = 0; s < steps; ++s) {
    // World rotations are carried down the chains here rather than asked of each transform,
    // which would walk up to the root every time.
    const Quat anchorRot = GetTransform().Rotation();
    for (Joint& j : m_joints) {
      SceneObject* o = j.object.Get();
      if (!o) continue;
      Transform& t = o->GetTransform();
      const Quat parentRot = j.parent < 0 ? anchorRot : m_joints[j.parent].world;
      const Quat restRot = parentRot * j.restLocal;
      const Vec3 head = t.Position();
      const Vec3 restDir = restRot * j.axis;
      Vec3 next = j.tail + (j.tail - j.prevTail) * keep + restDir * (stiffness * h) + gravity * h;
      Vec3 d = next - head;
      const float len = glm::length(d);
      next = len > 1e-7f ? head + d * (j.length / len) : head + restDir * j.length;
      j.prevTail = j.tail;
      j.tail = next;
      j.world = glm::normalize(ik::FromTo(restDir, next - head) * restRot);
      t.SetLocalRotation(glm::inverse(parentRot) * j.world);
    }
  }
}

}  // namespace eng
