// The interaction probe.
#include "game/player/PickPoint.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Location.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherSystem.h"
#include "game/player/DollObj.h"
#include "game/player/Incinerator.h"
#include "game/player/ItemWepon.h"
#include "game/player/PlayerTalk.h"
#include "game/player/Shitai.h"
#include "game/player/TPSPlayer.h"

KW_REGISTER_COMPONENT(PickPoint, "PickPoint") {
  t.Field("grabBox", &PickPoint::grabBox);
  t.Field("holdingBreakForce", &PickPoint::holdingBreakForce);
  t.Field("holdingBreakTorque", &PickPoint::holdingBreakTorque);
  t.Field("heldObj", &PickPoint::heldObj);
  t.Field("joint", &PickPoint::joint);
  t.Field("objectDefInterpolation", &PickPoint::objectDefInterpolation);
  t.Field("PushFlag", &PickPoint::PushFlag);
  t.Field("HitFlag", &PickPoint::HitFlag);
  t.Field("PickUpFlag", &PickPoint::PickUpFlag);
  t.Field("PickUpNo", &PickPoint::PickUpNo);
  t.Field("ItemObj", &PickPoint::ItemObj);
  t.Operation("OnPush", &PickPoint::OnPush);
  t.Operation("OnRelease", &PickPoint::OnRelease);
  t.Operation("DropPushable", &PickPoint::DropPushable);
  t.Operation("SetPickUpNo", &PickPoint::SetPickUpNo);
  t.Operation("DeleteItem", &PickPoint::DeleteItem);
}

namespace {

using eng::Vec3;

/// The world's day and night lengths outside a bed.
constexpr float kDayLength = 45;
constexpr float kNightLength = 1;

void RestoreDayLength() {
  if (WeatherSystem* w = VariableMgr::weatherSystem.Get()) {
    w->DayLength = kDayLength;
    w->NightLength = kNightLength;
  }
}

}  // namespace

TPSPlayer* PickPoint::Player() { return VariableMgr::PlayerScript.Get(); }

void PickPoint::OnStart() { PushFlag = false; }

void PickPoint::OnTriggerEnter(eng::Collider& other) { Overlap(other); }

void PickPoint::OnTriggerStay(eng::Collider& other) { Overlap(other); }

void PickPoint::OnTriggerExit(eng::Collider& other) { Leave(other); }

void PickPoint::Overlap(eng::Collider& other) {
  eng::SceneObject& obj = other.GetObject();
  const std::string& tag = obj.Tag();
  TPSPlayer* player = Player();

  if (tag == "LookShitai" && player) {
    player->ShitaiTrans = &obj;
    player->ShitaiLookF = true;
    if (Shitai* body = obj.GetComponent<Shitai>()) body->OnDollCollsion();
  } else if (tag == "Pushable") {
    // A limb of a body wakes the whole body, as its sight part does.
    for (eng::Transform* t = obj.GetTransform().Parent(); t; t = t->Parent()) {
      if (t->GetObject().GetComponent<DollObj>()) {
        if (Shitai* body = t->GetObject().GetComponentInChildren<Shitai>(true)) body->OnDollCollsion();
        break;
      }
    }
  }

  if (PushFlag) {
    if (tag == "Pushable" && !heldObj) GrabPushable(other);
  } else if (tag == "Pushable") {
    HitFlag = true;
  } else if (tag == "PickUp") {
    if (ItemWepon* item = obj.GetComponent<ItemWepon>()) {
      PickUpNo = item->No;
      ItemObj = &obj;
      PickUpFlag = true;
    }
  }

  if (!player) return;
  // No spot is taken up while a talk partner is targeted.
  if (PlayerTalk* talk = player->playerTalk.Get(); talk && talk->IsTalk()) return;

  if (tag == "Pool") {
    if (eng::Animator* a = player->anim.Get()) a->SetBool("bPool", true);
    player->bPoolF = true;
  } else if (tag == "Location") {
    if (Location* loc = obj.GetComponent<Location>()) player->LocationNo = loc->No;
  } else if (tag == "Vehicle") {
    player->VehicleObj = &obj;
    player->bVehicleF = true;
  } else if (tag == "Chair") {
    player->PositionSit = &obj;
    player->bSitF = true;
  } else if (tag == "Bed") {
    player->PositionBed = &obj;
    player->bBedF = true;
  } else if (tag == "DressChange") {
    player->DressChangeF = true;
  } else if (tag == "HairChange") {
    player->HairChangeF = true;
  } else if (tag == "Incinerator") {
    player->IncineratorF = true;
    // The sign's volume belongs to the incinerator it stands by.
    Incinerator* inc = nullptr;
    for (eng::Transform* t = &obj.GetTransform(); t && !inc; t = t->Parent())
      inc = t->GetObject().GetComponent<Incinerator>();
    if (inc) player->incinerator = inc;
  } else if (tag == "VendingMachine") {
    player->VendingMachineF = true;
    player->VendingMachineObj = &obj;
  } else if (tag == "CashRegister") {
    player->CashRegisterF = true;
    player->CashRegisterObj = &obj;
  }
}

