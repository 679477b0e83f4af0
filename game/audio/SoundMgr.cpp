// Positional one-shots of the world's sounds and the player's voices.
#include "game/audio/SoundMgr.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/VariableMgr.h"
#include "game/save/SaveData.h"

namespace {
// Distances (metres) up to which a cue is heard at full volume; beyond, it falls off with
// distance. The camera hears the player from a few metres behind, so the player's own sounds
// reach it at full volume; the chime carries across the grounds from the school's speaker.
constexpr float kNearPlayer = 8;
constexpr float kNearRoom = 6;
// The base for loud sounds; gun doubles it to 50.
constexpr float kNearLoud = 25;
constexpr float kNearChime = 60;
}  // namespace

// The last step of every sound here. It drops a null clip quietly, which is how a missing list
// entry ends up playing nothing.
void SoundMgr::PlayAt(const eng::AudioClipRef& clip, const eng::Vec3& at, float near) {
  if (SaveData::bSeOffFlag || !clip) return;  // sound effects off, or an empty slot
  if (eng::AudioSource* s = eng::AudioSource::PlayClipAtPoint(clip, at, 1)) {
    // The distances go on the source that PlayClipAtPoint returns, since that call takes only
    // clip, position and volume. The outer distance scales with the inner one: 8 gives 160, and 6
    // gives 120.
    s->minDistance = near;
    s->maxDistance = near * 20;
  }
}

// Bounds-checked lookup in a clip list. An index outside the list yields null and one warning for
// each pair of list name and index, so a cue repeated often doesn't flood the log.
eng::AudioClipRef SoundMgr::Entry(const ClipList& list, const char* listName, int index) {
  if (index >= 0 && index < static_cast<int>(list.size())) return list[static_cast<std::size_t>(index)];
  const std::string key = std::string(listName) + "#" + std::to_string(index);
  // insert reports true in second only when the key is new, which makes the set the record of
  // warnings already given.
  if (m_reported.insert(key).second) {
    eng::Log::Warning(std::string("SoundMgr: ") + listName + " has no entry " + std::to_string(index) + " (it holds " +
                      std::to_string(list.size()) + "); nothing plays");
  }
  return nullptr;
}

// Picks the female or male list, then the entry for the current language in it. Both lists are
// therefore ordered by LanguageNo, and the names are passed along only for the warning text.
void SoundMgr::Voice(const ClipList& female, const char* femaleName, const ClipList& male, const char* maleName,
                     const eng::Vec3& at, bool otherGender) {
  // PlayAt tests the switch too, but testing it first keeps Entry from warning about a missing
  // voice while sound effects are off.
  if (SaveData::bSeOffFlag) return;
  // GenderNo 1 uses the male list for the player's own voice. With otherGender the choice flips:
  // GenderNo 0 gives male and 1 gives female.
  const bool useMale = otherGender ? SaveData::GenderNo == 0 : SaveData::GenderNo == 1;
  eng::AudioClipRef clip =
      useMale ? Entry(male, maleName, SaveData::LanguageNo) : Entry(female, femaleName, SaveData::LanguageNo);
  PlayAt(clip, at, kNearPlayer);
}

