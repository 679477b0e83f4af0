// The player's animator controller against the event relay: every event the clips and states fire
// has a handler and every handler is fired somewhere, phase events carry only "start" or "end", and
// the states and parameters the controller code drives exist. Then the real controller plays a
// seat, a pick-up and a present through to the player.
#include <map>
#include <set>

#include "ActionsFixture.h"
#include "engine/anim/AnimatorController.h"
#include "game/player/ItemWepon.h"

namespace {

// Events that come in pairs and carry their phase in the string argument. The first test walks
// this set, so a paired event that is not listed here gets its handler checked but not its
// arguments.
const std::set<std::string> kPhaseEvents = {"AnimationSit", "AnimationBed", "AnimationDokidoki", "AnimDash",
                                            "AnimPickUp",   "AnimNageru",   "AttackAnimation",   "PresentAnimation",
                                            "GunAnimation", "AnimDrink"};

// One firing of an event. `arg` is empty when the event's argument is not a string, and an empty
// phase then fails the start/end check.
struct Fired {
  std::string state;
  std::string arg;
};

// Flattens the states of all layers into one map keyed by event function. A multimap is needed
// because several states, or one state twice, may fire the same event, and each firing has to keep
// its own state and argument.
std::multimap<std::string, Fired> EventsOf(const eng::AnimatorController& c) {
  std::multimap<std::string, Fired> out;
  for (const auto& layer : c.layers) {
    for (const auto& s : layer.states) {
      for (const auto& e : s.events)
        out.insert({e.function, {s.fullName, e.arg.is_string() ? e.arg.get<std::string>() : ""}});
    }
  }
  return out;
}

}  // namespace

TEST(PlayerControllerContentTest, every_event_has_a_handler_and_every_handler_an_event) {
  eng::Log::SetEcho(false);
  eng::LoadError err;
  auto c = eng::AnimatorController::Load("player", &err);
  ASSERT_TRUE(c) << err.Message();
  const auto fired = EventsOf(*c);
  const std::vector<std::string>& names = AoiAnimationEvent::EventNames();
  // The set drops duplicates, so a size smaller than the list's means a name was listed twice.
  const std::set<std::string> handlers(names.begin(), names.end());
  ASSERT_EQ(handlers.size(), names.size()) << "a handler listed twice";
  // The name has to pass two separate lookups: the list of event names, and the reflected type
  // through which it is called by name. Being in one does not prove it is in the other.
  for (const auto& [function, where] : fired) {
    EXPECT_TRUE(handlers.count(function)) << function << " in " << where.state << " has no handler";
    EXPECT_TRUE(AoiAnimationEvent::StaticType().FindOperation(function)) << function << " is not callable by name";
  }
  for (const std::string& h : handlers) EXPECT_TRUE(fired.count(h)) << "no state fires " << h;
  // Every two-phase event fires both phases and nothing else as argument. Most pair up in one
  // state; the dash starts in the run and ends in whatever follows it.
  for (const std::string& e : kPhaseEvents) {
    SCOPED_TRACE(e);
    std::set<std::string> phases;
    std::map<std::string, std::set<std::string>> phasesByState;
    // An event that nothing fires gives an empty range here; the loop is then skipped and the
    // comparison with both phases below fails.
    auto [from, to] = fired.equal_range(e);
    for (auto it = from; it != to; ++it) {
      EXPECT_TRUE(it->second.arg == "start" || it->second.arg == "end")
          << it->second.state << ": \"" << it->second.arg << "\"";
      phases.insert(it->second.arg);
      phasesByState[it->second.state].insert(it->second.arg);
    }
    EXPECT_EQ(phases, (std::set<std::string>{"start", "end"}));
    if (e == "AnimDash") continue;
    // Sets are compared, so a state that fires only "start" fails with {"start"}, while the order
    // of the two phases and repeated firings go unnoticed.
    for (const auto& [state, inState] : phasesByState) {
      EXPECT_EQ(inState, (std::set<std::string>{"start", "end"}))
          << state << " starts without ending or ends without starting";
    }
  }
}

TEST(PlayerControllerContentTest, the_states_and_parameters_the_player_code_uses_exist) {
  auto c = eng::AnimatorController::Load("player");
  ASSERT_TRUE(c);
  // Full names with the layer prefix, looked up in layer 0 only; a negative index means the state
  // was not found.
  for (const char* s : {"Base Layer.idle", "Base Layer.crouch", "Base Layer.GiftMain", "Base Layer.walk",
                        "Base Layer.run", "Base Layer.jump", "Base Layer.sit", "Base Layer.bed", "Base Layer.PickUp",
                        "Base Layer.push", "Base Layer.Nageru", "Base Layer.swim", "Base Layer.Dokidoki"}) {
    EXPECT_GE(c->layers[0].FindState(s), 0) << s;
  }
  struct Param {
    const char* name;
    eng::AnimParamType type;
  };
  using T = eng::AnimParamType;
  // The type is checked along with the name, so a parameter that changes from, say, trigger to
  // bool fails here even though its name still resolves.
  const Param params[] = {{"speed", T::Float},
                          {"angle", T::Float},
                          {"ground", T::Bool},
                          {"bSit", T::Bool},
                          {"bBed", T::Bool},
                          {"bPickUp", T::Bool},
                          {"bPush", T::Bool},
                          {"bPool", T::Bool},
                          {"bAttackFlag", T::Bool},
                          {"bDokidoki", T::Bool},
                          {"ActionNo", T::Int},
                          {"WeponNo", T::Int},
                          {"JumpTrigger", T::Trigger},
                          {"CrouchTrigger", T::Trigger},
                          {"SlashTrigger", T::Trigger},
                          {"AisatsuTrigger", T::Trigger},
                          {"NageruTrigger", T::Trigger}};
  for (const Param& p : params) {
    const int i = c->FindParameter(p.name);
    // Must be an ASSERT: a negative index cast to std::size_t below would become a huge subscript.
    ASSERT_GE(i, 0) << p.name;
    EXPECT_EQ(c->parameters[static_cast<std::size_t>(i)].type, p.type) << p.name;
  }
}

