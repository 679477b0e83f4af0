// Widget values and editing: sliders, toggles, input fields with UTF-8 text, scene-wired calls,
// navigation, and the on-screen joystick and buttons feeding eng::Input.
#include "UiFixture.h"
#include "engine/core/Reflect.h"
#include "engine/ui/InputField.h"
#include "engine/ui/OnScreenControls.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using eng::Vec2;
namespace ui = eng::ui;

namespace {

/// Receives wired calls and remembers their arguments.
class CallSink : public eng::Component {
  // Stands at the far end of a wired call, so a test can check which calls arrived, in what order
  // and with what argument. Take accepts any JSON value, while Count needs an integer and so shows
  // how an argument that does not convert is refused.
  KW_COMPONENT(CallSink, eng::Component)
 public:
  std::vector<eng::Json> got;
  std::vector<int> counts;
  void Take(const eng::Json& j) { got.push_back(j); }
  void Count(int n) { counts.push_back(n); }
};
// The name given here, not the C++ class name, is the one that appears in the log messages checked
// below.
KW_REGISTER_COMPONENT(CallSink, "TestUiCallSink") {
  t.Operation("Count", &CallSink::Count);
  t.Operation("Take",
              std::function<void(CallSink&, const eng::Json&)>([](CallSink& s, const eng::Json& j) { s.Take(j); }));
}

struct WidgetTest : kwtest::UiFixture {
  ui::Slider& MakeSlider(eng::SceneObject& parent) {
    // The parent must lie under a canvas. One canvas unit is one window pixel here, so a press at
    // x gives (x - 540) / 200 of the range.
    auto& img = Box("Slider", parent, {0, 0}, {200, 20});  // window x 540..740
    return img.GetObject().AddComponent<ui::Slider>();
  }
};

}  // namespace

// A value is clamped before it is compared with the old one, and listeners hear the stored result:
// 25 is heard as 10 and -3 as 0, while the second 4 is not heard at all.
TEST_F(WidgetTest, slider_values_clamp_round_and_notify_only_on_change) {
  auto& canvas = MakeCanvas("Canvas");
  auto& s = MakeSlider(canvas.GetObject());
  s.minValue = 0;
  s.maxValue = 10;
  std::vector<float> heard;
  s.onValueChangedListeners.Add([&](float v) { heard.push_back(v); });
  s.SetValue(4);
  s.SetValue(4);
  s.SetValue(25);
  s.SetValue(-3);
  EXPECT_EQ(heard, (std::vector<float>{4, 10, 0}));
  s.wholeNumbers = true;
  // 6.6 is rounded to 7 before it is stored, so the normalized value is 7 / 10.
  s.SetValue(6.6f);
  EXPECT_FLOAT_EQ(s.value, 7);
  EXPECT_FLOAT_EQ(s.NormalizedValue(), 0.7f);
  s.SetValue(3, false);
  EXPECT_EQ(heard.back(), 7) << "a silent set is not heard";
  EXPECT_FLOAT_EQ(s.value, 3);
  // By name, a number beyond a float is refused, not clamped from infinity to the maximum.
  std::string refused;
  // The call returns true although the argument is refused, so the return value alone does not
  // tell success. The refusal is found in the string, and the value stays at 3.
  EXPECT_TRUE(s.CallOperation("SetValue", 1e300, &refused));
  EXPECT_NE(refused.find("out of range of a float"), std::string::npos) << refused;
  EXPECT_TRUE(s.CallOperation("SetValue", "high", &refused));
  EXPECT_FLOAT_EQ(s.value, 3);
  // Emptied so that the check below speaks for this call alone and not for the refusals before it.
  refused.clear();
  EXPECT_TRUE(s.CallOperation("SetValue", 5, &refused));
  EXPECT_EQ(refused, "");
  EXPECT_FLOAT_EQ(s.value, 5);
}

