// The publisher's launch canvas: its start button loads build position 1 in the background; a
// quick load still keeps the loading panel up for two seconds with the new scene held still;
// then the pause panel says "进入游戏". One canvas per app.
#include <gtest/gtest.h>

#include "../../support/TempContent.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/Orv_CanvasController.h"

namespace {

// Puts the canvas template into two scenes of a temporary content folder, so that loading the
// second one makes a duplicate of the canvas that must give way to the first. SetUp loads the
// first scene, and the tests then press the button or raise the controller's events and step the
// world by hand at 60 frames a second. The controller's instance and events are static, and the
// time scale outlives the world, so what a test leaves in them can reach the next one.
constexpr const char* kOrv = R"({"objects": [{"name": "Orv_Canvas",
  "components": [{"type": "RectTransform"}, {"type": "Canvas"},
    {"type": "Orv_CanvasController", "HomePanel": "Orv_Canvas/Home", "LoadingPanel": "Orv_Canvas/Loading",
     "PausePanel": "Orv_Canvas/Pause", "StartButton": "Orv_Canvas/Home/Start", "LoadingSlider": "Orv_Canvas/Loading/Bar",
     "_infoText": "Orv_Canvas/Pause/Info"}],
  "children": [
    {"name": "Home", "components": [{"type": "RectTransform"}],
     "children": [{"name": "Start", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Loading", "components": [{"type": "RectTransform"}],
     "children": [{"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Slider"}]}]},
    {"name": "Pause", "components": [{"type": "RectTransform"}],
     "children": [{"name": "Info", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]})";

struct OrvCanvasTest : ::testing::Test {
  TempContent content;
  eng::World world;
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::ui::SetScreenSize(1280, 720);
    content.Write("templates/Orv_Canvas.json", kOrv);
    content.Write("scenes/launch.json", R"({"objects": [{"template": "Orv_Canvas"}]})");
    content.Write("scenes/next.json", R"({"objects": [{"name": "Next"}, {"template": "Orv_Canvas"}]})");
    eng::SceneFiles::Install(world);
    // The order matters: the test starts in position 0, and the start button goes to position 1.
    world.SetBuildList({"launch", "next"});
    ASSERT_TRUE(world.LoadScene("launch"));
    world.Step(1.0 / 60);
  }
  // The load leaves the time scale at 0 for a while. A test that stops at a failed ASSERT in that
  // time would hand a frozen clock to the next test.
  void TearDown() override { eng::Time::SetTimeScale(1); }
  // Closed panels are inactive, so the lookup has to include inactive objects.
  eng::SceneObject* Panel(const char* name) { return world.FindIncludingInactive(std::string("Orv_Canvas/") + name); }
};

}  // namespace

TEST_F(OrvCanvasTest, start_loads_the_next_scene_and_holds_it_still_until_two_seconds_have_passed) {
  auto* orv = Orv_CanvasController::instance.Get();
  ASSERT_NE(orv, nullptr);
  // The template gives no sortOrder, so this value comes from code. It is the top of the signed
  // 16-bit range.
  EXPECT_EQ(orv->GetObject().GetComponent<eng::ui::Canvas>()->sortOrder, 32767);
  EXPECT_TRUE(Panel("Home")->ActiveSelf());
  EXPECT_FALSE(Panel("Loading")->ActiveSelf());
  EXPECT_FALSE(orv->LoadingSlider->interactable);
  orv->StartButton->Press();
  EXPECT_FALSE(Panel("Home")->ActiveSelf());
  EXPECT_TRUE(Panel("Loading")->ActiveSelf());
  for (int i = 0; i < 5; ++i) world.Step(1.0 / 60);
  ASSERT_EQ(world.SceneName(), "next");
  EXPECT_EQ(Orv_CanvasController::instance.Get(), orv) << "the canvas survived, the new scene's copy went";
  // Both scenes hold the template. Counting with inactive objects included shows that the second
  // controller is gone, not just switched off.
  EXPECT_EQ(world.FindComponents<Orv_CanvasController>(true).size(), 1u);
  EXPECT_EQ(eng::Time::TimeScale(), 0) << "the quick load waits out the rest of the two seconds paused";
  EXPECT_FLOAT_EQ(orv->LoadingSlider->value, 1);
  EXPECT_TRUE(Panel("Loading")->ActiveSelf());
  for (int i = 0; i < 100; ++i) world.Step(1.0 / 60);  // 1.75 s in all
  EXPECT_TRUE(Panel("Loading")->ActiveSelf());
  // 5 + 100 + 20 frames make 125, about 2.08 s. The wait ends although the time scale is 0, so it
  // cannot be counted in scaled time.
  for (int i = 0; i < 20; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(eng::Time::TimeScale(), 1);
  EXPECT_FALSE(Panel("Loading")->ActiveSelf());
  EXPECT_TRUE(Panel("Pause")->ActiveSelf());
  EXPECT_EQ(orv->_infoText->text, "进入游戏");
}

TEST_F(OrvCanvasTest, the_events_reach_the_canvas_and_nothing_once_it_is_gone) {
  Orv_CanvasController::ShowPausePanel.Call("hello");
  EXPECT_TRUE(Panel("Pause")->ActiveSelf());
  EXPECT_EQ(Orv_CanvasController::instance->_infoText->text, "hello");
  Orv_CanvasController::ALL_Orv_Panel_Close.Call();
  EXPECT_FALSE(Panel("Pause")->ActiveSelf());
  EXPECT_FALSE(Panel("Home")->ActiveSelf());
  // Destroyed on the spot, so the checks below need no frame in between.
  world.DestroyImmediate(world.Find("Orv_Canvas"));
  EXPECT_FALSE(Orv_CanvasController::instance);
  // A handler left in a static event would be called for a destroyed canvas at the next Call, so
  // the canvas must take its handlers out as it goes.
  EXPECT_EQ(Orv_CanvasController::ALL_Orv_Panel_Close.Count(), 0u);
  EXPECT_EQ(Orv_CanvasController::ShowPausePanel.Count(), 0u);
  Orv_CanvasController::ShowPausePanel.Call("after");  // no one listens: nothing happens
}
