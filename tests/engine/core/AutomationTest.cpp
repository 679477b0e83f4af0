// The automation hooks belong to a world: two worlds in one process keep their own.
#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "engine/core/World.h"

namespace {

int g_installs = 0;
[[maybe_unused]] const bool kInstalled =
    eng::AutomationHooks::AddInstaller([](eng::World& world, eng::AutomationHooks& h) {
      ++g_installs;
      h.clockNow = [&world] { return static_cast<int>(world.GetClock().frameCount); };
    });

TEST(Automation, each_world_gets_its_own_hooks_filled_by_the_installers) {
  const int before = g_installs;
  eng::World a;
  eng::World b;
  EXPECT_EQ(g_installs, before + 2);
  a.Automation().screenshot = [](const std::string&) { return std::string("a's renderer"); };
  EXPECT_TRUE(a.Automation().screenshot);
  EXPECT_FALSE(b.Automation().screenshot) << "b never had a renderer";
  // Each installed hook is bound to its own world.
  a.Step(1.0 / 60);
  a.Step(1.0 / 60);
  b.Step(1.0 / 60);
  EXPECT_EQ(a.Automation().clockNow(), 2);
  EXPECT_EQ(b.Automation().clockNow(), 1);
}

}  // namespace
