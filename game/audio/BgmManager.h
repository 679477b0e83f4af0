// The music manager on the object "BgmManager"; for now it stops music and plays numbered button
// sounds as log lines, the crossfading music and the clips arrive later.
#pragma once

#include "game/core/SingletonComponent.h"

class BgmManager : public SingletonComponent<BgmManager> {
  KW_COMPONENT(BgmManager, SingletonComponent<BgmManager>)
 public:
  static constexpr const char* kObjectName = "BgmManager";
  /// Interface sound `no` once, unless sound effects are switched off.
  void Se(int no);
  /// Stops the music at once, without a fade.
  void StopImmediately();
};
