// The generated "world" with its roster in, and the clock set to any time of the day.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherSystem.h"

namespace npctest {

class SchoolDayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::SceneFiles::Install(world);
    std::string err;
    ASSERT_TRUE(world.LoadScene("world", &err)) << err;
    Run(6);  // the roster pass creates everyone
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Step(1.0 / 60);
  }
  /// Sets the clock and lets the schedule see it.
  void At(int h, int m) {
    VariableMgr::weatherSystem->SetClock(h, m);
    Run(0.1);
  }
  eng::World world;
};

}  // namespace npctest
