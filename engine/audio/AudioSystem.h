// The mixer: every frame it advances all sources by the frame's real length and, when someone
// listens (a sound device or a test's capture), mixes them into 48 kHz float stereo.
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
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

  /// Most one-shots sounding at once (clips played at a point and PlayOneShot voices together);
  /// a new one over the limit silences the oldest. A crowd fight stays a few dozen voices.
  static int maxOneShots;

  /// Starts writing everything the mixer makes to a 16-bit stereo WAV file at `file` (an empty
  /// name stops); the mix runs from then on even without a sound device. A file already being
  /// written is finished first. False with `error` when the file cannot be created.
  bool StartRecording(const std::string& file, std::string& error);
  /// Finishes the file being written (its header is kept current as it grows, so a run that ends
  /// without this still leaves a playable file).
  void StopRecording();
  const std::string& RecordFile() const { return m_recordFile; }
  /// Seconds written to the recording so far.
  double RecordedSeconds() const { return static_cast<double>(m_recordedFrames) / kSampleRate; }

  /// Called by sources when a one-shot starts (`voice` 0: the source's own clip, played by a
  /// temporary object at a point); enforces maxOneShots.
  void NoteOneShot(AudioSource& source, std::uint64_t voice);
  /// Every one-shot sounding now: clip path and world position, oldest first.
  struct OneShotInfo {
    std::string clip;
    Vec3 position;
  };
  std::vector<OneShotInfo> OneShots();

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
  /// The registered sources (enabled ones), in the order they were enabled.
  const std::vector<AudioSource*>& Sources() const { return m_sources; }
  /// The listener that hears the game: the first enabled one, or null.
  AudioListener* ActiveListener() const;
  /// Where the game is heard from: the active listener's object; without one, the active object
  /// tagged "MainCamera" (a camera that was given no listener); null when neither exists.
  const Transform* HearingPoint();

 private:
  struct Device;
  void MixSource(AudioSource& s, int frames, float* out, bool held, const Transform* ear);

  struct OneShotEntry {
    Ref<AudioSource> source;
    std::uint64_t voice;
  };
  bool OneShotAlive(const OneShotEntry& e) const;
  void WriteRecording(const float* samples, int frames);

  std::unique_ptr<Device> m_device;
  std::deque<OneShotEntry> m_oneShots;
  std::string m_recordFile;
  std::ofstream m_record;
  long long m_recordedFrames = 0;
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