void PickPoint::Leave(eng::Collider& other) {
  const std::string& tag = other.GetObject().Tag();
  if (tag == "Pushable") {
    HitFlag = false;
    return;
  }
  if (tag == "PickUp") {
    PickUpFlag = false;
    return;
  }
  if (tag == "Bed") {
    // Leaving a bed undoes the fast sleeping clock even if the player never lay down.
    RestoreDayLength();
  }
  TPSPlayer* player = Player();
  if (!player) return;
  if (tag == "LookShitai") {
    player->ShitaiLookF = false;
  } else if (tag == "Pool") {
    if (eng::Animator* a = player->anim.Get()) a->SetBool("bPool", false);
    player->bPoolF = false;
  } else if (tag == "Chair") {
    player->bSitF = false;
  } else if (tag == "Vehicle") {
    player->VehicleObj.Reset();
    player->bVehicleF = false;
  } else if (tag == "Bed") {
    player->bBedF = false;
  } else if (tag == "DressChange") {
    player->DressChangeF = false;
  } else if (tag == "HairChange") {
    player->HairChangeF = false;
  } else if (tag == "Incinerator") {
    player->IncineratorF = false;
  } else if (tag == "VendingMachine") {
    player->VendingMachineF = false;
    player->VendingMachineObj.Reset();
  } else if (tag == "CashRegister") {
    player->CashRegisterF = false;
    player->CashRegisterObj.Reset();
  } else if (tag == "Location") {
    player->LocationNo = 0;
  }
}

bool PickPoint::OnPush() {
  if (HitFlag) PushFlag = true;
  return HitFlag;
}

void PickPoint::OnRelease() {
  if (heldObj) DropPushable();
  BodyGrip = {0, -1, 0};
  PushFlag = false;
  HitFlag = false;
  heldObj.Reset();
  joint.Reset();
}

void PickPoint::DropPushable() {
  eng::SceneObject* held = heldObj.Get();
  if (held) {
    if (eng::Rigidbody* rb = held->GetComponent<eng::Rigidbody>()) rb->interpolate = objectDefInterpolation;
  }
  if (eng::FixedJoint* j = joint.Get()) j->GetObject().GetWorld().Destroy(j);
  joint.Reset();
  heldObj.Reset();
}

bool PickPoint::IsPush() const { return heldObj && joint; }

void PickPoint::DeleteItem() {
  if (eng::SceneObject* item = ItemObj.Get()) {
    PickUpFlag = false;
    item->GetWorld().Destroy(item);
  }
}

