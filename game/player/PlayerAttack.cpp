// The melee hit volume.
#include "game/player/PlayerAttack.h"

#include "engine/physics/Collider.h"
#include "game/core/VariableMgr.h"
#include "game/player/TPSPlayer.h"

// Turns contacts with tagged targets into TPSPlayer::AttackHit calls while the object's box
// collider is enabled. That enabled state is the sole record of the window: OnCollider and
// OffCollider switch it and IsOpen reads it back.
KW_REGISTER_COMPONENT(PlayerAttack, "PlayerAttack") {
  t.Operation("OnCollider", &PlayerAttack::OnCollider);
  t.Operation("OffCollider", &PlayerAttack::OffCollider);
}

void PlayerAttack::OnEnable() { OffCollider(); }

void PlayerAttack::OnTriggerEnter(eng::Collider& other) {
  if (!IsOpen()) return;
  eng::SceneObject& obj = other.GetObject();
  if (!obj.CompareTag("Enemy") && !obj.CompareTag("Sensei") && !obj.CompareTag("VendingMachine")) return;
  // The false marks a blow rather than a bullet, so AttackHit also requires the player's
  // AttackFlag.
  if (TPSPlayer* p = VariableMgr::PlayerScript.Get()) p->AttackHit(&obj, GetTransform().Position(), false);
}

void PlayerAttack::OnCollider() {
  if (auto* box = GetObject().GetComponent<eng::BoxCollider>()) box->SetEnabled(true);
}

void PlayerAttack::OffCollider() {
  if (auto* box = GetObject().GetComponent<eng::BoxCollider>()) box->SetEnabled(false);
}

bool PlayerAttack::IsOpen() const {
  const auto* box = GetObject().GetComponent<eng::BoxCollider>();
  return box && box->Enabled();
}
