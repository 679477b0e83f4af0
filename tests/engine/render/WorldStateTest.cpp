// What belongs to a world stays with it: two worlds in one process keep their own sun, fog and
// screen size, and the automation's names reach those of the current world.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace {
using eng::RenderSettings;
using eng::Vec3;
}  // namespace

TEST(WorldStateTest, two_worlds_keep_their_own_sun_fog_and_screen_size) {
  eng::Log::SetEcho(false);
  eng::World first;
  eng::World second;  // the current world from here on
  // Each world's sun comes from its own light.
  auto& sunA = first.CreateObject("Sun").AddComponent<eng::DirectionalLight>();
  sunA.GetTransform().SetEulerAngles({90, 0, 0});  // straight down
  sunA.intensity = 0.25f;
  auto& sunB = second.CreateObject("Sun").AddComponent<eng::DirectionalLight>();
  sunB.GetTransform().SetEulerAngles({0, 90, 0});  // towards +X
  sunB.intensity = 2;
  RenderSettings::Of(first).fog = true;
  RenderSettings::Of(first).fogEnd = 40;
  first.Step(1.0 / 60);
  second.Step(1.0 / 60);

  const RenderSettings& a = RenderSettings::Of(first);
  const RenderSettings& b = RenderSettings::Of(second);
  EXPECT_NEAR(a.sunDirection.y, -1, 1e-5);
  EXPECT_NEAR(b.sunDirection.x, 1, 1e-5);
  EXPECT_FLOAT_EQ(a.sunIntensity, 0.25f);
  EXPECT_FLOAT_EQ(b.sunIntensity, 2);
  EXPECT_TRUE(a.fog);
  EXPECT_FLOAT_EQ(a.fogEnd, 40);
  EXPECT_FALSE(b.fog) << "the second world has the default clear midday";
  EXPECT_FLOAT_EQ(b.fogEnd, RenderSettings{}.fogEnd);
  EXPECT_EQ(&RenderSettings::Current(), &b);

  // Screen sizes: the same camera set-up projects by its own world's screen.
  eng::Camera::SetScreenSize(first, 200, 100);
  eng::Camera::SetScreenSize(second, 100, 100);
  auto& camA = first.CreateObject("Cam").AddComponent<eng::Camera>();
  auto& camB = second.CreateObject("Cam").AddComponent<eng::Camera>();
  EXPECT_FLOAT_EQ(camA.Aspect(), 2);
  EXPECT_FLOAT_EQ(camB.Aspect(), 1);
  EXPECT_EQ(eng::Camera::ScreenWidth(first), 200);
  EXPECT_EQ(eng::Camera::ScreenWidth(second), 100);
  const Vec3 ahead{0, 0, 10};
  EXPECT_NEAR(camA.WorldToScreenPoint(ahead).x, 100, 1e-3);
  EXPECT_NEAR(camB.WorldToScreenPoint(ahead).x, 50, 1e-3);
  eng::World third;
  EXPECT_EQ(eng::Camera::ScreenWidth(third), 1280) << "a new world starts at the default size";
  EXPECT_EQ(eng::Camera::ScreenHeight(third), 720);
}

TEST(WorldStateTest, the_automation_names_reach_the_settings_of_the_current_world) {
  eng::Log::SetEcho(false);
  eng::World first;
  const eng::FieldInfo* fog = eng::StaticRegistry::Find("RenderSettings.fog");
  const eng::FieldInfo* sun = eng::StaticRegistry::Find("RenderSettings.sunIntensity");
  ASSERT_NE(fog, nullptr);
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(fog->set(nullptr, eng::Json(true), nullptr), "");
  EXPECT_EQ(sun->set(nullptr, eng::Json(0.5), nullptr), "");
  EXPECT_TRUE(RenderSettings::Of(first).fog);
  EXPECT_FLOAT_EQ(RenderSettings::Of(first).sunIntensity, 0.5f);
  {
    eng::World second;
    EXPECT_EQ(fog->get(nullptr), eng::Json(false)) << "the new current world has its own";
    EXPECT_NE(sun->set(nullptr, eng::Json("bright"), nullptr), "") << "a value that does not fit is refused";
    EXPECT_FLOAT_EQ(RenderSettings::Of(second).sunIntensity, 1);
  }
  // With the second world gone the first is current again, its settings untouched.
  EXPECT_EQ(fog->get(nullptr), eng::Json(true));
  EXPECT_FLOAT_EQ(RenderSettings::Of(first).sunIntensity, 0.5f);
}
