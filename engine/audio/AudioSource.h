// Sound sources in the world and the listener that hears them (normally on the camera).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

/// Which volume control a source answers to, besides its own volume and the listener's.
enum class AudioBus { Effects, Music };

/// How a positional source fades with distance.
enum class AudioRolloff {
  Logarithmic,  ///< full up to minDistance, then minDistance / distance, held from maxDistance on
  Linear,       ///< full up to minDistance, falling in a straight line to silence at maxDistance
};

/// Plays one clip at a time (plus any number of one-shots) at its object's position.
///
/// Timing: a source plays in real time while the game runs and holds its place while the time
/// scale is 0 or the listener is paused, unless `ignoreListenerPause` is set (menu music, the
/// pause panel). Positions advance by the frame's real length, so a headless run without a sound
/// device keeps the same play state and timing as one with a device.
class AudioSource : public Component {
  KW_COMPONENT(AudioSource, Component)
 public:
  AudioClipRef clip;  ///< null plays nothing
  bool loop = false;
  float volume = 1;         ///< 0..1
  float pitch = 1;          ///< playback speed, 0..3; 0 holds the sound in place
  float spatialBlend = 0;   ///< 0 plain (same level everywhere), 1 fully positional
  float minDistance = 1;    ///< metres
  float maxDistance = 500;  ///< metres
  AudioRolloff rolloffMode = AudioRolloff::Logarithmic;
  bool playOnAwake = true;  ///< starts the clip whenever the source is enabled
  bool mute = false;        ///< keeps playing, silently
  bool ignoreListenerPause = false;
  AudioBus bus = AudioBus::Effects;

  /// Starts the clip from the beginning (again, if it was playing). Nothing without a clip.
  void Play();
  /// Stops the clip and every one-shot of this source; the position goes back to 0.
  void Stop();
  /// Holds the clip where it is; Play or UnPause continue.
  void Pause();
  void UnPause();
  /// The clip or a one-shot is sounding (also while held by a time scale of 0).
  bool IsPlaying() const;
  /// Seconds into the clip.
  float Time() const;
  /// Moves within the clip; clamped to its length.
  void SetTime(float seconds);
  /// Plays `oneShot` once over whatever this source plays, at `volumeScale` times its volume.
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
  void PlayOneShot(const std::string& resourcePath, float volumeScale = 1);
  /// Sets the clip by resource path ("Sounds/door"); an empty path clears it.
  void SetClip(const std::string& resourcePath);

  /// Plays a clip once at a point through a temporary object ("One shot audio") that is removed
  /// when the clip ends. Fully positional. Does nothing (and returns null) without a clip or a
  /// world; the source returned may be tuned (its distances) in the same frame.
  static AudioSource* PlayClipAtPoint(const AudioClipRef& clip, const Vec3& position, float volume = 1);
  static AudioSource* PlayClipAtPoint(const std::string& resourcePath, const Vec3& position, float volume = 1);

  /// Left and right gains of the last mixed frame (volume, buses, distance and pan together).
  Vec2 LastGains() const { return {std::max(m_gainL, 0.0f), std::max(m_gainR, 0.0f)}; }
  int OneShotCount() const { return static_cast<int>(m_oneShots.size()); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  struct Voice {
    AudioClipRef clip;
    double position = 0;  ///< in clip frames
    float volumeScale = 1;
    std::uint64_t serial = 0;  ///< names a one-shot for the mixer's limit; 0 for the main clip
  };
  Voice m_main;
  bool m_playing = false;
  bool m_paused = false;
  std::vector<Voice> m_oneShots;
  float m_gainL = -1, m_gainR = -1;  ///< -1 until first mixed: the first block starts at full level
  bool m_destroyWhenDone = false;    ///< a temporary object of PlayClipAtPoint
  std::uint64_t m_nextSerial = 1;
  bool m_registered = false;
};

/// Where the game is heard from: one per scene, on the camera. A scene without any listener is
/// heard from its main camera; with neither (or with its listener switched off) every source
/// plays as if it were not positional, so the scene is still heard.
class AudioListener : public Component {
  KW_COMPONENT(AudioListener, Component)
 public:
  /// Master volume, 0..1.
  static float volume;
  /// Holds every source that does not ignore the listener pause.
  static bool pause;

  void OnEnable() override;
  void OnDisable() override;
};

/// The volume of each bus, 0..1.
class AudioMixer {
 public:
  static float musicVolume;
  static float effectsVolume;
  static float BusVolume(AudioBus bus) { return bus == AudioBus::Music ? musicVolume : effectsVolume; }
};

}  // namespace eng
