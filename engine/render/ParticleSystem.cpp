// Particle emission, motion and the effect presets.
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace eng {

// Releases particles in a cone about the object's up axis, moves them and drops them when their
// lifetime ends. Play starts a cycle with a burst, then Step runs once a frame, or repeatedly from
// Simulate, to move and expire particles before emitting new ones. Playing and emitting are
// separate states: after Stop, or at the end of a cycle that does not loop, the system keeps
// playing until its last particle is gone. A pause freezes both motion and emission.
KW_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem") {
  EnumNames<ParticlePreset>::Register({{ParticlePreset::Custom, "Custom"},
                                       {ParticlePreset::Blood, "Blood"},
                                       {ParticlePreset::Fire, "Fire"},
                                       {ParticlePreset::Smoke, "Smoke"},
                                       {ParticlePreset::Water, "Water"},
                                       {ParticlePreset::Sparks, "Sparks"}});
  t.Field("preset", &ParticleSystem::preset)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("loop", &ParticleSystem::loop)
      .Field("duration", &ParticleSystem::duration)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("burst", &ParticleSystem::burst)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("spread", &ParticleSystem::spread)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("drag", &ParticleSystem::drag)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("additive", &ParticleSystem::additive);
  // Setting false calls Stop, so this can still read true while the last particles live. Setting
  // true on a system already running restarts its cycle with a new burst.
  t.Property<bool>(
      "isPlaying", [](const ParticleSystem& p) { return p.IsPlaying(); },
      [](ParticleSystem& p, const bool& on) { on ? p.Play() : p.Stop(); });
  t.Property<int>(
      "particleCount", [](const ParticleSystem& p) { return p.ParticleCount(); },
      [](ParticleSystem&, const int&) { Log::Warning("ParticleSystem.particleCount is read-only"); });
  t.Operation("Play", &ParticleSystem::Play)
      .Operation("Stop", &ParticleSystem::Stop)
      .Operation("Pause", &ParticleSystem::Pause)
      .Operation("StopAndClear", &ParticleSystem::StopAndClear);
}

// Custom leaves the settings alone. Live particles keep the velocity and lifetime they were
// released with, but new gravity and drag act on them from the next step.
void ParticleSystem::SetPreset(ParticlePreset p) {
  preset = p;
  switch (p) {
    case ParticlePreset::Custom:
      return;
    // One-shot: with no emission rate, all 40 particles come from the burst in Play, and the last
    // is gone within about a second (0.8 s times at most 1.2).
    case ParticlePreset::Blood:
      loop = false, duration = 0.1f, emissionRate = 0, burst = 40, maxParticles = 80, lifetime = 0.8f;
      startSpeed = 3.5f, spread = 40, gravity = 1, drag = 0.5f, startSize = 0.08f, endSize = 0.05f;
      startColor = {0.6f, 0.02f, 0.02f, 1}, endColor = {0.35f, 0, 0, 0.6f}, additive = false;
      break;
    // Negative gravity lifts the flames at about 2 m/s². Some 36 particles are alive at once (40
    // per second for 0.9 s), well below the cap.
    case ParticlePreset::Fire:
      loop = true, duration = 1, emissionRate = 40, burst = 0, maxParticles = 120, lifetime = 0.9f;
      startSpeed = 1.2f, spread = 15, gravity = -0.2f, drag = 0.8f, startSize = 0.45f, endSize = 0.1f;
      startColor = {1, 0.65f, 0.15f, 0.9f}, endColor = {0.9f, 0.15f, 0.02f, 0}, additive = true;
      break;
    case ParticlePreset::Smoke:
      loop = true, duration = 1, emissionRate = 12, burst = 0, maxParticles = 80, lifetime = 3;
      startSpeed = 0.8f, spread = 20, gravity = -0.05f, drag = 0.3f, startSize = 0.4f, endSize = 1.6f;
      startColor = {0.35f, 0.35f, 0.35f, 0.6f}, endColor = {0.55f, 0.55f, 0.55f, 0}, additive = false;
      break;
    case ParticlePreset::Water:
      loop = true, duration = 1, emissionRate = 120, burst = 0, maxParticles = 300, lifetime = 1.2f;
      startSpeed = 2.5f, spread = 12, gravity = 1, drag = 0, startSize = 0.05f, endSize = 0.04f;
      startColor = {0.6f, 0.8f, 1, 0.7f}, endColor = {0.6f, 0.8f, 1, 0.2f}, additive = false;
      break;
    case ParticlePreset::Sparks:
      loop = false, duration = 0.1f, emissionRate = 0, burst = 30, maxParticles = 60, lifetime = 0.5f;
      startSpeed = 6, spread = 60, gravity = 1, drag = 1, startSize = 0.04f, endSize = 0.01f;
      startColor = {1, 0.9f, 0.5f, 1}, endColor = {1, 0.5f, 0.1f, 0}, additive = true;
      break;
  }
}

