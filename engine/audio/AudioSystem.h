// The mixer: every frame it advances all sources by the frame's real length and, when someone
// listens (a sound device or a test's capture), mixes them into 48 kHz float stereo.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace eng {

class AudioSource;
class AudioListener;
class Transform;

class AudioSystem : public System {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;

  /// Starts on SDL's sound device when a game window is open (or SetUseSdlDevice(true) was
  /// called), else on the null device.
  AudioSystem();
  ~AudioSystem() override;

  /// The system of the current world, added when missing; null without a world.
  static AudioSystem* Get();
  /// Whether systems created from now on open an SDL sound device or stay on the null device,
  /// whatever the video driver says. Without a call, a window on a real display decides.
  static void SetUseSdlDevice(bool on);

  /// Opens SDL's default sound device; when none opens, SDL's "dummy" driver. False with `error`
  /// when even that fails, in which case the null device stays in use.
  bool OpenSdlDevice(std::string& error);
  /// Back to the null device.
  void CloseDevice();
  /// "null", or the SDL driver in use ("pulseaudio", "alsa", "dummy").
  std::string DeviceName() const;

  /// While on, every mixed frame is also kept (interleaved stereo) for tests to read.
  void SetCapture(bool on);
  const std::vector<float>& Captured() const { return m_captured; }
  void ClearCapture() { m_captured.clear(); }

  /// Advances every source by `frames` output frames and, when `out` is not null, writes their
  /// mix there (2 × frames floats, overwritten). The frame loop calls it; benchmarks call it
  /// directly.
  void Mix(int frames, float* out);

  /// Mixes the real length of the frame that just ran.
  void OnLateFrame(float dt) override;
  void OnSceneLoaded() override;

  /// Called by sources and listeners as they are enabled and disabled.
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void Register(AudioListener& listener);
  void Unregister(AudioListener& listener);
  std::size_t SourceCount() const { return m_sources.size(); }
  /// The listener that hears the game: the first enabled one, or null.
  AudioListener* ActiveListener() const;
  /// Where the game is heard from: the active listener's object; without one, the active object
  /// tagged "MainCamera" (a camera that was given no listener); null when neither exists.
  const Transform* HearingPoint();

 private:
  struct Device;
  void MixSource(AudioSource& s, int frames, float* out, bool held, const Transform* ear);

  std::unique_ptr<Device> m_device;
  std::vector<AudioSource*> m_sources;
  std::vector<AudioListener*> m_listeners;
  std::vector<float> m_buffer;
  std::vector<float> m_captured;
  bool m_capture = false;
  double m_frameCarry = 0;
  ObjectId m_cameraEar;      ///< the main camera heard from for want of a listener
  int m_cameraSearchIn = 0;  ///< mixes until the scene is searched for a main camera again
};

}  // namespace eng
