// The menu tune the player can switch on and off; the choice and the volume are kept in the
// preference store.
#pragma once

#include <functional>
#include <map>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflect.h"

class Orv_BgmManager : public eng::Component {
  KW_COMPONENT(Orv_BgmManager, eng::Component)
 public:
  static constexpr const char* kObjectName = "Orv_BGM Manager";
  static constexpr const char* BGM_TYPE = "BGM_TYPE";
  static constexpr const char* BGM_VOLUME_TYPE = "BGM_VOLUME_TYPE";
  static eng::Ref<Orv_BgmManager> instance;

  /// An event without arguments: handlers by the id Subscribe gave.
  class Event {
   public:
    int Subscribe(std::function<void()> handler);
    void Unsubscribe(int id);
    void Raise();

   private:
    std::map<int, std::function<void()>> m_handlers;
    int m_next = 1;
  };
  static Event BGM_ON, BGM_OFF;

  eng::Ref<eng::AudioSource> _aud;
  eng::AudioClipRef _backGroundMusic;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  /// Logs "BGM 开启", stores 1 under BGM_TYPE and plays the tune.
  void BGM_Play();
  /// Logs "BGM 关闭", stores 0 under BGM_TYPE and pauses the tune.
  void BGM_Stop();
  /// The options slider (0..10, stored under BGM_VOLUME_TYPE, default 6) sets the volume.
  void SetVolumeFromSlider(float sliderValue);

 private:
  int m_onId = 0, m_offId = 0;
};
