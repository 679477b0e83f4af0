// The melee blow volume.
#include "game/effects/BlowCollision.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/effects/PoolManager.h"
#include "game/player/TPSPlayer.h"

KW_REGISTER_COMPONENT(BlowCollision, "BlowCollision") {
  t.Field("m_name", &BlowCollision::m_name)
      .Field("pow", &BlowCollision::pow)
      .Field("m_count", &BlowCollision::m_count)
      .Field("trans", &BlowCollision::trans);
  t.Operation("OnSpawn", &BlowCollision::OnSpawn);
}

void BlowCollision::SetUp(eng::Transform* t, const std::string& name, float p) {
  trans = t ? &t->GetObject() : nullptr;
  m_name = name;
  pow = p;
  if (t) GetTransform().SetPosition(t->Position());
}

void BlowCollision::OnSpawn() {
  trans = nullptr;
  m_count = 0;
  m_name = "none";
}

void BlowCollision::OnFrame() {
  // A limb that has gone leaves the volume where it is until it expires.
  if (trans) GetTransform().SetPosition(trans->GetTransform().Position());
  m_count += eng::Time::DeltaTime();
  if (m_count > kLifeSeconds) PoolManager::Despawn(&GetObject());
}

void BlowCollision::OnTriggerEnter(eng::Collider& other) {
  eng::SceneObject& o = other.GetObject();
  if (o.Name() == m_name) return;
  const eng::Vec3 here = GetTransform().Position();
  eng::Vec3 d = o.GetTransform().Position() - here;
  d = glm::length(d) > 1e-6f ? glm::normalize(d) : eng::Vec3{0, 0, 0};
  if (o.CompareTag("Player")) {
    TPSPlayer* player = o.GetComponentInParent<TPSPlayer>();
    if (!player) return;
    if (pow > 0) {
      player->OnDead();
    } else {
      // A tackle: the item flies out of the hands, away from the blow.
      player->RelaseWepon(4.0f * eng::Vec3{d.x, d.y + 1, d.z});
    }
  } else if ((o.CompareTag("Enemy") || o.CompareTag("Sensei")) && pow > 0) {
    // hook: TPSPlayer::AttackHit(object, volume position, true) once the player's hit resolution exists.
    eng::Log::Info("BlowCollision: " + m_name + " hits " + o.Name());
  } else if (o.CompareTag("LookShitai")) {
    // hook: Shitai -> DollObj::Blowoff(4 * pow * (d.x, d.y + 1, d.z)) once bodies can be thrown.
    eng::Log::Info("BlowCollision: " + m_name + " strikes the body " + o.Name());
  }
}
