// The input map driven by synthetic SDL events: keys, pads, mouse and touches, with their
// per-frame edges, and the errors of a bad map.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"

namespace {
using eng::Input;

// Only the type and the scancode are filled in, the rest of the event stays zero. The press goes
// through HandleSdlEvent, so the tests cover the translation from SDL as well as the map, and it
// shows in Input after the next BeginFrame.
void Key(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  eng::HandleSdlEvent(e);
}
// The pad number is the SDL instance id, and no real controller has to be opened for it. The value
// covers the full signed range, -32768 to 32767.
void PadAxis(int pad, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  eng::HandleSdlEvent(e);
}
void PadButton(int pad, SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  eng::HandleSdlEvent(e);
}
// SDL carries the cursor position and the relative motion separately, and nothing here makes them
// agree. A caller that checks both must pass matching numbers.
void MouseMove(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  eng::HandleSdlEvent(e);
}
// Without x and y the click is reported at 0, 0, which is fine for tests that do not look at the
// position.
void MouseButton(Uint8 button, bool down, int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  eng::HandleSdlEvent(e);
}

// Input is static state shared by every test, so each one starts from a reset and a freshly loaded
// content map. If the map fails to load, the fatal assertion in SetUp keeps the test body from
// running.
struct InputTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    Input::Reset();
    eng::LoadError error;
    ASSERT_TRUE(Input::LoadMapFile("input.json", error)) << error.Message();
  }
  void TearDown() override { Input::Reset(); }
};
}  // namespace

TEST_F(InputTest, content_map_has_every_button_and_axis_under_every_prefix) {
  auto buttons = Input::MappedButtons();
  auto axes = Input::MappedAxes();
  std::set<std::string> b(buttons.begin(), buttons.end()), a(axes.begin(), axes.end());
  for (const char* prefix : {"win_", "android_", "ios_"}) {
    for (const char* n : {"A", "B", "X", "Y", "R", "L"}) EXPECT_TRUE(b.count(std::string(prefix) + n)) << prefix << n;
    for (const char* n : {"LeftX", "LeftY", "RightX", "RightY", "Horizontal", "Vertical"}) {
      EXPECT_TRUE(a.count(std::string(prefix) + n)) << prefix << n;
    }
  }
}

TEST_F(InputTest, key_press_shows_held_down_and_up_in_the_right_frames) {
  Key(SDL_SCANCODE_SPACE, true);
  EXPECT_FALSE(Input::GetButtonDown("win_A")) << "edges belong to the next frame";
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButton("win_A"));
  EXPECT_TRUE(Input::GetButtonDown("win_A"));
  EXPECT_TRUE(Input::GetButtonDown("android_A")) << "every prefix has the same desktop keys";
  EXPECT_TRUE(Input::GetKey("space"));
  EXPECT_TRUE(Input::GetKeyDown("SPACE")) << "key names ignore case";
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButton("win_A"));
  EXPECT_FALSE(Input::GetButtonDown("win_A"));
  Key(SDL_SCANCODE_SPACE, false);
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetButton("win_A"));
  EXPECT_TRUE(Input::GetButtonUp("win_A"));
  EXPECT_TRUE(Input::GetKeyUp("Space"));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetButtonUp("win_A"));
}

// Down and up are recorded as edges when the events arrive, not found by comparing the held state
// of two frames. That comparison would see "not held" both times and lose the tap.
TEST_F(InputTest, tap_between_two_frames_reads_as_press_and_release_in_one_frame) {
  Key(SDL_SCANCODE_F, true);
  Key(SDL_SCANCODE_F, false);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButtonDown("win_B"));
  EXPECT_TRUE(Input::GetButtonUp("win_B"));
  EXPECT_FALSE(Input::GetButton("win_B"));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetButtonDown("win_B"));
  EXPECT_FALSE(Input::GetButtonUp("win_B"));
}

// Edges belong to the button as a whole, not to its keys. C alone gives the press, Ctrl joining
// changes nothing, C leaving still has Ctrl behind it, and only the last release gives the up
// edge.
TEST_F(InputTest, two_keys_on_one_button_press_once_and_release_with_the_last) {
  Key(SDL_SCANCODE_C, true);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButtonDown("win_X"));
  Key(SDL_SCANCODE_LCTRL, true);
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetButtonDown("win_X")) << "already held";
  Key(SDL_SCANCODE_C, false);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButton("win_X"));
  EXPECT_FALSE(Input::GetButtonUp("win_X"));
  Key(SDL_SCANCODE_LCTRL, false);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButtonUp("win_X"));
}

