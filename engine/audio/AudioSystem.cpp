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
#include "engine/core/Statics.h"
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

AudioSystem::~AudioSystem() { StopRecording(); }

int AudioSystem::maxOneShots = 32;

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

namespace {
void PutLe(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

/// The 44-byte header of a 16-bit PCM stereo file holding `frames` frames.
void WriteWavHeader(std::ofstream& out, long long frames) {
  const std::uint32_t data = static_cast<std::uint32_t>(frames * AudioSystem::kChannels * 2);
  out.write("RIFF", 4);
  PutLe(out, 36 + data, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, AudioSystem::kChannels, 2);
  PutLe(out, AudioSystem::kSampleRate, 4);
  PutLe(out, AudioSystem::kSampleRate * AudioSystem::kChannels * 2, 4);
  PutLe(out, AudioSystem::kChannels * 2, 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, data, 4);
}
}  // namespace

bool AudioSystem::StartRecording(const std::string& file, std::string& error) {
  StopRecording();
  if (file.empty()) return true;
  m_record.open(file, std::ios::binary | std::ios::trunc);
  if (!m_record) {
    error = "cannot write the recording \"" + file + "\"";
    return false;
  }
  WriteWavHeader(m_record, 0);
  m_recordFile = file;
  m_recordedFrames = 0;
  Log::Info("recording the sound to " + file);
  return true;
}

void AudioSystem::StopRecording() {
  if (!m_record.is_open()) return;
  m_record.seekp(0);
  WriteWavHeader(m_record, m_recordedFrames);
  m_record.close();
  Log::Info("recorded " + std::to_string(RecordedSeconds()) + " s of sound to " + m_recordFile);
  m_recordFile.clear();
}

void AudioSystem::WriteRecording(const float* samples, int frames) {
  if (!m_record.is_open() || frames <= 0) return;
  // A WAV file holds at most 4 GiB: about six hours; past that the recording ends.
  constexpr long long kMaxFrames = (0xffffffffll - 64) / (kChannels * 2);
  if (m_recordedFrames + frames > kMaxFrames) {
    Log::Warning("the recording " + m_recordFile + " is full; it ends here");
    StopRecording();
    return;
  }
  std::vector<char> bytes(static_cast<std::size_t>(frames) * kChannels * 2);
  for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * kChannels; ++i) {
    const float v = std::clamp(samples[i], -1.0f, 1.0f);
    const auto q = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    bytes[2 * i] = static_cast<char>(q & 0xff);
    bytes[2 * i + 1] = static_cast<char>((q >> 8) & 0xff);
  }
  m_record.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  m_recordedFrames += frames;
  // Keep the header current, so the file plays even if the run is cut off.
  const auto end = m_record.tellp();
  m_record.seekp(0);
  WriteWavHeader(m_record, m_recordedFrames);
  m_record.seekp(end);
  if (!m_record) {
    Log::Error("writing the recording " + m_recordFile + " failed; it ends here");
    m_record.close();
    m_recordFile.clear();
  }
}

bool AudioSystem::OneShotAlive(const OneShotEntry& e) const {
  AudioSource* s = e.source.Get();
  if (!s || s->IsDestroyPending()) return false;
  if (e.voice == 0) return s->m_playing && !s->GetObject().IsDestroyPending();
  for (const AudioSource::Voice& v : s->m_oneShots) {
    if (v.serial == e.voice) return true;
  }
  return false;
}

void AudioSystem::NoteOneShot(AudioSource& source, std::uint64_t voice) {
  std::erase_if(m_oneShots, [this](const OneShotEntry& e) { return !OneShotAlive(e); });
  m_oneShots.push_back({&source, voice});
  const std::size_t limit = static_cast<std::size_t>(std::max(1, maxOneShots));
  while (m_oneShots.size() > limit) {
    const OneShotEntry oldest = m_oneShots.front();
    m_oneShots.pop_front();
    AudioSource* s = oldest.source.Get();
    if (!s) continue;
    if (oldest.voice == 0) {
      s->Stop();  // a temporary object: removed at the next mix, as when its clip ends
    } else {
      std::erase_if(s->m_oneShots, [&](const AudioSource::Voice& v) { return v.serial == oldest.voice; });
    }
  }
}

