// Screens for keyboard and pad: the first push focuses the topmost screen's first element, the
// focus stays inside a dialog above a screen, back goes to the topmost screen's back action, the
// focused element draws the themed frame; and the theme's styles set the fields they name.
#include "../../support/TempContent.h"
#include "UiFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiScreen.h"

using eng::Input;
using eng::Vec2;
namespace ui = eng::ui;

namespace {

// Drives focus, back actions and theme styles through simulated input and stepped frames. The
// screen tests set key, button and axis states in Input, run a frame, and then look at the
// selected object, click counts and back counters. A press lasts one frame and is followed by a
// released one, so that the next press counts as new. The theme tests write a theme file into a
// temporary content folder and reload the shared theme before they apply styles to elements.
struct ScreenTest : kwtest::UiFixture {
  void SetUp() override {
    kwtest::UiFixture::SetUp();
    // Lets the event system read Input itself. The tests here only set input states and step the
    // world, so without it no push or key would reach the interface.
    Ui().Events().readInput = true;
  }
  // States set since the last call are taken up by BeginFrame before the world steps, so set the
  // input first and then call this.
  void Frame() {
    Input::BeginFrame();
    world.Step(1.0 / 60);
  }
  void Tap(const std::string& key) {
    Input::SetKey(key, true);
    Frame();
    Input::SetKey(key, false);
    Frame();
  }
  // The axis returns to 0 for a frame, so two pushes in a row are two separate moves and not one
  // held direction.
  void Push(const std::string& axis, float v) {
    Input::SetAxis(axis, v);
    Frame();
    Input::SetAxis(axis, 0);
    Frame();
  }
  // The button sits on the object that Box made, so it shares that object's image and rectangle.
  ui::Button& AddButton(const std::string& name, eng::SceneObject& parent, Vec2 pos) {
    return Box(name, parent, pos, {200, 60}).GetObject().AddComponent<ui::Button>();
  }
  ui::UiScreen& Screen(eng::SceneObject& o) { return o.AddComponent<ui::UiScreen>(); }
};

}  // namespace

TEST_F(ScreenTest, the_first_push_focuses_the_first_element_and_the_next_pushes_move_and_press) {
  auto& canvas = MakeCanvas("Canvas");
  auto& screen = Screen(canvas.GetObject());
  auto& top = AddButton("Top", canvas.GetObject(), {0, 100});
  auto& middle = AddButton("Middle", canvas.GetObject(), {0, 0});
  auto& bottom = AddButton("Bottom", canvas.GetObject(), {0, -100});
  auto& ev = Ui().Events();
  Frame();
  // A frame without input must focus nothing. The assertion is fatal because the next push is only
  // a first push if this holds.
  ASSERT_EQ(ev.Selected(), nullptr);
  Push("win_Vertical", -1);
  EXPECT_EQ(ev.Selected(), &top.GetObject()) << "nothing was focused: the push only shows where the focus is";
  // The same push now moves, from Top at y 100 down to Middle at y 0.
  Push("win_Vertical", -1);
  EXPECT_EQ(ev.Selected(), &middle.GetObject());
  Tap("Return");
  EXPECT_EQ(middle.clicks, 1);
  EXPECT_EQ(top.clicks + bottom.clicks, 0);

  // A declared first element wins over the top-left rule; Return with nothing focused focuses it.
  ev.SetSelected(nullptr);
  screen.firstSelected = &bottom.GetObject();
  Tap("Return");
  EXPECT_EQ(ev.Selected(), &bottom.GetObject());
  EXPECT_EQ(bottom.clicks, 0) << "the push that focuses does not press";
  // A disabled first element is passed over.
  ev.SetSelected(nullptr);
  bottom.interactable = false;
  Push("win_Vertical", 1);
  // With the declared element disabled, the choice falls back to the top-left rule, and Top is the
  // highest.
  EXPECT_EQ(ev.Selected(), &top.GetObject());
}

