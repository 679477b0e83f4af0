// The event system fed from eng::Input: the mouse, several fingers at once, typed text and the
// direction axes, as the main loop delivers them frame by frame.
#include "UiFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/OnScreenControls.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using eng::Input;
using eng::Vec2;
namespace ui = eng::ui;

namespace {

// Feeds raw input to the interface and checks what buttons, sticks, fields and the selection make
// of it. A test sets the input state first and then calls Frame, which lets the event system read
// it and act. A press and its release therefore need a Frame between them, or the step would see
// just the final state. Box positions are offsets from the screen centre, (640, 360), while
// pointer positions are window pixels.
struct InputPollTest : kwtest::UiFixture {
  void SetUp() override {
    kwtest::UiFixture::SetUp();
    // Comes after the base set-up and makes the event system read eng::Input, which the tests here
    // rely on.
    Ui().Events().readInput = true;
  }
  /// One frame as the main loop runs it.
  void Frame() {
    // Has to come before the step, so that the step sees the input set since the last frame.
    Input::BeginFrame();
    world.Step(1.0 / 60);
  }
};

}  // namespace

TEST_F(InputPollTest, a_mouse_click_from_input_clicks_the_button_under_the_pointer) {
  auto& canvas = MakeCanvas("Canvas");
  auto& button = Box("Start", canvas.GetObject(), {0, 0}, {200, 80}).GetObject().AddComponent<ui::Button>();
  Input::SetMousePosition({640, 360});
  Frame();
  Input::SetMouseButton(eng::kMouseLeft, true);
  Frame();
  EXPECT_EQ(button.clicks, 0) << "a click needs the release";
  Input::SetMouseButton(eng::kMouseLeft, false);
  Frame();
  EXPECT_EQ(button.clicks, 1);
  // Pressed on the button, released beside it: no click.
  Input::SetMouseButton(eng::kMouseLeft, true);
  Frame();
  Input::SetMousePosition({100, 100});
  Input::SetMouseButton(eng::kMouseLeft, false);
  Frame();
  // Still the one click from the first half of the test.
  EXPECT_EQ(button.clicks, 1);
}

TEST_F(InputPollTest, a_stick_and_a_button_work_under_two_fingers_at_once) {
  auto& canvas = MakeCanvas("Canvas");
  auto& stick = Box("Stick", canvas.GetObject(), {-400, 0}, {200, 200}).GetObject().AddComponent<ui::Joystick>();
  auto& a = Box("A", canvas.GetObject(), {400, 0}, {100, 100}).GetObject().AddComponent<ui::OnScreenButton>();
  // The stick's centre is at 640 - 400 = 240 and the button's at 640 + 400 = 1040. The first
  // argument tells the fingers apart in later moves and releases.
  Input::FeedTouchDown(1001, {240, 360});
  Input::FeedTouchDown(1002, {1040, 360});
  Frame();
  EXPECT_TRUE(Input::GetButton("win_A"));
  Input::FeedTouchMove(1001, {290, 360});
  Frame();
  // The finger moved 50 pixels and the stick's half width is 100, so the output is 0.5.
  EXPECT_FLOAT_EQ(stick.output.x, 0.5f);
  EXPECT_FLOAT_EQ(Input::GetAxis("win_LeftX"), 0.5f);
  EXPECT_TRUE(a.held) << "the button stays held while the other finger moves";
  Input::FeedTouchUp(1002, {1040, 360});
  Frame();
  EXPECT_FALSE(a.held);
  EXPECT_FLOAT_EQ(stick.output.x, 0.5f);
  Input::FeedTouchUp(1001, {290, 360});
  Frame();
  EXPECT_EQ(stick.output, Vec2(0, 0));
  EXPECT_FLOAT_EQ(Input::GetAxis("win_LeftX"), 0);
}

TEST_F(InputPollTest, typed_text_and_edit_keys_reach_the_focused_field) {
  auto& canvas = MakeCanvas("Canvas");
  auto& img = Box("Name", canvas.GetObject(), {0, 0}, {300, 40});
  auto& field = img.GetObject().AddComponent<ui::InputField>();
  Ui().Events().SetSelected(&field.GetObject());
  Input::AddInputText("花子");
  Frame();
  EXPECT_EQ(field.text, "花子");
  Input::SetKey("Backspace", true);
  Frame();
  Input::SetKey("Backspace", false);
  Frame();
  // One Backspace removes a whole character, which in UTF-8 is three bytes here, not one.
  EXPECT_EQ(field.text, "花");
  Input::AddInputText("x");
  // Focus is dropped after the text is queued but before the frame, so the focus at the time of
  // the frame decides.
  Ui().Events().SetSelected(nullptr);
  Frame();
  EXPECT_EQ(field.text, "花") << "nothing is typed into a field without focus";
}

TEST_F(InputPollTest, the_direction_axes_move_the_selection_once_per_push) {
  auto& canvas = MakeCanvas("Canvas");
  auto& a = Box("A", canvas.GetObject(), {-200, 0}, {100, 50}).GetObject().AddComponent<ui::Button>();
  auto& b = Box("B", canvas.GetObject(), {0, 0}, {100, 50}).GetObject().AddComponent<ui::Button>();
  auto& c = Box("C", canvas.GetObject(), {200, 0}, {100, 50}).GetObject().AddComponent<ui::Button>();
  auto& ev = Ui().Events();
  ev.SetSelected(&a.GetObject());
  Input::SetAxis("win_Horizontal", 1);
  Frame();
  EXPECT_EQ(ev.Selected(), &b.GetObject());
  Frame();
  Frame();
  EXPECT_EQ(ev.Selected(), &b.GetObject()) << "held, not pushed again";
  Input::SetAxis("win_Horizontal", 0);
  // The frame at zero lets the event system see the axis released. Without it the next push would
  // look like the old one still held.
  Frame();
  Input::SetAxis("win_Horizontal", 1);
  Frame();
  EXPECT_EQ(ev.Selected(), &c.GetObject());
  // Released again so that the selection stays on C while Return clicks it.
  Input::SetAxis("win_Horizontal", 0);
  Input::SetKey("Return", true);
  Frame();
  EXPECT_EQ(c.clicks, 1);
}
