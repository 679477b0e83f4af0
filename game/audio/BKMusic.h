// The menu panels' player: one music source, short interface sounds and chains of random voice
// lines, with a music and a sound volume kept in the preference store.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflect.h"

class BKMusic : public eng::Component {
  KW_COMPONENT(BKMusic, eng::Component)
 public:
  static eng::Ref<BKMusic> instance;
  static constexpr const char* kMusicKey = "GameMusicValue";
  static constexpr const char* kSoundKey = "GameSoundValue";
  /// A voice line shorter than this (seconds) ends the chain: an empty clip would restart it
  /// every frame.
  static constexpr float kShortestVoice = 0.1f;

  eng::Ref<eng::AudioSource> bkSource;
  std::vector<std::string> talkVoiceRes;  ///< four clip names under "Sounds/"
  bool isStopVoice = false;               ///< once set, no voice line plays again
  float musicValue = 1;
  float soundValue = 1;

  void OnCreate() override;
  void OnDestroy() override;

  /// The stored music volume (0..1, default 1), also kept in musicValue.
  float MusicValue();
  /// Keeps and stores the music volume (brought into 0..1) and saves the store at once.
  void SetMusicValue(float v);
  float SoundValue();
  void SetSoundValue(float v);
  void ChangeMusicValue(float v);
  void ChangeSoundValue(float v);
  /// Plays the clip at resource path `res` on the music source at the music volume.
  void PlayMusic(const std::string& res);
  void StopMusic();
  /// Plays the clip at `res` once at the sound volume, cut after one second.
  void PlaySound(const std::string& res);
  /// Starts a chain of random lines from talkVoiceRes: each starts when the last one ends.
  void PlayVoice();
  /// The same with the given clips.
  void PlayVoice(const std::vector<eng::AudioClipRef>& clips);
  /// Stops every chain for good and removes the sounds playing.
  void ClaerVoice();
  /// Mutes the music while a panel is closed (`isOpen` false).
  void SetIsOpen(bool isOpen);

 private:
  eng::Routine VoiceChain(std::vector<eng::AudioClipRef> clips);
  eng::AudioSource& TempSound(const eng::AudioClipRef& clip);
};
