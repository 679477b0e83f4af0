// The button hints: which text each state of the player gives, the wait before a hint shows, the
// talk menu hiding them all at once, and texts that name the control of the device in use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Prefs.h"
#include "engine/input/Input.h"
#include "game/player/TPSPlayer.h"
#include "game/ui/ButtonLabels.h"
#include "game/ui/ControlsTip.h"
#include "game/ui/HintText.h"
#include "game/ui/LanguageManager.h"

namespace {

// Input and the language are process-wide, so both are reset before and after each test to keep
// the order of tests from mattering. The player belongs to world and the pointer is good only as
// long as world lives.
struct HintTest : ::testing::Test {
  eng::World world;
  TPSPlayer* player = nullptr;

  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Input::Reset();
    LanguageManager::mLanguage = Language::English;
    player = &world.CreateObject("Player").AddComponent<TPSPlayer>();
    player->animstate.fullName = "Base Layer.idle";  // standing, as the seat hint wants
  }
  void TearDown() override {
    eng::Input::Reset();
    LanguageManager::mLanguage = Language::English;
  }
};

// Maps "no line matched" to 0, which lets the case table write 0 for no hint.
int No(const HintLine* line) { return line ? line->no : 0; }

/// A hint's state outside any component.
struct Slots {
  eng::Ref<eng::ui::Text> label;
  eng::Ref<eng::SceneObject> obj;
  std::string data;
  bool flag = false;
  int no = 0;
  float count = 0;
  int device = -1;
  // Hands out the addresses of the members, so StepHint's changes stay here from one call to the
  // next. The Slots object must outlive the use of the result.
  HintSlots Get() { return {&label, &obj, &data, &flag, &no, &count, &device}; }
};

}  // namespace

TEST_F(HintTest, the_first_matching_line_of_each_table_wins) {
  struct Case {
    const char* what;
    std::function<void(TPSPlayer&)> set;
    // Expected line numbers from MatchY, MatchB and MatchX, with 0 for no match.
    int y, b, x;
  };
  // Rows with two flags pin the order of a table: a seat alone gives 7, but a seat with a vending
  // machine gives 3, so the machine's line comes first. The bed row shows that the three tables
  // are matched separately, as one state gives 9, 6 and 8.
  const Case cases[] = {
      {"nothing", [](TPSPlayer&) {}, 0, 0, 0},
      {"at a seat, crouching", [](TPSPlayer& p) { p.bSitF = true, p.animstate.fullName = "Base Layer.crouch"; }, 0, 0,
       0},
      {"at a seat, standing", [](TPSPlayer& p) { p.bSitF = true; }, 7, 0, 0},
      {"at a seat and a vending machine", [](TPSPlayer& p) { p.bSitF = p.VendingMachineF = true; }, 3, 0, 0},
      {"at a bed with the gun", [](TPSPlayer& p) { p.bBedF = true, p.WeponNo = 12; }, 9, 6, 8},
      {"photo mode", [](TPSPlayer& p) { p.bCameraFlag = true; }, 0, 2, 2},
      {"the shovel", [](TPSPlayer& p) { p.WeponNo = 2; }, 0, 6, 5},
      {"a ball to throw", [](TPSPlayer& p) { p.WeponNo = 9; }, 0, 6, 9},
      {"the bat", [](TPSPlayer& p) { p.WeponNo = 3; }, 0, 6, 12},
      {"carried overhead: no X", [](TPSPlayer& p) { p.WeponNo = 15; }, 0, 6, 0},
      {"a present and nobody to give it", [](TPSPlayer& p) { p.WeponNo = 17; }, 0, 6, 0},
  };
  for (const Case& c : cases) {
    TPSPlayer& p = *player;
    // All rows share one player, so whatever a row sets has to be cleared here, including flags
    // used by rows added later. Otherwise the bed flag, for one, would carry over into the photo
    // row, which expects no Y hint.
    p.bSitF = p.VendingMachineF = p.bBedF = p.bCameraFlag = false;
    p.WeponNo = 0;
    p.animstate.fullName = "Base Layer.idle";
    c.set(p);
    EXPECT_EQ(No(MatchY(p)), c.y) << c.what;
    EXPECT_EQ(No(MatchB(p)), c.b) << c.what;
    EXPECT_EQ(No(MatchX(p)), c.x) << c.what;
  }
}

