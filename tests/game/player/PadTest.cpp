// The input hub: pad and keyboard reading through the input map, the dead zone and the stick
// release rule, the digital directions with and without dash, and the order of the B, X and Y
// button chains.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "game/core/VariableMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/SenseiAI.h"
#include "game/player/HideMouse.h"
#include "game/player/Pad.h"
#include "game/player/PickPoint.h"
#include "game/player/PlayerTalk.h"
#include "game/player/TPSPlayer.h"
#include "game/player/TalkUI.h"
#include "game/save/SaveData.h"
#include "tests/support/TempContent.h"

namespace {

using eng::Input;

// Looks for a piece of text in every line logged since the last Log::Clear, so a case has to clear
// the log first to see its own lines.
bool LogHas(const std::string& part) {
  for (const auto& l : eng::Log::Lines()) {
    if (l.text.find(part) != std::string::npos) return true;
  }
  return false;
}

// Builds the smallest controller the button chains need: the flags and triggers they set, and
// three states told apart by name that share one clip.
std::shared_ptr<const eng::AnimatorController> Controller() {
  eng::LoadError e;
  auto clip = eng::AnimClip::FromJson(eng::Json::parse(R"({"length": 1, "loop": true})"), "pad_idle", e);
  // The clip has to be in the library under "pad_idle", since the states below refer to it by that
  // name.
  eng::ClipLibrary::Add(clip);
  auto c = eng::AnimatorController::FromJson(
      eng::Json::parse(R"({"parameters": {"bSit": "bool", "bBed": "bool", "bPickUp": "bool", "bPush": "bool",
                            "bAttackFlag": "bool", "CrouchTrigger": "trigger", "SlashTrigger": "trigger",
                            "NageruTrigger": "trigger"},
                           "layers": [{"states": [{"name": "idle", "clip": "pad_idle"},
                                                  {"name": "crouch", "clip": "pad_idle"},
                                                  {"name": "walk", "clip": "pad_idle"}]}]})"),
      "pad_test", e);
  // EXPECT and not ASSERT: the fatal form returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_TRUE(c) << e.Message();
  return c;
}

// Puts a player, its animator and a pick-up probe into a bare world, without a floor or a model.
// Most tests call Read or a button method directly instead of stepping the world, so the fields
// that start-up and physics would fill in are set by hand here.
struct PadTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    // Input and Pad keep their state in statics, so it is wiped before and after each test; a key
    // left down would otherwise reach the next one.
    Input::Reset();
    Pad::Clear();
    eng::SceneFiles::Install(world);
    auto& p = world.CreateObject("Player");
    p.SetTag("Player");
    player = &p.AddComponent<TPSPlayer>();
    anim = &p.AddComponent<eng::Animator>();
    anim->SetController(Controller());
    VariableMgr::PlayerObj = &p;
    VariableMgr::PlayerScript = player;
    player->anim = anim;
    // There is no floor to stand on, so the ground contact is simply declared.
    player->bGround = true;
    auto& probeObj = world.CreateObject("Probe", &p);
    probe = &probeObj.AddComponent<PickPoint>();
    player->pickpont = probe;
  }
  void TearDown() override {
    // These globals outlive the fixture's world, so they must let go of the player before the
    // world is destroyed.
    VariableMgr::PlayerObj.Reset();
    VariableMgr::PlayerScript.Reset();
    Input::Reset();
    Pad::Clear();
  }
  /// One frame of pad reading: the fed controls become this frame's, then the hub reads them.
  void Read() {
    // The order matters: BeginFrame makes the fed controls current, and ReadControls would
    // otherwise still see those of the frame before.
    Input::BeginFrame();
    Pad::ReadControls(*player);
  }
  // Input ignores names without the platform's prefix, so tests feed every mapped pad control
  // through this helper.
  static std::string Name(const char* control) { return Input::PlatformPrefix() + control; }

  // Declared ahead of the world and so destroyed after it: the template files last as long as the
  // objects made from them.
  std::unique_ptr<TempContent> content;  ///< made by a case that needs templates of its own
  eng::World world;
  TPSPlayer* player = nullptr;
  eng::Animator* anim = nullptr;
  PickPoint* probe = nullptr;
};