TEST_F(InputTest, movement_keys_give_digital_directions) {
  struct Case {
    std::vector<SDL_Scancode> keys;
    float horizontal, vertical;
  };
  const Case cases[] = {
      {{SDL_SCANCODE_W}, 0, 1},
      {{SDL_SCANCODE_DOWN}, 0, -1},
      {{SDL_SCANCODE_A, SDL_SCANCODE_UP}, -1, 1},
      {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_S}, 1, -1},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0},      // opposite keys cancel
      {{SDL_SCANCODE_D, SDL_SCANCODE_RIGHT}, 1, 0},  // two keys one way do not add up
  };
  for (const Case& c : cases) {
    // Each case starts from a clean state with the map loaded again, so no key from the case
    // before can add to this one's axes.
    Input::Reset();
    eng::LoadError error;
    ASSERT_TRUE(Input::LoadMapFile("input.json", error));
    for (SDL_Scancode k : c.keys) Key(k, true);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("win_Horizontal"), c.horizontal) << c.keys.size() << " keys";
    EXPECT_FLOAT_EQ(Input::GetAxis("win_Vertical"), c.vertical) << c.keys.size() << " keys";
    // Letting go of all keys has to bring the axis back to zero in the very next frame, with no
    // smoothing.
    for (SDL_Scancode k : c.keys) Key(k, false);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("win_Horizontal"), 0);
  }
}

TEST_F(InputTest, stick_axes_apply_the_dead_zone_and_keep_full_range) {
  struct Case {
    Sint16 raw;
    float leftX;
  };
  // The map's stick dead zone is 0.15; outside it the value is stretched back to 0..1.
  const Case cases[] = {
      {0, 0},
      {static_cast<Sint16>(0.1 * 32767), 0},
      {static_cast<Sint16>(-0.14 * 32768), 0},
      {static_cast<Sint16>(0.575 * 32767), 0.5f},
      {32767, 1},
      {-32768, -1},
  };
  for (const Case& c : cases) {
    PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, c.raw);
    Input::BeginFrame();
    // For the 0.575 case the stretch is (0.575 - 0.15) / (1 - 0.15) = 0.425 / 0.85 = 0.5. The
    // tolerance covers the cast to a whole raw value. Both ends of the range reach full deflection
    // although their raw magnitudes differ by one.
    EXPECT_NEAR(Input::GetAxis("win_LeftX"), c.leftX, 1e-3) << "raw " << c.raw;
  }
  // Sticks report down as positive; the map turns that into forward positive.
  PadAxis(3, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  // Full up is raw -32768, so after the sign is turned it must still give exactly 1.
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::GetAxis("win_LeftY"), 1);
}

// Pads are compared by magnitude, not added. Pad 1 at 16000 is about 0.49 raw and 0.4 after the
// dead zone, so pad 2 at -1 wins until it is removed.
TEST_F(InputTest, the_strongest_pad_wins_and_a_pulled_pad_lets_go) {
  PadAxis(1, SDL_CONTROLLER_AXIS_RIGHTX, 16000);
  PadAxis(2, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
  PadButton(2, SDL_CONTROLLER_BUTTON_A, true);
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::GetAxis("win_RightX"), -1);
  EXPECT_TRUE(Input::GetButtonDown("win_A"));

  // For a removal SDL puts the instance id in which, the same number the axis and button events
  // carry. No button-up event is sent here, so the removal itself has to release A and drop the
  // stick value.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 2;
  eng::HandleSdlEvent(removed);
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetButton("win_A"));
  EXPECT_TRUE(Input::GetButtonUp("win_A"));
  EXPECT_GT(Input::GetAxis("win_RightX"), 0.3f) << "pad 1 still pushes right";
}

// A trigger is an axis read as a button. 20000 is about 0.61 of the range and counts as held, 8000
// is about 0.24 and counts as released, so the trigger need not return to zero for the up edge.
TEST_F(InputTest, triggers_and_shoulders_hold_the_dash_and_vision_buttons) {
  PadAxis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButtonDown("win_R"));
  PadAxis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8000);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButtonUp("win_R"));
  PadButton(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButton("win_L"));
}