std::vector<AudioSystem::OneShotInfo> AudioSystem::OneShots() {
  std::erase_if(m_oneShots, [this](const OneShotEntry& e) { return !OneShotAlive(e); });
  std::vector<OneShotInfo> out;
  for (const OneShotEntry& e : m_oneShots) {
    AudioSource* s = e.source.Get();
    const AudioClip* c = nullptr;
    if (e.voice == 0) {
      c = s->m_main.clip.get();
    } else {
      for (const AudioSource::Voice& v : s->m_oneShots) {
        if (v.serial == e.voice) c = v.clip.get();
      }
    }
    out.push_back({c ? c->path : std::string(), s->GetTransform().Position()});
  }
  return out;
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
  const bool wanted = m_device || m_capture || m_record.is_open();
  if (!wanted) {
    Mix(frames, nullptr);  // nobody listens: play state and timing advance all the same
    return;
  }
  m_buffer.resize(static_cast<std::size_t>(frames) * kChannels);
  Mix(frames, m_buffer.data());
  if (m_capture) m_captured.insert(m_captured.end(), m_buffer.begin(), m_buffer.end());
  WriteRecording(m_buffer.data(), frames);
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

namespace {
Json Vec3Json(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

/// What the current world's mixer plays, for scripts and the snapshot: every sounding source.
Json SoundingSources(AudioSystem& a) {
  Json list = Json::array();
  for (AudioSource* s : a.Sources()) {
    if (!s->IsActiveAndEnabled() || !s->IsPlaying()) continue;
    Json e;
    e["object"] = s->GetObject().Path();
    e["clip"] = s->clip ? Json(s->clip->path) : Json(nullptr);
    e["position"] = Vec3Json(s->GetTransform().Position());
    e["volume"] = s->volume;
    e["bus"] = s->bus == AudioBus::Music ? "Music" : "Effects";
    e["loop"] = s->loop;
    e["oneShots"] = s->OneShotCount();
    const Vec2 g = s->LastGains();
    e["gains"] = Json::array({g.x, g.y});
    list.push_back(std::move(e));
  }
  return list;
}
}  // namespace

KW_REGISTER_STATICS("AudioSystem") {
  s.Field("maxOneShots", &AudioSystem::maxOneShots);
  s.Property(
      "RecordFile", "string",
      [] {
        AudioSystem* a = AudioSystem::Get();
        return Json(a ? a->RecordFile() : std::string());
      },
      [](const Json& j) -> std::string {
        if (!j.is_string()) return "expected a file name (\"\" stops the recording)";
        AudioSystem* a = AudioSystem::Get();
        if (!a) return "no world to record";
        std::string error;
        return a->StartRecording(j.get<std::string>(), error) ? std::string() : error;
      });
  s.Property("RecordedSeconds", "float", [] {
    AudioSystem* a = AudioSystem::Get();
    return Json(a ? a->RecordedSeconds() : 0.0);
  });
  s.Property("Device", "string", [] {
    AudioSystem* a = AudioSystem::Get();
    return Json(a ? a->DeviceName() : std::string("none"));
  });
  s.Property("OneShots", "list", [] {
    Json list = Json::array();
    if (AudioSystem* a = AudioSystem::Get()) {
      for (const AudioSystem::OneShotInfo& o : a->OneShots()) {
        list.push_back({{"clip", o.clip}, {"position", Vec3Json(o.position)}});
      }
    }
    return list;
  });
  s.Property("Sounding", "list", [] {
    AudioSystem* a = AudioSystem::Get();
    return a ? SoundingSources(*a) : Json::array();
  });
}

}  // namespace eng