// --- reading ------------------------------------------------------------------------------------

TEST_F(PadTest, desktop_controls_carry_the_win_prefix_and_unprefixed_names_do_nothing) {
  EXPECT_EQ(Input::PlatformPrefix(), "win_");
  // The held item serves as the detector: if B gets through, the item is dropped and the number
  // becomes 0.
  player->WeponNo = 3;
  Input::SetButton("B", true);  // a name without the prefix is not a control of the map
  Read();
  EXPECT_EQ(player->WeponNo, 3);
  EXPECT_FALSE(player->IsGamePad);
  Input::SetButton(Name("B"), true);
  Read();
  EXPECT_EQ(player->WeponNo, 0) << "B with an item in the hands drops it";
  EXPECT_TRUE(player->IsGamePad);
  EXPECT_TRUE(player->IsGamePadBuf);
}

TEST_F(PadTest, the_input_map_names_every_control_under_every_prefix) {
  Input::BeginFrame();  // reads content/input.json
  auto buttons = Input::MappedButtons();
  auto axes = Input::MappedAxes();
  auto has = [](const std::vector<std::string>& list, const std::string& n) {
    return std::find(list.begin(), list.end(), n) != list.end();
  };
  // Three prefixes with six buttons and six axes each make 36 entries, checked on every platform,
  // so that a gap in another platform's map is noticed here too.
  for (const char* prefix : {"win_", "android_", "ios_"}) {
    for (const char* b : {"A", "B", "X", "Y", "R", "L"})
      EXPECT_TRUE(has(buttons, std::string(prefix) + b)) << prefix << b;
    for (const char* a : {"LeftX", "LeftY", "RightX", "RightY", "Horizontal", "Vertical"})
      EXPECT_TRUE(has(axes, std::string(prefix) + a)) << prefix << a;
  }
}

// The limit itself does not count: 0.1 is ignored and 0.11 is taken. The sign plays no part in the
// test, and a value that passes is handed on whole, not reduced by the dead zone.
TEST_F(PadTest, analog_axes_count_only_beyond_the_dead_zone) {
  struct Case {
    float value;
    bool counts;
  };
  for (Case c : {Case{0.1f, false}, Case{-0.1f, false}, Case{0.05f, false}, Case{0.11f, true}, Case{-0.6f, true},
                 Case{1.0f, true}}) {
    // The stick value is static and an ignored axis leaves it alone, so without this the result of
    // the previous case would remain.
    Pad::Clear();
    player->IsGamePad = false;
    Input::SetAxis(Name("LeftX"), c.value);
    Read();
    EXPECT_EQ(player->IsGamePad, c.counts) << c.value;
    EXPECT_FLOAT_EQ(Pad::m_InputX, c.counts ? c.value : 0.0f) << c.value;
  }
}

TEST_F(PadTest, camera_stick_up_is_negated_and_sticks_are_not_halved) {
  Input::SetAxis(Name("RightX"), 0.5f);
  // The vertical camera axis changes its sign on the way in, 0.8 to -0.8, while the horizontal one
  // and the movement stick do not.
  Input::SetAxis(Name("RightY"), 0.8f);
  Input::SetAxis(Name("LeftY"), 0.4f);
  Read();
  EXPECT_FLOAT_EQ(Pad::m_RotationX, 0.5f);
  EXPECT_FLOAT_EQ(Pad::m_RotationY, -0.8f);
  EXPECT_FLOAT_EQ(Pad::m_InputY, 0.4f) << "without dash the analog stick keeps its full value";
}

// A pad that was in use writes its zero once on release, and from then on an idle pad writes
// nothing. Writing zero every frame would wipe out what the on-screen joystick puts into the same
// static fields.
TEST_F(PadTest, a_released_stick_writes_zero_once_then_leaves_the_on_screen_joystick_alone) {
  Input::SetAxis(Name("LeftX"), 0.8f);
  Read();
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0.8f);
  // The axis now reads 0 and falls into the dead zone, but the frame before still counted as pad
  // use, and that is what triggers the single reset.
  Input::SetAxis(Name("LeftX"), 0);
  Read();  // the frame after the last use
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0);
  EXPECT_FALSE(player->IsGamePad);
  Pad pad;
  pad.Move({0.3f, -0.6f});
  Read();
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0.3f);
  EXPECT_FLOAT_EQ(Pad::m_InputY, -0.6f);
  // A second read makes sure that the value also survives an idle frame that follows another idle
  // one.
  Read();
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0.3f) << "an idle pad never overwrites the joystick";
  pad.MoveEnd();
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0);
  EXPECT_FLOAT_EQ(Pad::m_InputY, 0);
}

