// Menu music, menu sounds and voice chains.
#include "game/audio/BKMusic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Prefs.h"

// Plays music on one lasting source, and each interface sound or voice line on a temporary object
// tagged "TempSounds". Both volumes live in the preference store: the getters read them from
// there, the setters bring them into range and save. A voice chain is a routine that plays random
// lines one after another until isStopVoice is set or it draws an unusable clip. `instance` refers
// to the component created last.
eng::Ref<BKMusic> BKMusic::instance;

namespace {
// Clamping alone would let NaN through, so a value that is not finite becomes 1; 1.7 also gives 1
// and -0.2 gives 0.
float Volume01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
}  // namespace

void BKMusic::OnCreate() {
  instance = this;
  eng::AudioSource* own = GetObject().GetComponent<eng::AudioSource>();
  // A source already on the object keeps its own settings; only one added here is set up for
  // looping music.
  if (!own) {
    own = &GetObject().AddComponent<eng::AudioSource>();
    own->playOnAwake = false;
    own->loop = true;
    own->bus = eng::AudioBus::Music;
    own->ignoreListenerPause = true;
  }
  // Set before ChangeMusicValue, which writes the volume to this source. The two calls below also
  // write the stored volumes back in range.
  bkSource = own;
  ChangeMusicValue(MusicValue());
  SetSoundValue(SoundValue());
  if (!GetObject().GetTransform().Parent()) GetObject().GetWorld().MarkSurvivesLoad(GetObject());
}

void BKMusic::OnDestroy() {
  // A newer component may have taken over `instance`, which must then stay.
  if (instance.Get() == this) instance.Reset();
}

float BKMusic::MusicValue() {
  // A stored value out of range (a hand-edited file) is brought back, not used as it is.
  musicValue = Volume01(eng::Prefs::GetFloat(kMusicKey, 1));
  return musicValue;
}

// Leaves the playing music as it is; ChangeMusicValue also passes the volume to the source.
void BKMusic::SetMusicValue(float v) {
  musicValue = Volume01(v);
  eng::Prefs::SetFloat(kMusicKey, musicValue);
  eng::Prefs::Save();
}

float BKMusic::SoundValue() {
  soundValue = Volume01(eng::Prefs::GetFloat(kSoundKey, 1));
  return soundValue;
}

void BKMusic::SetSoundValue(float v) {
  soundValue = Volume01(v);
  eng::Prefs::SetFloat(kSoundKey, soundValue);
  eng::Prefs::Save();
}

void BKMusic::ChangeMusicValue(float v) {
  SetMusicValue(v);
  if (eng::AudioSource* s = bkSource.Get()) s->volume = musicValue;
}

// Sounds read the volume when they start, so those already playing keep theirs.
void BKMusic::ChangeSoundValue(float v) { SetSoundValue(v); }

void BKMusic::PlayMusic(const std::string& res) {
  eng::AudioSource* s = bkSource.Get();
  if (!s) return;
  s->clip = eng::LoadClip(res);
  s->volume = MusicValue();
  s->Play();
}

void BKMusic::StopMusic() {
  if (eng::AudioSource* s = bkSource.Get()) s->Stop();
}

// Gives each sound its own object, so sounds can overlap. The caller has to arrange its removal.
eng::AudioSource& BKMusic::TempSound(const eng::AudioClipRef& clip) {
  eng::SceneObject& o = GetObject().GetWorld().CreateObject("SoundTempObj");
  o.SetTag("TempSounds");
  eng::AudioSource& s = o.AddComponent<eng::AudioSource>();
  s.playOnAwake = false;
  s.ignoreListenerPause = true;
  s.clip = clip;
  s.volume = SoundValue();
  s.Play();
  return s;
}

void BKMusic::PlaySound(const std::string& res) {
  eng::AudioSource& s = TempSound(eng::LoadClip(res));
  GetObject().GetWorld().Destroy(&s.GetObject(), 1.0f);  // a longer clip is cut here, as intended
}

void BKMusic::PlayVoice() {
  std::vector<eng::AudioClipRef> clips;
  // An empty name stays in the list as a null clip, so the line number VoiceChain logs matches
  // talkVoiceRes.
  for (const std::string& name : talkVoiceRes)
    clips.push_back(name.empty() ? nullptr : eng::LoadClip("Sounds/" + name));
  if (clips.empty()) {
    eng::Log::Warning("BKMusic: no voice lines (talkVoiceRes is empty)");
    return;
  }
  PlayVoice(clips);
}

void BKMusic::PlayVoice(const std::vector<eng::AudioClipRef>& clips) {
  if (clips.empty()) return;
  StartRoutine(VoiceChain(clips));
}

// The clips are taken by value because the routine outlives the call that started it, and with it
// the list built in PlayVoice.
eng::Routine BKMusic::VoiceChain(std::vector<eng::AudioClipRef> clips) {
  eng::World& world = GetObject().GetWorld();
  for (;;) {
    // The upper bound is excluded: 4 clips give 0..3. The same line may come twice in a row.
    const int k = world.Rng().Range(0, static_cast<int>(clips.size()));
    const eng::AudioClipRef clip = clips[static_cast<std::size_t>(k)];
    if (!clip || clip->Length() < kShortestVoice) {
      eng::Log::Warning("BKMusic: voice line " + std::to_string(k) + (clip ? " (" + clip->path + ")" : std::string()) +
                        " is missing or shorter than 0.1 s; the voices stop");
      co_return;
    }
    eng::AudioSource& s = TempSound(clip);
    if (isStopVoice) {
      world.Destroy(&s.GetObject());
      co_return;
    }
    eng::Ref<eng::SceneObject> previous = &s.GetObject();
    // Waits in real time because these sources ignore the listener's pause.
    co_await eng::WaitRealSeconds(clip->Length());
    // The next line starts at once while the finished object stays one more second. The reference
    // is checked since the object may have been removed during the wait.
    if (eng::SceneObject* o = previous.Get()) world.Destroy(o, 1.0f);
    if (isStopVoice) co_return;
  }
}

// The chains stop first, so none adds a line after the sweep. The tag is shared, so interface
// sounds still playing go too.
void BKMusic::ClaerVoice() {
  StopAllRoutines();
  isStopVoice = true;
  eng::World& world = GetObject().GetWorld();
  for (eng::SceneObject* o : world.FindAllWithTag("TempSounds")) world.Destroy(o);
}

void BKMusic::SetIsOpen(bool isOpen) {
  if (eng::AudioSource* s = bkSource.Get()) s->mute = !isOpen;
}

KW_REGISTER_COMPONENT(BKMusic, "BKMusic") {
  t.Field("talkVoiceRes", &BKMusic::talkVoiceRes);
  t.Field("isStopVoice", &BKMusic::isStopVoice);
  t.Field("musicValue", &BKMusic::musicValue);
  t.Field("soundValue", &BKMusic::soundValue);
  t.Operation("ChangeMusicValue", &BKMusic::ChangeMusicValue);
  t.Operation("ChangeSoundValue", &BKMusic::ChangeSoundValue);
  t.Operation("PlayMusic", &BKMusic::PlayMusic);
  t.Operation("StopMusic", &BKMusic::StopMusic);
  t.Operation("PlaySound", &BKMusic::PlaySound);
  t.Operation("PlayVoice", [](BKMusic& m, const eng::Json&) { m.PlayVoice(); });
  t.Operation("ClaerVoice", &BKMusic::ClaerVoice);
  t.Operation("SetIsOpen", &BKMusic::SetIsOpen);
}
