// A small play scene for the schedule tests: the clock, GameMgr, a player, a game-over panel and
// stand-ins that record what the music manager, the sound manager and the police are asked to do.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "game/core/GameMgr.h"
#include "game/core/WeatherSystem.h"

namespace clocktest {

/// Records the music requests it receives by message.
class MusicRecorder : public eng::Component {
  KW_COMPONENT(MusicRecorder, eng::Component)
 public:
  std::vector<std::string> calls;
  void Play(std::string name) { calls.push_back("Play " + name); }
  void Stop() { calls.push_back("Stop"); }
  void StopImmediately() { calls.push_back("StopImmediately"); }
};

/// Counts chimes and where they rang.
class SoundRecorder : public eng::Component {
  KW_COMPONENT(SoundRecorder, eng::Component)
 public:
  int chimes = 0;
  eng::Vec3 lastAt{0, 0, 0};
  void chaimu(eng::Vec3 at) {
    ++chimes;
    lastAt = at;
  }
};

/// The player's death flag and revival, as the controller offers them.
class PlayerStandIn : public eng::Component {
  KW_COMPONENT(PlayerStandIn, eng::Component)
 public:
  bool bDeadFlag = false;
  int revived = 0;
  void OnRevive() {
    bDeadFlag = false;
    ++revived;
  }
};

/// The police manager's alert timer.
class PoliceStandIn : public eng::Component {
  KW_COMPONENT(PoliceStandIn, eng::Component)
 public:
  float DiscoveryTime = 0;
};

/// A registered static bool of another subsystem ("EditCanvas.bTimeFaster"): the real one when it
/// is linked in, else one registered here under the same name.
void SetStaticBool(const char* qualified, bool value);

struct ClockScene : ::testing::Test {
  eng::World world;
  WeatherSystem* weather = nullptr;
  GameMgr* mgr = nullptr;
  MusicRecorder* music = nullptr;
  SoundRecorder* sound = nullptr;
  PlayerStandIn* player = nullptr;
  PoliceStandIn* police = nullptr;
  eng::SceneObject* canvas = nullptr;
  /// Scenes that exist for the scene source; none by default.
  std::set<std::string> availableScenes;
  /// Every scene the source was asked to check, and every one it was asked to build. A build
  /// makes nothing new, and the fixture's objects survive it.
  std::vector<std::string> checkedScenes, loadedScenes;

  void SetUp() override;
  void TearDown() override;
  /// Sets the clock without running a frame.
  void At(int hour, int minute) { ASSERT_TRUE(weather->SetClock(hour, minute)); }
  /// Runs frames of `dt` seconds for `seconds` in total.
  void Run(double seconds, double dt = 1.0 / 60) {
    for (double t = 0; t < seconds - 1e-9; t += dt) world.Step(dt);
  }
  /// Runs frames until the clock reads hour:minute (at most `limit` frames).
  void RunUntil(int hour, int minute, int limit = 100000) {
    for (int i = 0; i < limit && weather->MinuteOfDay() != hour * 60 + minute; ++i) world.Step(1.0 / 60);
    ASSERT_EQ(weather->MinuteOfDay(), hour * 60 + minute);
  }
  /// Lets the start-up calls (ChangeTime at 0.6 s) run.
  void Settle() { Run(0.7); }
};

}  // namespace clocktest