// Digital right has the fixed vector (cos 1, -sin 1) in degrees, about (0.99985, -0.01745).
// Without dash both parts are halved, so x becomes 0.49992; holding L gives the full vector, and
// releasing it halves the vector again.
TEST_F(PadTest, dpad_right_points_one_degree_down_and_is_halved_without_dash) {
  Input::SetAxis(Name("Horizontal"), 1);
  Read();
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0.9998477f * 0.5f);
  EXPECT_FLOAT_EQ(Pad::m_InputY, -0.017452406f * 0.5f);
  Input::SetButton(Name("L"), true);
  Read();
  EXPECT_TRUE(player->m_bDash);
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0.9998477f);
  EXPECT_FLOAT_EQ(Pad::m_InputY, -0.017452406f);
  Input::SetButton(Name("L"), false);
  Read();
  EXPECT_FALSE(player->m_bDash);
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0.9998477f * 0.5f);
}

// The near-zero parts such as 1.1924881e-8 are listed as they are: EXPECT_FLOAT_EQ allows a
// distance of four float steps, and a plain 0 would be much further away than that.
TEST_F(PadTest, every_digital_direction_has_its_fixed_vector) {
  struct Case {
    // Vertical and horizontal direction as -1, 0 or 1, with up and right positive.
    int v, h;
    float x, y;
  };
  const Case cases[] = {
      {1, 1, 0.70710665f, 0.7071069f},    {1, -1, -0.7071068f, 0.7071067f},     {1, 0, 1.1924881e-8f, 1},
      {-1, 1, 0.70710677f, -0.70710677f}, {-1, -1, -0.70710677f, -0.70710677f}, {-1, 0, -4.371139e-8f, -1},
      {0, -1, -1, 8.742278e-8f},          {0, 1, 0.9998477f, -0.017452406f}};
  for (const Case& c : cases) {
    // The 9 lies outside the range of the vectors, so an output that was not written gives itself
    // away.
    float x = 9, y = 9;
    ASSERT_TRUE(Pad::DpadVector(c.v, c.h, x, y)) << c.v << "," << c.h;
    EXPECT_FLOAT_EQ(x, c.x) << c.v << "," << c.h;
    EXPECT_FLOAT_EQ(y, c.y) << c.v << "," << c.h;
  }
  float x = 9, y = 9;
  // No direction pressed returns false and leaves both outputs as they were, so a caller must look
  // at the result before using them.
  EXPECT_FALSE(Pad::DpadVector(0, 0, x, y));
  EXPECT_EQ(x, 9);
}

// W and D together are the digital direction up-right, so they go through the same table and the
// same halving as the d-pad: 0.7071 x 0.5 = 0.3536 walking, and the full 0.7071 with Shift as the
// dash.
TEST_F(PadTest, keyboard_walks_at_half_deflection_and_runs_with_shift) {
  Input::SetKey("W", true);
  Input::SetKey("D", true);
  Read();
  Read();  // keys reach the mapped axes at the next frame
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0.70710665f * 0.5f);
  EXPECT_FLOAT_EQ(Pad::m_InputY, 0.7071069f * 0.5f);
  Input::SetKey("Left Shift", true);
  Read();
  Read();
  EXPECT_FLOAT_EQ(Pad::m_InputY, 0.7071069f);
  Input::SetKey("W", false);
  Input::SetKey("D", false);
  // Two reads again: the released keys need one frame to reach the mapped axes, and the read after
  // it sets the stick to zero.
  Read();
  Read();
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0) << "letting go of the keys stops the walk";
  EXPECT_FLOAT_EQ(Pad::m_InputY, 0);
}

