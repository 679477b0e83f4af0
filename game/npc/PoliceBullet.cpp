// The police bullet.
#include "game/npc/PoliceBullet.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Lines.h"
#include "game/core/VariableMgr.h"
#include "game/npc/HumanAI.h"
#include "game/player/TPSPlayer.h"

KW_REGISTER_COMPONENT(PoliceBullet, "PoliceBullet") {
  t.Field("count", &PoliceBullet::count);
  t.Field("Shooter", &PoliceBullet::Shooter);
  t.Operation("OnSpawn", &PoliceBullet::OnSpawn);
}

namespace {

/// The object carrying the tag that decides what a hit does: the collider's own or an ancestor's.
eng::SceneObject* Tagged(eng::SceneObject& o, const char* tag) {
  for (eng::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
    if (t->GetObject().CompareTag(tag)) return &t->GetObject();
  }
  return nullptr;
}

bool Within(const eng::SceneObject& o, const eng::SceneObject* root) {
  return root && (&o == root || o.GetTransform().IsChildOf(root->GetTransform()));
}

}  // namespace

PoliceBullet* PoliceBullet::Fire(eng::World& world, const eng::Vec3& pos, const eng::Quat& rot,
                                 eng::SceneObject* shooter) {
  (void)world;
  eng::SceneObject* o = eng::Instantiate(kTemplate, pos, rot);
  PoliceBullet* b = o ? o->GetComponent<PoliceBullet>() : nullptr;
  if (!b) {
    if (o) {
      eng::Log::Error(std::string("PoliceBullet: template \"") + kTemplate + "\" has no PoliceBullet");
      o->GetWorld().Destroy(o);
    }
    return nullptr;
  }
  b->Shooter = shooter;
  b->OnSpawn();
  return b;
}

void PoliceBullet::OnSpawn() {
  count = 0;
  if (eng::TrailRenderer* trail = GetObject().GetComponentInChildren<eng::TrailRenderer>(true)) trail->Clear();
}

void PoliceBullet::Release() { GetObject().GetWorld().Destroy(&GetObject()); }

bool PoliceBullet::Touch(const eng::Vec3& at) {
  eng::SceneObject& self = GetObject();
  eng::SceneObject* shooter = Shooter.Get();
  for (eng::Collider* c : eng::Physics::OverlapSphere(at, kRadius)) {
    eng::SceneObject& o = c->GetObject();
    if (Within(o, &self) || Within(o, shooter)) continue;
    if (eng::SceneObject* p = Tagged(o, "Player")) {
      if (TPSPlayer* player = p->GetComponent<TPSPlayer>()) player->OnDead();
    } else if (eng::SceneObject* n = Tagged(o, "Enemy")) {
      HumanAI::KillPerson(*n);
    } else if (eng::SceneObject* t = Tagged(o, "Sensei")) {
      HumanAI::KillPerson(*t);
    }
    return true;
  }
  return false;
}

void PoliceBullet::OnFrame() {
  const float dt = eng::Time::DeltaTime();
  eng::Transform& tr = GetTransform();
  tr.SetPosition(tr.Position() + tr.Forward() * (kSpeed * dt));
  count += dt;
  if (Touch(tr.Position()) || count > kLifetime) Release();
}
