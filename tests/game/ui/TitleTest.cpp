// The shipped title, launch, start-up and controls screens, driven as a player does: by clicks,
// keys and the pad. Zombie mode in both languages, buttons of scenes not built yet disabled,
// Start's fade into the loading scene, quitting only after a confirmation.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenFader.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/appearance/MaleSelect.h"
#include "game/save/SaveData.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/SceneLoader.h"
#include "game/ui/StartPanel.h"
#include "game/ui/TitleScript.h"
#include "game/ui/UIManager.h"
#include "tests/support/Frames.h"

using eng::Input;

namespace {

// Loads the program's own scene files instead of temporary ones, so the object paths and label
// texts used here must match those files. Clicks go through the interface's event system, while
// keys, buttons and axes are set on Input and take effect when a frame runs. Results are read from
// labels, the focus, the scene name and log lines, where a sound shows up as "BGM Se" and its
// number. Language, zombie flag, game mode, input and log are static state that outlives the
// world, so SetUp gives them known values before a scene is loaded.
struct TitleTest : ::testing::Test {
  eng::World world;
  // Taken when the fixture is built, before SetUp switches to English, so TearDown can put back
  // what was there.
  Language savedLanguage = LanguageManager::mLanguage;
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    Input::Reset();
    eng::ui::SetScreenSize(1280, 720);
    eng::SceneFiles::Install(world);
    LanguageManager::mLanguage = Language::English;
    TitleScript::bZombieFlag = true;
    // Start sets the mode to 0, so beginning at 1 makes that change visible.
    SaveData::GameMode = 1;
  }
  void TearDown() override {
    LanguageManager::mLanguage = savedLanguage;
    TitleScript::bZombieFlag = true;
    Input::Reset();
  }
  void Frame() { kwtest::Frame(world); }
  void Seconds(float s) { kwtest::Seconds(world, s); }
  void Tap(const std::string& key) { kwtest::TapKey(world, key); }
  // A failed ASSERT leaves this helper and not the test that called it, so the error text is
  // printed here, where the cause is known.
  void Title() {
    std::string err;
    ASSERT_TRUE(world.LoadScene("title", &err)) << err;
    Frame();
  }
  // Presses and releases at the button's centre through the event system, so a disabled button or
  // a cover over it stops the click as it would for a player. The interface is rebuilt first so
  // that the centre comes from the current layout. No frame is run: a caller that expects a scene
  // change or a refreshed label must call Frame() afterwards.
  void Click(const std::string& path) {
    eng::SceneObject* o = world.Find(path);
    ASSERT_NE(o, nullptr) << path;
    auto& ui = eng::ui::UiSystem::Of(world);
    ui.Rebuild();
    eng::Vec2 c = o->GetComponent<eng::ui::RectTransform>()->WindowCenter();
    ui.Events().PointerDown(eng::ui::kAutomationPointer, c);
    ui.Events().PointerUp(eng::ui::kAutomationPointer, c);
  }
  // The path must lead to an object that carries a Text, as the result is used directly.
  std::string Label(const std::string& path) { return world.Find(path)->GetComponent<eng::ui::Text>()->text; }
  bool Interactable(const std::string& path) {
    return world.Find(path)->GetComponent<eng::ui::Selectable>()->IsInteractable();
  }
  // Counts matching lines since the last Clear, so a test can tell one sound from two. Several
  // matches within one line count once.
  int Logged(const std::string& text) {
    int n = 0;
    for (const auto& l : eng::Log::Lines())
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }
  eng::SceneObject* Focused() { return eng::ui::UiSystem::Of(world).Events().Selected(); }
};

}  // namespace

TEST_F(TitleTest, zombie_mode_starts_on_and_its_button_reads_in_both_languages) {
  Title();
  const std::string label = "Canvas/Menu/Zombie/Label";
  EXPECT_EQ(Label(label), "Zombie ON");
  EXPECT_EQ(Label("Canvas/Menu/Start/Label"), "Start");
  LanguageManager::mLanguage = Language::Chinese;
  // The labels pick up the new language during a frame, with no reload of the scene.
  Frame();
  EXPECT_EQ(Label(label), "僵尸模式：开");
  EXPECT_EQ(Label("Canvas/Menu/Start/Label"), "开始游戏");
  Click("Canvas/Menu/Zombie");
  Frame();
  EXPECT_FALSE(TitleScript::bZombieFlag);
  EXPECT_EQ(Label(label), "僵尸模式：关");
  // Checked after the first click and before the others, which would add to the count.
  EXPECT_EQ(Logged("BGM Se 1"), 1);
  LanguageManager::mLanguage = Language::English;
  Frame();
  EXPECT_EQ(Label(label), "Zombie OFF");
  Click("Canvas/Menu/Zombie");
  Frame();
  EXPECT_EQ(Label(label), "Zombie ON");
  // The flag lives for the run: a new visit of the title shows it as it was left.
  Click("Canvas/Menu/Zombie");
  Title();
  EXPECT_EQ(Label(label), "Zombie OFF");
}