TEST_F(PadTest, held_flags_follow_their_buttons_and_the_on_screen_buttons) {
  Input::SetButton(Name("X"), true);
  Input::SetButton(Name("Y"), true);
  Read();
  EXPECT_TRUE(Pad::bPressX);
  EXPECT_TRUE(Pad::bPressY);
  EXPECT_FALSE(Pad::bPressA);
  Input::SetButton(Name("X"), false);
  Read();
  EXPECT_FALSE(Pad::bPressX);
  EXPECT_TRUE(Pad::bPressY);
  // The on-screen buttons write the same held flags as the pad. The pad clears a flag when its own
  // button is let go, not whenever that button is up, so a finger on the screen is not cut short.
  Pad pad;
  pad.OnPress_A();
  Read();
  EXPECT_TRUE(Pad::bPressA) << "a released pad button does not clear an on-screen press";
  pad.OnUp_A();
  EXPECT_FALSE(Pad::bPressA);
}

// Here the reading goes through the world's step and not through Read, which covers the
// controller's own call and its check for death.
TEST_F(PadTest, the_controller_reads_the_controls_each_frame_but_not_when_dead) {
  world.Step(1.0 / 60);
  // Set again after the first step, so that the reads below run with this animator whatever that
  // step left in the field.
  player->anim = anim;
  Input::SetAxis(Name("LeftY"), 0.7f);
  Input::BeginFrame();
  world.Step(1.0 / 60);
  EXPECT_FLOAT_EQ(Pad::m_InputY, 0.7f);
  player->bDeadFlag = true;
  Input::BeginFrame();
  world.Step(1.0 / 60);
  // The axis is still fed with 0.7 at this point, so the 0 cannot come from a released stick.
  EXPECT_FLOAT_EQ(Pad::m_InputY, 0) << "a dead player's controls are cleared";
  Input::SetButton(Name("X"), true);
  Input::BeginFrame();
  world.Step(1.0 / 60);
  EXPECT_FALSE(Pad::bPressX) << "a dead player reads no controls";
}

// --- the button chains --------------------------------------------------------------------------

/// One situation of a chain: how it is set up and what must hold after the button.
struct ChainCase {
  const char* name;
  // Runs after RunChain has put everything back to neutral, so it states just what is special
  // about the case.
  std::function<void(PadTest&)> setup;
  std::function<void(PadTest&)> check;
};

// Runs one row: neutral state, the row's setup, the button, the row's check. All rows of a chain
// share one player and world, so any flag, trigger or reference a setup touches must be put back
// here, or it leaks into the rows after it.
void RunChain(PadTest& t, const ChainCase& c, void (TPSPlayer::*button)()) {
  SCOPED_TRACE(c.name);
  TPSPlayer& p = *t.player;
  p.WeponNo = 0;
  p.bTalkF = p.bCameraFlag = p.DokidokiF = p.HairChangeF = p.DressChangeF = p.bSitF = p.bBedF = p.bPoolF = false;
  p.bGround = true;
  // StateWalk 1 is a neutral start: it differs from the 0 that a completed action leaves and from
  // the 2 of a running pick-up, so checks can tell "nothing happened" from "stopped".
  p.StateWalk = 1;
  for (const char* b : {"bSit", "bBed", "bPickUp", "bPush", "bAttackFlag"}) t.anim->SetBool(b, false);
  for (const char* tr : {"CrouchTrigger", "SlashTrigger", "NageruTrigger"}) t.anim->ResetTrigger(tr);
  // The chains also depend on the animator's current state, as the same item in reach is treated
  // differently in idle, crouch and walk.
  t.anim->Play("idle");
  t.probe->PickUpFlag = false;
  // Talk partners and menus are set up by single rows and would otherwise catch the button first
  // in the rows that follow.
  p.playerTalk.Reset();
  p.talkui.Reset();
  p.anim = t.anim;
  // Needed for the photo rows, which look for their line in the log and must not find one from an
  // earlier row.
  eng::Log::Clear();
  c.setup(t);
  (p.*button)();
  c.check(t);
}