TEST_F(InputTest, mouse_motion_turns_the_desktop_camera_and_the_mobile_one_only_with_the_right_button_held) {
  // The axis is a tenth of the motion, 5 pixels giving 0.5, while MouseDelta stays in pixels.
  MouseMove(100, 50, 5, 3);
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::GetAxis("win_RightX"), 0.5f) << "the desktop cursor is locked for mouse look";
  EXPECT_FLOAT_EQ(Input::GetAxis("android_RightX"), 0);
  EXPECT_FLOAT_EQ(Input::MouseDelta().x, 5);
  EXPECT_EQ(Input::MousePosition(), eng::Vec2(100, 50));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f) << "the plain mouse axis needs no button";

  // The motions 4 and 6 sum to 10, giving 1.0, and 2 and 1 sum to 3, giving -0.3 with the sign
  // turned. The 5 pixels of the frame before must not be carried over.
  MouseButton(SDL_BUTTON_RIGHT, true, 100, 50);
  MouseMove(104, 52, 4, 2);
  MouseMove(110, 53, 6, 1);  // two motions in one frame add up
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(eng::kMouseRight));
  EXPECT_FLOAT_EQ(Input::GetAxis("win_RightX"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("win_RightY"), -0.3f) << "mouse down is camera down";
  EXPECT_EQ(Input::MousePosition(), eng::Vec2(110, 53));

  // No event comes between the frames, so the motion and the press edge end while the held button
  // stays.
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::GetAxis("win_RightX"), 0) << "no motion in this frame";
  EXPECT_TRUE(Input::GetMouseButton(eng::kMouseRight));
  EXPECT_FALSE(Input::GetMouseButtonDown(eng::kMouseRight));
}

TEST_F(InputTest, typed_text_is_kept_for_one_frame_in_order) {
  for (const char* piece : {"Ha", "ru", "\xe6\x98\xa5"}) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL's text field is a fixed array inside the event, so the copy is bounded and always
    // terminated. The last piece is outside ASCII and must come through byte for byte.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", piece);
    eng::HandleSdlEvent(e);
  }
  EXPECT_EQ(Input::InputString(), "") << "not before the frame";
  Input::BeginFrame();
  EXPECT_EQ(Input::InputString(), "Haru\xe6\x98\xa5");
  Input::BeginFrame();
  EXPECT_EQ(Input::InputString(), "");
}

TEST_F(InputTest, wheel_counts_for_one_frame) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // SDL gives the wheel both as whole steps and as a float, and both are filled with the same
  // amount, as a real event would have them. The axis is a tenth of that, 0.2 for two steps.
  e.wheel.y = 2;
  e.wheel.preciseY = 2;
  eng::HandleSdlEvent(e);
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::MouseScroll().y, 2);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::MouseScroll().y, 0);
}

TEST_F(InputTest, touches_get_small_ids_phases_and_drive_the_mouse) {
  // The large numbers are the platform's ids. The game sees the lowest free small id instead, 0
  // and 1 in order of arrival.
  Input::FeedTouchDown(9001, {10, 20});
  Input::FeedTouchDown(9002, {300, 40});
  Input::BeginFrame();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(eng::kMouseLeft)) << "the first finger acts as the left button";

  Input::FeedTouchMove(9001, {15, 26});
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Moved);
  // The delta is the move since the last frame: 15 - 10 and 26 - 20.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, eng::Vec2(5, 6));
  EXPECT_EQ(Input::GetTouch(1).phase, eng::TouchPhase::Stationary);
  EXPECT_EQ(Input::MousePosition(), eng::Vec2(15, 26));

  // A lifted finger stays in the list for one frame as Ended and is gone in the next. The other
  // finger then moves to index 0 but keeps id 1, so an index must not be used to follow a finger.
  Input::FeedTouchUp(9001, {15, 26});
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(eng::kMouseLeft));
  Input::BeginFrame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

  // A quick tap between frames is seen as began, then ended; its id is the free 0 again.
  Input::FeedTouchDown(9003, {1, 1});
  // Down and up arrive before one frame, but a touch has a single phase, so the release is held
  // back a frame. A tapped key differs, as it shows both edges in the same frame. The new touch is
  // listed second although its id is the lower one.
  Input::FeedTouchUp(9003, {1, 1});
  Input::BeginFrame();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).phase, eng::TouchPhase::Began);
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(1).phase, eng::TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(7).fingerId, 0) << "out of range gives a default touch";
}

