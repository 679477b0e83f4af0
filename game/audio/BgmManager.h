// The music manager on the object "BgmManager": crossfades between two looping sources when the
// music changes, and plays the numbered interface sounds. It survives scene loads and exists once.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/core/SingletonComponent.h"

class BgmManager : public SingletonComponent<BgmManager> {
  KW_COMPONENT(BgmManager, SingletonComponent<BgmManager>)
 public:
  static constexpr const char* kObjectName = "BgmManager";
  /// The tunes the game plays by name, each made up by the game when content/BGM has no file.
  static const std::vector<std::string>& MusicNames();

  std::vector<eng::AudioClipRef> SeList;  ///< interface sounds by number: 0 cursor, 1 confirm, 2 save
  bool DebugMode = true;                  ///< shipped scenes switch it off
  float TargetVolume = 1;                 ///< 0..1, the volume a fade-in reaches
  float TimeToFade = 2;                   ///< seconds; 0 or less changes the volume at once
  float CrossFadeRatio = 1;               ///< 0..1: 1 full overlap, 0 the fade-in follows the fade-out
  eng::Ref<eng::AudioSource> CurrentAudioSource;
  std::vector<eng::Ref<eng::AudioSource>> AudioSources;  ///< the two music sources
  /// Every music clip by name; a tune is made (or read) the first time it plays.
  std::map<std::string, std::string> AudioClipDict;
  eng::RoutineHandle fadeOutRoutine, fadeInRoutine;

  void OnCreate() override;
  void OnDestroy() override;

  /// The music source that is not the current one, or null.
  eng::AudioSource* SubAudioSource() const;
  /// Interface sound `no` once, unless sound effects are switched off; a number with no sound
  /// plays nothing and is logged once.
  void Se(int no);
  /// Crossfades to the named music; the same music again, or an unknown name, changes nothing.
  void Play(const std::string& bgmName);
  /// Fades the current music out; it stays the current one.
  void Stop();
  /// Stops all music at once, cancelling both fades.
  void StopImmediately();
  void stopFadeIn();
  void stopFadeOut();

  /// The name of the music playing or fading in now, or empty.
  std::string PlayingTrack() const;
  /// The volume of the current music source (0 without one).
  float PlayingVolume() const;

 private:
  eng::Routine FadeIn(eng::Ref<eng::AudioSource> source, float from, float to, float seconds, float delay);
  eng::Routine FadeOut(eng::Ref<eng::AudioSource> source, float from, float seconds);
  float FadeSeconds() const;
  eng::AudioClipRef ClipOf(const std::string& name);
  std::set<int> m_reportedSe;
};