// The rows stand in the order of the chain. Many also set up a later situation, mostly an item in
// the hands, so that a link which fails to stop the chain is caught by the dropped item.
TEST_F(PadTest, b_chain_takes_the_first_matching_situation) {
  const std::vector<ChainCase> cases = {
      {"talk menu first: photo mode and the item stay",
       [](PadTest& t) { t.player->bTalkF = t.player->bCameraFlag = true, t.player->WeponNo = 3; },
       [](PadTest& t) {
         // Photo mode is the next link, and its untouched flag shows that the talk menu ended the
         // chain.
         EXPECT_TRUE(t.player->bCameraFlag);
         EXPECT_EQ(t.player->WeponNo, 3);
       }},
      {"photo mode leaves photo mode and keeps the item",
       [](PadTest& t) { t.player->bCameraFlag = true, t.player->WeponNo = 3; },
       [](PadTest& t) {
         EXPECT_FALSE(t.player->bCameraFlag);
         EXPECT_EQ(t.player->WeponNo, 3);
       }},
      {"heart-pounding does nothing", [](PadTest& t) { t.player->DokidokiF = true, t.player->WeponNo = 3; },
       [](PadTest& t) { EXPECT_EQ(t.player->WeponNo, 3); }},
      {"seated at a hair spot changes the colour instead of dropping",
       [](PadTest& t) {
         // Both conditions are needed, the spot's flag and the sitting pose; the next row has the
         // flag alone and falls through to dropping. Here the colour moves on from 4 to 5.
         t.player->HairChangeF = true, t.player->WeponNo = 3;
         t.anim->SetBool("bSit", true);
         SaveData::GenderNo = 0;
         SaveData::HairColorNo_Female = 4;
       },
       [](PadTest&) { EXPECT_EQ(SaveData::HairColorNo_Female, 5); }},
      {"standing at a hair spot still drops the item",
       [](PadTest& t) { t.player->HairChangeF = true, t.player->WeponNo = 3; },
       [](PadTest& t) { EXPECT_EQ(t.player->WeponNo, 0); }},
      {"a running pick-up ignores B",
       [](PadTest& t) {
         // The running pick-up is recognised with StateWalk at 2. The row below sets the same
         // "bPickUp" flag with StateWalk at 1, and there B does drop the item and clears the flag.
         t.player->StateWalk = 2, t.player->WeponNo = 3;
         t.anim->SetBool("bPickUp", true);
       },
       [](PadTest& t) {
         EXPECT_EQ(t.player->WeponNo, 3);
         EXPECT_TRUE(t.anim->GetBool("bPickUp"));
       }},
      {"an item in the hands is dropped and the pick-up flag cleared",
       [](PadTest& t) {
         t.player->WeponNo = 3;
         t.probe->PickUpFlag = true;
         t.anim->SetBool("bPickUp", true);
       },
       [](PadTest& t) {
         EXPECT_EQ(t.player->WeponNo, 0);
         EXPECT_FALSE(t.anim->GetBool("bPickUp")) << "dropping comes before picking up";
       }},
      {"an item in reach while standing is picked up", [](PadTest& t) { t.probe->PickUpFlag = true; },
       [](PadTest& t) {
         EXPECT_TRUE(t.anim->GetBool("bPickUp"));
         EXPECT_FALSE(t.anim->GetTrigger("CrouchTrigger"));
       }},
      {"an item in reach while crouching stands up and picks it up",
       [](PadTest& t) {
         // Crouching needs one thing more than standing: the crouch trigger is fired as well,
         // which gets the player up for the pick-up.
         t.probe->PickUpFlag = true;
         t.anim->Play("crouch");
       },
       [](PadTest& t) {
         EXPECT_TRUE(t.anim->GetBool("bPickUp"));
         EXPECT_TRUE(t.anim->GetTrigger("CrouchTrigger"));
       }},
      {"an item in reach while walking is left alone",
       [](PadTest& t) {
         t.probe->PickUpFlag = true;
         t.anim->Play("walk");
       },
       [](PadTest& t) { EXPECT_FALSE(t.anim->GetBool("bPickUp")); }},
  };
  for (const ChainCase& c : cases) RunChain(*this, c, &TPSPlayer::OnAttack_B);
}