TEST_F(WidgetTest, slider_follows_the_pointer_and_moves_its_fill_and_handle) {
  auto& canvas = MakeCanvas("Canvas");
  auto& s = MakeSlider(canvas.GetObject());
  // The fill is stretched over the slider with no size of its own, so its anchors alone decide how
  // much of the bar it covers.
  auto& fill = Element("Fill", s.GetObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& handle = Element("Handle", s.GetObject(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {20, 20});
  s.fillRect = &fill;
  s.handleRect = &handle;
  auto& ev = Ui().Events();
  // The press itself sets the value, with no drag needed: (590 - 540) / 200 = 0.25.
  ev.PointerDown(ui::kMousePointer, {590, 360});
  EXPECT_FLOAT_EQ(s.value, 0.25f);
  // (692 - 540) / 200 = 0.76. The change in y has no effect on a horizontal slider.
  ev.PointerMove(ui::kMousePointer, {692, 365});  // under the drag threshold: sliders follow at once
  EXPECT_NEAR(s.value, 0.76f, 1e-4f);
  ev.PointerMove(ui::kMousePointer, {900, 365});
  EXPECT_FLOAT_EQ(s.value, 1) << "clamped past the end";
  ev.PointerUp(ui::kMousePointer, {900, 365});
  s.SetValue(0.5f);
  // The fill and handle are read only after a frame has run. At 0.5 the handle sits at 540 + 100 =
  // 640.
  Frames(1);
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.5f);
  EXPECT_NEAR(handle.WindowCenter().x, 640, 1e-3f);

  s.direction = ui::SliderDirection::RightToLeft;
  // The same spot as the first press now gives 1 - 0.25 = 0.75, and the fill grows from the right,
  // covering 0.25 to 1.
  ev.PointerDown(ui::kMousePointer, {590, 360});
  EXPECT_FLOAT_EQ(s.value, 0.75f);
  ev.PointerUp(ui::kMousePointer, {590, 360});
  Frames(1);
  EXPECT_FLOAT_EQ(fill.anchorMin.x, 0.25f);
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 1);

  // The press gave the slider the focus; left and right step it by a tenth.
  EXPECT_EQ(ev.Selected(), &s.GetObject());
  ev.Navigate(ui::MoveDirection::Left);
  EXPECT_FLOAT_EQ(s.value, 0.85f) << "reversed: left is more";

  s.interactable = false;
  // Were the slider still active, this press would set 1 - 160 / 200 = 0.2.
  ev.PointerDown(ui::kMousePointer, {700, 360});
  EXPECT_FLOAT_EQ(s.value, 0.85f) << "not interactable";
}

// Data-wired calls run in list order on each real change of the toggle. One that cannot be
// delivered is logged, with the path of the toggle, and does not stop the toggle from changing.
TEST_F(WidgetTest, toggle_flips_on_click_and_reaches_calls_wired_in_data) {
  auto& canvas = MakeCanvas("Canvas");
  auto& img = Box("Sound", canvas.GetObject(), {0, 0}, {40, 40});
  auto& toggle = img.GetObject().AddComponent<ui::Toggle>();
  auto& check = Box("Check", img.GetObject(), {0, 0}, {30, 30});
  toggle.graphic = &check;
  auto& sinkObj = world.CreateObject("Sink");
  auto& sink = sinkObj.AddComponent<CallSink>();
  // With no argument of its own, the call passes on the new state of the toggle.
  ui::UiCall withValue;
  withValue.target = &sinkObj;
  withValue.operation = "Take";
  ui::UiCall withArg = withValue;
  // The argument is JSON text. It is parsed and sent in place of the toggle's state, so the sink
  // gets an array and not a string.
  withArg.argument = "[1, 2]";
  ui::UiCall broken = withValue;
  broken.operation = "Nope";
  toggle.onValueChanged = {withValue, withArg, broken};

  auto& ev = Ui().Events();
  ev.PointerDown(ui::kMousePointer, {640, 360});
  ev.PointerUp(ui::kMousePointer, {640, 360});
  EXPECT_TRUE(toggle.isOn);
  ASSERT_EQ(sink.got.size(), 2u);
  EXPECT_EQ(sink.got[0], eng::Json(true));
  EXPECT_EQ(sink.got[1], eng::Json::array({1, 2}));
  EXPECT_TRUE(eng::Log::Contains("Toggle Canvas/Sound: no component of Sink has the operation \"Nope\""));
  Frames(1);
  EXPECT_TRUE(check.Enabled());

  // The toggle is already on, so setting it again must leave the two recorded calls as they were.
  toggle.SetIsOn(true);
  EXPECT_EQ(sink.got.size(), 2u) << "no change, no call";
  ev.PointerDown(ui::kMousePointer, {640, 360});
  ev.PointerUp(ui::kMousePointer, {640, 360});
  EXPECT_FALSE(toggle.isOn);
  // Entries 0 and 1 came from the first click, so index 2 is the first call of the second click.
  EXPECT_EQ(sink.got[2], eng::Json(false));
  Frames(1);
  EXPECT_FALSE(check.Enabled()) << "the check mark hides while off";

  // Destroyed at once, without waiting for a frame, so the calls now point at an object that no
  // longer exists. The sink reference is dead from here on and must not be read again.
  world.DestroyImmediate(&sinkObj);
  toggle.SetIsOn(true);
  EXPECT_TRUE(eng::Log::Contains("Toggle Canvas/Sound: the target of \"Take\" is gone"));
}

