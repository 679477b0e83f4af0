// Scene transitions: names are checked before anything fades ("main" is the play scene, an
// unknown name goes to the title), the fade to black takes 1 s of real time and blocks pointers,
// and the loading scene's bar follows the background load's real progress into the target.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../../support/TempContent.h"
#include "engine/core/BasicComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/nav/NavSystem.h"
#include "engine/platform/UserFolders.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenFader.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/SceneFlow.h"
#include "game/ui/LoadSceneButton.h"
#include "game/ui/SceneLoader.h"

namespace {

// Runs whole transitions on small scenes in a temporary content folder: a button starts the fade,
// the loading scene takes over, and the target or its fallback follows. SetLoadingScene names the
// loading scene and starts the transition, while the button's targetSceneName says where it ends.
// A scene listener collects the names that were really loaded, so most tests compare the complete
// route and not just the last stop. The loading scene's name is static and is set to a known value
// before each test.
struct TransitionTest : ::testing::Test {
  TempContent content;
  eng::World world;
  std::vector<std::string> loaded;
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    eng::ui::SetScreenSize(1280, 720);
    content.Write("scenes/title.json", R"({"objects": [{"name": "Title"}]})");
    content.Write("scenes/world.json", R"({"objects": [{"name": "School"}, {"name": "Field"}]})");
    // The file exists, so its name passes the check. It fails later, during the load, on a
    // component type nobody has registered.
    content.Write("scenes/broken.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})");
    content.Write("scenes/load.json",
                  R"({"objects": [{"name": "Loading", "components": [{"type": "LoadingScene"}]}]})");
    content.Write("scenes/menu.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
       "children": [{"name": "Start", "components": [{"type": "RectTransform", "sizeDelta": [300, 100]},
                     {"type": "Image"}, {"type": "Button"}, {"type": "LoadSceneButton", "targetSceneName": "world"}]}]}]})");
    eng::SceneFiles::Install(world);
    eng::ui::UiSystem::Of(world).Events().readInput = false;
    world.AddSceneLoadedListener([this](const std::string& name) { loaded.push_back(name); });
    // Different from the "load" the tests pass in, so the change made by SetLoadingScene can be
    // seen.
    SceneLoader::loadingSceneName = "PS-LoadingScene_5";
    ASSERT_TRUE(world.LoadScene("menu"));
    // Loading the menu was recorded too. It is dropped so that the routes begin with the
    // transition.
    loaded.clear();
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world.Step(1.0 / 60);
  }
  // Looks the button up afresh on each call, since a reload of the menu replaces it. It can be
  // used only while the menu is the current scene.
  LoadSceneButton& Button() { return *world.Find("Canvas/Start")->GetComponent<LoadSceneButton>(); }
  bool Logged(const std::string& text) {
    for (const auto& l : eng::Log::Lines())
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST_F(TransitionTest, names_are_checked_main_is_the_play_scene_and_unknown_ones_go_to_the_title) {
  struct Case {
    const char* name;
    const char* want;
    bool logged;
  } cases[] = {{"world", "world", false},          {"main", "world", false},       {"title", "title", false},
               {"TestScene_0", "title", true},     {"wrold", "title", true},       {"", "title", true},
               {"../scenes/world", "title", true}, {"scenes/world", "title", true}};
  // "main" turns into "world" without a log line. "wrold", the empty name and names with path
  // parts go to the title and are logged, although "../scenes/world" would point at a file that
  // exists.
  for (const Case& c : cases) {
    eng::Log::Clear();
    EXPECT_EQ(SceneFlow::Resolve(world, c.name), c.want) << c.name;
    EXPECT_EQ(Logged("cannot go to scene \"" + std::string(c.name) + "\" ("), c.logged) << c.name;
    if (c.logged) {
      EXPECT_EQ(Logged("going to \"title\" instead"), 1) << c.name;
    }
  }
  std::filesystem::remove(content.root / "scenes/title.json");
  // Content is cached, so deleting the file is not enough: the old answer could still be given.
  eng::Content::ClearCache();
  EXPECT_EQ(SceneFlow::Resolve(world, "nowhere"), "world") << "no title: the play scene's restart";
}

TEST_F(TransitionTest, start_fades_to_black_over_a_second_then_shows_the_loading_scene_and_reaches_the_target) {
  auto& button = Button();
  button.SetLoadingScene("load");
  // The name is stored at once, before the fade has moved.
  EXPECT_EQ(SceneLoader::loadingSceneName, "load");
  auto* fader = button.GetObject().GetComponent<eng::ui::ScreenFader>();
  ASSERT_NE(fader, nullptr);
  world.GetClock().timeScale = 0;  // real time: a paused game still fades
  Seconds(0.5f);
  EXPECT_NEAR(fader->Alpha(), 0.5f, 0.05f);
  EXPECT_EQ(world.SceneName(), "menu");
  // The black takes the pointer: the button under it cannot start a second transition.
  auto& ev = eng::ui::UiSystem::Of(world).Events();
  eng::Vec2 centre{640, 360};
  // The topmost thing at the centre is the overlay's first child, although the Start button lies
  // at the same point.
  EXPECT_EQ(eng::ui::UiSystem::Of(world).Raycast(centre), &fader->Overlay()->GetTransform().Children()[0]->GetObject());
  ev.PointerDown(eng::ui::kMousePointer, centre);
  ev.PointerUp(eng::ui::kMousePointer, centre);
  EXPECT_EQ(world.Find("Canvas/Start")->GetComponent<eng::ui::Button>()->clicks, 0);
  // 0.5 + 0.55 s is 1.05 s, just past the fade. A single entry in the list shows that the click
  // did not start a second transition.
  Seconds(0.55f);
  ASSERT_EQ(loaded, std::vector<std::string>{"load"});
  world.GetClock().timeScale = 1;
  Seconds(2.0f);
  EXPECT_EQ(loaded, (std::vector<std::string>{"load", "world"}));
}

TEST_F(TransitionTest, a_transition_to_a_scene_that_does_not_exist_is_logged_and_ends_on_the_title_not_in_black) {
  for (const char* bad : {"TestScene_0", "main"}) {
    // The previous round ended in another scene, so the menu is loaded again to get a fresh
    // button. The list and the log are then emptied for this round.
    ASSERT_TRUE(world.LoadScene("menu"));
    loaded.clear();
    eng::Log::Clear();
    Button().targetSceneName = bad;
    Button().SetLoadingScene("load");
    Seconds(3.0f);
    std::string want = std::string(bad) == "main" ? "world" : "title";
    EXPECT_EQ(loaded, (std::vector<std::string>{"load", want})) << bad;
    // The comparison works both ways: the unknown name must be logged, and "main", which is a
    // known alias, must not be.
    EXPECT_EQ(Logged("cannot go to scene \"TestScene_0\""), std::string(bad) == "TestScene_0") << bad;
  }
}

TEST_F(TransitionTest, the_loading_bar_follows_the_real_progress_and_never_runs_ahead_of_it) {
  Button().SetLoadingScene("load");
  Seconds(1.05f);
  ASSERT_EQ(world.SceneName(), "load");
  std::vector<float> shown;
  for (int i = 0; i < 120 && world.SceneName() == "load"; ++i) {
    auto* ls = world.FindComponent<LoadingScene>();
    // Looked up again in each frame, as the component goes away with its scene when the target
    // arrives.
    ASSERT_NE(ls, nullptr);
    // A progress below 0 counts as 0, and the small addition absorbs float rounding.
    EXPECT_LE(ls->Shown(), std::max(ls->Progress(), 0.0f) + 1e-6f) << "frame " << i;
    shown.push_back(ls->Shown());
    world.Step(1.0 / 60);
  }
  EXPECT_EQ(world.SceneName(), "world");
  // With fewer samples the order check and the search for a middle value would say little.
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.front(), 0) << "drawn empty before the work starts";
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](float v) { return v > 0.1f && v < 0.9f; }))
      << "the bar moves, it does not jump";
}