TEST_F(TitleTest, buttons_of_scenes_the_build_does_not_hold_are_disabled_and_do_nothing) {
  Title();
  struct Case {
    const char* button;
    const char* scene;
  } cases[] = {{"Story", "savemain"},        {"Mission", "mission"},    {"Option", "option"},
               {"FemaleEdit", "creategirl"}, {"MaleEdit", "createboy"}, {"Controls", "introduction"},
               {"Start", nullptr},           {"Zombie", nullptr},       {"Exit", nullptr}};
  for (const Case& c : cases) {
    std::string path = std::string("Canvas/Menu/") + c.button;
    // A null scene marks a button that needs none and is enabled in any build. For the rest the
    // expectation follows the build: if "creategirl" is not there, want is false for FemaleEdit
    // and the click below must leave the title showing.
    bool want = !c.scene || world.SceneExists(c.scene);
    EXPECT_EQ(Interactable(path), want) << c.button;
    if (!want) {
      Click(path);
      Frame();
      EXPECT_EQ(world.SceneName(), "title") << c.button;
    }
  }
  // The loop accepts a missing scene for any button that names one. This line insists that the
  // controls scene is there.
  EXPECT_TRUE(world.SceneExists("introduction"));
  EXPECT_FALSE(world.QuitRequested());
}