// A wired argument is outside text (a scene file): read within the nesting bound, and a refused
// one is shown cut short. A value 100 000 levels deep would take the stack with it when printed.
TEST_F(WidgetTest, a_wired_argument_nested_past_the_bound_is_refused_as_text_and_shown_cut_short) {
  auto& sinkObj = world.CreateObject("Sink");
  auto& sink = sinkObj.AddComponent<CallSink>();
  ui::UiCall deep;
  deep.target = &sinkObj;
  deep.operation = "Count";
  // The text is balanced, so it is the depth and not the syntax that gets it refused.
  deep.argument = std::string(100000, '[') + std::string(100000, ']');
  ui::UiCall fits = deep;
  fits.argument = "[[[[7]]]]";
  ui::UiCall plain = deep;
  plain.argument = "3";
  // The null is the value for calls without an argument of their own, and all three here have one.
  // The good call stands last to show that the two failures before it do not end the run.
  ui::InvokeCalls({deep, fits, plain}, eng::Json(nullptr), "Test");
  EXPECT_EQ(sink.counts, (std::vector<int>{3}));
  // The refused argument stays text and is shown quoted. The opening quote and 79 brackets make 80
  // characters, and the rest is replaced by dots. The shallower argument below is parsed and so
  // appears without quotes, but an array is still no integer.
  EXPECT_TRUE(eng::Log::Contains("operation TestUiCallSink.Count on Sink: argument \"" + std::string(79, '[') +
                                 "... does not fit: expected an integer"));
  EXPECT_TRUE(eng::Log::Contains(
      "operation TestUiCallSink.Count on Sink: argument [[[[7]]]] does not fit: expected an integer"));
  for (const eng::LogLine& line : eng::Log::Lines()) EXPECT_LT(line.text.size(), 300u);
}

