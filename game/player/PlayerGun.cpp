// The gun's aiming line and shot.
#include "game/player/PlayerGun.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Lines.h"
#include "game/core/VariableMgr.h"
#include "game/player/TPSPlayer.h"

// Draws an aiming line in each late frame and casts a separate ray for the shot. OnEnable hides
// the line and starts a countdown that OnLateFrame runs down until SetDisp shows it; OnDisable
// cancels it. Line and shot share the muzzle and layerMask but not the direction: the line follows
// the muzzle's forward, the shot the player's.
KW_REGISTER_COMPONENT(PlayerGun, "PlayerGun") {
  t.Field("layerMask", &PlayerGun::layerMask);
  t.Field("StartPos", &PlayerGun::StartPos);
  t.Field("lineRenderer", &PlayerGun::lineRenderer);
  t.Field("pos1", &PlayerGun::pos1);
  t.Field("pos2", &PlayerGun::pos2);
  t.Operation("SetDisp", &PlayerGun::SetDisp);
  t.Operation("OnAttack", &PlayerGun::OnAttack);
}

eng::Transform& PlayerGun::Muzzle() { return StartPos ? StartPos->GetTransform() : GetTransform(); }

void PlayerGun::OnStart() {
  if (!lineRenderer) lineRenderer = GetObject().GetComponentInChildren<eng::LineRenderer>(true);
  // With a countdown pending, OnEnable has already hidden the line, so this covers the case where
  // none is running.
  if (eng::LineRenderer* l = lineRenderer.Get(); l && m_showIn < 0) l->SetEnabled(false);
}

void PlayerGun::OnEnable() {
  if (!lineRenderer) lineRenderer = GetObject().GetComponentInChildren<eng::LineRenderer>(true);
  if (eng::LineRenderer* l = lineRenderer.Get()) l->SetEnabled(false);
  m_showIn = kShowDelay;
}

void PlayerGun::OnDisable() {
  m_showIn = -1;
  if (eng::LineRenderer* l = lineRenderer.Get()) l->SetEnabled(false);
}

void PlayerGun::SetDisp() {
  m_showIn = -1;
  if (eng::LineRenderer* l = lineRenderer.Get()) l->SetEnabled(true);
}

void PlayerGun::OnLateFrame() {
  if (m_showIn >= 0) {
    // At 0.03 s a frame the 0.1 s delay goes 0.07, 0.04, 0.01 and then below zero, so the line
    // shows on the fourth frame.
    m_showIn -= eng::Time::DeltaTime();
    if (m_showIn < 0) SetDisp();
  }
  eng::Transform& muzzle = Muzzle();
  pos1 = muzzle.Position();
  const eng::Vec3 ahead = muzzle.Forward();
  pos2 = pos1 + ahead * kLineLength;
  eng::RaycastHit hit;
  if (eng::Physics::Raycast(pos1, ahead, hit, kLineLength, layerMask)) pos2 = hit.point;
  const TPSPlayer* p = VariableMgr::PlayerScript.Get();
  // Comes after the raycast because it overrides its result: in a car the line shrinks to a 0.1
  // stub.
  if (p && p->IsCar()) pos2 = pos1 + ahead * 0.1f;
  if (eng::LineRenderer* l = lineRenderer.Get()) {
    l->useWorldSpace = true;
    l->positions = {pos1, pos2};
  }
}

eng::SceneObject* PlayerGun::OnAttack() {
  const eng::SceneObject* player = VariableMgr::PlayerObj.Get();
  const eng::Vec3 forward = player ? player->GetTransform().Forward() : GetTransform().Forward();
  const eng::Vec3 from = Muzzle().Position();
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(from, forward, hit, kShotRange, layerMask)) return nullptr;
  eng::SceneObject* o = hit.Object();
  // The ray stops at the first thing in the mask, so a wall in front of a person ends the shot
  // here with null.
  if (!o || !(o->CompareTag("Enemy") || o->CompareTag("Sensei") || o->CompareTag("ClubLeader"))) return nullptr;
  if (TPSPlayer* p = VariableMgr::PlayerScript.Get()) p->AttackHit(o, hit.point, true);
  return o;
}
