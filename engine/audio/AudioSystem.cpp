// Mixing of all sources, distance and pan, and the SDL sound device fed from the frame loop.
//
// Mixing runs on the main thread, one frame's worth at a time, and is queued to the device. That
// keeps play state on the game's clock (the same with or without a device) and needs no locks;
// the queue holds a few blocks ahead so an uneven frame does not starve the device.
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {
enum class DeviceChoice { Auto, Sdl, Null };
DeviceChoice g_deviceChoice = DeviceChoice::Auto;

/// Auto: a real window means a player is listening; headless runs and offscreen pictures do not.
bool WantsSdlDevice() {
  if (g_deviceChoice != DeviceChoice::Auto) return g_deviceChoice == DeviceChoice::Sdl;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  std::string d = driver;
  return d != "offscreen" && d != "dummy" && d != "evdev";
}

constexpr Uint32 kDeviceBlock = 1024;            ///< frames SDL asks for at a time
constexpr Uint32 kLowWater = 2 * kDeviceBlock;   ///< fewer queued frames than this: pad with silence
constexpr Uint32 kHighWater = 6 * kDeviceBlock;  ///< more than this: the device is behind, skip a block
constexpr Uint32 kBytesPerFrame = AudioSystem::kChannels * sizeof(float);

float Attenuation(float distance, const AudioSource& s) {
  const float minD = std::max(s.minDistance, 1e-3f);
  const float maxD = std::max(s.maxDistance, minD);
  if (distance <= minD) return 1;
  if (s.rolloffMode == AudioRolloff::Linear) {
    if (maxD <= minD) return 0;
    return std::clamp((maxD - distance) / (maxD - minD), 0.0f, 1.0f);
  }
  return minD / std::min(distance, maxD);
}

/// Adds `frames` output frames of one voice to `out` with gains ramping from (l0, r0) to (l1, r1)
/// and moves its position. False when a voice that does not loop ran off its end.
bool MixVoice(const AudioClip& c, double& pos, double step, bool loop, float l0, float r0, float l1, float r1,
              float* out, int frames) {
  const long n = c.Frames();
  if (n == 0) return false;
  const double end = static_cast<double>(n);
  if (!out) {
    pos += step * frames;
    if (pos < end) return true;
    if (!loop) return false;
    pos = std::fmod(pos, end);
    return true;
  }
  const float* s = c.samples.data();
  const float inv = 1.0f / static_cast<float>(frames);
  for (int i = 0; i < frames; ++i) {
    if (pos >= end) {
      if (!loop) return false;
      pos = std::fmod(pos, end);
    }
    const long i0 = static_cast<long>(pos);
    long i1 = i0 + 1;
    if (i1 >= n) i1 = loop ? 0 : i0;
    const float f = static_cast<float>(pos - static_cast<double>(i0));
    const float k = static_cast<float>(i + 1) * inv;
    const float gl = l0 + (l1 - l0) * k;
    const float gr = r0 + (r1 - r0) * k;
    if (c.channels == 1) {
      const float v = s[i0] + (s[i1] - s[i0]) * f;
      out[2 * i] += v * gl;
      out[2 * i + 1] += v * gr;
    } else {
      const float a = s[2 * i0] + (s[2 * i1] - s[2 * i0]) * f;
      const float b = s[2 * i0 + 1] + (s[2 * i1 + 1] - s[2 * i0 + 1]) * f;
      out[2 * i] += a * gl;
      out[2 * i + 1] += b * gr;
    }
    pos += step;
  }
  if (pos >= end && !loop) return false;
  return true;
}

double Step(const AudioClip& c, float pitch) {
  const float p = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f;
  return static_cast<double>(p) * c.sampleRate / AudioSystem::kSampleRate;
}
}  // namespace