TEST_F(HintTest, a_hint_shows_after_its_wait_and_a_higher_one_replaces_it) {
  eng::SceneObject& pill = world.CreateObject("Pill");
  auto& text = pill.AddComponent<eng::ui::Text>();
  // Starts hidden, so that a visible pill can only be the work of StepHint.
  pill.SetActive(false);
  Slots s;
  s.label = &text;
  s.obj = &pill;
  const HintLine sit{7, "(Y) 坐下", "(Y) Sit Down"};
  const HintLine juice{3, "(Y) 果汁", "(Y) Juice"};

  // One step of 0.1 s falls short of the 0.15 s wait; the second brings it to 0.2 s and passes it.
  StepHint(s.Get(), false, &sit, 0.1f);
  EXPECT_FALSE(pill.ActiveSelf()) << "not before 0.15 s";
  StepHint(s.Get(), false, &sit, 0.1f);
  EXPECT_TRUE(pill.ActiveSelf());
  EXPECT_EQ(text.text, "(E) Sit Down") << "a keyboard names the key";

  // A different line starts a wait of its own, and the old text stays up meanwhile. If the time
  // already spent on the first hint counted, the text would change on this step.
  StepHint(s.Get(), false, &juice, 0.1f);
  EXPECT_EQ(text.text, "(E) Sit Down") << "the new text waits too";
  StepHint(s.Get(), false, &juice, 0.1f);
  EXPECT_EQ(text.text, "(E) Juice");
  EXPECT_EQ(s.no, 3);

  // The line stays the same and only the device changes. The next step is just 0.016 s, so the new
  // name cannot have gone through the wait.
  eng::Input::SetLastDevice(eng::InputDevice::Pad);
  StepHint(s.Get(), false, &juice, 0.016f);
  EXPECT_EQ(text.text, "(Y) Juice") << "a pad in hand renames the shown hint at once";

  // The juice line still matches here; the menu flag overrides it and sets the stored number back
  // to 0.
  StepHint(s.Get(), true, &juice, 0.016f);
  EXPECT_FALSE(pill.ActiveSelf()) << "the talk menu hides it in the same frame";
  EXPECT_EQ(s.no, 0);

  // With the menu closed the same line comes back within 0.2 s. Only the state after both steps is
  // checked.
  StepHint(s.Get(), false, &juice, 0.1f);
  StepHint(s.Get(), false, &juice, 0.1f);
  EXPECT_TRUE(pill.ActiveSelf());
  // A null line stands for no match. Two steps are given for the hint to clear, and only the end
  // is checked.
  StepHint(s.Get(), false, nullptr, 0.1f);
  StepHint(s.Get(), false, nullptr, 0.1f);
  EXPECT_FALSE(pill.ActiveSelf()) << "nothing matches: cleared";
}

TEST_F(HintTest, chinese_texts_are_picked_by_the_interface_language) {
  LanguageManager::mLanguage = Language::Chinese;
  player->DressChangeF = true;
  // The label and object stay empty here, so the text is read from data instead of from a scene
  // object.
  Slots s;
  StepHint(s.Get(), false, MatchY(*player), 0.2f);
  StepHint(s.Get(), false, MatchY(*player), 0.2f);
  // data keeps the button as written, "(Y)"; the swap to a key name shows only in the label text,
  // as in the test above.
  EXPECT_EQ(s.data, "(Y)  服装") << "the two spaces are the design's";
}

TEST(ButtonLabelsTest, bracketed_buttons_name_the_control_of_the_device_in_use) {
  // This test has no fixture, so it clears the shared input state itself, here and at the end.
  eng::Input::Reset();
  struct Case {
    eng::InputDevice device;
    const char* in;
    const char* out;
  };
  // Only a known capital letter directly between brackets is replaced, and more than one may be in
  // a text. "(Z)", "(y)" and the unclosed "(Y" stay as they are, and pad and touch leave the whole
  // text alone.
  const Case cases[] = {
      {eng::InputDevice::Keyboard, "(Y) Sit Down", "(E) Sit Down"},
      {eng::InputDevice::Keyboard, "(B) Drag", "(F) Drag"},
      {eng::InputDevice::Keyboard, "(X) Attack", "(C) Attack"},
      {eng::InputDevice::Keyboard, "(A) Jump (L) Run", "(Space) Jump (Shift) Run"},
      {eng::InputDevice::Keyboard, "(Y)  服装", "(E)  服装"},
      {eng::InputDevice::Keyboard, "(Y) Ann  No.3", "(E) Ann  No.3"},
      {eng::InputDevice::Keyboard, "(Z) (Y (y) Y)", "(Z) (Y (y) Y)"},
      {eng::InputDevice::Pad, "(Y) Sit Down", "(Y) Sit Down"},
      {eng::InputDevice::Touch, "(B) Drag", "(B) Drag"},
  };
  for (const Case& c : cases) {
    eng::Input::SetLastDevice(c.device);
    EXPECT_EQ(ButtonLabels::Localise(c.in), c.out) << c.in;
  }
  eng::Input::Reset();
}

