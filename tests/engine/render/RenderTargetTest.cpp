// Previews: a camera with a target texture draws into a render target that an interface image
// shows, the right way up; what stands on the preview layer shows only there.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace {
using eng::Color;
using eng::Image;
using eng::Vec3;

constexpr int kW = 200, kH = 100;

struct Rgb {
  int r, g, b;
};
Rgb At(const Image& img, int x, int y) {
  const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}

class RenderTargetTest : public OffscreenFixture<RenderTargetTest, kW, kH> {
 protected:
  void SetUp() override {
    if (!s_renderer) GTEST_SKIP() << "no OpenGL 3.3 context in this environment: " << s_error;
    eng::RenderSettings::Of(world).shadows = false;
    eng::ui::SetScreenSize(kW, kH);
    eng::Camera::SetScreenSize(world, kW, kH);
  }
  void TearDown() override { eng::ui::SetScreenSize(1280, 720); }
  eng::Camera& AddCamera(const char* name, Vec3 pos, Color clear) {
    eng::SceneObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(pos);
    auto& c = o.AddComponent<eng::Camera>();
    c.clearMode = eng::ClearMode::Color;
    c.clearColor = clear;
    c.useOcclusionCulling = false;
    return c;
  }
  void AddBox(Vec3 pos, Color color, int layer, Vec3 scale = {1, 1, 1}) {
    eng::SceneObject& o = world.CreateObject("Box");
    o.SetLayer(layer);
    o.GetTransform().SetPosition(pos);
    o.GetTransform().SetLocalScale(scale);
    auto& r = o.AddComponent<eng::MeshRenderer>();
    r.mesh.name = "box";
    r.material.color = color;
    r.material.lit = false;
  }
  /// A canvas whose left half is an image of the render target.
  void AddPreviewImage(const std::string& texture) {
    eng::SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<eng::ui::RectTransform>();
    auto& c = canvas.AddComponent<eng::ui::Canvas>();
    c.referenceResolution = {kW, kH};
    eng::SceneObject& o = world.CreateObject("Preview", &canvas);
    auto& r = o.AddComponent<eng::ui::RectTransform>();
    r.anchorMin = {0, 0};
    r.anchorMax = {0.5f, 1};
    r.sizeDelta = {0, 0};
    o.AddComponent<eng::ui::Image>().texture = texture;
  }
  Image Shot() {
    auto& ui = eng::ui::UiSystem::Of(world);
    ui.Rebuild();
    eng::ui::DrawList list;
    ui.BuildDrawList(list);
    s_window->MakeCurrent();
    return s_renderer->Capture(world, kW, kH, &list);
  }

  eng::World world;
};
}  // namespace

TEST_F(RenderTargetTest, a_preview_camera_draws_the_preview_layer_into_the_image_that_shows_it_upright) {
  constexpr int kPreview = eng::Camera::kPreviewLayer;
  // The stage: a red box with a small blue one above it, on the preview layer at the origin.
  AddBox({0, 0, 0}, {1, 0, 0}, kPreview, {2, 1.2f, 1});
  AddBox({0, 1.5f, 0}, {0, 0, 1}, kPreview, {0.6f, 0.6f, 0.6f});
  eng::Camera& preview = AddCamera("PreviewCamera", {0, 0.5f, -5}, {0, 0, 0, 1});
  preview.targetTexture = "TestPreview";
  preview.targetWidth = 64;
  preview.targetHeight = 64;
  preview.cullingMask = 1 << kPreview;
  // The game's view looks at the same stage and at a green box of its own layer behind it.
  AddCamera("Main", {0, 0.5f, -8}, {0.2f, 0.2f, 0.2f, 1});
  AddBox({0, 0.5f, 6}, {0, 1, 0}, 0, {60, 30, 1});
  AddPreviewImage("rt:TestPreview");

  Image img = Shot();
  ASSERT_EQ(img.width, kW);
  // Left half: the preview, red in the middle, the blue box in its upper part (not flipped).
  Rgb middle = At(img, kW / 4, kH / 2 + 5);
  EXPECT_GT(middle.r, 200);
  EXPECT_LT(middle.g + middle.b, 40);
  bool blueAbove = false, blueBelow = false;
  for (int y = 0; y < kH; ++y) {
    Rgb p = At(img, kW / 4, y);
    if (p.b > 200 && p.r < 40) (y < kH / 2 ? blueAbove : blueBelow) = true;
  }
  EXPECT_TRUE(blueAbove);
  EXPECT_FALSE(blueBelow);
  // Right half: the game's camera sees its green wall but not the preview stage in front of it.
  for (int y = 10; y < kH - 10; y += 10) {
    Rgb p = At(img, kW * 3 / 4 + 20, y);
    EXPECT_GT(p.g, 200) << y;
    EXPECT_LT(p.r, 40) << y;
  }
  Rgb centre = At(img, kW * 3 / 4, kH / 2);
  EXPECT_LT(centre.r, 40) << "the preview layer stays out of the game's view";
  EXPECT_EQ(eng::RenderTargetImage("TestPreview").width, 64);
  EXPECT_EQ(eng::Camera::Main(), world.Find("Main")->GetComponent<eng::Camera>())
      << "a preview camera is never the game's view, whatever its depth or tag";
  preview.GetObject().SetTag("MainCamera");
  preview.depth = -5;
  EXPECT_EQ(eng::Camera::Main(), world.Find("Main")->GetComponent<eng::Camera>());
}

TEST_F(RenderTargetTest, an_image_of_a_target_no_camera_draws_shows_nothing_instead_of_white) {
  AddCamera("Main", {0, 0, -8}, {0, 0, 0, 1});
  AddPreviewImage("rt:Nobody");
  Image img = Shot();
  Rgb p = At(img, kW / 4, kH / 2);
  EXPECT_LT(p.r + p.g + p.b, 30);
}
