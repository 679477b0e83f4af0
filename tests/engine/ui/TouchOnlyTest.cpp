// On-screen controls show only where they are wanted: hidden on a desktop until the first touch,
// or always or never by the process-wide choice; hidden ones take no pointers.
#include "UiFixture.h"
#include "engine/ui/OnScreenControls.h"

using eng::Input;
namespace ui = eng::ui;

namespace {

struct TouchOnlyTest : kwtest::UiFixture {
  void SetUp() override {
    kwtest::UiFixture::SetUp();
    Ui().Events().readInput = true;
    ui::TouchOnly::Mode = ui::TouchControlsMode::Auto;
    ui::TouchOnly::TouchSeen = false;
  }
  void TearDown() override {
    ui::TouchOnly::Mode = ui::TouchControlsMode::Auto;
    ui::TouchOnly::TouchSeen = false;
    kwtest::UiFixture::TearDown();
  }
  /// A kit as the world has it: a canvas with TouchOnly, a stick bottom left and an A button.
  void MakeKit() {
    auto& canvas = MakeCanvas("TouchControls", 10);
    gate = &canvas.GetObject().AddComponent<ui::TouchOnly>();
    stick = &Box("Stick", canvas.GetObject(), {-400, 0}, {200, 200}).GetObject().AddComponent<ui::Joystick>();
    a = &Box("A", canvas.GetObject(), {400, 0}, {100, 100}).GetObject().AddComponent<ui::OnScreenButton>();
  }
  void Frame() {
    Input::BeginFrame();
    world.Step(1.0 / 60);
  }
  bool Shown() const { return stick->GetObject().ActiveInHierarchy() && a->GetObject().ActiveInHierarchy(); }

  ui::TouchOnly* gate = nullptr;
  ui::Joystick* stick = nullptr;
  ui::OnScreenButton* a = nullptr;
};

}  // namespace

TEST_F(TouchOnlyTest, the_controls_show_from_the_first_touch_or_as_the_mode_says) {
  const struct {
    const char* why;
    ui::TouchControlsMode mode;
    bool before, afterTouch;
  } cases[] = {
      {"auto: hidden on a desktop, shown once touched", ui::TouchControlsMode::Auto, false, true},
      {"on: always, for the mouse", ui::TouchControlsMode::On, true, true},
      {"off: never, even under a finger", ui::TouchControlsMode::Off, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::vector<eng::SceneObject*> old = world.Roots();
    for (eng::SceneObject* o : old) world.Destroy(o);
    Frame();
    ui::TouchOnly::TouchSeen = false;
    ui::TouchOnly::Mode = c.mode;
    MakeKit();
    Frames(3);
    EXPECT_EQ(Shown(), c.before);
    EXPECT_EQ(gate->shown, c.before);
    // A mouse click on the desktop is no touch.
    Input::SetMousePosition({240, 360});
    Input::SetMouseButton(eng::kMouseLeft, true);
    Frame();
    Input::SetMouseButton(eng::kMouseLeft, false);
    Frame();
    EXPECT_EQ(Shown(), c.before);
    // A finger anywhere on the screen.
    Input::FeedTouchDown(7, {640, 100});
    Frame();
    Input::FeedTouchUp(7, {640, 100});
    Frame();
    Frame();
    EXPECT_EQ(Shown(), c.afterTouch);
    EXPECT_EQ(gate->shown, c.afterTouch);
  }
}

TEST_F(TouchOnlyTest, hidden_controls_take_no_presses_and_the_first_touch_already_works_them) {
  ui::TouchOnly::Mode = ui::TouchControlsMode::Off;
  MakeKit();
  Frames(2);
  ASSERT_FALSE(Shown());
  Input::FeedTouchDown(1, {1040, 360});
  Frame();
  EXPECT_FALSE(a->held) << "switched off, the button is not there to press";
  EXPECT_FALSE(Input::GetButton("win_A"));
  Input::FeedTouchUp(1, {1040, 360});
  Frame();

  // Auto: the first finger on the button brings the controls up and presses it, so the player
  // need not touch twice.
  ui::TouchOnly::Mode = ui::TouchControlsMode::Auto;
  ui::TouchOnly::TouchSeen = false;
  Frame();
  ASSERT_FALSE(Shown());
  Input::FeedTouchDown(2, {1040, 360});
  Input::FeedTouchDown(3, {240, 360});
  Frame();
  ASSERT_TRUE(Shown());
  EXPECT_TRUE(ui::TouchOnly::TouchSeen) << "kept for the rest of the run, in every scene";
  EXPECT_TRUE(a->held);
  Input::FeedTouchMove(3, {290, 360});
  Frame();
  EXPECT_FLOAT_EQ(stick->output.x, 0.5f);
  // Switched off while held: the stick and the button let go.
  ui::TouchOnly::Mode = ui::TouchControlsMode::Off;
  Frame();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(a->held);
  EXPECT_EQ(stick->output, eng::Vec2(0, 0));
  EXPECT_FALSE(Input::GetButton("win_A"));
}