TEST_F(PadTest, x_chain_takes_the_first_matching_situation) {
  // Makes a talk partner, with a GirlAI component if it is to count as a student. The present can
  // be given to that one, while the partner without it makes X do nothing.
  auto makeStudentPartner = [](PadTest& t, bool student) {
    auto& talkObj = t.world.CreateObject("Talk");
    PlayerTalk& talk = talkObj.AddComponent<PlayerTalk>();
    auto& partner = t.world.CreateObject(student ? "Girl" : "Clerk");
    if (student) partner.AddComponent<GirlAI>();
    talk.TalkGirlObj = &partner;
    t.player->playerTalk = &talk;
  };
  const std::vector<ChainCase> cases = {
      {"talk menu first: no photo", [](PadTest& t) { t.player->bTalkF = t.player->bCameraFlag = true; },
       [](PadTest&) { EXPECT_FALSE(LogHas("photo:")); }},
      {"photo mode takes the photo, not a swing",
       [](PadTest& t) { t.player->bCameraFlag = true, t.player->WeponNo = 3; },
       [](PadTest& t) {
         // Taking a photo is observed through its "photo:" line in the log; the missing swing
         // shows that the item in the hands was not used too.
         EXPECT_TRUE(LogHas("photo:"));
         EXPECT_FALSE(t.anim->GetTrigger("SlashTrigger"));
       }},
      {"heart-pounding does nothing", [](PadTest& t) { t.player->DokidokiF = true, t.player->WeponNo = 3; },
       [](PadTest& t) { EXPECT_FALSE(t.anim->GetTrigger("SlashTrigger")); }},
      {"seated at a hair spot changes the face, no swing",
       [](PadTest& t) {
         // The same spot and pose as in the B chain, but X steps the face, 2 to 3, where B steps
         // the hair colour.
         t.player->HairChangeF = true, t.player->WeponNo = 3;
         t.anim->SetBool("bSit", true);
         SaveData::GenderNo = 0;
         SaveData::FaceNo_Female = 2;
       },
       [](PadTest& t) {
         EXPECT_FALSE(t.anim->GetTrigger("SlashTrigger"));
         EXPECT_EQ(SaveData::FaceNo_Female, 3);
       }},
      {"an item swings", [](PadTest& t) { t.player->WeponNo = 3; },
       [](PadTest& t) {
         // A swing fires the trigger, raises the attack flag and takes StateWalk from 1 to 0. The
         // untouched crouch trigger shows that the chain ended there.
         EXPECT_TRUE(t.anim->GetTrigger("SlashTrigger"));
         EXPECT_TRUE(t.anim->GetBool("bAttackFlag"));
         EXPECT_EQ(t.player->StateWalk, 0);
         EXPECT_FALSE(t.anim->GetTrigger("CrouchTrigger"));
       }},
      {"the present without a student partner does nothing",
       [makeStudentPartner](PadTest& t) {
         t.player->WeponNo = TPSPlayer::kItemPresent;
         makeStudentPartner(t, false);
       },
       [](PadTest& t) {
         EXPECT_FALSE(t.anim->GetTrigger("SlashTrigger"));
         // Still the neutral 1: a refused present does not even stop the walk.
         EXPECT_EQ(t.player->StateWalk, 1);
       }},
      {"the present with a student partner is given",
       [makeStudentPartner](PadTest& t) {
         t.player->WeponNo = TPSPlayer::kItemPresent;
         makeStudentPartner(t, true);
       },
       [](PadTest& t) { EXPECT_TRUE(t.anim->GetTrigger("SlashTrigger")); }},
      {"empty hands in the air do nothing", [](PadTest& t) { t.player->bGround = false; },
       [](PadTest& t) {
         EXPECT_FALSE(t.anim->GetTrigger("CrouchTrigger"));
         EXPECT_EQ(t.player->StateWalk, 1);
       }},
      {"empty hands on the ground crouch", [](PadTest&) {},
       [](PadTest& t) {
         EXPECT_TRUE(t.anim->GetTrigger("CrouchTrigger"));
         EXPECT_EQ(t.player->StateWalk, 0);
       }},
  };
  for (const ChainCase& c : cases) RunChain(*this, c, &TPSPlayer::OnCrouch_X);
}