struct AudioSystem::Device {
  SDL_AudioDeviceID id = 0;
  bool ownsSubsystem = false;
  std::string driver;
  ~Device() {
    if (id) SDL_CloseAudioDevice(id);
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

AudioSystem::AudioSystem() {
  order = 100;  // after everything that moves sources and listeners
  if (WantsSdlDevice()) {
    std::string error;
    if (!OpenSdlDevice(error)) Log::Warning("no sound device, playing silently: " + error);
  }
}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Get() {
  World* w = World::CurrentOrNull();
  return w ? &w->GetOrAddSystem<AudioSystem>() : nullptr;
}

void AudioSystem::SetUseSdlDevice(bool on) { g_deviceChoice = on ? DeviceChoice::Sdl : DeviceChoice::Null; }

bool AudioSystem::OpenSdlDevice(std::string& error) {
  CloseDevice();
  auto dev = std::make_unique<Device>();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("SDL audio: ") + SDL_GetError();
    } else {
      dev->ownsSubsystem = true;
    }
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kDeviceBlock;
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) dev->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev->id == 0) {
    // Machines without a sound card: the dummy driver keeps the same path running, silently.
    std::string first = error.empty() ? std::string(SDL_GetError()) : error;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) dev->ownsSubsystem = true;
    if (SDL_AudioInit("dummy") == 0) dev->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev->id == 0) {
      error = "no sound device (" + first + ") and the dummy driver failed (" + SDL_GetError() + ")";
      return false;
    }
    Log::Info("no sound device opened (" + first + "); using the dummy driver");
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  dev->driver = driver ? driver : "sdl";
  SDL_PauseAudioDevice(dev->id, 0);
  m_device = std::move(dev);
  error.clear();
  return true;
}

void AudioSystem::CloseDevice() { m_device.reset(); }

std::string AudioSystem::DeviceName() const { return m_device ? m_device->driver : "null"; }

void AudioSystem::SetCapture(bool on) {
  m_capture = on;
  if (!on) m_captured.clear();
}

void AudioSystem::Register(AudioSource& source) {
  if (std::find(m_sources.begin(), m_sources.end(), &source) == m_sources.end()) m_sources.push_back(&source);
}
void AudioSystem::Unregister(AudioSource& source) { std::erase(m_sources, &source); }
void AudioSystem::Register(AudioListener& listener) {
  if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end()) {
    m_listeners.push_back(&listener);
  }
}
void AudioSystem::Unregister(AudioListener& listener) { std::erase(m_listeners, &listener); }

AudioListener* AudioSystem::ActiveListener() const {
  for (AudioListener* l : m_listeners) {
    if (l->IsActiveAndEnabled()) return l;
  }
  return nullptr;
}

const Transform* AudioSystem::HearingPoint() {
  if (AudioListener* l = ActiveListener()) return &l->GetTransform();
  if (!m_listeners.empty()) {
    m_cameraEar = {};
    return nullptr;  // a scene with a listener switched off hears nothing positional
  }
  auto* cam = dynamic_cast<SceneObject*>(Object::Resolve(m_cameraEar));
  if (cam && cam->ActiveInHierarchy() && cam->Tag() == "MainCamera") return &cam->GetTransform();
  m_cameraEar = {};
  // The search walks the scene; a scene without a camera is looked at again twice a second.
  if (m_cameraSearchIn > 0) {
    --m_cameraSearchIn;
    return nullptr;
  }
  // The sources' world: the mixer belongs to it, and without sources nobody needs an ear.
  cam = m_sources.empty() ? nullptr : m_sources.front()->GetObject().GetWorld().FindWithTag("MainCamera");
  if (!cam) {
    m_cameraSearchIn = 30;
    return nullptr;
  }
  m_cameraEar = cam->Id();
  return &cam->GetTransform();
}

void AudioSystem::OnSceneLoaded() {
  m_cameraEar = {};
  m_cameraSearchIn = 0;  // a new scene's camera is heard from its first frame
}