TEST_F(TitleTest, escape_or_b_asks_before_quitting_and_holding_escape_never_quits) {
  Title();
  Input::SetKey("Escape", true);
  Seconds(1.0f);
  Input::SetKey("Escape", false);
  Frame();
  EXPECT_FALSE(world.QuitRequested()) << "held Escape no longer quits";
  // The dialog is inactive while closed, so a plain lookup is not enough. The pointer stays good
  // for the whole test because the dialog is switched on and off, not made anew.
  eng::SceneObject* dialog = world.FindIncludingInactive("Canvas/QuitDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->ActiveSelf()) << "Escape asks";
  EXPECT_EQ(Focused(), world.Find("Canvas/QuitDialog/Form/No")) << "the safe answer has the focus";
  // In the dialog the focus stays inside: Left reaches Yes, not a menu button.
  Input::SetAxis("win_Horizontal", -1);
  Frame();
  Input::SetAxis("win_Horizontal", 0);
  Frame();
  EXPECT_EQ(Focused(), world.Find("Canvas/QuitDialog/Form/Yes"));
  // The same key that opens the dialog closes it when it is open. If it were taken as a fresh
  // request, the player could not back out with it.
  Tap("Escape");
  EXPECT_FALSE(dialog->ActiveSelf()) << "back in the dialog is No";
  EXPECT_FALSE(world.QuitRequested());
  Input::SetButton("win_B", true);
  Frame();
  Input::SetButton("win_B", false);
  Frame();
  ASSERT_TRUE(dialog->ActiveSelf()) << "pad B asks too";
  Click("Canvas/QuitDialog/Form/No");
  Frame();
  EXPECT_FALSE(dialog->ActiveSelf());
  Tap("Backspace");
  ASSERT_TRUE(dialog->ActiveSelf());
  // The focus had been moved to Yes the first time the dialog was open. Return giving No here
  // shows that each opening starts on No again.
  Tap("Return");  // No has the focus
  EXPECT_FALSE(world.QuitRequested());
  Tap("Escape");
  Click("Canvas/QuitDialog/Form/Yes");
  // Quitting is a request noted on the world, so the test can read it and carry on.
  EXPECT_TRUE(world.QuitRequested());
}

TEST_F(TitleTest, start_is_free_play_and_fades_for_a_second_into_the_loading_scene_of_the_world) {
  Title();
  Click("Canvas/Menu/Start");
  // Set by the click itself, before any frame has run.
  EXPECT_EQ(SaveData::GameMode, 0);
  EXPECT_EQ(Logged("BGM Se 1"), 1);
  Seconds(0.5f);
  // The fader sits on the button that began the transition, not on the canvas.
  auto* fader = world.Find("Canvas/Menu/Start")->GetComponent<eng::ui::ScreenFader>();
  ASSERT_NE(fader, nullptr);
  // Half of a one-second fade should be half black. The tolerance of 0.05 allows for three frames
  // either way.
  EXPECT_NEAR(fader->Alpha(), 0.5f, 0.05f);
  Click("Canvas/Menu/Zombie");  // under the black: nothing happens
  EXPECT_TRUE(TitleScript::bZombieFlag);
  // 0.5 + 0.6 s is 1.1 s, just past the end of the fade.
  Seconds(0.6f);
  ASSERT_EQ(world.SceneName(), "load");
  EXPECT_EQ(SceneLoader::loadingSceneName, "load");
  auto* loading = world.FindComponent<LoadingScene>();
  ASSERT_NE(loading, nullptr);
  // The loading scene stands between title and world, so the final target has to be handed on to
  // it. Checking the scene name alone would not show where it leads.
  EXPECT_EQ(loading->target, "world");
}

TEST_F(TitleTest, the_pad_a_starts_and_keys_alone_work_the_menu) {
  Title();
  // Arrows first: the first push shows the focus on Start, the next go down the menu.
  const char* down[] = {"Canvas/Menu/Start", "Canvas/Menu/Story", "Canvas/Menu/Zombie"};
  for (const char* want : down) {
    Input::SetAxis("win_Vertical", -1);
    Frame();
    // Back to zero for a frame between pushes, so the next push is a new one.
    Input::SetAxis("win_Vertical", 0);
    Frame();
    EXPECT_EQ(Focused(), world.Find(want));
  }
  // Return presses the focused Zombie button, turning the flag from true to false. The scene stays
  // the title, so the key does not also act as a shortcut for Start.
  Tap("Return");
  EXPECT_FALSE(TitleScript::bZombieFlag);
  EXPECT_EQ(world.SceneName(), "title");
  // With nothing focused, A starts at once.
  eng::ui::UiSystem::Of(world).Events().SetSelected(nullptr);
  Input::SetButton("win_A", true);
  Frame();
  Input::SetButton("win_A", false);
  // The button is already released here, and 1.1 s covers the one-second fade.
  Seconds(1.1f);
  EXPECT_EQ(world.SceneName(), "load");
}

TEST_F(TitleTest, story_is_the_story_mode_and_opens_the_save_screen) {
  Title();
  // SetUp left the mode at 1, the value Story sets. Clearing it first makes the change visible.
  SaveData::GameMode = 0;
  ASSERT_TRUE(Interactable("Canvas/Menu/Story"));
  Click("Canvas/Menu/Story");
  EXPECT_EQ(SaveData::GameMode, 1);
  // One frame is enough: unlike Start, Story goes to its scene without a fade.
  Frame();
  EXPECT_EQ(world.SceneName(), "savemain");
}

TEST_F(TitleTest, the_editors_are_entered_out_of_create_mode_with_the_title_to_return_to) {
  Title();
  // Both values are set to something the handler must overwrite, so the checks cannot pass on
  // leftovers.
  MaleSelect::bCreateMode = true;
  MaleSelect::PrevSceneName = "somewhere";
  // The handler is called directly because the button is disabled in a build without the scene,
  // and a click would then never reach it.
  world.Find("Canvas")->GetComponent<TitleScript>()->OnFemaleEdit();
  EXPECT_FALSE(MaleSelect::bCreateMode);
  EXPECT_EQ(MaleSelect::PrevSceneName, "title");
  Frame();
  // Both builds are covered. Without the editor scene the request is logged and ends on the title,
  // with one line for the refusal and one for where it goes instead.
  if (!world.SceneExists("creategirl")) {
    EXPECT_EQ(Logged("cannot go to scene \"creategirl\" ("), 1);
    EXPECT_EQ(Logged("going to \"title\" instead"), 1);
    EXPECT_EQ(world.SceneName(), "title");
  } else {
    EXPECT_EQ(world.SceneName(), "creategirl");
  }
}

TEST_F(TitleTest, the_controls_screen_explains_each_button_and_goes_back_to_the_title) {
  Title();
  Click("Canvas/Menu/Controls");
  Frame();
  ASSERT_EQ(world.SceneName(), "introduction");
  struct Case {
    const char* button;
    const char* first;
    const char* second;
  } cases[] = {{"X", "1. X Button", "Crouch / Attack"},
               {"Y", "2. Y Button", "Action / Talk"},
               {"B", "3. B Button", "Grab human / Pick up item"},
               {"A", "4. A Button", "Jump"},
               {"Hello", "5. Action Text", "Button Action Tips"},
               {"R", "6. R Button", "Kestrel Vision"},
               {"L", "7. L Button", "Change Action"}};
  for (const Case& c : cases) {
    // Cleared in each round so that a count of 1 belongs to this button alone.
    eng::Log::Clear();
    Click(std::string("Canvas/Buttons/") + c.button);
    EXPECT_EQ(Label("Canvas/Explain/Text1"), c.first);
    EXPECT_EQ(Label("Canvas/Explain/Text2"), c.second);
    EXPECT_EQ(Logged("BGM Se 0"), 1) << c.button;
  }
  // The last round left a "BGM Se 0" line, which would spoil the check that Back does not play it.
  eng::Log::Clear();
  Click("Canvas/Back");
  Frame();
  EXPECT_EQ(world.SceneName(), "title");
  EXPECT_EQ(Logged("BGM Se 1"), 1) << "Back plays sound 1, not 0";
  EXPECT_EQ(Logged("BGM Se 0"), 0);
  Click("Canvas/Menu/Controls");
  Frame();
  ASSERT_EQ(world.SceneName(), "introduction");
  Tap("Backspace");
  EXPECT_EQ(world.SceneName(), "title") << "back by key";
}

TEST_F(TitleTest, a_fresh_launch_goes_on_at_once_then_the_start_up_bar_fills_in_ten_steps_into_the_title) {
  std::vector<std::string> loaded;
  // Records the scenes in the order they finish loading, which later proves that none was skipped
  // or loaded twice.
  world.AddSceneLoadedListener([&](const std::string& n) { loaded.push_back(n); });
  ASSERT_EQ(world.BuildList().at(0), "launch");
  ASSERT_TRUE(world.LoadScene(0));
  eng::ui::Canvas* launch = world.Find("Canvas")->GetComponent<eng::ui::Canvas>();
  EXPECT_EQ(launch->referenceResolution, eng::Vec2(1024, 576));
  EXPECT_EQ(launch->matchWidthOrHeight, 1);
  EXPECT_FALSE(world.FindIncludingInactive("Canvas/PrivacyView")->ActiveSelf());
  Frame();
  ASSERT_EQ(world.SceneName(), world.BuildList().at(1)) << "no waiting for input";
  world.GetClock().timeScale = 0;  // real time drives the bar
  Frame();
  auto* panel = UIManager::Of(world).GetPanel<StartPanel>();
  ASSERT_NE(panel, nullptr);
  int steps = 0;
  // The starting value is not a step. The loop counts changes from here on.
  float last = panel->bar->value;
  // 180 frames are 3 s. A bar that gets stuck ends the loop there and fails the scene check below,
  // instead of hanging the test.
  for (int i = 0; i < 180 && world.SceneName() != "title"; ++i) {
    Frame();
    // The registration is checked before the bar is read, because the panel is destroyed after its
    // fade-out and the pointer would then lead nowhere.
    if (UIManager::Of(world).GetPanel<StartPanel>() && panel->bar->value != last) {
      ++steps;
      last = panel->bar->value;
    }
  }
  EXPECT_EQ(world.SceneName(), "title");
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(loaded, (std::vector<std::string>{"launch", "startup", "title"}));
  Seconds(0.6f);
  // The panel outlives the load of the title because panels hang under the canvas that survives
  // loads. Its fade-out therefore ends in the new scene.
  EXPECT_EQ(UIManager::Of(world).GetPanel<StartPanel>(), nullptr) << "the start-up panel fades out over the title";
}

TEST_F(TitleTest, the_launch_canvas_follows_a_portrait_screen) {
  eng::ui::SetScreenSize(720, 1280);
  ASSERT_TRUE(world.LoadScene("launch"));
  eng::ui::Canvas* launch = world.Find("Canvas")->GetComponent<eng::ui::Canvas>();
  // The two sides swap with the screen: 720 / 576 and 1280 / 1024 are both 1.25, the same scale as
  // in landscape.
  EXPECT_EQ(launch->referenceResolution, eng::Vec2(576, 1024));
  EXPECT_EQ(launch->matchWidthOrHeight, 0);
  // The screen size does not belong to this world, so it is put back for the tests that follow.
  eng::ui::SetScreenSize(1280, 720);
}