// Length, limit and caret count characters, while the offsets in the error messages count bytes.
// The steps build on each other, so changing one shifts the text, the caret and the number of
// changes expected later.
TEST_F(WidgetTest, input_field_edits_utf8_text_by_characters_within_the_limit) {
  auto& canvas = MakeCanvas("Canvas");
  auto& img = Box("Name", canvas.GetObject(), {0, 0}, {300, 40});
  auto& field = img.GetObject().AddComponent<ui::InputField>();
  auto& label = Element("Text", img.GetObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  field.textComponent = &label.GetObject().AddComponent<ui::Text>();
  field.characterLimit = 6;
  std::vector<std::string> changes;
  field.onValueChangedListeners.Add([&](const std::string& t) { changes.push_back(t); });

  EXPECT_TRUE(field.InsertText("小明"));
  EXPECT_TRUE(field.InsertText("Li"));
  EXPECT_EQ(field.text, "小明Li");
  // Two Chinese characters of three bytes each and two letters make 4 positions, although the text
  // holds 8 bytes.
  EXPECT_EQ(field.CaretPosition(), 4);
  field.SetCaretPosition(1);
  EXPECT_TRUE(field.InsertText("é\n"));  // the line break is dropped
  EXPECT_EQ(field.text, "小é明Li");
  // The text has five characters and the caret stands at 2, so only one of the three fits. The
  // insert still returns true, and the caret moves on by the one character taken.
  EXPECT_TRUE(field.InsertText("天天天"));
  EXPECT_EQ(field.text, "小é天明Li") << "cut at six characters, not bytes";
  EXPECT_EQ(field.Length(), 6);
  EXPECT_EQ(field.CaretPosition(), 3);

  field.Backspace();
  EXPECT_EQ(field.text, "小é明Li") << "one character, all of its bytes";
  field.SetCaretPosition(0);
  // At position 0 there is nothing to the left, so this leaves the text alone and notifies nobody.
  // The forward delete after it removes the first character.
  field.Backspace();
  field.DeleteForward();
  EXPECT_EQ(field.text, "é明Li");
  field.SetCaretPosition(99);
  EXPECT_EQ(field.CaretPosition(), 4);

  // The last two bytes begin a three-byte character that is never finished. Its first byte is at
  // offset 3, after the three letters, and even those valid letters are not inserted.
  EXPECT_FALSE(field.InsertText("bad\xe5\xb0"));
  EXPECT_EQ(field.text, "é明Li") << "nothing of a malformed insert is taken";
  EXPECT_TRUE(eng::Log::Contains("InputField Canvas/Name: typed text is not valid UTF-8 at byte 3"));
  EXPECT_FALSE(field.SetText("\xc0\xaf"));
  EXPECT_TRUE(eng::Log::Contains("InputField Canvas/Name: text is not valid UTF-8 at byte 0")) << "overlong form";
  EXPECT_TRUE(field.SetText("一二三四五六七八"));
  EXPECT_EQ(field.text, "一二三四五六");
  // The seven are four inserts, one backspace, one forward delete and the final SetText, which was
  // cut to six characters.
  EXPECT_EQ(changes.size(), 7u) << "refused and empty edits are not changes";

  // Typing reaches the field through the event system once a press has focused it.
  auto& ev = Ui().Events();
  field.SetText("");
  ev.PointerDown(ui::kMousePointer, {640, 360});
  ev.PointerUp(ui::kMousePointer, {640, 360});
  EXPECT_TRUE(field.IsFocused());
  ev.TypeText("王");
  // Home puts the caret before the first character, so the next one typed lands in front of it.
  ev.PressEditKey(ui::EditKey::Home);
  ev.TypeText("小");
  EXPECT_EQ(field.text, "小王");
  // While focused the field tells the input method where it is, for its candidate list.
  eng::Input::BeginFrame();
  Frames(1);
  eng::Vec4 area = eng::Input::TextInputArea();
  // The area is x, y, width and height in window pixels from the top left: 640 - 150 = 490 and 360
  // - 20 = 340 for the 300 by 40 field.
  EXPECT_NEAR(area.x, 490, 1);
  EXPECT_NEAR(area.y, 340, 1);
  EXPECT_NEAR(area.z, 300, 1);
  EXPECT_NEAR(area.w, 40, 1);
  std::string ended;
  field.onEndEditListeners.Add([&](const std::string& t) { ended = t; });
  // Enter takes the focus away and hands the final text to the end-edit listeners at once, before
  // any frame runs.
  ev.PressEditKey(ui::EditKey::Enter);
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(ended, "小王");
  eng::Input::BeginFrame();
  Frames(1);
  EXPECT_EQ(field.textComponent->text, "小王");
  EXPECT_EQ(eng::Input::TextInputArea().z, 0) << "no field has the keyboard";
}

// The search is by direction first: the upper button's centre is 10 to the right of the middle one
// and far closer than the one at 400, yet moving right does not pick it. When no candidate
// qualifies, the selection stays where it is.
TEST_F(WidgetTest, navigation_moves_the_selection_to_the_nearest_selectable_in_that_direction) {
  auto& canvas = MakeCanvas("Canvas");
  auto& left = Box("Left", canvas.GetObject(), {-200, 0}, {100, 50}).GetObject().AddComponent<ui::Button>();
  auto& mid = Box("Mid", canvas.GetObject(), {0, 0}, {100, 50}).GetObject().AddComponent<ui::Button>();
  auto& far = Box("Far", canvas.GetObject(), {400, 0}, {100, 50}).GetObject().AddComponent<ui::Button>();
  auto& up = Box("Up", canvas.GetObject(), {10, 150}, {100, 50}).GetObject().AddComponent<ui::Button>();
  auto& ev = Ui().Events();
  ev.SetSelected(&mid.GetObject());
  ev.Navigate(ui::MoveDirection::Right);
  EXPECT_EQ(ev.Selected(), &far.GetObject());
  ev.Navigate(ui::MoveDirection::Right);
  EXPECT_EQ(ev.Selected(), &far.GetObject()) << "nothing further right";
  ev.SetSelected(&mid.GetObject());
  ev.Navigate(ui::MoveDirection::Up);
  EXPECT_EQ(ev.Selected(), &up.GetObject());
  ev.SetSelected(&mid.GetObject());
  left.interactable = false;
  ev.Navigate(ui::MoveDirection::Left);
  EXPECT_EQ(ev.Selected(), &mid.GetObject()) << "a disabled button is skipped";
  // Submitting clicks the selected button, which also shows that the failed move left the
  // selection on the middle one.
  ev.Submit();
  EXPECT_EQ(mid.clicks, 1);
  EXPECT_EQ(left.clicks + far.clicks + up.clicks, 0);
}

// Offsets from the centre of the stick are divided by its range, half its width, and cut to length
// 1 as a vector rather than per axis. The result goes to the input axes, the wired calls and the
// handle.
TEST_F(WidgetTest, joystick_feeds_a_clamped_vector_to_the_input_axes_and_recentres) {
  auto& canvas = MakeCanvas("Canvas");
  auto& area = Box("Stick", canvas.GetObject(), {0, 0}, {200, 200});  // range 100
  auto& stick = area.GetObject().AddComponent<ui::Joystick>();
  auto& handle = Element("Handle", area.GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
  stick.handle = &handle;
  auto& sinkObj = world.CreateObject("Pad");
  auto& sink = sinkObj.AddComponent<CallSink>();
  stick.onMove = {{&sinkObj, "Take", ""}};

  auto& ev = Ui().Events();
  const int finger = ui::kFirstTouchPointer;
  // 50 pixels right of the centre at 640, over a range of 100, gives 0.5 without any move.
  ev.PointerDown(finger, {690, 360});
  EXPECT_FLOAT_EQ(stick.output.x, 0.5f);
  EXPECT_FLOAT_EQ(stick.output.y, 0);
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("win_LeftX"), 0.5f);
  ev.PointerMove(finger, {640, 160});  // straight up, twice the range
  EXPECT_NEAR(stick.output.y, 1, 1e-5f) << "window y down is stick y up, clamped to length 1";
  EXPECT_NEAR(eng::Input::GetAxis("win_LeftY"), 1, 1e-5f);
  EXPECT_NEAR(handle.anchoredPosition.y, 100, 1e-3f);
  // The offset of 100 on both axes has length 1.41, so it is scaled back to the circle and each
  // part becomes the square root of 0.5.
  ev.PointerMove(finger, {740, 260});
  EXPECT_NEAR(glm::length(stick.output), 1, 1e-5f);
  EXPECT_NEAR(stick.output.x, std::sqrt(0.5f), 1e-5f);

  // A second finger on the stick does not take it over.
  ev.PointerDown(finger + 1, {600, 360});
  EXPECT_NEAR(stick.output.x, std::sqrt(0.5f), 1e-5f);
  ev.PointerUp(finger + 1, {600, 360});
  // Only lifting the finger that first pressed the stick recentres it. The second finger's release
  // just before left the output alone.
  ev.PointerUp(finger, {740, 260});
  EXPECT_EQ(stick.output, Vec2(0, 0));
  EXPECT_EQ(handle.anchoredPosition, Vec2(0, 0));
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("win_LeftX"), 0);
  // One call for the press and one for each of the two moves. Neither the second finger nor the
  // return to the centre adds a call.
  ASSERT_EQ(sink.got.size(), 3u);
  EXPECT_EQ(sink.got[0], eng::Json::array({0.5f, 0.0f}));
}