TEST_F(InputTest, fed_values_and_devices_combine_by_magnitude) {
  // A fed value lasts until it is fed again, unlike mouse motion. The key's -1 hides the 0.3
  // because its magnitude is larger, and on release the 0.3 shows again without a new call.
  Input::SetAxis("win_Horizontal", 0.3f);
  EXPECT_FLOAT_EQ(Input::GetAxis("win_Horizontal"), 0.3f) << "a fed value is visible at once";
  Key(SDL_SCANCODE_LEFT, true);
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::GetAxis("win_Horizontal"), -1);
  Key(SDL_SCANCODE_LEFT, false);
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::GetAxis("win_Horizontal"), 0.3f);

  // The on-screen kit feeds the same button the keyboard maps.
  Input::SetButton("win_Y", true);
  EXPECT_TRUE(Input::GetButton("win_Y"));
  // The feed and the key are joined into one button, so the next frame has one press edge for
  // both. When the feed lets go, the key still holds it and no up edge may appear.
  Key(SDL_SCANCODE_E, true);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButtonDown("win_Y"));
  Input::SetButton("win_Y", false);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButton("win_Y")) << "the key still holds it";
  EXPECT_FALSE(Input::GetButtonUp("win_Y"));
}

TEST_F(InputTest, losing_focus_releases_everything_with_release_edges) {
  Key(SDL_SCANCODE_LSHIFT, true);
  MouseButton(SDL_BUTTON_LEFT, true);
  Input::BeginFrame();
  ASSERT_TRUE(Input::GetButton("win_L"));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  // The kind of window event sits in a field of its own, below the common type. A window without
  // focus gets no key-up events, so held controls would stay stuck if they were not released here.
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  eng::HandleSdlEvent(e);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButtonUp("win_L"));
  EXPECT_TRUE(Input::GetMouseButtonUp(eng::kMouseLeft));
  EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputTest, cursor_state_and_gyroscope_without_a_window) {
  // Two separate states are at work: the lock the game asked for and the overlay's freeing of the
  // pointer. The lock applies only while it is asked for and the pointer is not freed, and neither
  // setter changes the other state.
  Input::SetCursorLocked(true);
  Input::SetCursorVisible(false);
  EXPECT_TRUE(Input::CursorLocked());
  EXPECT_FALSE(Input::CursorVisible());
  EXPECT_TRUE(Input::CursorLockApplied());
  // The overlay frees the pointer without touching what the game asked for.
  Input::SetCursorFreed(true);
  EXPECT_FALSE(Input::CursorLockApplied());
  EXPECT_TRUE(Input::CursorLocked());
  Input::SetCursorLocked(false);
  Input::SetCursorLocked(true);  // the game locking again while freed stays freed
  EXPECT_FALSE(Input::CursorLockApplied());
  Input::SetCursorFreed(false);
  EXPECT_TRUE(Input::CursorLockApplied()) << "the game's lock comes back";
  Input::SetCursorLocked(false);
  EXPECT_FALSE(Input::CursorLocked());
  EXPECT_FALSE(Input::CursorLockApplied());

  // Asking for the gyroscope does not make one appear. Supported stays false and the rate reads
  // zero, so a game can read it without checking first.
  Input::Gyro().enabled = true;
  EXPECT_FALSE(Input::Gyro().supported);
  EXPECT_EQ(Input::Gyro().rotationRateUnbiased, eng::Vec3(0, 0, 0));
}