TEST(DisplayTextTest, names_lose_control_characters_and_are_cut_to_the_cap) {
  struct Case {
    std::string in, out;
  };
  // The cap counts characters, not bytes: 26 Chinese characters are cut to 24, which is 72 bytes.
  // U+0085, two bytes in UTF-8, is removed as a control character, while the invalid byte ff
  // becomes U+FFFD. Some literals are split because a hex escape would otherwise swallow a
  // following C or b as another digit.
  const Case cases[] = {
      {"Yamada Hanako", "Yamada Hanako"},
      {"Evil\nName\t\x1b[2J", "EvilName[2J"},
      {"\xc2\x85"
       "C1",
       "C1"},
      {std::string(40, 'a'), std::string(24, 'a')},
      {"山田花子山田花子山田花子山田花子山田花子山田花子山田", "山田花子山田花子山田花子山田花子山田花子山田花子"},
      {"bad\xff"
       "byte",
       "bad\xef\xbf\xbd"
       "byte"},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayText::SafeName(c.in), c.out) << c.in;
}

TEST(ControlsTipTest, the_tip_goes_after_a_few_presses_or_with_h_and_stays_gone) {
  eng::Log::SetEcho(false);
  eng::Input::Reset();
  // The process id in the name keeps test processes running at the same time out of each other's
  // preferences.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kw_tip_prefs_" + std::to_string(::getpid()) + ".json");
  eng::Prefs::ResetForTests();
  eng::Prefs::Open(file);
  struct Case {
    const char* what;
    std::function<void()> act;
    // Number of presses after which the tip must be gone; each press takes two frames in the loop
    // below.
    int frames;
  };
  const Case cases[] = {
      {"six presses of the action buttons", [] { eng::Input::SetButton("win_Y", true); }, 6},
      {"the H key", [] { eng::Input::SetKey("H", true); }, 1},
  };
  for (const Case& c : cases) {
    // The first row leaves the seen mark behind, and with it the second row would start with the
    // tip already hidden.
    eng::Prefs::DeleteAll();
    eng::World world;
    eng::SceneObject& root = world.CreateObject("Tip");
    eng::SceneObject& panel = world.CreateObject("Panel", &root);
    auto& label = panel.AddComponent<eng::ui::Text>();
    // The component sits on the root and hides the child panel, so its own object stays active.
    auto& tip = root.AddComponent<ControlsTip>();
    tip.Panel = &panel;
    tip.TipText = &label;
    world.Step(1.0 / 60);
    EXPECT_NE(label.text.find("(H hides this)"), std::string::npos) << c.what;
    for (int i = 0; i < c.frames; ++i) {
      // Checked before each press, so the tip must survive five presses and go with the sixth, not
      // earlier.
      EXPECT_TRUE(panel.ActiveSelf()) << c.what << ", press " << i;
      c.act();
      eng::Input::BeginFrame();
      world.Step(1.0 / 60);
      // The release gets a frame of its own; without it the next round would look like one long
      // hold instead of a new press.
      eng::Input::SetButton("win_Y", false);
      eng::Input::SetKey("H", false);
      eng::Input::BeginFrame();
      world.Step(1.0 / 60);
    }
    EXPECT_FALSE(panel.ActiveSelf()) << c.what;
    EXPECT_EQ(eng::Prefs::GetInt(ControlsTip::kSeenKey), 1) << c.what;

    // A fresh world shares nothing with the first but the preferences, so the stored mark alone
    // must keep the panel hidden.
    eng::World later;
    eng::SceneObject& root2 = later.CreateObject("Tip");
    eng::SceneObject& panel2 = later.CreateObject("Panel", &root2);
    root2.AddComponent<ControlsTip>().Panel = &panel2;
    later.Step(1.0 / 60);
    EXPECT_FALSE(panel2.ActiveSelf()) << c.what << ": a later session starts without it";
  }
  eng::Prefs::ResetForTests();
  std::filesystem::remove(file);
  eng::Input::Reset();
}
