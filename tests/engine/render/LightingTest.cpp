// Light in offscreen pictures: sunlight stopped by a thin wall right at its foot, point lights
// and glowing surfaces that come on with the night, and surface patterns drawn by the shader.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace {
using eng::Color;
using eng::Image;
using eng::Vec3;

constexpr int kW = 160, kH = 120;

int Brightness(const Image& img, int x, int y) {
  const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
  return p[0] + p[1] + p[2];
}

class LightingTest : public OffscreenFixture<LightingTest, kW, kH> {
 protected:
  void SetUp() override {
    if (!s_renderer) GTEST_SKIP() << "no OpenGL 3.3 context in this environment: " << s_error;
    Look().shadows = false;
    Look().ambientColor = {0.2f, 0.2f, 0.2f};
    Look().sunColor = {1, 1, 1};
  }
  eng::RenderSettings& Look() { return eng::RenderSettings::Of(world); }
  eng::Camera& AddCamera(Vec3 pos, Vec3 euler) {
    eng::SceneObject& o = world.CreateObject("Camera");
    o.GetTransform().SetPosition(pos);
    o.GetTransform().SetEulerAngles(euler);
    auto& c = o.AddComponent<eng::Camera>();
    c.clearMode = eng::ClearMode::Color;
    c.clearColor = {0, 0, 0, 1};
    camera = &c;
    return c;
  }
  eng::MeshRenderer& AddBox(Vec3 pos, Vec3 scale, bool isStatic = true) {
    eng::SceneObject& o = world.CreateObject("Box");
    o.GetTransform().SetPosition(pos);
    o.GetTransform().SetLocalScale(scale);
    auto& r = o.AddComponent<eng::MeshRenderer>();
    r.mesh.name = "box";
    r.isStatic = isStatic;
    return r;
  }
  Image Shot() {
    s_window->MakeCurrent();
    return s_renderer->Capture(world, kW, kH);
  }
  /// Brightness where a world point lands in the picture.
  int At(const Image& img, Vec3 p) {
    eng::Camera::SetScreenSize(world, kW, kH);
    Vec3 s = camera->WorldToScreenPoint(p);
    return Brightness(img, std::clamp(static_cast<int>(s.x), 0, kW - 1), std::clamp(static_cast<int>(s.y), 0, kH - 1));
  }

  eng::World world;
  eng::Camera* camera = nullptr;
};

}  // namespace

TEST_F(LightingTest, a_low_sun_leaves_the_foot_of_a_thin_wall_in_shadow_and_the_open_floor_lit) {
  // A floor and a wall 0.2 m thick across it; the sun is low behind the wall (15 degrees up),
  // so the wall's shadow reaches about 11 m across the floor. Right at the wall's foot the floor
  // is as dark as far inside the shadow: the shadow test's tolerance must stay well under the
  // wall's thickness, or light seeps in under every wall of the school.
  AddCamera({0, 6, -20}, {20, 0, 0});
  AddBox({0, -0.5f, 0}, {40, 1, 40});
  AddBox({0, 1.5f, 2}, {20, 3, 0.2f});
  Look().sunDirection = {0, -0.26f, -0.97f};  // travelling towards -Z, from behind the wall
  Look().shadows = true;
  Look().shadowStrength = 1;
  Look().shadowDistance = 60;
  Image img = Shot();
  const int foot = At(img, {0, 0, 1.7f}), deep = At(img, {0, 0, -3}), open = At(img, {0, 0, -14});
  EXPECT_NEAR(foot, deep, 12) << "light under the wall";
  EXPECT_GT(open, deep + 60) << "the open floor is not lit";
  // In the open, a surface does not shadow itself.
  Look().shadows = false;
  EXPECT_NEAR(At(Shot(), {0, 0, -14}), open, 6);
}

TEST_F(LightingTest, a_night_light_shines_only_as_night_falls_and_an_all_day_light_always) {
  AddCamera({0, 6, -6}, {45, 0, 0});
  AddBox({0, -0.5f, 0}, {20, 1, 20});
  Look().sunIntensity = 0;
  eng::SceneObject& lamp = world.CreateObject("Lamp");
  lamp.GetTransform().SetPosition({0, 2, 0});
  auto& light = lamp.AddComponent<eng::PointLight>();
  light.range = 6;
  light.intensity = 1;
  light.color = {1, 1, 1};
  Look().nightLights = 0;
  const int day = At(Shot(), {0, 0, 0});
  Look().nightLights = 1;
  Image night = Shot();
  EXPECT_GT(At(night, {0, 0, 0}), day + 150) << "the lamp does not come on at night";
  EXPECT_NEAR(At(night, {0, 0, 7}), day, 6) << "out of its range the ground stays as it was";
  light.atNight = false;
  Look().nightLights = 0;
  EXPECT_GT(At(Shot(), {0, 0, 0}), day + 150) << "an all-day light is off by day";
}

TEST_F(LightingTest, a_night_glow_shows_only_at_night_whether_batched_or_drawn_alone) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  Look().sunIntensity = 0;
  Look().ambientColor = {0, 0, 0};
  for (bool isStatic : {true, false}) {
    SCOPED_TRACE(isStatic ? "static" : "dynamic");
    eng::MeshRenderer& r = AddBox({0, 0, 0}, {1, 1, 1}, isStatic);
    r.material.color = {0.5f, 0.5f, 0.5f};
    r.material.emission = {0.8f, 0.6f, 0.3f};
    r.material.emissionAtNight = true;
    Look().nightLights = 0;
    EXPECT_LT(At(Shot(), {0, 0, 0}), 10) << "glows by day";
    Look().nightLights = 1;
    EXPECT_NEAR(At(Shot(), {0, 0, 0}), 204 + 153 + 77, 12) << "the full glow at night";
    world.DestroyImmediate(&r.GetObject());
  }
}

TEST_F(LightingTest, a_pattern_draws_joints_and_grain_on_a_plain_colour) {
  AddCamera({0, 4, 0}, {90, 0, 0});
  eng::MeshRenderer& floor = AddBox({0, -0.5f, 0}, {20, 1, 20});
  floor.material.lit = false;
  floor.material.color = {0.8f, 0.8f, 0.8f};
  auto spread = [&] {
    Image img = Shot();
    int lo = 1000, hi = 0;
    for (int y = 20; y < kH - 20; ++y) {
      for (int x = 20; x < kW - 20; ++x) {
        lo = std::min(lo, Brightness(img, x, y));
        hi = std::max(hi, Brightness(img, x, y));
      }
    }
    return hi - lo;
  };
  EXPECT_LT(spread(), 4) << "a plain colour is even";
  for (eng::SurfacePattern p : {eng::SurfacePattern::Wood, eng::SurfacePattern::Tile, eng::SurfacePattern::Brick,
                                eng::SurfacePattern::Grass, eng::SurfacePattern::Asphalt}) {
    SCOPED_TRACE(static_cast<int>(p));
    floor.material.pattern = p;
    EXPECT_GT(spread(), 30);
  }
}