TEST_F(InputTest, bad_maps_are_refused_with_the_entry_named_and_the_old_map_kept) {
  // The message starts with the path to the faulty entry, list positions included, so the author
  // of a map can find it.
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"buttons": {"win_A": [{"keys": ["Spcae"]}]}})",
       "input.json: /buttons/win_A/0/keys/0: unknown key \"Spcae\""},
      {R"({"axes": {"win_RightX": [{"padAxis": "rigthx"}]}})",
       "input.json: /axes/win_RightX/0/padAxis: unknown pad axis \"rigthx\""},
      {R"({"buttons": {"win_B": [{"padButtons": ["z"]}]}})",
       "input.json: /buttons/win_B/0/padButtons/0: unknown pad button \"z\""},
      {R"({"buttons": {"win_B": [{}]}})", "input.json: /buttons/win_B/0: the binding names no control"},
      {R"({"buttons": {"win_B": [{"negativeKeys": ["A"]}]}})",
       "input.json: /buttons/win_B/0/negativeKeys: unknown field \"negativeKeys\" for a button binding"},
      {R"({"axes": {"win_LeftX": [{"padAxis": "leftx", "deadZone": 1.5}]}})",
       "input.json: /axes/win_LeftX/0/deadZone: deadZone must be within"},
      {R"({"axes": {"win_LeftX": {"padAxis": "leftx"}}})", "input.json: /axes/win_LeftX: expected a list of bindings"},
      {R"({"buttons": {"win_A": [{"mouseButtons": [7]}]}})",
       "input.json: /buttons/win_A/0/mouseButtons/0: expected a mouse button number 0..4"},
      {R"({"keys": {}})", "input.json: /keys: unknown section"},
      {R"({"buttons": {"Jump": [{"keys": ["A"]}]}, "axes": {"Jump": [{"keys": ["B"]}]}})",
       "input.json: /axes/Jump: \"Jump\" is both a button and an axis"},
  };
  for (const Case& c : cases) {
    eng::LoadError error;
    EXPECT_FALSE(Input::LoadMap(eng::Json::parse(c.json), error)) << c.json;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The end of a message, such as the allowed dead zone range, is left open.
    EXPECT_EQ(error.Message().rfind(c.message, 0), 0u) << error.Message();
  }
  // The check comes after all the refused maps, so it would fail if any of them had replaced or
  // emptied the bindings before its error was found.
  Key(SDL_SCANCODE_SPACE, true);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButton("win_A")) << "the content map is still in use";
}

TEST_F(InputTest, a_missing_map_file_is_named) {
  eng::LoadError error;
  EXPECT_FALSE(Input::LoadMapFile("no_such_input.json", error));
  // The name given is relative to the content folder, and the message shows it with that folder in
  // front.
  EXPECT_EQ(error.Message(), "content/no_such_input.json: cannot read the file");
}

TEST_F(InputTest, the_last_device_is_the_one_last_pressed_on_and_resting_controls_do_not_count) {
  EXPECT_EQ(Input::LastDevice(), eng::InputDevice::Keyboard) << "a desktop starts on the keyboard";
  // The counter is compared with its value at the start, so the test does not depend on where it
  // begins.
  const int start = Input::DeviceGeneration();
  // The steps build on each other: keys, sticks and the last device carry over from one to the
  // next, so their order matters.
  struct Step {
    const char* what;
    std::function<void()> act;
    eng::InputDevice expected;
  };
  const Step steps[] = {
      {"a pad button", [] { PadButton(1, SDL_CONTROLLER_BUTTON_Y, true); }, eng::InputDevice::Pad},
      {"a key released", [] { Key(SDL_SCANCODE_E, false); }, eng::InputDevice::Pad},
      {"the mouse moved", [] { MouseMove(5, 5, 3, 3); }, eng::InputDevice::Pad},
      {"a key pressed", [] { Key(SDL_SCANCODE_E, true); }, eng::InputDevice::Keyboard},
      {"a stick resting near the middle", [] { PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 9000); },
       eng::InputDevice::Keyboard},
      {"a stick pushed past half", [] { PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 30000); }, eng::InputDevice::Pad},
      {"a mouse click", [] { MouseButton(SDL_BUTTON_LEFT, true); }, eng::InputDevice::Keyboard},
      {"a finger, which also clicks",
       [] {
         // A first finger also presses the left mouse button, and a mouse click counts as
         // Keyboard. The touch must win over the click it causes.
         Input::FeedTouchDown(77, {10, 10});
       },
       eng::InputDevice::Touch},
  };
  // A stick at 9000 is about 0.27, past the dead zone of 0.15 and yet too little to change the
  // device, while 30000 is about 0.92.
  for (const Step& s : steps) {
    s.act();
    Input::BeginFrame();
    EXPECT_EQ(Input::LastDevice(), s.expected) << s.what;
  }
  // The device goes Keyboard, Pad, Keyboard, Pad, Keyboard, Touch, which is five changes. Steps
  // that leave it as it was must not count.
  EXPECT_EQ(Input::DeviceGeneration() - start, 5) << "one change of device, one bump";
}

TEST_F(InputTest, keys_of_a_button_come_in_the_order_of_the_map) {
  // The names come back in lower case, and the first one listed in the map comes first. A button
  // that is not in the map gives an empty list, not an error.
  EXPECT_EQ(Input::KeysOf("win_Y"), (std::vector<std::string>{"e", "return"}));
  EXPECT_TRUE(Input::KeysOf("win_Nothing").empty());
}