TEST_F(ScreenTest, a_dialog_above_a_screen_keeps_the_focus_and_back_closes_it_first) {
  auto& canvas = MakeCanvas("Canvas");
  auto& screen = Screen(canvas.GetObject());
  int screenBacks = 0, dialogBacks = 0;
  screen.onBackListeners.Add([&] { ++screenBacks; });
  auto& left = AddButton("Left", canvas.GetObject(), {-300, 0});
  // Needed though never named again: it lies at x 300, further along the direction pushed from No
  // at x 120, and would take the focus if the search left the dialog.
  AddButton("Right", canvas.GetObject(), {300, 0});
  auto& ev = Ui().Events();
  // Focus is placed before the dialog exists, so the first push has to bring it up from the lower
  // screen.
  ev.SetSelected(&left.GetObject());

  auto& dialogCanvas = MakeCanvas("Dialog", 10);
  auto& dialog = Screen(dialogCanvas.GetObject());
  dialog.onBackListeners.Add([&] {
    ++dialogBacks;
    // The listener switches off its own canvas while handling the back action. From then on the
    // lower screen is the topmost one.
    dialogCanvas.GetObject().SetActive(false);
  });
  auto& yes = AddButton("Yes", dialogCanvas.GetObject(), {-120, -50});
  auto& no = AddButton("No", dialogCanvas.GetObject(), {120, -50});
  Frame();
  Push("win_Horizontal", 1);
  EXPECT_EQ(ev.Selected(), &yes.GetObject()) << "the focus left on the screen below moves into the dialog";
  Push("win_Horizontal", 1);
  EXPECT_EQ(ev.Selected(), &no.GetObject());
  Push("win_Horizontal", 1);
  EXPECT_EQ(ev.Selected(), &no.GetObject()) << "the screen's Right button lies beyond, outside the dialog";

  Tap("Backspace");
  // One press must reach one screen only: the dialog closes, and the same Backspace must not also
  // go back on the screen below.
  EXPECT_EQ(dialogBacks, 1);
  EXPECT_EQ(screenBacks, 0);
  Input::SetButton("win_B", true);
  Frame();
  Input::SetButton("win_B", false);
  Frame();
  EXPECT_EQ(screenBacks, 1) << "with the dialog gone, pad B goes back on the screen";
  Tap("Escape");
  EXPECT_EQ(screenBacks, 2);
}

TEST_F(ScreenTest, backspace_in_a_text_field_deletes_and_escape_or_b_still_go_back) {
  auto& canvas = MakeCanvas("Canvas");
  auto& screen = Screen(canvas.GetObject());
  int backs = 0;
  // Only counts, so the screen and the focused field stay in place and a second way back can be
  // tried afterwards.
  screen.onBackListeners.Add([&] { ++backs; });
  auto& box = Box("Name", canvas.GetObject(), {0, 0}, {300, 50});
  auto& label = Element("Text", box.GetObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}).GetObject().AddComponent<ui::Text>();
  auto& field = box.GetObject().AddComponent<ui::InputField>();
  field.textComponent = &label;
  field.SetText("Hanako");
  Ui().Events().SetSelected(&box.GetObject());
  Frame();
  Tap("Backspace");
  EXPECT_EQ(field.text, "Hanak");
  // The focused field uses up Backspace, the key that goes back in the dialog test.
  EXPECT_EQ(backs, 0);
  // Escape and the pad's B still leave a panel whose field has the focus.
  Tap("Escape");
  EXPECT_EQ(backs, 1);
  // Leaving by Escape neither edits the text nor restores the deleted letter.
  EXPECT_EQ(field.text, "Hanak");
  Input::SetButton("win_B", true);
  Frame();
  Input::SetButton("win_B", false);
  Frame();
  EXPECT_EQ(backs, 2);
}

TEST_F(ScreenTest, the_focused_element_draws_the_themed_frame_round_itself) {
  auto& canvas = MakeCanvas("Canvas");
  auto& button = AddButton("Start", canvas.GetObject(), {0, 0});
  Frame();
  // The count for the unfocused button. The list starts afresh each frame, so whatever the next
  // frame adds to this number belongs to the focus frame.
  std::size_t before = ui::FrameDrawList().vertices.size();
  Ui().Events().SetSelected(&button.GetObject());
  Frame();
  const ui::DrawList& list = ui::FrameDrawList();
  ASSERT_EQ(list.vertices.size(), before + 32) << "a sliced frame: eight pieces of four corners, no middle";
  const ui::Theme& theme = ui::Theme::Get();
  // The focus frame is drawn after the button, so the last vertex is one of its own.
  eng::Color c = list.vertices.back().color;
  EXPECT_NEAR(c.r, theme.focusColor.r, 1e-3);
  EXPECT_NEAR(c.g, theme.focusColor.g, 1e-3);
  // The bars lie outside the button (200 x 60 at the centre of 1280 x 720), none over it.
  float minX = 1e9, maxX = -1e9;
  // Starts at the old count to skip the button's vertices and measure the focus frame alone.
  for (std::size_t i = before; i < list.vertices.size(); ++i) {
    minX = std::min(minX, list.vertices[i].position.x);
    maxX = std::max(maxX, list.vertices[i].position.x);
  }
  EXPECT_LT(minX, 540);
  EXPECT_GT(maxX, 740);
  // The frame takes no pointers: a click at the frame's edge misses.
  EXPECT_EQ(Ui().Raycast({540 - theme.focusMargin - 1, 360}), nullptr);
}

