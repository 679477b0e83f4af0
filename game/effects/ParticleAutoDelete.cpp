// Removal and pausing of particle effects.
#include "game/effects/ParticleAutoDelete.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/PoolManager.h"

// Ends or suspends effects according to their particles or the camera. Two components share the
// IsAlive test, one asking in every late frame and one on a repeating timer, then destroy the
// object or hand it to PoolManager. The third only pauses and resumes by camera distance.
KW_REGISTER_COMPONENT(ParticleAutoDelete, "ParticleAutoDelete") {
  t.Field("partcleSystem", &ParticleAutoDelete::partcleSystem);
}

KW_REGISTER_COMPONENT(PartilePoolAutoDelete, "PartilePoolAutoDelete") {
  t.Operation("Check", &PartilePoolAutoDelete::Check);
}

KW_REGISTER_COMPONENT(ParticlePause, "ParticlePause") { t.Field("particle", &ParticlePause::particle); }

bool ParticleEffects::IsAlive(const eng::ParticleSystem& system) {
  for (eng::ParticleSystem* p : system.GetObject().GetComponentsInChildren<eng::ParticleSystem>(true)) {
    if (p->IsAlive()) return true;
  }
  return false;
}

void ParticleAutoDelete::OnLateFrame() {
  eng::ParticleSystem* p = partcleSystem ? partcleSystem.Get() : GetObject().GetComponent<eng::ParticleSystem>();
  // The null test comes first, so an object without a system counts as finished and *p is not
  // read.
  if (!p || !ParticleEffects::IsAlive(*p)) GetObject().GetWorld().Destroy(&GetObject());
}

void PartilePoolAutoDelete::OnEnable() { InvokeRepeating("Check", kCheckSeconds, kCheckSeconds); }

// The timer belongs to one activation; OnEnable starts a fresh one when the copy is handed out
// again.
void PartilePoolAutoDelete::OnDisable() { CancelInvoke("Check"); }

void PartilePoolAutoDelete::Check() {
  eng::ParticleSystem* p = GetObject().GetComponent<eng::ParticleSystem>();
  if (!p || !ParticleEffects::IsAlive(*p)) PoolManager::Despawn(&GetObject());
}

void ParticlePause::OnFrame() {
  eng::ParticleSystem* p = particle ? particle.Get() : GetObject().GetComponent<eng::ParticleSystem>();
  eng::Camera* cam = eng::Camera::Main();
  if (!p || !cam) return;
  const float d = glm::distance(cam->GetTransform().Position(), p->GetTransform().Position());
  // Exactly 30 still counts as near, so a paused system resumes there.
  if (d > kPauseDistance) {
    if (p->IsPlaying()) p->Pause();
  } else if (p->IsPaused()) {
    // Only a system this component paused goes on; a finished one is not started again.
    p->Play();
  }
}