TEST_F(PadTest, x_while_riding_does_nothing) {
  auto& car = world.CreateObject("Car");
  // Being a child of an object called "Car" is enough for IsCar to hold in this test; no vehicle
  // component is involved.
  player->GetTransform().SetParent(&car.GetTransform());
  ASSERT_TRUE(player->IsCar());
  player->StateWalk = 1;
  player->OnCrouch_X();
  EXPECT_FALSE(anim->GetTrigger("CrouchTrigger"));
  EXPECT_EQ(player->StateWalk, 1);
}

TEST_F(PadTest, y_chain_takes_the_first_matching_situation) {
  // Sets up everything the talk needs: a partner labelled with menu number 2, a template for that
  // menu and a TalkUI whose list leads from the number to the template.
  auto labelledPartner = [](PadTest& t) {
    auto& talkObj = t.world.CreateObject("Talk");
    PlayerTalk& talk = talkObj.AddComponent<PlayerTalk>();
    auto& partner = t.world.CreateObject("Sensei 100");
    partner.AddComponent<SenseiAI>();
    talk.DispArrow(partner, partner, 2);
    t.player->playerTalk = &talk;
    t.content = std::make_unique<TempContent>();
    t.content->Write("templates/Menu.json", R"({"objects": [{"name": "Menu"}]})");
    auto& uiObj = t.world.CreateObject("TalkUI");
    t.player->talkui = &uiObj.AddComponent<TalkUI>();
    // The partner's number is the index into this list, so 2 picks "Menu"; the list must be longer
    // than the highest number in use.
    t.player->talkui->obj = {"", "", "Menu"};
  };
  const std::vector<ChainCase> cases = {
      {"talk menu open: no sitting", [](PadTest& t) { t.player->bTalkF = t.player->bSitF = true; },
       [](PadTest& t) { EXPECT_FALSE(t.anim->GetBool("bSit")); }},
      {"heart-pounding: no sitting", [](PadTest& t) { t.player->DokidokiF = t.player->bSitF = true; },
       [](PadTest& t) {
         // The seat is in reach as well, so a missing "bSit" shows that this situation comes
         // before sitting. StateWalk keeps its 1 too, unlike in the last row, where it is set to
         // 0.
         EXPECT_FALSE(t.anim->GetBool("bSit"));
         EXPECT_EQ(t.player->StateWalk, 1);
       }},
      {"in a pool: no sitting", [](PadTest& t) { t.player->bPoolF = t.player->bSitF = true; },
       [](PadTest& t) { EXPECT_FALSE(t.anim->GetBool("bSit")); }},
      {"a labelled partner opens the talk before the seat",
       [labelledPartner](PadTest& t) {
         labelledPartner(t);
         t.player->bSitF = true;
       },
       [](PadTest& t) {
         EXPECT_TRUE(t.player->bTalkF);
         EXPECT_FALSE(t.anim->GetBool("bSit"));
         EXPECT_EQ(t.player->talkui->UIIndex, 2) << "the menu of the partner's number was asked for";
       }},
      {"a labelled partner in the air: no talk, and the chain still stops",
       [labelledPartner](PadTest& t) {
         // The partner claims the button even though no talk can start in the air; if the chain
         // went on, the player would sit down.
         labelledPartner(t);
         t.player->bGround = false;
         t.player->bSitF = true;
       },
       [](PadTest& t) {
         EXPECT_FALSE(t.player->bTalkF);
         EXPECT_FALSE(t.anim->GetBool("bSit"));
       }},
      {"a seat with an item drops it first, then sits",
       [](PadTest& t) { t.player->bSitF = true, t.player->WeponNo = 3; },
       [](PadTest& t) {
         // Sitting needs empty hands, so one press does both: the item goes first and the pose
         // follows.
         EXPECT_EQ(t.player->WeponNo, 0);
         EXPECT_TRUE(t.anim->GetBool("bSit"));
         EXPECT_FALSE(t.anim->GetBool("bBed"));
       }},
      {"a seat wins over a bed", [](PadTest& t) { t.player->bSitF = t.player->bBedF = true; },
       [](PadTest& t) {
         EXPECT_TRUE(t.anim->GetBool("bSit"));
         EXPECT_FALSE(t.anim->GetBool("bBed"));
       }},
      {"a bed lies down", [](PadTest& t) { t.player->bBedF = true; },
       [](PadTest& t) { EXPECT_TRUE(t.anim->GetBool("bBed")); }},
      {"nowhere special just stops the walk state", [](PadTest&) {},
       [](PadTest& t) {
         EXPECT_EQ(t.player->StateWalk, 0);
         EXPECT_FALSE(t.anim->GetBool("bSit"));
       }},
  };
  for (const ChainCase& c : cases) RunChain(*this, c, &TPSPlayer::OnAisatsu_Y);
}

