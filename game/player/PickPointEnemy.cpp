// The NPC grab probe.
#include "game/player/PickPointEnemy.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PickPoint.h"

// Trigger contacts drive the NPC's grab: touching a "Pushable" collider sets HitFlag, OnPush turns
// that into PushFlag, and a later contact with nothing held builds the joint through
// PickPoint::JointToBox. heldObj and joint are set together and IsPush needs both, so a broken
// joint ends the push. heldObj stays set after such a break and blocks a new grab until OnRelease
// or DropPushable clears it.
KW_REGISTER_COMPONENT(PickPointEnemy, "PickPointEnemy") {
  t.Field("grabBox", &PickPointEnemy::grabBox);
  t.Field("holdingBreakForce", &PickPointEnemy::holdingBreakForce);
  t.Field("holdingBreakTorque", &PickPointEnemy::holdingBreakTorque);
  t.Field("heldObj", &PickPointEnemy::heldObj);
  t.Field("joint", &PickPointEnemy::joint);
  t.Field("objectDefInterpolation", &PickPointEnemy::objectDefInterpolation);
  t.Field("PushFlag", &PickPointEnemy::PushFlag);
  t.Field("HitFlag", &PickPointEnemy::HitFlag);
  t.Operation("OnPush", &PickPointEnemy::OnPush);
  t.Operation("OnRelease", &PickPointEnemy::OnRelease);
  t.Operation("DropPushable", &PickPointEnemy::DropPushable);
}

void PickPointEnemy::Overlap(eng::Collider& other) {
  if (!other.GetObject().CompareTag("Pushable")) return;
  if (PushFlag && !heldObj) {
    eng::Log::Info(other.GetObject().Name() + "Pushable");
    GrabPushable(other);
  }
  // Set even right after a grab, so after a release OnPush can arm again while the contact lasts.
  HitFlag = true;
}

void PickPointEnemy::Leave(eng::Collider& other) {
  if (other.GetObject().CompareTag("Pushable")) HitFlag = false;
}

bool PickPointEnemy::OnPush() {
  if (HitFlag) PushFlag = true;
  return HitFlag;
}

void PickPointEnemy::OnRelease() {
  // The joint goes too: a forgotten joint would keep the object stuck to the NPC for good.
  if (heldObj) DropPushable();
  PushFlag = false;
  heldObj.Reset();
  joint.Reset();
}

void PickPointEnemy::DropPushable() {
  if (eng::SceneObject* held = heldObj.Get()) {
    // The old setting goes back before heldObj is cleared below, because heldObj is the way to the
    // body.
    if (eng::Rigidbody* rb = held->GetComponent<eng::Rigidbody>()) rb->interpolate = objectDefInterpolation;
  }
  if (eng::FixedJoint* j = joint.Get()) j->GetObject().GetWorld().Destroy(j);
  joint.Reset();
  heldObj.Reset();
}

bool PickPointEnemy::IsPush() const { return heldObj && joint; }

void PickPointEnemy::GrabPushable(eng::Collider& other) {
  eng::Rigidbody* body = other.AttachedRigidbody();
  // A collider that belongs to a body stands for the whole body, so touching a child part takes
  // hold of the object that carries the Rigidbody.
  eng::SceneObject& holder = body ? body->GetObject() : other.GetObject();
  eng::FixedJoint* j = PickPoint::JointToBox(holder, grabBox.Get(), holdingBreakForce, holdingBreakTorque);
  // Without a joint nothing is recorded as held, and PushFlag stays set, so the next contact tries
  // again.
  if (!j) return;
  heldObj = &holder;
  joint = j;
  if (body) {
    objectDefInterpolation = body->interpolate;
    body->interpolate = true;
  }
}