namespace {

/// How far along `dir` from `origin` the colliders of `body` reach (nearest or farthest corner of
/// their boxes); triggers do not count.
bool Reach(const eng::Rigidbody& body, const Vec3& origin, const Vec3& dir, bool nearest, float& out) {
  bool any = false;
  for (eng::Collider* c : body.GetObject().GetComponentsInChildren<eng::Collider>()) {
    if (c->isTrigger || c->AttachedRigidbody() != &body) continue;
    Vec3 lo, hi;
    c->GetBounds(lo, hi);
    for (int k = 0; k < 8; ++k) {
      Vec3 corner{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
      float d = glm::dot(corner - origin, dir);
      if (!any || (nearest ? d < out : d > out)) out = d;
      any = true;
    }
  }
  return any;
}

/// Gap kept between a held object and the body of whoever holds it.
constexpr float kHoldClearance = 0.05f;

/// Moves the held object out along the holder's forward until it is clear of the holder's own body
/// (the first rigid body above the box), so that a large object is not held inside the holder.
void ClearOfHolder(eng::SceneObject& held, const eng::SceneObject& box) {
  eng::Rigidbody* heldBody = held.GetComponent<eng::Rigidbody>();
  const eng::Transform* parent = box.GetTransform().Parent();
  eng::Rigidbody* owner = parent ? parent->GetObject().GetComponentInParent<eng::Rigidbody>() : nullptr;
  if (!heldBody || !owner || owner == heldBody) return;
  Vec3 fwd = box.GetTransform().Forward();
  fwd.y = 0;
  if (glm::length(fwd) < 1e-4f) return;
  fwd = glm::normalize(fwd);
  eng::Physics::SyncTransforms();
  Vec3 at = box.GetTransform().Position();
  float ownerFront = 0, heldBack = 0;
  if (!Reach(*owner, at, fwd, false, ownerFront) || !Reach(*heldBody, at, fwd, true, heldBack)) return;
  float shift = ownerFront + kHoldClearance - heldBack;
  if (shift > 0) held.GetTransform().SetPosition(held.GetTransform().Position() + fwd * shift);
}

}  // namespace

eng::FixedJoint* PickPoint::JointToBox(eng::SceneObject& holder, eng::SceneObject* box, float breakForce,
                                       float breakTorque, bool inPlace) {
  eng::Rigidbody* boxBody = box ? box->GetComponent<eng::Rigidbody>() : nullptr;
  if (!boxBody) {
    eng::Log::Error("grab: the grab box has no rigid body; \"" + holder.Name() + "\" cannot be held");
    return nullptr;
  }
  // The held object goes onto the box and is jointed there. (Building the joint with the box on
  // the object and moving the box back would pull it over in one step, a force far above any
  // break limit a drag can have.) An object too deep to sit there without pressing into the
  // holder's own body is held just in front of it instead.
  if (!inPlace) {
    holder.GetTransform().SetPosition(box->GetTransform().Position());
    ClearOfHolder(holder, *box);
  }
  eng::FixedJoint& j = holder.AddComponent<eng::FixedJoint>();
  j.connectedBody = boxBody;
  j.breakForce = breakForce;
  j.breakTorque = breakTorque;
  // The grip gives way when the object resists (it is too heavy, stuck or pressed against
  // something), not when the holder sets off or turns: the player's speed changes in one step,
  // and carrying even a light object along in that step pulls far harder than the grip allows.
  j.breakIgnoresInertia = true;
  eng::Physics::SyncTransforms();
  return &j;
}

void PickPoint::GrabPushable(eng::Collider& other) {
  eng::Rigidbody* body = other.AttachedRigidbody();
  eng::SceneObject& holder = body ? body->GetObject() : other.GetObject();
  bool bodyPart = false;
  for (eng::Transform* t = holder.GetTransform().Parent(); t && !bodyPart; t = t->Parent())
    bodyPart = t->GetObject().GetComponent<DollObj>() != nullptr;
  eng::Transform* push = grabBox ? grabBox->GetTransform().Parent() : nullptr;
  if (bodyPart && push && push->Parent()) {
    // Lifting a limb to the hands would hang most of the body on the grip; held low, the rest of
    // the body stays on the floor and the grip only drags it.
    // The first limb touched is the one taken; the others touching the probe wait.
    if (IsBodyGrip() && m_gripLimb && m_gripLimb.Get() != &holder) return;
    if (!IsBodyGrip()) m_usualGrip = push->LocalPosition();
    const eng::Vec3 local = push->Parent()->InverseTransformPoint(holder.GetTransform().Position());
    // Taken where it lies (so the joint does not yank the limb), but no nearer than the hands'
    // usual reach and no higher than they are.
    const eng::Vec3 at{m_usualGrip.x, std::clamp(local.y, 0.05f, m_usualGrip.y),
                       std::clamp(local.z, m_usualGrip.z, m_usualGrip.z + 0.6f)};
    const bool ready = IsBodyGrip() && m_gripLimb.Get() == &holder && glm::length(BodyGrip - at) < 0.1f;
    m_gripLimb = &holder;
    BodyGrip = at;
    if (!ready) {
      // The grab box's body follows its object at the next step; a joint made before would hold
      // the limb at the box's old place. The grip closes on the next contact.
      push->SetLocalPosition(at);
      return;
    }
  }
  // A limb is jointed where it lies: moving it onto the box would wrench it off its own joints.
  // A body is many bodies: setting off with one limb jolts all the others along through their own
  // joints, which no grip of 45 N survives; a body's grip gives way when the limb is stuck instead
  // (TPSPlayer lets go once it is pulled kBodyGripSlack off the grab point).
  const float inf = std::numeric_limits<float>::infinity();
  eng::FixedJoint* j = bodyPart ? JointToBox(holder, grabBox.Get(), inf, inf, true)
                                : JointToBox(holder, grabBox.Get(), holdingBreakForce, holdingBreakTorque);
  if (!j) return;
  heldObj = &holder;
  joint = j;
  if (body) {
    objectDefInterpolation = body->interpolate;
    // A limb's drawn pose is its own simulated one: interpolating it would carry the limbs below
    // it (bodies of their own) off their joints.
    if (!bodyPart) body->interpolate = true;
  }
  HitFlag = false;
}