// The button belongs to the pointer that pressed it until that pointer is lifted, wherever it goes
// in between.
TEST_F(WidgetTest, on_screen_buttons_hold_the_input_button_while_pressed) {
  auto& canvas = MakeCanvas("Canvas");
  auto& a = Box("A", canvas.GetObject(), {0, 0}, {80, 80}).GetObject().AddComponent<ui::OnScreenButton>();
  a.buttonName = "win_A";
  auto& ev = Ui().Events();
  eng::Input::BeginFrame();
  ev.PointerDown(ui::kFirstTouchPointer, {640, 360});
  EXPECT_TRUE(a.held);
  EXPECT_TRUE(eng::Input::GetButton("win_A"));
  // Sliding off does not let go; lifting the finger does.
  ev.PointerMove(ui::kFirstTouchPointer, {100, 100});
  EXPECT_TRUE(eng::Input::GetButton("win_A"));
  ev.PointerUp(ui::kFirstTouchPointer, {100, 100});
  EXPECT_FALSE(a.held);
  EXPECT_FALSE(eng::Input::GetButton("win_A"));

  // Disabling a held button releases it.
  ev.PointerDown(ui::kFirstTouchPointer, {640, 360});
  // No pointer-up has been sent for this press, so disabling must itself release the input button,
  // or it would stay down with nothing left to let go of it.
  a.SetEnabled(false);
  EXPECT_FALSE(eng::Input::GetButton("win_A"));
}