using PlayerControllerPlayTest = ActionsFixture;

TEST_F(PlayerControllerPlayTest, the_seat_bool_plays_the_sit_down_and_seats_the_player) {
  eng::SceneObject& seat = Anchor("Seat", {2, 0, 3}, 180);
  player->PositionSit = &seat;
  anim->SetBool("bSit", true);
  Frames(20);
  // Either state is accepted, since the sit-down clip may already have handed over to the seated
  // loop by this frame.
  EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("SitDown") || anim->GetCurrentStateInfo(0).IsName("sit"));
  const eng::Vec3 p = player->GetTransform().Position();
  // Only x and z are compared with the seat at (2, 0, 3); the height is left open.
  EXPECT_NEAR(p.x, 2, 1e-3f);
  EXPECT_NEAR(p.z, 3, 1e-3f);
  // After the longer wait the sit-down must be over, so only the seated state is accepted now.
  Frames(90);
  EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("Base Layer.sit")) << anim->GetCurrentStateInfo(0).fullName;
  anim->SetBool("bSit", false);
  Frames(30);
  EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("Base Layer.idle"));
}

TEST_F(PlayerControllerPlayTest, the_pick_up_bool_bends_down_and_its_events_equip_the_item_in_reach) {
  eng::SceneObject& bat = world->CreateObject("Bat");
  bat.AddComponent<ItemWepon>().No = 3;
  // The probe's findings are filled in by hand instead of walking the player into the item. The
  // number matches the bat's `No`, and `ItemObj` points at the object that is expected to
  // disappear.
  probe->PickUpNo = 3;
  probe->ItemObj = &bat;
  probe->PickUpFlag = true;
  anim->SetBool("bPickUp", true);
  bool sawStill = false;
  // Runs until the item is equipped, at most 120 frames. `StateWalk` has to be sampled after every
  // frame, because the 2 seen during the bend is expected to be back at 0 once the loop ends.
  for (int i = 0; i < 120 && player->WeponNo == 0; ++i) {
    Frames(1);
    sawStill = sawStill || player->StateWalk == 2;
  }
  EXPECT_TRUE(sawStill) << "the player stood still while bending down";
  EXPECT_EQ(player->WeponNo, 3);
  EXPECT_EQ(player->StateWalk, 0);
  EXPECT_FALSE(world->Find("Bat")) << "the lying item is gone";
  // The test never clears `bPickUp` itself, so resting in idle after 60 more frames depends on the
  // player code having ended the pick-up.
  Frames(60);
  EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("Base Layer.idle")) << "and it does not pick up again";
}

TEST_F(PlayerControllerPlayTest, each_item_plays_its_own_use_and_its_event_arrives) {
  struct Case {
    int item;
    const char* state;
    int throwNo;  // what the event requests, 0 for none
  };
  const Case cases[] = {{9, "VolleyServe", 1}, {10, "BasketShot", 2}, {8, "SoccerKick", 3},
                        {16, "Drink", 0},      {13, "Shovel", 0},     {4, "Slash", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Puts every case back at the same starting point; otherwise the trigger would be raised while
    // the previous item's state is still playing.
    anim->Play("idle");
    // The item number is set before the trigger, so both are in place when the animator next
    // evaluates its transitions.
    anim->SetInteger("WeponNo", c.item);
    anim->SetTrigger("SlashTrigger");
    Frames(2);
    // After two frames the use may still be blending in, in which case it is the next state and
    // not yet the current one.
    EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName(c.state) || anim->GetNextStateInfo(0).IsName(c.state));
    if (c.throwNo != 0) {
      int requested = 0;
      for (int i = 0; i < 90 && requested == 0; ++i) {
        // Cleared before each step, so a non-zero value can only come from the step that follows.
        // The loop allows 90 steps of 1/60 s, which is 1.5 seconds of animation for the event to
        // arrive.
        player->WeponThrowNo = 0;
        anim->Step(1.0f / 60);  // the event without the frame that consumes it
        requested = player->WeponThrowNo;
      }
      EXPECT_EQ(requested, c.throwNo);
    }
  }
}
