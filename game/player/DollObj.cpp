// The body root.
#include "game/player/DollObj.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/appearance/NpcModel.h"
#include "game/npc/HumanAI.h"
#include "game/save/SaveManager.h"

// Keeps the state of a dead body's root and drives its limbs as a group. Creation and destruction
// keep HumanAI's count of bodies in step, KillObj records the erasure and removes the object, and
// the collision methods switch every limb between simulated and frozen.
KW_REGISTER_COMPONENT(DollObj, "DollObj") {
  t.Field("GenderNo", &DollObj::GenderNo);
  t.Field("No", &DollObj::No);
  t.Field("count", &DollObj::count);
  t.Field("DragCount", &DollObj::DragCount);
  t.Field("bDisposed", &DollObj::bDisposed);
  t.Operation("KillObj", &DollObj::KillObj);
  t.Operation("OnCollision", &DollObj::OnCollision);
  t.Operation("OffCollision", &DollObj::OffCollision);
}

// Paired with OnDestroy, so the count stays right however the body goes; KillObj must not lower it
// as well.
void DollObj::OnCreate() { HumanAI::AddDeadCount(); }

void DollObj::OnDestroy() { HumanAI::SubDeadCount(); }

// Grows until OnPick sets it back to 0, so IsDrag turns false 0.1 s after the last pick.
void DollObj::OnFrame() { DragCount += eng::Time::DeltaTime(); }

void DollObj::SetDollNo(int n, int meganeno, int hatno, int bodyno, int hairno, int haircolor, int faceno) {
  // Both 0 and 127 are accepted; -1 or 128 becomes 127.
  No = n >= 0 && n <= kNoRosterNo ? n : kNoRosterNo;
  DressNpcModel(GetObject(), meganeno, hatno, bodyno, hairno, haircolor, faceno);
}

void DollObj::KillObj() {
  if (bDisposed) return;
  bDisposed = true;
  // Without save data, or with a number beyond the erasure list, nothing is recorded, yet the body
  // is still destroyed.
  if (KestrelSaveData* d = SaveManager::m_data.get(); d && No >= 0 && No < static_cast<int>(d->bErasure.size())) {
    d->bErasure[static_cast<std::size_t>(No)] = true;
  }
  eng::Log::Info("Erasure=" + std::to_string(No));
  // The count goes down when the object goes, at the end of the frame.
  GetObject().GetWorld().Destroy(&GetObject());
}

void DollObj::Blowoff(const eng::Vec3& velocity) {
  for (eng::Rigidbody* rb : GetObject().GetComponentsInChildren<eng::Rigidbody>(true)) {
    // A kinematic limb does not respond to velocity, so it is released before the push is added.
    if (rb->isKinematic) rb->isKinematic = false;
    rb->SetVelocity(rb->Velocity() + velocity);
    rb->WakeUp();
  }
}

bool DollObj::OnCollision() {
  for (eng::Rigidbody* rb : GetObject().GetComponentsInChildren<eng::Rigidbody>(true)) {
    rb->isKinematic = false;
    rb->WakeUp();
  }
  return true;
}

bool DollObj::OffCollision() {
  for (eng::Rigidbody* rb : GetObject().GetComponentsInChildren<eng::Rigidbody>(true)) {
    // Motion is cleared before freezing, so that no old speed is left for when OnCollision
    // releases the limb.
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
    rb->isKinematic = true;
  }
  return true;
}

eng::Transform& DollObj::LyingTransform() {
  eng::Transform* hips = GetTransform().FindDeep("Hips", true);
  return hips ? *hips : GetTransform();
}