void SoundMgr::Drink(eng::Vec3 at) { PlayAt(Clip_Drink, at, kNearPlayer); }
void SoundMgr::CameraShot(eng::Vec3 at) { PlayAt(Clip_Camera, at, kNearPlayer); }
void SoundMgr::Phone(eng::Vec3 at) { PlayAt(Clip_Phone, at, kNearPlayer); }
void SoundMgr::Umeru(eng::Vec3 at) { PlayAt(Clip_umeru, at, kNearRoom); }
void SoundMgr::Horu(eng::Vec3 at) { PlayAt(Clip_horu, at, kNearRoom); }
void SoundMgr::fireplace(eng::Vec3 at) { PlayAt(Clip_fireplace, at, kNearLoud); }
void SoundMgr::toilet(eng::Vec3 at) { PlayAt(Clip_toilet, at, kNearRoom); }
void SoundMgr::door(eng::Vec3 at) { PlayAt(Clip_door, at, kNearRoom); }
void SoundMgr::doorclose(eng::Vec3 at) { PlayAt(Clip_doorclose, at, kNearRoom); }
// Full volume reaches 50 metres and the outer distance becomes 1000, the second widest range after
// the chime's 60 and 1200.
void SoundMgr::gun(eng::Vec3 at) { PlayAt(Clip_gun, at, kNearLoud * 2); }
void SoundMgr::taiko(eng::Vec3 at) { PlayAt(Clip_taiko, at, kNearLoud); }
void SoundMgr::kiduku(eng::Vec3 at) { PlayAt(Clip_kiduku, at, kNearPlayer); }
void SoundMgr::chaimu(eng::Vec3 at) { PlayAt(Clip_chaimu, at, kNearChime); }
void SoundMgr::jump(eng::Vec3 at) { PlayAt(Clip_jump, at, kNearPlayer); }
void SoundMgr::akeru(eng::Vec3 at) { PlayAt(Clip_akeru, at, kNearRoom); }
void SoundMgr::shimeru(eng::Vec3 at) { PlayAt(Clip_shimeru, at, kNearRoom); }
void SoundMgr::hit(eng::Vec3 at) { PlayAt(Clip_hit, at, kNearPlayer); }
void SoundMgr::attack(eng::Vec3 at) { PlayAt(Clip_attack, at, kNearPlayer); }
// The three cat cues read fixed positions 0, 1 and 2 of one list, independent of language and
// gender. The order of clips in that list therefore decides which cue plays what.
void SoundMgr::CatVoiceFollow(eng::Vec3 at) {
  if (!SaveData::bSeOffFlag) PlayAt(Entry(Clip_CatVoice, "Clip_CatVoice", 0), at, kNearRoom);
}
void SoundMgr::CatVoiceByebye(eng::Vec3 at) {
  if (!SaveData::bSeOffFlag) PlayAt(Entry(Clip_CatVoice, "Clip_CatVoice", 1), at, kNearRoom);
}
void SoundMgr::CatVoiceStop(eng::Vec3 at) {
  if (!SaveData::bSeOffFlag) PlayAt(Entry(Clip_CatVoice, "Clip_CatVoice", 2), at, kNearRoom);
}

