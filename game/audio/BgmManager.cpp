// Music crossfades and interface sounds.
#include "game/audio/BgmManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "game/save/SaveData.h"

namespace {
/// A volume read from a scene or a script: NaN and anything outside 0..1 are brought back.
float Volume01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

const std::vector<std::string> kDefaultSe = {"Sounds/se0", "Sounds/se1", "Sounds/se2"};
}  // namespace

const std::vector<std::string>& BgmManager::MusicNames() {
  static const std::vector<std::string> names = {"CR_Afternoon-Tea-Short_Loop", "CR_Afternoon Tea - FULL_Loop",
                                                 "CR2_First_Date_FULL_Loop",    "CR2_Missing_You_FULL_Loop",
                                                 "CR2_Beautiful_Day_FULL_Loop", "MM_NOSFX_full",
                                                 "ToTS_Dance with Death_Full"};
  return names;
}

void BgmManager::OnCreate() {
  BgmManager* other = instance.Get();
  if (other && other != this && !other->IsDestroyPending() &&
      &other->GetObject().GetWorld() == &GetObject().GetWorld()) {
    // A later scene's manager: the one that survived the load keeps playing.
    GetObject().GetWorld().Destroy(&GetObject());
    return;
  }
  instance = this;
  if (!GetObject().GetTransform().Parent()) GetObject().GetWorld().MarkSurvivesLoad(GetObject());
  // Interface sounds play on the object's first source; a scene that placed none gets one here,
  // ahead of the music sources, so that they are not heard at a music source's fading volume.
  if (!GetObject().GetComponent<eng::AudioSource>()) {
    eng::AudioSource& se = GetObject().AddComponent<eng::AudioSource>();
    se.playOnAwake = false;
    se.ignoreListenerPause = true;  // menus click while the game is paused
  }
  AudioSources.clear();
  for (int i = 0; i < 2; ++i) {
    eng::AudioSource& s = GetObject().AddComponent<eng::AudioSource>();
    s.playOnAwake = false;
    s.volume = 0;
    s.loop = true;
    s.bus = eng::AudioBus::Music;
    AudioSources.emplace_back(&s);
  }
  if (SeList.empty()) {
    for (const std::string& p : kDefaultSe) SeList.push_back(eng::LoadClip(p));
  }
  // Tunes under content/BGM, and the game's own names (made up when no file has them). Loading
  // waits for the first Play of each: making a tune takes a moment.
  for (const std::string& name : MusicNames()) AudioClipDict[name] = "BGM/" + name;
  for (const eng::AudioClipRef& c : eng::LoadClipFolder("BGM")) {
    if (c) AudioClipDict[c->name] = c->path;
  }
}

void BgmManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

eng::AudioSource* BgmManager::SubAudioSource() const {
  for (const auto& r : AudioSources) {
    if (eng::AudioSource* s = r.Get(); s && !(CurrentAudioSource == s)) return s;
  }
  return nullptr;
}

void BgmManager::Se(int no) {
  if (SaveData::bSeOffFlag) return;
  // The screens' tests read which interface sound a button asked for.
  eng::Log::Info("BGM Se " + std::to_string(no));
  if (no < 0 || no >= static_cast<int>(SeList.size())) {
    if (m_reportedSe.insert(no).second) {
      eng::Log::Warning("BgmManager: no interface sound " + std::to_string(no) + " (SeList holds " +
                        std::to_string(SeList.size()) + "); nothing plays");
    }
    return;
  }
  const eng::AudioClipRef& clip = SeList[static_cast<std::size_t>(no)];
  eng::AudioSource* first = GetObject().GetComponent<eng::AudioSource>();
  if (!clip || !first) return;
  first->PlayOneShot(clip);
}

eng::AudioClipRef BgmManager::ClipOf(const std::string& name) {
  auto it = AudioClipDict.find(name);
  return it == AudioClipDict.end() ? nullptr : eng::LoadClip(it->second);
}

float BgmManager::FadeSeconds() const { return std::isfinite(TimeToFade) ? TimeToFade : 0.0f; }

void BgmManager::Play(const std::string& bgmName) {
  if (SaveData::bBgmOffFlag) return;
  if (!AudioClipDict.contains(bgmName)) {
    eng::Log::Error("BGM名[" + bgmName + "]が見つかりません。");
    return;
  }
  eng::AudioClipRef clip = ClipOf(bgmName);
  eng::AudioSource* current = CurrentAudioSource.Get();
  if (current && current->clip == clip) {
    eng::Log::Info("No Play" + bgmName);
    return;
  }
  eng::Log::Info("Play=" + bgmName);
  stopFadeOut();
  stopFadeIn();
  Stop();
  eng::AudioSource* next = SubAudioSource();
  if (!next) return;  // the sources were removed from the object
  CurrentAudioSource = next;
  next->clip = clip;
  const float seconds = FadeSeconds();
  const float ratio = std::isfinite(CrossFadeRatio) ? std::clamp(CrossFadeRatio, 0.0f, 1.0f) : 1.0f;
  const float target = Volume01(TargetVolume);
  const float from = Volume01(next->volume);
  if (seconds <= 0) {
    // No fade: at once (a division by the fade time would make the volume NaN).
    next->volume = target;
    next->Play();
    return;
  }
  fadeInRoutine = StartRoutine(FadeIn(next, from, target, seconds, seconds * (1 - ratio)));
}

