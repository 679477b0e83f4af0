// Timers that remove their object: destroy it (AutoDelete, AutoDestroy, TimeDelete) or return it to
// its pool (AutoDespawn). All count scaled game time.
#pragma once

#include "engine/core/Reflect.h"

/// Destroys its object once more than `deltime` seconds have passed since the last spawn.
class AutoDelete : public eng::Component {
  KW_COMPONENT(AutoDelete, eng::Component)
 public:
  float deltime = 3;
  float nowtime = 0;
  void OnSpawn() { nowtime = 0; }
  void OnFrame() override;
};

/// Returns its object to the pool once more than `deltime` seconds have passed since the last spawn.
class AutoDespawn : public eng::Component {
  KW_COMPONENT(AutoDespawn, eng::Component)
 public:
  float deltime = 3;
  float nowtime = 0;
  void OnSpawn() { nowtime = 0; }
  void OnFrame() override;
};

/// Destroys its object once more than `Time_To_Destroy` seconds have passed since its creation.
class AutoDestroy : public eng::Component {
  KW_COMPONENT(AutoDestroy, eng::Component)
 public:
  float Time_To_Destroy = 0.5f;
  float time = 0;
  void OnFrame() override;
};

/// Destroys its object once more than `timer` seconds have passed since its creation.
class TimeDelete : public eng::Component {
  KW_COMPONENT(TimeDelete, eng::Component)
 public:
  float timer = 10;
  float now = 0;
  void OnFrame() override;
};