// Builds a method from one list name: the male list is the same name with _boy pasted on, and both
// names are turned into strings for the warnings. A new voice needs both members to exist under
// that naming.
#define KW_VOICE(op, list) \
  void SoundMgr::op(eng::Vec3 at) { Voice(list, #list, list##_boy, #list "_boy", at); }
KW_VOICE(Player_Pick, Clip_pick)
KW_VOICE(fllowMe, Clip_fllowMe)
KW_VOICE(club, Clip_club)
KW_VOICE(stop, Clip_stop)
KW_VOICE(bye, Clip_bye)
KW_VOICE(ohayou, Clip_ohayou)
KW_VOICE(fire, Clip_fire)
KW_VOICE(go, Clip_go)
KW_VOICE(call, Clip_call)
#undef KW_VOICE
void SoundMgr::bye2(eng::Vec3 at) { Voice(Clip_bye, "Clip_bye", Clip_bye_boy, "Clip_bye_boy", at, true); }
// Uses the same two lists as ohayou, but the final true selects the gender opposite to the
// player's.
void SoundMgr::ohayou2(eng::Vec3 at) {
  Voice(Clip_ohayou, "Clip_ohayou", Clip_ohayou_boy, "Clip_ohayou_boy", at, true);
}

// The student lists are flat, with kVoiceLanguages consecutive entries for each voice. Voice 2 in
// language 1 is entry 2 * kVoiceLanguages + 1, so adding a language means regrouping both lists.
void SoundMgr::StudentVoice(bool hello, int voice, eng::Vec3 at) {
  if (SaveData::bSeOffFlag) return;
  const int index = voice * kVoiceLanguages + SaveData::LanguageNo;
  const ClipList& list = hello ? Clip_ohayou_student : Clip_bye_student;
  // A negative voice is passed as -1 whatever the language, so it can't land on a valid entry and
  // is reported just once per list.
  PlayAt(Entry(list, hello ? "Clip_ohayou_student" : "Clip_bye_student", voice < 0 ? -1 : index), at, kNearRoom);
}

// Plays a sound by its registered operation name, for callers that hold no SoundMgr. It tries the
// shared reference first and then an object named "SoundMgr" in the current world; with neither it
// returns false.
bool SoundMgr::Cue(const char* cue, const eng::Vec3& at) {
  SoundMgr* mgr = VariableMgr::soundMgr.Get();
  if (!mgr) {
    eng::World* w = eng::World::CurrentOrNull();
    eng::SceneObject* o = w ? w->Find("SoundMgr") : nullptr;
    mgr = o ? o->GetComponent<SoundMgr>() : nullptr;
  }
  // The position travels as an array of three numbers, matching the single vector parameter that
  // each cue method takes.
  return mgr && mgr->CallOperation(cue, eng::Json::array({at.x, at.y, at.z}));
}

KW_REGISTER_COMPONENT(SoundMgr, "SoundMgr") {
// The member's own name becomes the field name, so renaming a clip member also changes the name
// its data is registered under.
#define KW_CLIP(name) t.Field(#name, &SoundMgr::name)
  KW_CLIP(Clip_Camera);
  KW_CLIP(Clip_Phone);
  KW_CLIP(Clip_Drink);
  KW_CLIP(Clip_horu);
  KW_CLIP(Clip_umeru);
  KW_CLIP(Clip_fireplace);
  KW_CLIP(Clip_toilet);
  KW_CLIP(Clip_door);
  KW_CLIP(Clip_doorclose);
  KW_CLIP(Clip_gun);
  KW_CLIP(Clip_shimeru);
  KW_CLIP(Clip_akeru);
  KW_CLIP(Clip_taiko);
  KW_CLIP(Clip_chaimu);
  KW_CLIP(Clip_kiduku);
  KW_CLIP(Clip_jump);
  KW_CLIP(Clip_hit);
  KW_CLIP(Clip_attack);
  KW_CLIP(Clip_CatVoice);
  KW_CLIP(Clip_pick);
  KW_CLIP(Clip_pick_boy);
  KW_CLIP(Clip_fllowMe);
  KW_CLIP(Clip_fllowMe_boy);
  KW_CLIP(Clip_fire);
  KW_CLIP(Clip_fire_boy);
  KW_CLIP(Clip_go);
  KW_CLIP(Clip_go_boy);
  KW_CLIP(Clip_ohayou);
  KW_CLIP(Clip_ohayou_boy);
  KW_CLIP(Clip_bye);
  KW_CLIP(Clip_bye_boy);
  KW_CLIP(Clip_stop);
  KW_CLIP(Clip_stop_boy);
  KW_CLIP(Clip_call);
  KW_CLIP(Clip_call_boy);
  KW_CLIP(Clip_club);
  KW_CLIP(Clip_club_boy);
  KW_CLIP(Clip_ohayou_student);
  KW_CLIP(Clip_bye_student);
#undef KW_CLIP
// These names are what Cue passes to CallOperation, so a new sound method needs a line here to be
// reachable by name. StudentVoice is absent because it takes more than a position.
#define KW_OP(name) t.Operation(#name, &SoundMgr::name)
  KW_OP(Drink);
  KW_OP(CameraShot);
  KW_OP(Phone);
  KW_OP(Umeru);
  KW_OP(Horu);
  KW_OP(fireplace);
  KW_OP(toilet);
  KW_OP(door);
  KW_OP(doorclose);
  KW_OP(gun);
  KW_OP(taiko);
  KW_OP(kiduku);
  KW_OP(chaimu);
  KW_OP(jump);
  KW_OP(akeru);
  KW_OP(shimeru);
  KW_OP(hit);
  KW_OP(attack);
  KW_OP(CatVoiceFollow);
  KW_OP(CatVoiceByebye);
  KW_OP(CatVoiceStop);
  KW_OP(Player_Pick);
  KW_OP(fllowMe);
  KW_OP(club);
  KW_OP(stop);
  KW_OP(bye);
  KW_OP(ohayou);
  KW_OP(fire);
  KW_OP(go);
  KW_OP(call);
  KW_OP(bye2);
  KW_OP(ohayou2);
#undef KW_OP
}
