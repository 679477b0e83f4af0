// The melee blow volume.
#include "game/effects/BlowCollision.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/core/VariableMgr.h"
#include "game/effects/PoolManager.h"
#include "game/player/DollObj.h"
#include "game/player/Shitai.h"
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
  m_owner = nullptr;
  m_name = name;
  pow = p;
  if (t) GetTransform().SetPosition(t->Position());
}

void BlowCollision::SetUp(eng::Transform* t, eng::SceneObject* owner, float p) {
  SetUp(t, owner ? owner->Name() : std::string("none"), p);
  m_owner = owner;
}

bool BlowCollision::IsOwner(const eng::SceneObject& o) const {
  const eng::SceneObject* owner = m_owner.Get();
  // A blow set up by name alone (a script, an old caller) can only spare the object of that name.
  if (!owner) return m_name != "none" && o.Name() == m_name;
  for (const eng::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
    if (&t->GetObject() == owner) return true;
  }
  return false;
}

void BlowCollision::OnSpawn() {
  trans = nullptr;
  m_owner = nullptr;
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
  if (IsOwner(o)) return;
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
    if (TPSPlayer* p = VariableMgr::PlayerScript.Get()) p->AttackHit(&o, here, true);
  } else if (o.CompareTag("LookShitai")) {
    if (Shitai* body = o.GetComponent<Shitai>()) {
      if (DollObj* doll = body->dollobj.Get()) doll->Blowoff(4.0f * pow * eng::Vec3{d.x, d.y + 1, d.z});
    }
  }
}