TEST_F(TransitionTest, a_scene_that_fails_to_load_behind_the_loading_screen_goes_to_the_title) {
  Button().targetSceneName = "broken";
  Button().SetLoadingScene("load");
  Seconds(3.0f);
  // "broken" is missing from the list, so the listener hears of successful loads only.
  EXPECT_EQ(loaded, (std::vector<std::string>{"load", "title"}));
  EXPECT_TRUE(Logged("loading \"broken\" failed"));
}

TEST_F(TransitionTest, without_a_loading_scene_the_target_loads_directly_and_a_second_press_is_ignored) {
  std::filesystem::remove(content.root / "scenes/load.json");
  // As above, the cache must forget the deleted scene before its absence is noticed.
  eng::Content::ClearCache();
  Button().SetLoadingScene("load");
  Seconds(0.2f);
  // Pressed 0.2 s into the first fade. The single "world" entry below shows that this press added
  // no load of its own.
  Button().SetLoadingScene("load");
  Seconds(1.2f);
  EXPECT_EQ(loaded, std::vector<std::string>{"world"});
  EXPECT_TRUE(Logged("no loading scene \"load\""));
}

TEST_F(TransitionTest, in_held_play_the_loading_screen_stays_over_the_new_scene_until_its_mesh_is_built) {
  // A play scene with ground to walk on, nothing cached, and a spinning fan to show its frames.
  content.Write("scenes/world.json", R"({"objects": [
    {"name": "Ground", "layer": 13, "components": [{"type": "BoxCollider", "size": [160, 0.2, 160]}]},
    {"name": "Fan", "components": [{"type": "Spinner", "degreesPerSecond": [0, 90, 0]}]}]})");
  // Points user data at the empty temporary folder, so no mesh cached by an earlier run is found
  // and the build really has to happen. The Missing state checked at the end confirms it.
  eng::UserFolders::OverrideDataDir(content.root / "user");
  auto& nav = eng::NavSystem::Of(world);
  // The hold is switched on before the transition starts, so it is in force when the new scene
  // arrives.
  world.SetHoldForLoadWork(true);
  Button().SetLoadingScene("load");
  for (int i = 0; i < 600 && world.SceneName() != "world"; ++i) world.Step(1.0 / 60);
  ASSERT_EQ(world.SceneName(), "world");
  ASSERT_TRUE(nav.Building()) << "the mesh is built on a worker";
  const eng::SceneObject* fan = world.Find("Fan");
  ASSERT_NE(fan, nullptr);
  // The fan turns 90 degrees a second, which is 1.5 degrees a frame, so a single frame of play
  // would already change this rotation.
  const eng::Quat still = fan->GetTransform().Rotation();
  int held = 0;
  float last = 0;
  // The limit ends the loop if the build never finishes, and the check after the loop then fails.
  for (int i = 0; i < 20000 && nav.Building(); ++i) {
    auto* screen = world.FindComponent<LoadingScene>();
    ASSERT_NE(screen, nullptr) << "the loading screen stays over the scene";
    // The bar must be at 0.9 or more here and must not go back from one frame to the next.
    EXPECT_GE(screen->Shown(), std::max(0.9f, last)) << "its last tenth follows the build";
    last = screen->Shown();
    world.Step(1.0 / 60);
    // The build may finish inside this step and the scene may start to move, so the check for
    // stillness is skipped in that case.
    if (!nav.Building()) break;
    ++held;
    EXPECT_EQ(fan->GetTransform().Rotation(), still) << "the scene waits";
    // Steps advance game time without waiting. The sleep gives the worker real time to build in.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(nav.Building());
  // Without this the test could pass with no held frame checked at all.
  EXPECT_GT(held, 0);
  EXPECT_TRUE(nav.LastReport().ok);
  EXPECT_EQ(nav.LastReport().cache, eng::NavCacheState::Missing);
  Seconds(0.1f);
  EXPECT_EQ(world.FindComponent<LoadingScene>(), nullptr) << "and goes once the mesh is in";
  EXPECT_NE(fan->GetTransform().Rotation(), still) << "the scene runs";
  EXPECT_EQ(world.Find("Loading"), nullptr);
  // Keeping the loading screen over the new scene must not count as another load.
  EXPECT_EQ(loaded, (std::vector<std::string>{"load", "world"}));
}
