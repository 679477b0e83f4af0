// The police bullet.
#include "game/npc/PoliceBullet.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Lines.h"
#include "game/core/VariableMgr.h"
#include "game/effects/EffectMgr.h"
#include "game/effects/PoolManager.h"
#include "game/npc/HumanAI.h"
#include "game/player/TPSPlayer.h"

// Flies a pooled bullet and kills the person it meets. Fire takes an object from the effect
// manager and names the shooter; OnFrame then moves it and lets Touch look for contacts until a
// hit or the time limit leads to Release. Because objects are reused, OnSpawn has to clear what
// the last flight left behind.
KW_REGISTER_COMPONENT(PoliceBullet, "PoliceBullet") {
  t.Field("count", &PoliceBullet::count);
  t.Field("Shooter", &PoliceBullet::Shooter);
  t.Operation("OnSpawn", &PoliceBullet::OnSpawn);
}

namespace {

/// The object carrying the tag that decides what a hit does: the collider's own or an ancestor's.
eng::SceneObject* Tagged(eng::SceneObject& o, const char* tag) {
  // Climbs from the collider to the root, since a hit usually lands on a limb while the tag may
  // sit higher up.
  for (eng::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
    if (t->GetObject().CompareTag(tag)) return &t->GetObject();
  }
  return nullptr;
}

bool Within(const eng::SceneObject& o, const eng::SceneObject* root) {
  return root && (&o == root || o.GetTransform().IsChildOf(root->GetTransform()));
}

}  // namespace

PoliceBullet* PoliceBullet::Fire(const eng::Vec3& pos, const eng::Quat& rot, eng::SceneObject* shooter) {
  EffectMgr* fx = VariableMgr::effectMgr.Get();
  if (!fx) {
    eng::Log::Error("PoliceBullet: no effect manager to take a bullet from");
    return nullptr;
  }
  eng::SceneObject* o = fx->OnMagmaShot(pos, rot);
  if (!o) return nullptr;  // every bullet of the pool is in flight
  PoliceBullet* b = o->GetComponent<PoliceBullet>();
  if (!b) {
    eng::Log::Error("PoliceBullet: the magma shot template has no PoliceBullet");
    PoolManager::Despawn(o);
    return nullptr;
  }
  // Must come after the bullet is taken from the pool, because OnSpawn clears Shooter.
  b->Shooter = shooter;
  return b;
}

void PoliceBullet::OnSpawn() {
  count = 0;
  m_done = false;
  Shooter.Reset();
  if (eng::TrailRenderer* trail = GetObject().GetComponentInChildren<eng::TrailRenderer>(true)) trail->Clear();
}

void PoliceBullet::Release() {
  m_done = true;  // it may linger while its trail fades; it hits nothing more
  PoolManager::Despawn(&GetObject());
}

bool PoliceBullet::Touch(const eng::Vec3& at) {
  eng::SceneObject& self = GetObject();
  eng::SceneObject* shooter = Shooter.Get();
  for (eng::Collider* c : eng::Physics::OverlapSphere(at, kRadius)) {
    eng::SceneObject& o = c->GetObject();
    // The bullet starts close to the officer's gun, so the shooter's own colliders are passed
    // over, as are the bullet's.
    if (Within(o, &self) || Within(o, shooter)) continue;
    if (eng::SceneObject* p = Tagged(o, "Player")) {
      if (TPSPlayer* player = p->GetComponent<TPSPlayer>()) player->OnDead();
    } else if (eng::SceneObject* n = Tagged(o, "Enemy")) {
      HumanAI::KillPerson(*n);
    } else if (eng::SceneObject* t = Tagged(o, "Sensei")) {
      HumanAI::KillPerson(*t);
    }
    // Anything else, such as a wall, stops the bullet as well; only the first contact counts.
    return true;
  }
  return false;
}

void PoliceBullet::OnFrame() {
  if (m_done) return;
  const float dt = eng::Time::DeltaTime();
  eng::Transform& tr = GetTransform();
  // At 60 frames a second a step is 3 / 60 = 0.05 units, less than kRadius, so successive spheres
  // overlap.
  tr.SetPosition(tr.Position() + tr.Forward() * (kSpeed * dt));
  count += dt;
  // Touch runs first, so a contact on the last frame still counts. Unhindered, a bullet covers
  // about 3 * 5 = 15 units.
  if (Touch(tr.Position()) || count > kLifetime) Release();
}