void AudioSystem::MixSource(AudioSource& s, int frames, float* out, bool held, const Transform* ear) {
  if (held && !s.ignoreListenerPause) return;  // holds its place; gains stay for a smooth restart
  // Giving a playing source another clip stops it; the new clip starts with the next Play.
  if (s.m_playing && s.m_main.clip != s.clip) {
    s.m_playing = false;
    s.m_paused = false;
    s.m_main = {};
  }

  float gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);
  gain *= std::clamp(AudioMixer::BusVolume(s.bus), 0.0f, 1.0f) * std::clamp(AudioListener::volume, 0.0f, 1.0f);
  float pan = 0;
  const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
  if (ear && blend > 0) {
    const Transform& lt = *ear;
    const Vec3 rel = s.GetTransform().Position() - lt.Position();
    const float d = glm::length(rel);
    gain *= 1.0f + (Attenuation(d, s) - 1.0f) * blend;
    if (d > 1e-4f) {
      const Vec3 local = glm::inverse(lt.Rotation()) * rel;
      pan = std::clamp(local.x / d, -1.0f, 1.0f) * blend;
    }
  }
  // Balance rather than constant power: a centred sound keeps its full level in both ears.
  const float l1 = gain * std::min(1.0f, 1.0f - pan);
  const float r1 = gain * std::min(1.0f, 1.0f + pan);
  const float l0 = s.m_gainL < 0 ? l1 : s.m_gainL;
  const float r0 = s.m_gainR < 0 ? r1 : s.m_gainR;

  if (s.m_playing && !s.m_paused && s.m_main.clip) {
    if (!MixVoice(*s.m_main.clip, s.m_main.position, Step(*s.m_main.clip, s.pitch), s.loop, l0, r0, l1, r1, out,
                  frames)) {
      s.m_playing = false;
      s.m_main.position = 0;
    }
  }
  for (std::size_t i = 0; i < s.m_oneShots.size();) {
    AudioSource::Voice& v = s.m_oneShots[i];
    const float k = v.volumeScale;
    if (MixVoice(*v.clip, v.position, Step(*v.clip, s.pitch), false, l0 * k, r0 * k, l1 * k, r1 * k, out, frames)) {
      ++i;
    } else {
      s.m_oneShots.erase(s.m_oneShots.begin() + static_cast<long>(i));
    }
  }
  s.m_gainL = l1;
  s.m_gainR = r1;
  if (s.m_destroyWhenDone && !s.IsPlaying() && !s.GetObject().IsDestroyPending()) {
    s.GetObject().GetWorld().Destroy(&s.GetObject());
  }
}

void AudioSystem::Mix(int frames, float* out) {
  if (frames <= 0) return;
  if (out) std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);
  const bool held = AudioListener::pause || Time::TimeScale() <= 0;
  const Transform* ear = HearingPoint();
  // A copy: a finished one-shot object may be queued for destruction while we walk.
  std::vector<AudioSource*> sources = m_sources;
  for (AudioSource* s : sources) {
    if (s->IsActiveAndEnabled()) MixSource(*s, frames, out, held, ear);
  }
  if (out) {
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(frames) * kChannels; ++i) {
      out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
  }
}

void AudioSystem::OnLateFrame(float) {
  m_frameCarry += static_cast<double>(Time::UnscaledDeltaTime()) * kSampleRate;
  const int frames = static_cast<int>(m_frameCarry);
  m_frameCarry -= frames;
  if (frames <= 0) return;
  const bool wanted = m_device || m_capture;
  if (!wanted) {
    Mix(frames, nullptr);  // nobody listens: play state and timing advance all the same
    return;
  }
  m_buffer.resize(static_cast<std::size_t>(frames) * kChannels);
  Mix(frames, m_buffer.data());
  if (m_capture) m_captured.insert(m_captured.end(), m_buffer.begin(), m_buffer.end());
  if (m_device) {
    const Uint32 queued = SDL_GetQueuedAudioSize(m_device->id) / kBytesPerFrame;
    if (queued > kHighWater) return;
    if (queued < kLowWater) {
      std::vector<float> silence(static_cast<std::size_t>(kLowWater - queued) * kChannels, 0.0f);
      SDL_QueueAudio(m_device->id, silence.data(), static_cast<Uint32>(silence.size() * sizeof(float)));
    }
    SDL_QueueAudio(m_device->id, m_buffer.data(), static_cast<Uint32>(m_buffer.size() * sizeof(float)));
  }
}

}  // namespace eng
