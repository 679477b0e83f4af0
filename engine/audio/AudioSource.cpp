// Sound source play state, fire-and-forget playback at a point, the listener, and their fields.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

// Holds the play state of sound sources: one main voice plus a list of one-shot voices. The
// methods here set clips, flags and positions; AudioSystem::MixSource later reads them, moves the
// positions and drops voices that have ended. Enabling a source registers it with its world's
// AudioSystem, and disabling or destroying it takes it out again, because the mixer keeps plain
// pointers. The statics are shared by all sources and read at mix time.
float AudioListener::volume = 1;
bool AudioListener::pause = false;
float AudioMixer::musicVolume = 1;
float AudioMixer::effectsVolume = 1;

void AudioSource::Play() {
  if (!clip) return;  // an empty clip slot plays nothing
  // The voice keeps its own reference. MixSource compares it with the clip field and stops the
  // main voice when they differ, so a swapped clip needs another Play.
  m_main.clip = clip;
  m_main.position = 0;
  m_main.volumeScale = 1;
  m_playing = true;
  m_paused = false;
}

void AudioSource::Stop() {
  m_playing = false;
  m_paused = false;
  m_main.position = 0;
  m_oneShots.clear();
}

void AudioSource::Pause() {
  // Only the main voice is held; MixSource goes on mixing the one-shots.
  if (m_playing) m_paused = true;
}

void AudioSource::UnPause() { m_paused = false; }

bool AudioSource::IsPlaying() const { return (m_playing && !m_paused) || !m_oneShots.empty(); }

float AudioSource::Time() const {
  // While playing, the voice's clip counts, since the clip field may already hold another one.
  const AudioClip* c = m_playing ? m_main.clip.get() : clip.get();
  if (!c || c->sampleRate <= 0) return 0;
  return static_cast<float>(m_main.position / c->sampleRate);
}

void AudioSource::SetTime(float seconds) {
  const AudioClip* c = m_playing ? m_main.clip.get() : clip.get();
  if (!c || c->Frames() == 0 || !std::isfinite(seconds)) return;
  double frames = static_cast<double>(seconds) * c->sampleRate;
  // Stays on a real frame: for 48000 frames at 48000 Hz, 2 seconds gives 96000 and lands on 47999.
  // Play resets the position, so seek after it.
  m_main.position = std::clamp(frames, 0.0, static_cast<double>(c->Frames() - 1));
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  if (!oneShot || oneShot->Frames() == 0) return;
  const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
  // Serials start at 1, leaving 0 to mean the main voice in AudioSystem's one-shot list.
  const std::uint64_t serial = m_nextSerial++;
  m_oneShots.push_back({oneShot, 0, scale, serial});
  // May end the oldest one-shots, on this source or others, to stay within maxOneShots.
  GetObject().GetWorld().GetOrAddSystem<AudioSystem>().NoteOneShot(*this, serial);
}

void AudioSource::PlayOneShot(const std::string& resourcePath, float volumeScale) {
  PlayOneShot(LoadClip(resourcePath), volumeScale);
}

void AudioSource::SetClip(const std::string& resourcePath) { clip = LoadClip(resourcePath); }

AudioSource* AudioSource::PlayClipAtPoint(const AudioClipRef& c, const Vec3& position, float vol) {
  World* world = World::CurrentOrNull();
  if (!c || !world) return nullptr;
  SceneObject& o = world->CreateObject("One shot audio");
  o.GetTransform().SetPosition(position);
  AudioSource& s = o.AddComponent<AudioSource>();
  // Play is called below; with this off, an OnEnable that runs later does not restart the clip.
  s.playOnAwake = false;
  s.clip = c;
  s.volume = vol;
  s.spatialBlend = 1;
  s.m_destroyWhenDone = true;
  s.Play();
  // Comes after Play because an entry with voice 0 counts as alive only while its source is
  // playing.
  world->GetOrAddSystem<AudioSystem>().NoteOneShot(s, 0);
  return &s;
}

AudioSource* AudioSource::PlayClipAtPoint(const std::string& resourcePath, const Vec3& position, float vol) {
  return PlayClipAtPoint(LoadClip(resourcePath), position, vol);
}

void AudioSource::OnEnable() {
  if (!m_registered) {
    GetObject().GetWorld().GetOrAddSystem<AudioSystem>().Register(*this);
    m_registered = true;
  }
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // A disabled source falls silent, as its object would when switched off.
  Stop();
  if (m_registered) {
    if (AudioSystem* sys = GetObject().GetWorld().GetSystem<AudioSystem>()) sys->Unregister(*this);
    m_registered = false;
  }
}

void AudioSource::OnDestroy() {
  // Does nothing when OnDisable has already unregistered the source.
  if (m_registered) {
    if (AudioSystem* sys = GetObject().GetWorld().GetSystem<AudioSystem>()) sys->Unregister(*this);
    m_registered = false;
  }
}

KW_REGISTER_COMPONENT(AudioSource, "AudioSource") {
  EnumNames<AudioBus>::Register({{AudioBus::Effects, "Effects"}, {AudioBus::Music, "Music"}});
  EnumNames<AudioRolloff>::Register({{AudioRolloff::Logarithmic, "Logarithmic"}, {AudioRolloff::Linear, "Linear"}});
  t.Field("clip", &AudioSource::clip);
  t.Field("loop", &AudioSource::loop);
  t.Field("volume", &AudioSource::volume);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("spatialBlend", &AudioSource::spatialBlend);
  t.Field("minDistance", &AudioSource::minDistance);
  t.Field("maxDistance", &AudioSource::maxDistance);
  t.Field("rolloffMode", &AudioSource::rolloffMode);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("mute", &AudioSource::mute);
  t.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
  t.Field("bus", &AudioSource::bus);
  // Writing true restarts from the beginning, even when paused; writing false also drops the
  // one-shots.
  t.Property<bool>(
      "isPlaying", [](const AudioSource& s) { return s.IsPlaying(); },
      [](AudioSource& s, const bool& on) { on ? s.Play() : s.Stop(); });
  t.Property<float>(
      "time", [](const AudioSource& s) { return s.Time(); }, [](AudioSource& s, const float& v) { s.SetTime(v); });
  t.Operation("Play", &AudioSource::Play);
  t.Operation("Stop", &AudioSource::Stop);
  t.Operation("Pause", &AudioSource::Pause);
  t.Operation("UnPause", &AudioSource::UnPause);
  t.Operation("PlayOneShot", [](AudioSource& s, const Json& j) -> std::string {
    if (!j.is_string()) return "expected a clip name";
    s.PlayOneShot(j.get<std::string>());
    return {};
  });
}

// The listener registers itself like a source so the mixer never searches the scene for it.
void AudioListener::OnEnable() { GetObject().GetWorld().GetOrAddSystem<AudioSystem>().Register(*this); }

void AudioListener::OnDisable() {
  if (AudioSystem* sys = GetObject().GetWorld().GetSystem<AudioSystem>()) sys->Unregister(*this);
}

// Has no fields of its own, as volume and pause are static and registered below.
KW_REGISTER_COMPONENT(AudioListener, "AudioListener") {}

KW_REGISTER_STATICS("AudioListener") {
  s.Field("volume", &AudioListener::volume);
  s.Field("pause", &AudioListener::pause);
}

// Values are stored as given; MixSource clamps them to 0..1 when it computes the gain.
KW_REGISTER_STATICS("AudioMixer") {
  s.Field("musicVolume", &AudioMixer::musicVolume);
  s.Field("effectsVolume", &AudioMixer::effectsVolume);
}

}  // namespace eng
