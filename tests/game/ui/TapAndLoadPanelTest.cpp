// A tap on a tap-to-start figure starts play with its gender (a tap the interface takes does
// not), and the loading panel fills its bar before it runs its action and goes.
#include <gtest/gtest.h>

#include "../../support/TempContent.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScreenFader.h"
#include "engine/ui/UiSystem.h"
#include "game/save/SaveData.h"
#include "game/ui/LoadSceneButton.h"
#include "game/ui/StartPanel.h"
#include "game/ui/UIManager.h"

using eng::Input;

namespace {

// Drives two flows from input to result: a mouse click that has to pass the interface and then hit
// a collider in the 3D scene, and a panel that counts its way to a callback. Frame() begins an
// input frame before stepping the world, and ClickAt builds a press and a release from two such
// frames. Input and SaveData::GenderNo are static and outlive the world, so SetUp resets both.
struct TapTest : ::testing::Test {
  TempContent content;
  eng::World world;
  void SetUp() override {
    eng::Log::SetEcho(false);
    Input::Reset();
    eng::ui::SetScreenSize(1280, 720);
    // The interface and the camera are each told the screen size. The two must agree, or one mouse
    // position would mean different points to them.
    eng::Camera::SetScreenSize(world, 1280, 720);
    content.Write("scenes/title.json", R"({"objects": [{"name": "T"}]})");
    content.Write("scenes/world.json", R"({"objects": [{"name": "W"}]})");
    eng::SceneFiles::Install(world);
    SaveData::GenderNo = 0;
  }
  void TearDown() override { Input::Reset(); }
  void Frame() {
    Input::BeginFrame();
    world.Step(1.0 / 60);
  }
  // Press and release fall in separate frames, so the game sees the button down in one step and up
  // in the next.
  void ClickAt(eng::Vec2 p) {
    Input::SetMousePosition(p);
    Input::SetMouseButton(eng::kMouseLeft, true);
    Frame();
    Input::SetMouseButton(eng::kMouseLeft, false);
    Frame();
  }
};

}  // namespace

TEST_F(TapTest, tapping_the_figure_starts_play_as_it_and_a_tap_on_the_interface_or_beside_it_does_not) {
  auto& cam = world.CreateObject("Main Camera");
  // The figure stays at the origin, 10 units in front of the camera, and so appears at the screen
  // centre, (640, 360).
  cam.GetTransform().SetPosition({0, 0, -10});
  cam.AddComponent<eng::Camera>();
  auto& boy = world.CreateObject("Boy");
  boy.AddComponent<eng::BoxCollider>().size = {2, 2, 2};
  auto& start = boy.AddComponent<LoadSceneButton>();
  start.targetSceneName = "world";
  auto& tap = boy.AddComponent<TapToGameStart>();
  tap.GenderNo = 1;
  tap.loadscene = &start;
  // A button over the left part of the screen takes what is pressed there.
  auto& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<eng::ui::RectTransform>();
  canvas.AddComponent<eng::ui::Canvas>();
  auto& panel = world.CreateObject("Panel", &canvas);
  auto& r = panel.AddComponent<eng::ui::RectTransform>();
  // With sizeDelta 0 the anchors alone set the size: 0.3 of 1280 is 384, so the panel covers x
  // from 0 to 384 at full height. The click at x = 100 lands on it, the other two do not.
  r.anchorMin = {0, 0};
  r.anchorMax = {0.3f, 1};
  r.sizeDelta = {0, 0};
  panel.AddComponent<eng::ui::Image>();
  Frame();
  // The collider was made just now. Its place has to reach the physics side before a click can hit
  // it.
  eng::Physics::SyncTransforms();

  ClickAt({100, 360});   // on the interface
  ClickAt({1200, 100});  // beside the figure
  // Both misses are checked before the hit, because GenderNo keeps the 1 it is given there.
  EXPECT_EQ(SaveData::GenderNo, 0);
  EXPECT_FALSE(start.Transitioning());
  ClickAt({640, 360});  // on the figure
  EXPECT_EQ(SaveData::GenderNo, 1);
  EXPECT_TRUE(start.Transitioning());
  EXPECT_NE(boy.GetComponent<eng::ui::ScreenFader>(), nullptr);
}

TEST_F(TapTest, the_loading_panel_fills_its_bar_then_runs_its_action_and_hides) {
  content.Write(
      "templates/UI/Canvas.json",
      R"({"objects": [{"name": "PanelCanvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]}]})");
  // The slider starts at 0.7, so finding it at 0 after GoMain proves that the call empties it.
  // Steps of 0.25 are exact in binary: three make 0.75 and four make 1 with no rounding.
  content.Write("templates/UI/LoadPanel.json", R"({"objects": [{"name": "LoadPanel",
    "components": [{"type": "RectTransform"}, {"type": "LoadPanel", "bar": "LoadPanel/Form/Bar", "speed": 0.25}],
    "children": [{"name": "Form", "components": [{"type": "RectTransform"}],
                  "children": [{"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                              {"type": "Slider", "value": 0.7}]}]}]}]})");
  auto* panel = UIManager::Of(world).ShowPanel<LoadPanel>();
  ASSERT_NE(panel, nullptr);
  int ran = 0;
  panel->GoMain([&] { ++ran; });
  EXPECT_EQ(panel->bar->value, 0) << "the bar starts empty";
  world.GetClock().timeScale = 0;
  for (int i = 0; i < 23; ++i) Frame();  // 0.38 s: three steps of 0.25
  EXPECT_EQ(ran, 0);
  EXPECT_FLOAT_EQ(panel->bar->value, 0.75f);
  // 23 + 6 frames are about 0.48 s, so the fourth step falls between 0.38 and 0.48 s.
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(ran, 1) << "the fourth step fills it";
  // Another 0.67 s lets the panel fade out and would show a second run of the action.
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(UIManager::Of(world).GetPanel<LoadPanel>(), nullptr);
}
