// The switchable menu tune.
#include "game/audio/Orv_BgmManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Prefs.h"

// Keeps one looping tune alive across scene loads and switches it through two static events. The
// first component to be created subscribes its play and pause handlers, then OnStart raises the
// event that matches the stored choice. Each handler writes that choice back before touching the
// audio source, so the preference is updated even when the source is gone. OnDestroy undoes both
// subscriptions, because the handlers capture a raw this pointer.
eng::Ref<Orv_BgmManager> Orv_BgmManager::instance;
Orv_BgmManager::Event Orv_BgmManager::BGM_ON;
Orv_BgmManager::Event Orv_BgmManager::BGM_OFF;

int Orv_BgmManager::Event::Subscribe(std::function<void()> handler) {
  const int id = m_next++;
  m_handlers[id] = std::move(handler);
  return id;
}

// Ids start at 1, so the 0 held by a component that never subscribed matches no handler and erases
// nothing.
void Orv_BgmManager::Event::Unsubscribe(int id) { m_handlers.erase(id); }

void Orv_BgmManager::Event::Raise() {
  // A copy: a handler may subscribe or unsubscribe.
  const auto handlers = m_handlers;
  for (const auto& [id, h] : handlers) h();
}

void Orv_BgmManager::OnCreate() {
  eng::AudioSource* own = GetObject().GetComponent<eng::AudioSource>();
  if (!own) {
    own = &GetObject().AddComponent<eng::AudioSource>();
    own->playOnAwake = false;
    own->bus = eng::AudioBus::Music;
  }
  own->loop = true;
  own->ignoreListenerPause = true;
  _aud = own;
  if (Orv_BgmManager* other = instance.Get(); other && other != this && !other->IsDestroyPending()) {
    // A later scene's copy goes; it never answers the events (its removal waits for the frame's end).
    GetObject().GetWorld().Destroy(&GetObject());
    // Leaving before the subscriptions keeps both ids at 0 and instance on the first component.
    return;
  }
  m_onId = BGM_ON.Subscribe([this] { BGM_Play(); });
  m_offId = BGM_OFF.Subscribe([this] { BGM_Stop(); });
  instance = this;
  if (!GetObject().GetTransform().Parent()) GetObject().GetWorld().MarkSurvivesLoad(GetObject());
}

void Orv_BgmManager::OnStart() {
  if (instance.Get() != this) return;
  if (_backGroundMusic) {
    if (eng::AudioSource* s = _aud.Get()) s->clip = _backGroundMusic;
  }
  // With nothing stored the default 1 counts as on; any stored value other than 1 leads to the off
  // event.
  if (eng::Prefs::GetInt(BGM_TYPE, 1) == 1) {
    BGM_ON.Raise();
  } else {
    BGM_OFF.Raise();
  }
}

void Orv_BgmManager::OnDestroy() {
  BGM_ON.Unsubscribe(m_onId);
  BGM_OFF.Unsubscribe(m_offId);
  // A duplicate being removed must not clear the reference to the surviving component.
  if (instance.Get() == this) instance.Reset();
}

void Orv_BgmManager::BGM_Play() {
  eng::Log::Info("BGM 开启");
  eng::Prefs::SetInt(BGM_TYPE, 1);
  eng::AudioSource* s = _aud.Get();
  if (!s) return;
  // A position above 0 while silent means the tune was paused partway, so it resumes there; at 0
  // it starts with Play.
  if (s->Time() > 0 && !s->IsPlaying()) {
    s->UnPause();
  } else if (!s->IsPlaying()) {
    s->Play();
  }
}

void Orv_BgmManager::BGM_Stop() {
  eng::Log::Info("BGM 关闭");
  eng::Prefs::SetInt(BGM_TYPE, 0);
  if (eng::AudioSource* s = _aud.Get()) s->Pause();
}

void Orv_BgmManager::SetVolumeFromSlider(float sliderValue) {
  // NaN or infinity becomes 6. A slider at 7.4 is stored as 7, while the source gets 0.74.
  const float v = std::isfinite(sliderValue) ? std::clamp(sliderValue, 0.0f, 10.0f) : 6.0f;
  eng::Prefs::SetInt(BGM_VOLUME_TYPE, static_cast<int>(std::lround(v)));
  if (eng::AudioSource* s = _aud.Get()) s->volume = v / 10.0f;
}

KW_REGISTER_COMPONENT(Orv_BgmManager, "Orv_BgmManager") {
  t.Field("_backGroundMusic", &Orv_BgmManager::_backGroundMusic);
  t.Operation("BGM_Play", &Orv_BgmManager::BGM_Play);
  t.Operation("BGM_Stop", &Orv_BgmManager::BGM_Stop);
  t.Operation("SetVolumeFromSlider", &Orv_BgmManager::SetVolumeFromSlider);
}
