// Self-return of pooled objects once their particles, sound and trail are done.
#include "game/effects/DespawnObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Lines.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/PoolManager.h"

KW_REGISTER_COMPONENT(DespawnObject, "DespawnObject") {
  t.Field("lifeTime", &DespawnObject::lifeTime)
      .Field("despawnDelay", &DespawnObject::despawnDelay)
      .Field("forceDespawn", &DespawnObject::forceDespawn)
      .Field("isChild", &DespawnObject::isChild)
      .Field("dynamicParent", &DespawnObject::dynamicParent)
      .Field("waitDespawn", &DespawnObject::waitDespawn)
      .Field("despawnTime", &DespawnObject::despawnTime)
      .Field("frameCount", &DespawnObject::frameCount);
  t.Operation("OnSpawn", &DespawnObject::OnSpawn)
      .Operation("OnDespawn", &DespawnObject::OnDespawn)
      .Operation("Despawn", &DespawnObject::Despawn);
}

void DespawnObject::Remember() {
  if (ready) return;
  ready = true;
  eng::Transform& tr = GetTransform();
  parent = tr.Parent() ? &tr.Parent()->GetObject() : nullptr;
  localPosition = tr.LocalPosition();
  eng::SceneObject& o = GetObject();
  rigidBody = o.GetComponent<eng::Rigidbody>();
  if (rigidBody) bodyKinematic = rigidBody->isKinematic;
  pSystem = o.GetComponent<eng::ParticleSystem>();
  trail = o.GetComponent<eng::TrailRenderer>();
  if (trail) trailTime = trail->time;
  audioSource = o.GetComponent<eng::AudioSource>();
  if (audioSource) {
    audioPlayOnAwake = audioSource->playOnAwake;
    audioLoop = audioSource->loop;
  }
  if (!isChild) {
    for (DespawnObject* d : o.GetComponentsInChildren<DespawnObject>(true)) {
      if (d != this) childsPooledObjects.emplace_back(d);
    }
  }
}

void DespawnObject::OnSpawn() {
  Remember();
  waitDespawn = false;
  if (lifeTime > 0 && !isChild) Invoke("Despawn", lifeTime);
  if (rigidBody) rigidBody->isKinematic = bodyKinematic;
  if (!isChild) {
    for (eng::Transform* c : GetTransform().Children()) c->GetObject().SetActive(true);
  }
  // Every system of the effect that plays by itself starts again, as it did on its first run;
  // particles left from the last use stay where that was, so a new spawn starts clean.
  for (eng::ParticleSystem* p : GetObject().GetComponentsInChildren<eng::ParticleSystem>()) {
    if (!p->playOnAwake) continue;
    p->StopAndClear();
    p->Play();
  }
  if (audioSource && audioPlayOnAwake && !audioSource->IsPlaying()) audioSource->Play();
  if (trail) {
    trail->Clear();
    trail->time = trailTime;
  }
}

void DespawnObject::Despawn() { PoolMessages::AnnounceDespawn(GetObject()); }

void DespawnObject::OnDespawn() {
  Remember();
  if (despawnDelay <= 0) {
    BeginWindDown();
    return;
  }
  StartRoutine([](DespawnObject* self) -> eng::Routine {
    co_await eng::WaitSeconds(self->despawnDelay);
    self->BeginWindDown();
  }(this));
}

void DespawnObject::BeginWindDown() {
  waitDespawn = true;
  if (rigidBody) rigidBody->isKinematic = true;
  for (eng::ParticleSystem* p : GetObject().GetComponentsInChildren<eng::ParticleSystem>(true)) p->Stop();
  if (isChild) {
    GetTransform().SetParent(nullptr, true);
    frameCount = 0;
  }
  despawnTime = eng::Time::RealNow();
}

void DespawnObject::OnDisable() { CancelInvoke("Despawn"); }

bool DespawnObject::EffectsDone() {
  for (eng::ParticleSystem* p : GetObject().GetComponentsInChildren<eng::ParticleSystem>()) {
    if (p->ParticleCount() > 0) return false;
  }
  if (audioSource && audioSource->IsPlaying() && !audioSource->loop) return false;
  if (trail) {
    if (eng::Time::RealNow() - despawnTime <= trailTime) return false;
    // The trail's time has run out: shrink it to nothing for a few frames so that its last
    // points are gone before the object is handed out again.
    if (frameCount < 25 && !trail->Points().empty()) {
      trail->time = 0;
      ++frameCount;
      return false;
    }
  }
  return true;
}

void DespawnObject::OnFrame() {
  if (waitDespawn) {
    if (!isChild && forceDespawn) {
      waitDespawn = false;
      GetObject().SetActive(false);
      return;
    }
    if (EffectsDone()) {
      waitDespawn = false;
      if (isChild && !parent) {
        // The object it belonged to is gone (collected, or its pool destroyed): nothing to go back to.
        GetObject().GetWorld().Destroy(&GetObject());
        return;
      }
      if (isChild) {
        GetTransform().SetParent(&parent->GetTransform(), false);
        GetTransform().SetLocalPosition(localPosition);
      }
      GetObject().SetActive(false);
      return;
    }
  }
  if (dynamicParent)
    GetTransform().SetPositionAndRotation(dynamicParent->GetTransform().Position(),
                                          dynamicParent->GetTransform().Rotation());
}

bool DespawnObject::HaveActiveChild() {
  Remember();
  for (const auto& d : childsPooledObjects) {
    if (d && d->GetObject().ActiveInHierarchy()) return true;
  }
  return false;
}