void ParticleSystem::OnCreate() {
  // Each system gets its own generator, seeded from the world's; the added 1 keeps the seed above
  // zero.
  m_random.Seed(static_cast<std::uint64_t>(GetObject().GetWorld().Rng().Range(0, 1 << 30)) + 1);
  if (preset != ParticlePreset::Custom) SetPreset(preset);
}

void ParticleSystem::OnStart() {
  // A system already started by code is left alone, or its burst would be released twice.
  if (playOnAwake && !m_playing) Play();
}

void ParticleSystem::OnEnable() { RenderScene::Add(RenderScene::Of(*this).particles, this); }

void ParticleSystem::OnDisable() {
  if (RenderScene* s = RenderScene::Find(*this)) RenderScene::Remove(s->particles, this);
}

void ParticleSystem::Play() {
  // Resuming keeps the cycle time and releases no new burst.
  if (m_paused && m_playing) {
    m_paused = false;
    return;
  }
  m_paused = false;
  m_playing = true;
  m_emitting = true;
  m_cycleTime = 0;
  m_emitCarry = 0;
  Emit(burst);
}

// The pause is lifted too, because Step does nothing while paused and the live particles would
// never finish.
void ParticleSystem::Stop() {
  m_emitting = false;
  m_paused = false;
}

void ParticleSystem::StopAndClear() {
  Stop();
  m_playing = false;
  m_particles.clear();
}

int ParticleSystem::ParticleCountWithChildren() const {
  int n = 0;
  for (ParticleSystem* p : GetObject().GetComponentsInChildren<ParticleSystem>(true)) n += p->ParticleCount();
  return n;
}

void ParticleSystem::OnFrame() { Step(Time::DeltaTime()); }

void ParticleSystem::Simulate(float seconds) {
  const float step = 1.0f / 60.0f;
  // The last step is cut to what remains: 0.04 s runs as two steps of 1/60 s and one of about
  // 0.0067 s.
  for (float t = 0; t < seconds; t += step) Step(std::min(step, seconds - t));
}

void ParticleSystem::Emit(int count) {
  const Transform& tr = GetTransform();
  Vec3 origin = tr.Position();
  Quat rot = tr.Rotation();
  // Choosing the height z evenly between this cosine and 1 spreads directions evenly over the
  // cone's cap; choosing the angle evenly would crowd them at the axis. A spread of 0 gives
  // straight up, 180 the whole sphere.
  float cosSpread = std::cos(std::clamp(spread, 0.0f, 180.0f) * math::Deg2Rad);
  for (int i = 0; i < count && static_cast<int>(m_particles.size()) < maxParticles; ++i) {
    // Uniform direction inside the cone about +Y, then turned with the object.
    float z = m_random.Range(cosSpread, 1.0f);
    float a = m_random.Range(0.0f, 2 * math::Pi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    Vec3 dir = rot * Vec3{r * std::cos(a), z, r * std::sin(a)};
    float life = lifetime * m_random.Range(0.8f, 1.2f);
    // The floor keeps the stored lifetime positive even when the setting is 0.
    m_particles.push_back({origin, dir * startSpeed * m_random.Range(0.7f, 1.0f), 0, std::max(life, 1e-3f)});
  }
}

void ParticleSystem::Step(float dt) {
  if (m_paused || dt <= 0) return;
  Vec3 g{0, -9.81f * gravity, 0};
  // Clamped so that strong drag on a long step stops a particle instead of reversing it: drag 30
  // over 0.1 s would otherwise give -2.
  float keep = std::max(0.0f, 1 - drag * dt);
  for (Particle& p : m_particles) {
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  // Expired particles go before Emit runs, which frees their places under maxParticles.
  m_particles.erase(
      std::remove_if(m_particles.begin(), m_particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      m_particles.end());
  // A finished system stops counting as playing once its last particle is gone.
  if (m_playing && !m_emitting && m_particles.empty()) m_playing = false;
  if (!m_playing || !m_emitting) return;
  m_cycleTime += dt;
  // The fraction carries over to later steps. At 12 per second and 1/60 s steps, each adds 0.2, so
  // a particle appears about every fifth step rather than never.
  m_emitCarry += emissionRate * dt;
  int n = static_cast<int>(m_emitCarry);
  m_emitCarry -= static_cast<float>(n);
  Emit(n);
  if (m_cycleTime >= duration) {
    if (loop) {
      // Subtracting instead of zeroing keeps the overshoot: with a duration of 1, a time of 1.01
      // becomes 0.01.
      m_cycleTime -= std::max(duration, 1e-3f);
      Emit(burst);
    } else {
      m_emitting = false;
    }
  }
}

}  // namespace eng
