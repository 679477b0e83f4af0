// Particle effects that look after themselves: removed once their particles have died (destroyed,
// or returned to the pool), or paused while the camera is far away.
#pragma once

#include "engine/core/Reflect.h"

namespace eng {
class ParticleSystem;
}

/// Destroys its object at the end of the frame in which its particle system (with the systems below
/// it) has nothing left alive.
class ParticleAutoDelete : public eng::Component {
  KW_COMPONENT(ParticleAutoDelete, eng::Component)
 public:
  /// The system watched; none watches the object's own.
  eng::Ref<eng::ParticleSystem> partcleSystem;
  void OnLateFrame() override;
};

/// Returns its object to the pool once its particles have died; looked at every 0.5 s of game time
/// from 0.5 s after each activation.
class PartilePoolAutoDelete : public eng::Component {
  KW_COMPONENT(PartilePoolAutoDelete, eng::Component)
 public:
  static constexpr float kCheckSeconds = 0.5f;
  void OnEnable() override;
  void OnDisable() override;
  void Check();
};

/// Pauses its particle system while the main camera is more than kPauseDistance away, and lets it
/// go on once the camera is back within that distance.
class ParticlePause : public eng::Component {
  KW_COMPONENT(ParticlePause, eng::Component)
 public:
  static constexpr float kPauseDistance = 30;
  /// The system paused; none pauses the object's own.
  eng::Ref<eng::ParticleSystem> particle;
  void OnFrame() override;
};

namespace ParticleEffects {
/// True while the system or one below it emits or has live particles.
bool IsAlive(const eng::ParticleSystem& system);
}  // namespace ParticleEffects