struct ThemeTest : kwtest::UiFixture {
  TempContent content;
  void SetUp() override {
    kwtest::UiFixture::SetUp();
    content.Write("UI/theme.json", R"({
      "focus": {"color": "#00ff00", "width": 6, "margin": 2},
      "styles": {
        "Button": {"Image": {"color": "#ff0000"}, "Selectable": {"disabledColor": "#11223344"}},
        "Label": {"Text": {"fontSize": 40, "color": "#0000ff"}},
        "Broken": {"Text": {"fontSize": "big"}},
        "Unknown": {"NoSuchComponent": {"x": 1}}
      }})");
    // The theme is shared, so it has to be read again once the file is written.
    ui::Theme::Reload();
  }
  // Undoes SetUp in reverse, base class last. The content folder is a member and is destroyed only
  // after this returns.
  void TearDown() override {
    ui::Theme::Reload();
    kwtest::UiFixture::TearDown();
  }
  // Applies the style at once, so a test can check the fields without stepping a frame.
  ui::UiStyle& Styled(eng::SceneObject& o, const std::string& style) {
    auto& s = o.AddComponent<ui::UiStyle>();
    s.style = style;
    s.Apply();
    return s;
  }
};

TEST_F(ThemeTest, a_style_sets_the_fields_it_names_on_the_components_the_element_has) {
  auto& canvas = MakeCanvas("Canvas");
  auto& image = Box("Start", canvas.GetObject(), {0, 0}, {200, 60});
  auto& button = image.GetObject().AddComponent<ui::Button>();
  Styled(image.GetObject(), "Button");
  EXPECT_EQ(image.color, (eng::Color{1, 0, 0, 1}));
  // The Selectable entry reaches the Button component. Eight hex digits end in alpha: 0x44 is 68,
  // and 68 / 255 is about 0.267. Six digits, as in the image colour above, leave alpha at 1.
  EXPECT_NEAR(button.disabledColor.a, 0x44 / 255.0f, 1e-3);
  // A style for a type the element lacks leaves it alone: a label-less "Button" is fine.
  auto& label =
      Element("Label", canvas.GetObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}).GetObject().AddComponent<ui::Text>();
  Styled(label.GetObject(), "Button");
  // 24 is the size the text had before any style.
  EXPECT_EQ(label.fontSize, 24);
  Styled(label.GetObject(), "Label");
  EXPECT_EQ(label.fontSize, 40);
  EXPECT_EQ(ui::Theme::Get().focusWidth, 6);
  EXPECT_EQ(ui::Theme::Get().focusColor, (eng::Color{0, 1, 0, 1}));
}

TEST_F(ThemeTest, unknown_styles_types_and_bad_values_are_logged_by_the_element_and_change_nothing_else) {
  struct Case {
    const char* style;
    const char* says;
  } cases[] = {{"Missing", "no style \"Missing\""},
               {"Broken", "Text.fontSize"},
               {"Unknown", "unknown component type NoSuchComponent"}};
  auto& canvas = MakeCanvas("Canvas");
  for (const Case& c : cases) {
    // Clears lines logged by the previous case, which could otherwise satisfy this one.
    eng::Log::Clear();
    auto& label =
        Element(c.style, canvas.GetObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}).GetObject().AddComponent<ui::Text>();
    Styled(label.GetObject(), c.style);
    // "big" is not a number, so the field must keep its old value.
    EXPECT_EQ(label.fontSize, 24) << c.style;
    bool logged = false;
    for (const auto& line : eng::Log::Lines()) {
      // Message and element path must stand in the same line. The path can be predicted because
      // the element is named after its style, as in Canvas/Broken.
      if (line.text.find(c.says) != std::string::npos &&
          line.text.find("Canvas/" + std::string(c.style)) != std::string::npos)
        logged = true;
    }
    EXPECT_TRUE(logged) << c.style;
  }
}

TEST_F(ThemeTest, a_missing_theme_file_is_an_error_and_every_style_is_missing) {
  std::filesystem::remove(content.root / "UI/theme.json");
  // The cache is emptied before the reload so that a stored copy cannot stand in for the deleted
  // file.
  eng::Content::ClearCache();
  ui::Theme::Reload();
  EXPECT_FALSE(ui::Theme::Get().Loaded());
  EXPECT_NE(ui::Theme::Get().Error().find("UI/theme.json"), std::string::npos);
  // Get still returns a theme after the failed load; a style that the deleted file defined is now
  // a null pointer.
  EXPECT_EQ(ui::Theme::Get().Style("Button"), nullptr);
}