// Slot 0 is empty and stands for no item, so the round goes 1, 2, 3 and back to 1. A press just
// asks for the pick-up, so WeponNo stays 0 and the next press steps on instead of dropping.
TEST_F(PadTest, item_button_steps_through_the_items_and_wraps) {
  player->DropWeponList = {"", "Knife", "Bat", "Ball"};
  std::vector<int> taken;
  for (int i = 0; i < 4; ++i) {
    player->OnButtonWepon();
    taken.push_back(probe->PickUpNo);
    EXPECT_TRUE(anim->GetBool("bPickUp"));
  }
  EXPECT_EQ(taken, (std::vector<int>{1, 2, 3, 1}));
  player->WeponNo = 2;
  player->OnButtonWepon();
  EXPECT_EQ(player->WeponNo, 0) << "with an item in the hands the button drops it";
  // Dropping does not move the selection: it is still the 1 that the fourth press reached.
  EXPECT_EQ(player->ChengeWepon, 1);
}

// The on-screen controls call the player by method name, so these strings must stay the same as
// the names of the methods. SendMessage returns the number of receivers, here 1.
TEST_F(PadTest, dash_and_on_screen_buttons_reach_the_player_by_name) {
  player->GetObject().SendMessage("PressDash");
  EXPECT_TRUE(player->m_bDash);
  player->GetObject().SendMessage("OffDash");
  EXPECT_FALSE(player->m_bDash);
  player->WeponNo = 3;
  EXPECT_EQ(player->GetObject().SendMessage("OnAttack_B"), 1);
  EXPECT_EQ(player->WeponNo, 0);
}

// The hint looks for a pad when it starts. The first one is gone after a step without a pad, so a
// second object is needed to see the case with a pad.
TEST_F(PadTest, pad_only_hints_go_without_a_pad_and_stay_with_one) {
  auto& hint = world.CreateObject("PadHint");
  hint.AddComponent<IsPadActive>();
  world.Step(1.0 / 60);
  EXPECT_EQ(world.Find("PadHint"), nullptr);
  Input::FeedPadConnected(3, "Test Pad", true);
  auto& kept = world.CreateObject("PadHint2");
  kept.AddComponent<IsPadActive>();
  world.Step(1.0 / 60);
  EXPECT_EQ(world.Find("PadHint2"), &kept);
}

TEST_F(PadTest, the_cursor_is_locked_at_the_start_and_escape_toggles_it) {
  auto& obj = world.CreateObject("Cursor");
  obj.AddComponent<HideMouse>();
  world.Step(1.0 / 60);
  EXPECT_TRUE(Input::CursorLocked());
  EXPECT_FALSE(Input::CursorVisible());
  // The expected lock state after each press: the start is locked, so the first Escape frees the
  // cursor and the second locks it again.
  for (bool locked : {false, true}) {
    Input::SetKey("Escape", true);
    Input::BeginFrame();
    world.Step(1.0 / 60);
    // Letting go gets a frame of its own. Without it the key would count as held in the next round
    // and not as pressed anew, and the checks after it show that the release itself toggles
    // nothing.
    Input::SetKey("Escape", false);
    Input::BeginFrame();
    world.Step(1.0 / 60);
    EXPECT_EQ(Input::CursorLocked(), locked);
    EXPECT_EQ(Input::CursorVisible(), !locked);
  }
}

}  // namespace