void BgmManager::Stop() {
  eng::AudioSource* current = CurrentAudioSource.Get();
  if (!current) return;
  const float seconds = FadeSeconds();
  if (seconds <= 0) {
    current->volume = 0;
    current->Stop();
    return;
  }
  fadeOutRoutine = StartRoutine(FadeOut(current, Volume01(current->volume), seconds));
}

void BgmManager::StopImmediately() {
  // Fades left running would go on to turn down or stop the music that plays next.
  stopFadeIn();
  stopFadeOut();
  for (const auto& r : AudioSources) {
    if (eng::AudioSource* s = r.Get()) s->Stop();
  }
  CurrentAudioSource.Reset();
}

void BgmManager::stopFadeIn() {
  if (fadeInRoutine) StopRoutine(fadeInRoutine);
  fadeInRoutine = {};
}

void BgmManager::stopFadeOut() {
  if (fadeOutRoutine) StopRoutine(fadeOutRoutine);
  fadeOutRoutine = {};
}

eng::Routine BgmManager::FadeIn(eng::Ref<eng::AudioSource> source, float from, float to, float seconds, float delay) {
  if (delay > 0) co_await eng::WaitRealSeconds(delay);
  if (eng::AudioSource* s = source.Get()) s->Play();
  const double start = eng::Time::RealNow();
  for (;;) {
    eng::AudioSource* s = source.Get();
    if (!s) co_return;
    const auto t = static_cast<float>(eng::Time::RealNow() - start);
    if (t >= seconds) {
      s->volume = to;
      co_return;
    }
    s->volume = from + (to - from) * t / seconds;
    co_await eng::NextFrame();
  }
}

eng::Routine BgmManager::FadeOut(eng::Ref<eng::AudioSource> source, float from, float seconds) {
  const double start = eng::Time::RealNow();
  for (;;) {
    eng::AudioSource* s = source.Get();
    if (!s) co_return;
    const auto t = static_cast<float>(eng::Time::RealNow() - start);
    if (t >= seconds) {
      s->volume = 0;
      s->Stop();
      co_return;
    }
    s->volume = from * (1 - t / seconds);
    co_await eng::NextFrame();
  }
}

std::string BgmManager::PlayingTrack() const {
  eng::AudioSource* s = CurrentAudioSource.Get();
  if (!s || !s->clip) return {};
  for (const auto& [name, path] : AudioClipDict) {
    if (path == s->clip->path) return name;
  }
  return s->clip->name;
}

float BgmManager::PlayingVolume() const {
  eng::AudioSource* s = CurrentAudioSource.Get();
  return s ? s->volume : 0.0f;
}

KW_REGISTER_COMPONENT(BgmManager, "BgmManager") {
  t.Field("SeList", &BgmManager::SeList);
  t.Field("DebugMode", &BgmManager::DebugMode);
  t.Field("TargetVolume", &BgmManager::TargetVolume);
  t.Field("TimeToFade", &BgmManager::TimeToFade);
  t.Field("CrossFadeRatio", &BgmManager::CrossFadeRatio);
  t.Operation("Se", &BgmManager::Se);
  t.Operation("Play", &BgmManager::Play);
  t.Operation("Stop", &BgmManager::Stop);
  t.Operation("StopImmediately", &BgmManager::StopImmediately);
  t.Operation("stopFadeIn", &BgmManager::stopFadeIn);
  t.Operation("stopFadeOut", &BgmManager::stopFadeOut);
}

// The music as scripts and the snapshot see it, whichever scene is loaded.
KW_REGISTER_STATICS("BgmManager") {
  s.Property("Track", "string", [] {
    BgmManager* m = BgmManager::instance.Get();
    return eng::Json(m ? m->PlayingTrack() : std::string());
  });
  s.Property("Volume", "float", [] {
    BgmManager* m = BgmManager::instance.Get();
    return eng::Json(m ? m->PlayingVolume() : 0.0f);
  });
  s.Property("Tracks", "list", [] {
    eng::Json names = eng::Json::array();
    if (BgmManager* m = BgmManager::instance.Get()) {
      for (const auto& [name, path] : m->AudioClipDict) names.push_back(name);
    }
    return names;
  });
}
