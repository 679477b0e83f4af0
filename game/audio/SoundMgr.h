// The world's sound effects and the player's voice lines, each played once at the place it is
// heard from; the voice lists are chosen by the player's gender and the voice language.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflect.h"

class SoundMgr : public eng::Component {
  KW_COMPONENT(SoundMgr, eng::Component)
 public:
  using ClipList = std::vector<eng::AudioClipRef>;

  eng::AudioClipRef Clip_Camera, Clip_Phone, Clip_Drink, Clip_horu, Clip_umeru, Clip_fireplace, Clip_toilet, Clip_door,
      Clip_doorclose, Clip_gun, Clip_shimeru, Clip_akeru, Clip_taiko, Clip_chaimu, Clip_kiduku, Clip_jump, Clip_hit,
      Clip_attack;
  ClipList Clip_CatVoice;  ///< 0 follow, 1 goodbye, 2 stop
  // One entry per voice language, female and male.
  ClipList Clip_pick, Clip_pick_boy, Clip_fllowMe, Clip_fllowMe_boy, Clip_fire, Clip_fire_boy, Clip_go, Clip_go_boy,
      Clip_ohayou, Clip_ohayou_boy, Clip_bye, Clip_bye_boy, Clip_stop, Clip_stop_boy, Clip_call, Clip_call_boy,
      Clip_club, Clip_club_boy;

  /// Voice languages: the player's lists hold one entry for each.
  static constexpr int kVoiceLanguages = 2;
  /// The five voiced students' own lines, each student its own speaker: entry
  /// voice x kVoiceLanguages + language (voice 0..4 in the order of their roster numbers).
  ClipList Clip_ohayou_student, Clip_bye_student;

  // Every operation plays at `at` (world metres) and does nothing while sound effects are off.
  void Drink(eng::Vec3 at);
  void CameraShot(eng::Vec3 at);
  void Phone(eng::Vec3 at);
  void Umeru(eng::Vec3 at);
  void Horu(eng::Vec3 at);
  void fireplace(eng::Vec3 at);
  void toilet(eng::Vec3 at);
  void door(eng::Vec3 at);
  void doorclose(eng::Vec3 at);
  void gun(eng::Vec3 at);
  void taiko(eng::Vec3 at);
  void kiduku(eng::Vec3 at);
  /// The school chime; heard across the grounds from where it rings.
  void chaimu(eng::Vec3 at);
  void jump(eng::Vec3 at);
  void akeru(eng::Vec3 at);
  void shimeru(eng::Vec3 at);
  void hit(eng::Vec3 at);
  void attack(eng::Vec3 at);
  void CatVoiceFollow(eng::Vec3 at);
  void CatVoiceByebye(eng::Vec3 at);
  void CatVoiceStop(eng::Vec3 at);
  // The player's voice: the `_boy` list for a male player, entry SaveData::LanguageNo.
  void Player_Pick(eng::Vec3 at);
  void fllowMe(eng::Vec3 at);
  void club(eng::Vec3 at);
  void stop(eng::Vec3 at);
  void bye(eng::Vec3 at);
  void ohayou(eng::Vec3 at);
  void fire(eng::Vec3 at);
  void go(eng::Vec3 at);
  void call(eng::Vec3 at);
  /// The other gender's voice (the female list for a male player).
  void bye2(eng::Vec3 at);
  void ohayou2(eng::Vec3 at);

  /// Voiced student `voice` says good morning (`hello`) or goodbye at `at`, in the voice
  /// language; an entry past its list plays nothing and is logged once.
  void StudentVoice(bool hello, int voice, eng::Vec3 at);

  /// Plays operation `cue` (a name above) at `at` on the scene's sound manager, if there is one;
  /// false without one. Components that make sounds call this instead of holding the manager.
  static bool Cue(const char* cue, const eng::Vec3& at);

 private:
  /// One clip at a point; `near` is the distance in metres up to which it is heard at full volume.
  void PlayAt(const eng::AudioClipRef& clip, const eng::Vec3& at, float near);
  /// Entry `index` of a list, or null, with a line in the log the first time it is missing.
  eng::AudioClipRef Entry(const ClipList& list, const char* listName, int index);
  void Voice(const ClipList& female, const char* femaleName, const ClipList& male, const char* maleName,
             const eng::Vec3& at, bool otherGender = false);
  std::set<std::string> m_reported;  ///< list and index already logged as missing
};
