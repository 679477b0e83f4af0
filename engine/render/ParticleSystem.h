// A small particle system with presets for the game's effects: blood, fire, smoke, water and
// sparks. Simulated each frame in scaled time; drawn as camera-facing soft dots.
#pragma once

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"

namespace eng {

enum class ParticlePreset { Custom, Blood, Fire, Smoke, Water, Sparks };

class ParticleSystem : public Component {
  KW_COMPONENT(ParticleSystem, Component)
 public:
  /// Anything but Custom fills the settings below from the preset when the component is
  /// created (values given beside a preset in a scene file are replaced by the preset's).
  ParticlePreset preset = ParticlePreset::Custom;
  bool playOnAwake = true;
  bool loop = false;
  float duration = 1;       ///< seconds of emission per cycle
  float emissionRate = 20;  ///< particles per second while emitting
  int burst = 0;            ///< particles released at once when a cycle starts
  int maxParticles = 200;
  float lifetime = 1;    ///< seconds
  float startSpeed = 2;  ///< metres per second
  float spread = 25;     ///< half-angle of the emission cone about the object's up, degrees
  float gravity = 0;     ///< multiples of 9.81 m/s² pulling down (negative rises)
  float drag = 0;        ///< fraction of speed lost per second
  float startSize = 0.2f;
  float endSize = 0.2f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  bool additive = false;  ///< light adds up (fire, sparks) instead of covering

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
  };

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  /// Starts (or restarts) emitting; live particles stay.
  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop();
  /// Stops emitting and removes every live particle.
  void StopAndClear();
  void Pause() { m_paused = true; }
  bool IsPlaying() const { return m_playing && !m_paused; }
  bool IsPaused() const { return m_paused; }
  bool IsEmitting() const { return m_playing && m_emitting; }
  int ParticleCount() const { return static_cast<int>(m_particles.size()); }
  /// Live particles of this system and of every system below it.
  int ParticleCountWithChildren() const;
  /// Alive: emitting or with live particles.
  bool IsAlive() const { return IsEmitting() || !m_particles.empty(); }
  void SetPreset(ParticlePreset p);
  /// Runs `seconds` of simulation at once, in steps of 1/60 s.
  void Simulate(float seconds);
  const std::vector<Particle>& Particles() const { return m_particles; }

 private:
  void Step(float dt);
  void Emit(int count);
  std::vector<Particle> m_particles;
  Random m_random;
  float m_cycleTime = 0;
  float m_emitCarry = 0;
  bool m_playing = false;
  bool m_emitting = false;
  bool m_paused = false;
};

}  // namespace eng
