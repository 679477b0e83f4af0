// Animator state machines: transitions by parameters, exit times, any-state, Play, state names,
// blending, layers, speeds, and events fired once per pass of their time.
#include <cmath>
#include <functional>

#include "AnimTestUtil.h"
#include "engine/anim/HumanoidRig.h"

using namespace eng;
using animtest::AddClip;
using animtest::Count;
using animtest::Inbox;
using animtest::MakeController;

namespace {

// Drives Animator through small state machines written as JSON and checks the state, the pose, the
// timing and the messages that come out. The fixture registers its clips first, since controllers
// refer to clips by name, then builds a humanoid object with an Animator and a recorder that
// appends received messages to a shared inbox. Some tests step the animator directly to control
// the exact time; others step the world, which adds the time scale and the enabled flag. The tests
// at the end leave the fixture aside and check that malformed controller and clip JSON is refused
// with its place and reason. The machine below uses transitions of zero duration, so its state
// changes within one step.
constexpr const char* kMachine = R"({
  "parameters": {"go": "trigger", "sit": "bool", "action": "int", "speed": "float", "die": "trigger"},
  "layers": [{
    "name": "Base Layer", "defaultState": "idle",
    "states": [
      {"name": "idle", "clip": "t_loop", "transitions": [
        {"to": "jump", "conditions": [["go", "if"]], "duration": 0},
        {"to": "sit", "conditions": [["sit", "if"]], "duration": 0},
        {"to": "greet", "conditions": [["action", "equals", 3]], "duration": 0},
        {"to": "walk", "conditions": [["speed", "greater", 0.1]], "duration": 0}]},
      {"name": "jump", "clip": "t_once", "transitions": [{"to": "idle", "exitTime": 1, "duration": 0}]},
      {"name": "sit", "clip": "t_loop", "tag": "seated",
       "transitions": [{"to": "idle", "conditions": [["sit", "ifNot"]], "duration": 0}]},
      {"name": "greet", "clip": "t_once",
       "transitions": [{"to": "idle", "conditions": [["action", "notEquals", 3]], "duration": 0}]},
      {"name": "walk", "clip": "t_loop",
       "transitions": [{"to": "idle", "conditions": [["speed", "less", 0.1]], "duration": 0}]},
      {"name": "dead", "clip": "t_once"}
    ],
    "anyState": [{"to": "dead", "conditions": [["die", "if"]], "duration": 0}]
  }]
})";

struct AnimatorTest : ::testing::Test {
  // The log, the inbox and the clip library are shared by the whole test process. The first two
  // are cleared here, because tests count their entries.
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    Inbox().clear();
    // A key is [time, x, y, z] with the time as a fraction of the clip. The spine turns to 40
    // degrees at the middle and back, so the yaw tells where in the clip a state is.
    AddClip("t_loop", R"({"length": 1, "loop": true,
      "bones": {"Spine": [[0, 0, 0, 0], [0.5, 0, 40, 0], [1, 0, 0, 0]]}})");
    // The spine turns steadily to 90 degrees and the hips sink by 0.4, so at half time the pose is
    // 45 degrees and 0.2 lower.
    AddClip("t_once", R"({"length": 1, "loop": false,
      "bones": {"Spine": [[0, 0, 0, 0], [1, 0, 90, 0]], "Hips": {"offset": [[0, 0, 0, 0], [1, 0, -0.4, 0]]}}})");
    AddClip("t_arm", R"({"length": 1, "loop": true, "bones": {"RightUpperArm": [[0, 0, 0, 80]]}})");
    // The events are listed out of time order on purpose: the test on passes expects Mark before
    // Hit.
    AddClip("t_events", R"({"length": 1, "loop": true, "bones": {},
      "events": [{"time": 0.5, "function": "Hit", "string": "end"}, {"time": 0, "function": "Mark", "string": "start"}]})");
    AddClip("t_events_once", R"({"length": 1, "loop": false,
      "events": [{"time": 0.9, "function": "Hit", "string": "end"}, {"time": 1, "function": "Mark"}]})");
    obj = &world.CreateObject("npc");
    HumanoidRig::Build(*obj);
    anim = &obj->AddComponent<Animator>();
    obj->AddComponent<animtest::EventRecorder>();
  }
  // Sets a newly built controller. Tests also call it inside loops to start again from the default
  // state at time 0.
  void UseMachine(const char* json = kMachine) { anim->SetController(MakeController(json)); }
  // During a fade this is the state being left; the target is reported by GetNextStateInfo.
  std::string State(int layer = 0) const { return anim->GetCurrentStateInfo(layer).fullName; }
  // Euler angles may come back as 359.9 for a slight turn to the left. Taking the difference from
  // 0 brings them into -180..180, so that comparisons near zero hold.
  float SpineYaw() const { return math::DeltaAngle(0, anim->GetBone("Spine")->LocalEulerAngles().y); }
  // Goes through the world, so the animator is stepped by its system with scaled time, unlike a
  // direct anim->Step.
  void Frame(double dt = 1.0 / 60) { world.Step(dt); }

  World world;
  SceneObject* obj = nullptr;
  Animator* anim = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, parameters_move_the_machine_and_back) {
  struct Case {
    const char* name;
    std::function<void(Animator&)> set;
    const char* state;
    std::function<void(Animator&)> undo;
  };
  // The undo value has to satisfy the transition back: action 2 is not 3, and speed 0.05 is below
  // 0.1. Without it the next case would not start from idle.
  const Case cases[] = {
      {"bool", [](Animator& a) { a.SetBool("sit", true); }, "Base Layer.sit",
       [](Animator& a) { a.SetBool("sit", false); }},
      {"int equals", [](Animator& a) { a.SetInteger("action", 3); }, "Base Layer.greet",
       [](Animator& a) { a.SetInteger("action", 2); }},
      {"float greater", [](Animator& a) { a.SetFloat("speed", 0.5f); }, "Base Layer.walk",
       [](Animator& a) { a.SetFloat("speed", 0.05f); }},
  };
  UseMachine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame();
    ASSERT_EQ(State(), "Base Layer.idle");
    c.set(*anim);
    Frame();
    EXPECT_EQ(State(), c.state);
    Frame();
    EXPECT_EQ(State(), c.state) << "the state holds while its condition does";
    c.undo(*anim);
    Frame();
    EXPECT_EQ(State(), "Base Layer.idle");
  }
  // An int that does not match stays put; a float at the threshold is not "greater".
  anim->SetInteger("action", 4);
  // At exactly 0.1 neither "greater 0.1" nor "less 0.1" is meant to hold, so the machine stays
  // where it is.
  anim->SetFloat("speed", 0.1f);
  Frame();
  EXPECT_EQ(State(), "Base Layer.idle");
}

TEST_F(AnimatorTest, parameters_set_by_name_refuse_values_beyond_their_type_and_keep_theirs) {
  UseMachine();
  anim->SetInteger("action", 3);
  anim->SetFloat("speed", 0.5f);
  struct Case {
    const char* op;
    const char* arg;
    const char* reason;
  } cases[] = {
      {"SetInteger", R"(["action", 4294967299])", "the value: integer 4294967299 out of range"},
      {"SetInteger", R"(["action", 1e300])", "the value: integer 1e+300 out of range"},
      {"SetInteger", R"(["action"])", "expected [name, integer]"},
      {"SetFloat", R"(["speed", 1e300])", "the value: number 1e+300 out of range of a float"},
      {"SetFloat", R"(["speed", "fast"])", "the value: expected a number"},
  };
  for (const Case& c : cases) {
    std::string refused;
    // CallOperation returns true although the value is refused: the result says that the operation
    // exists, and the reason comes back through the string.
    EXPECT_TRUE(anim->CallOperation(c.op, Json::parse(c.arg), &refused));
    EXPECT_NE(refused.find(c.reason), std::string::npos) << c.op << " " << c.arg << ": " << refused;
  }
  // 4294967299 cut to 32 bits would be 3, the value already held, so for that case it is the
  // reason checked above that shows the refusal.
  EXPECT_EQ(anim->GetInteger("action"), 3);
  EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 0.5f);
}

TEST_F(AnimatorTest, a_trigger_is_consumed_by_the_transition_it_fires) {
  UseMachine();
  anim->SetTrigger("go");
  EXPECT_TRUE(anim->GetTrigger("go"));
  Frame();
  EXPECT_EQ(State(), "Base Layer.jump");
  EXPECT_FALSE(anim->GetTrigger("go"));
  // Back in idle after the one-shot clip, the spent trigger does not jump again.
  for (int i = 0; i < 70; ++i) Frame();
  // 70 frames last about 1.17 s, enough for the one-second jump clip to end and its exit
  // transition to lead back to idle.
  EXPECT_EQ(State(), "Base Layer.idle");
  // A trigger nothing tests waits; ResetTrigger takes it back.
  anim->Play("sit");
  // The state sit is left as soon as the parameter sit is false, so it is set to true before the
  // next frame to keep the machine there.
  anim->SetBool("sit", true);
  anim->SetTrigger("go");
  Frame();
  EXPECT_TRUE(anim->GetTrigger("go")) << "no transition out of sit tests it";
  anim->ResetTrigger("go");
  // The trigger has been taken back by now, so the machine stops in idle; a trigger still set
  // would send it on to jump.
  anim->SetBool("sit", false);
  Frame();
  Frame();
  EXPECT_EQ(State(), "Base Layer.idle");
}

TEST_F(AnimatorTest, exit_time_leaves_a_one_shot_when_its_clip_ends) {
  UseMachine();
  anim->SetTrigger("go");
  anim->Step(0.01f);
  ASSERT_EQ(State(), "Base Layer.jump");
  anim->Step(0.5f);
  EXPECT_EQ(State(), "Base Layer.jump");
  // 0.01 + 0.5: the step that took the transition also moved the new state on by its own time.
  EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 0.51f, 1e-4f);
  anim->Step(0.48f);
  anim->Step(0.001f);
  // The steps so far add up to 0.01 + 0.5 + 0.48 + 0.001 = 0.991.
  EXPECT_EQ(State(), "Base Layer.jump") << "0.991 of the clip is not its end";
  anim->Step(0.02f);  // now past 1
  // The time has reached 1.011. This small extra step lets the machine test the exit time against
  // a clock that has already passed the end.
  anim->Step(0.001f);
  EXPECT_EQ(State(), "Base Layer.idle");
}

TEST_F(AnimatorTest, exit_time_below_one_on_a_loop_opens_once_per_pass) {
  AddClip("t_spin", R"({"length": 1, "loop": true})");
  UseMachine(R"({"parameters": {"stop": "bool"}, "layers": [{"states": [
      {"name": "spin", "clip": "t_spin", "transitions": [
        {"to": "rest", "exitTime": 0.5, "conditions": [["stop", "if"]], "duration": 0}]},
      {"name": "rest", "clip": "t_spin"}]}]})");
  // Asked early: waits for the exit time of this pass.
  anim->SetBool("stop", true);
  anim->Step(0.2f);
  anim->Step(0.2f);
  EXPECT_EQ(State(), "Base Layer.spin");
  anim->Step(0.2f);  // 0.6
  // A step of zero length tests the transitions without moving the time past the value under test.
  anim->Step(0.0f);
  EXPECT_EQ(State(), "Base Layer.rest");
  // Asked just after a pass began: waits for the middle of that pass.
  anim->Play("spin", 0, 1.1f);
  // The time is 1.1, in the second pass, and the exit opens at 1.5. Comparing 1.1 with 0.5
  // directly would leave at once; the checks at 1.4 and 1.6 lie on either side of the right
  // moment.
  anim->Step(0.0f);
  EXPECT_EQ(State(), "Base Layer.spin");
  anim->Step(0.3f);  // 1.4
  anim->Step(0.0f);
  EXPECT_EQ(State(), "Base Layer.spin");
  anim->Step(0.2f);  // 1.6
  anim->Step(0.0f);
  EXPECT_EQ(State(), "Base Layer.rest");
}

TEST_F(AnimatorTest, any_state_transition_fires_from_every_state_but_not_into_itself) {
  UseMachine();
  for (const char* from : {"idle", "jump", "sit", "greet", "walk"}) {
    SCOPED_TRACE(from);
    // Play puts the machine into the state under test whatever it was in before, which from the
    // second round on is dead.
    ASSERT_TRUE(anim->Play(from));
    anim->SetTrigger("die");
    anim->Step(0.01f);
    EXPECT_EQ(State(), "Base Layer.dead");
  }
  anim->Step(0.5f);
  anim->SetTrigger("die");
  anim->Step(0.01f);
  // dead was entered with 0.01, then 0.5 and 0.01 were added, giving 0.52. Had the trigger started
  // it again, the time would be near 0.01.
  EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 0.52f, 1e-4f) << "the dead state did not restart";
}

TEST_F(AnimatorTest, play_jumps_at_once_by_full_or_short_name) {
  UseMachine();
  ASSERT_TRUE(anim->Play("Base Layer.greet", 0, 0.5f));
  AnimatorStateInfo info = anim->GetCurrentStateInfo(0);
  EXPECT_EQ(info.fullName, "Base Layer.greet");
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
  EXPECT_FALSE(anim->IsInTransition(0));
  // No step has run since Play, so Play itself must write the bones. Half of the 90 degree turn is
  // 45.
  EXPECT_NEAR(SpineYaw(), 45, 0.01f) << "the pose is there before the next step";
  // The offset is added to the rest height of the hips: 0.92 plus half of -0.4.
  EXPECT_NEAR(anim->GetBone("Hips")->LocalPosition().y, 0.92f - 0.2f, 1e-4f) << "offset tracks move bones";
  ASSERT_TRUE(anim->Play("sit"));
  EXPECT_EQ(State(), "Base Layer.sit");

  // A state or layer that does not exist gives false and a log line that names the object; the
  // current state stays.
  EXPECT_FALSE(anim->Play("nope"));
  EXPECT_TRUE(Log::Contains("Animator.Play on \"npc\": no state \"nope\" in layer \"Base Layer\""));
  EXPECT_FALSE(anim->Play("sit", 3));
  EXPECT_TRUE(Log::Contains("Animator.Play on \"npc\": no layer 3"));
  EXPECT_EQ(State(), "Base Layer.sit") << "a refused Play changes nothing";
}

TEST_F(AnimatorTest, is_name_accepts_the_full_and_the_short_name_only) {
  UseMachine();
  anim->Play("sit");
  const AnimatorStateInfo info = anim->GetCurrentStateInfo(0);
  EXPECT_TRUE(info.IsName("Base Layer.sit"));
  EXPECT_TRUE(info.IsName("sit"));
  EXPECT_TRUE(info.IsTag("seated"));
  // The names tried are the tail and the beginning of the full name, the empty string and a
  // different case, so a search for part of the name or one that ignores case would fail here.
  for (const char* other : {"Base Layer.idle", "idle", "Layer.sit", "Base Layer.si", "", "base layer.sit"})
    EXPECT_FALSE(info.IsName(other)) << other;
  // Asking about a missing layer is allowed and gives an info with an empty name.
  EXPECT_EQ(anim->GetCurrentStateInfo(7).fullName, "") << "a layer that does not exist has no state";
}

TEST_F(AnimatorTest, a_cross_fade_blends_the_pose_and_reports_both_states) {
  // Both states have speed 0, so their own poses stand still and a change in the yaw can come only
  // from the blend.
  UseMachine(R"({"parameters": {"speed": "float"}, "layers": [{"states": [
      {"name": "idle", "clip": "t_loop", "speed": 0,
       "transitions": [{"to": "bent", "conditions": [["speed", "greater", 0.1]], "duration": 0.2}]},
      {"name": "bent", "clip": "t_once", "speed": 0}]}]})");
  anim->Step(0.01f);
  EXPECT_NEAR(SpineYaw(), 0, 1e-3f);
  anim->SetFloat("speed", 1);
  anim->Step(0.1f);
  EXPECT_TRUE(anim->IsInTransition(0));
  EXPECT_EQ(anim->GetCurrentStateInfo(0).fullName, "Base Layer.idle");
  EXPECT_EQ(anim->GetNextStateInfo(0).fullName, "Base Layer.bent");
  // Ends the fade begun by the parameter and returns to idle alone, so the fade below starts from
  // a known pose.
  anim->Play("idle");
  // The last argument starts bent at its end, where the yaw is 90; the frozen state then holds
  // that pose.
  anim->CrossFade("bent", 0.2f, 0, 1);
  anim->Step(0.1f);
  // 0.1 s of the 0.2 s fade have passed: halfway between 0 and 90 is 45.
  EXPECT_NEAR(SpineYaw(), 45, 0.5f);
  // The total is now 0.21 s, just past the end of the fade, so the target becomes the current
  // state.
  anim->Step(0.11f);
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_EQ(State(), "Base Layer.bent");
  EXPECT_NEAR(SpineYaw(), 90, 0.01f);
}

TEST_F(AnimatorTest, an_upper_layer_overrides_only_the_bones_its_clip_moves) {
  UseMachine(R"({"layers": [
      {"name": "Base Layer", "states": [{"name": "idle", "clip": "t_loop", "speed": 0}]},
      {"name": "Arms", "weight": 1, "states": [{"name": "empty"}, {"name": "wave", "clip": "t_arm"}]}]})");
  Transform* arm = anim->GetBone("RightUpperArm");
  // The middle of t_loop, held there by speed 0. The spine must keep these 40 degrees while the
  // upper layer comes and goes.
  anim->Play("idle", 0, 0.5f);  // spine yaw 40
  anim->Step(0.01f);
  EXPECT_NEAR(math::Angle(arm->LocalRotation(), math::Identity), 0, 0.01f) << "an empty state adds nothing";
  // The layer index is passed as well as the full name: Arms is the second layer, so its index is
  // 1.
  ASSERT_TRUE(anim->Play("Arms.wave", 1));
  anim->Step(0.01f);
  EXPECT_NEAR(SpineYaw(), 40, 0.01f);
  EXPECT_NEAR(math::Angle(arm->LocalRotation(), math::Identity), 80, 0.01f);
  anim->SetLayerWeight(1, 0.5f);
  anim->Step(0.01f);
  // Half the weight takes the arm half of the way, from 0 to 40 of its 80 degrees.
  EXPECT_NEAR(math::Angle(arm->LocalRotation(), math::Identity), 40, 0.01f);
  EXPECT_EQ(anim->GetLayerIndex("Arms"), 1);
  EXPECT_TRUE(anim->GetCurrentStateInfo(1).IsName("Arms.wave"));
}

TEST_F(AnimatorTest, global_speed_and_speed_parameter_scale_time) {
  UseMachine(R"({"parameters": {"mul": {"type": "float", "default": 1}}, "layers": [{"states": [
      {"name": "a", "clip": "t_loop", "speed": 2, "speedParameter": "mul"}]}]})");
  anim->Step(0.1f);
  // The rate is the product of the state's speed 2, the parameter 1 and the global speed 1, so 0.1
  // s moves a one-second clip by 0.2.
  EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-5f);
  // The reported length is the playing time at the current rate: 1 s / 2 = 0.5 s.
  EXPECT_NEAR(anim->GetCurrentStateInfo(0).length, 0.5f, 1e-6f);
  anim->speed = 0.5f;
  anim->Step(0.1f);
  // With the global speed at 0.5 the rate is 1, so 0.1 is added to the 0.2 from before.
  EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 0.3f, 1e-5f);
  anim->SetFloat("mul", 0);
  anim->Step(0.1f);
  EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 0.3f, 1e-5f);
  // Through the world: a paused world does not move the animator.
  anim->SetFloat("mul", 1);
  anim->speed = 1;
  Time::SetTimeScale(0);
  Frame(0.1);
  EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 0.3f, 1e-5f);
  // The time scale is a static setting that outlives this test, so it must go back to 1 here. The
  // rate is 2 again, and 0.3 + 0.2 gives 0.5.
  Time::SetTimeScale(1);
  Frame(0.1);
  EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, events_fire_once_per_pass_whatever_the_step) {
  // Passes of a 1 s loop over 3.25 s: "Hit" at 0.5, 1.5, 2.5; "Mark" at 0, 1, 2, 3.
  const std::pair<float, int> steps[] = {{1.0f / 60, 195}, {0.25f, 13}, {0.65f, 5}, {1.625f, 2}, {3.25f, 1}};
  for (auto [dt, n] : steps) {
    SCOPED_TRACE(dt);
    UseMachine(R"({"layers": [{"states": [{"name": "e", "clip": "t_events"}]}]})");
    Inbox().clear();
    for (int i = 0; i < n; ++i) anim->Step(dt);
    EXPECT_EQ(Count("Hit"), 3);
    // The event at time 0 counts in the first pass too, so four marks are due and not three.
    EXPECT_EQ(Count("Mark"), 4);
    ASSERT_FALSE(Inbox().empty());
    EXPECT_EQ(Inbox().front().function, "Mark");
    EXPECT_EQ(Inbox().front().arg, "start");
    // Whatever the grouping into steps, the order is the order of the passes.
    std::vector<std::string> order;
    // The recorder also takes the IK callback, whose number depends on the steps, so it is left
    // out of the order.
    for (auto& r : Inbox()) {
      if (r.function != "OnAnimatorIK") order.push_back(r.function);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Mark", "Hit", "Mark", "Hit", "Mark", "Hit", "Mark"}));
  }
}

TEST_F(AnimatorTest, one_shot_events_fire_once_including_one_at_the_very_end) {
  // Steps of 5 s cross the whole clip at once, while the shorter ones keep running long after its
  // end. In both cases the events must come exactly once.
  for (float dt : {1.0f / 60, 0.3f, 5.0f}) {
    SCOPED_TRACE(dt);
    // The state adds an event to those of its clip. Both lists have to fire, which gives Hit at
    // 0.9 and at 0.95.
    UseMachine(R"({"layers": [{"states": [{"name": "e", "clip": "t_events_once",
        "events": [{"time": 0.95, "function": "Hit", "string": "extra"}]}]}]})");
    Inbox().clear();
    for (float t = 0; t < 4; t += dt) anim->Step(dt);
    EXPECT_EQ(Count("Hit"), 2) << "the clip's own and the state's own event";
    EXPECT_EQ(Count("Mark"), 1);
  }
  // Events carry their argument; a Play into the middle fires only what comes after.
  UseMachine(R"({"layers": [{"states": [{"name": "e", "clip": "t_events_once"}]}]})");
  Inbox().clear();
  // Starting at 0.92 lies behind the Hit at 0.9, which is therefore skipped, and before the Mark
  // at 1.
  anim->Play("e", 0, 0.92f);
  anim->Step(1);
  EXPECT_EQ(Count("Hit"), 0);
  ASSERT_EQ(Count("Mark"), 1);
  EXPECT_EQ(Inbox()[0].function, "Mark");
  // This event has no "string" in its JSON, so its argument arrives as null.
  EXPECT_TRUE(Inbox()[0].arg.is_null());
}

TEST_F(AnimatorTest, the_system_steps_animators_after_frame_steps_and_sends_events_by_name) {
  UseMachine(R"({"layers": [{"states": [{"name": "e", "clip": "t_events", "speed": 6}]}]})");
  // 6 passes a second: in 0.5 s of frames "Hit" passes three times.
  for (int i = 0; i < 30; ++i) Frame();
  // 30 frames are 0.5 s, and at speed 6 that makes 3 passes, with Hit at 0.5, 1.5 and 2.5. Mark is
  // not counted, because its fourth time, 3.0, falls on the very edge of the run.
  EXPECT_EQ(Count("Hit"), 3);
  EXPECT_GE(Count("OnAnimatorIK"), 30) << "the IK callback comes every frame";
  for (auto& r : Inbox()) {
    if (r.function == "OnAnimatorIK") {
      EXPECT_EQ(r.arg, 0);
    }
  }
  anim->SetEnabled(false);
  Inbox().clear();
  Frame();
  EXPECT_TRUE(Inbox().empty()) << "a disabled animator is not stepped";
}

TEST_F(AnimatorTest, unknown_parameters_are_reported_once_and_ignored) {
  UseMachine();
  anim->SetFloat("nope", 1);
  anim->SetFloat("nope", 2);
  anim->SetBool("speed", true);
  // Two calls with the same unknown name leave a single line, so code that sets it on each frame
  // does not flood the log.
  EXPECT_EQ(Log::Count("Animator.SetFloat on \"npc\": no parameter \"nope\""), 1u);
  EXPECT_TRUE(Log::Contains("Animator.SetBool on \"npc\": parameter \"speed\" is a float, not a bool"));
  // The refused SetBool must leave the float at its default of 0.
  EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 0);
  EXPECT_FALSE(anim->HasParameter("nope"));
}

TEST_F(AnimatorTest, a_missing_controller_file_is_an_error_naming_the_file) {
  EXPECT_FALSE(anim->SetController("no_such_controller"));
  bool found = false;
  // The name alone was passed in; the message has to show the path built from it, so any log line
  // holding that path will do.
  for (auto& l : Log::Lines()) found |= l.text.find("content/animators/no_such_controller.json") != std::string::npos;
  EXPECT_TRUE(found);
  // The animator still has no controller here, and stepping it and asking for its state have to
  // work all the same, with an empty name as the answer.
  anim->Step(0.1f);  // and nothing breaks without one
  EXPECT_EQ(State(), "");
}

TEST(AnimatorControllerTest, malformed_controllers_are_refused_with_the_place_and_reason) {
  // This test has no fixture, so it registers the clip name itself and does not rely on an earlier
  // test having done so.
  AddClip("t_loop", R"({"length": 1, "loop": true})");
  struct Case {
    const char* json;
    const char* pointer;
    const char* reason;
  };
  // Pointers name the place by JSON keys and by indices that count from 0, so
  // /layers/0/states/1/name is the name of the second state. For a misspelt field the pointer ends
  // in the wrong name itself. 1e39 fits a double but is above the largest float, about 3.4e38.
  const Case cases[] = {
      {R"({"layers": []})", "/layers", "a controller needs a list of layers"},
      {R"({"parameters": {"a": "double"}, "layers": [{"states": [{"name": "s"}]}]})", "/parameters/a",
       "unknown parameter type \"double\" (expected float, int, bool or trigger)"},
      {R"({"layers": [{"states": [{"name": "s", "transitions": [{"to": "x", "exitTime": 1}]}]}]})",
       "/layers/0/states/0/transitions/0/to", "unknown state \"x\""},
      {R"({"layers": [{"states": [{"name": "s", "transitions": [{"to": "s"}]}]}]})", "/layers/0/states/0/transitions/0",
       "a transition needs a condition or an exit time, else it fires every frame"},
      {R"({"parameters": {"b": "bool"}, "layers": [{"states": [{"name": "s", "transitions": [
         {"to": "s", "conditions": [["b", "greater", 1]]}]}]}]})",
       "/layers/0/states/0/transitions/0/conditions/0", "\"b\" is a bool or trigger: use if or ifNot"},
      {R"({"parameters": {"f": "float"}, "layers": [{"states": [{"name": "s", "transitions": [
         {"to": "s", "conditions": [["f", "equals", 1]]}]}]}]})",
       "/layers/0/states/0/transitions/0/conditions/0", "\"f\" is a float: use greater or less"},
      {R"({"layers": [{"states": [{"name": "s", "transitions": [{"to": "s", "conditions": [["q", "if"]]}]}]}]})",
       "/layers/0/states/0/transitions/0/conditions/0", "unknown parameter \"q\""},
      {R"({"layers": [{"states": [{"name": "s", "clip": "t_missing"}]}]})", "/layers/0/states/0/clip",
       "cannot load clip \"t_missing\": content/animation/t_missing.json: cannot read the file"},
      {R"({"layers": [{"states": [{"name": "s"}, {"name": "s"}]}]})", "/layers/0/states/1/name",
       "a second state named \"s\""},
      {R"({"layers": [{"states": [{"name": "s", "sped": 1}]}]})", "/layers/0/states/0/sped", "unknown state field"},
      {R"({"layers": [{"defaultState": "z", "states": [{"name": "s"}]}]})", "/layers/0/defaultState",
       "unknown state \"z\""},
      {R"({"layers": [{"states": [{"name": "s"}], "anyState": [{"to": "s", "exitTime": 1}]}]})",
       "/layers/0/anyState/0/exitTime", "an any-state transition has no source to exit"},
      {R"({"layers": [{"states": [{"name": "s", "events": [{"time": 2, "function": "F"}]}]}]})",
       "/layers/0/states/0/events/0/time", "expected a normalised time within 0..1"},
      // Numbers beyond a float or an int are refused, not rounded to infinity or wrapped.
      {R"({"parameters": {"f": {"type": "float", "default": 1e300}}})", "/parameters/f/default", "expected a number"},
      {R"({"parameters": {"i": {"type": "int", "default": 4294967296}}})", "/parameters/i/default",
       "expected an integer"},
      {R"({"layers": [{"states": [{"name": "s", "speed": 1e39}]}]})", "/layers/0/states/0/speed", "expected a number"},
      {R"({"layers": [{"weight": -1e300, "states": [{"name": "s"}]}]})", "/layers/0/weight",
       "expected a weight within 0..1"},
      {R"({"layers": [{"states": [{"name": "s", "transitions": [{"to": "s", "duration": 1e300}]}]}]})",
       "/layers/0/states/0/transitions/0/duration", "expected seconds, 0 or more"},
      {R"({"parameters": {"f": "float"}, "layers": [{"states": [{"name": "s", "transitions": [
         {"to": "s", "conditions": [["f", "greater", 1e300]]}]}]}]})",
       "/layers/0/states/0/transitions/0/conditions/0", "expected a threshold number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new error object for each case, so that the pointer and reason cannot be left over from
    // the case before.
    LoadError e;
    EXPECT_FALSE(AnimatorController::FromJson(Json::parse(c.json), "bad", e));
    EXPECT_EQ(e.pointer, c.pointer);
    EXPECT_EQ(e.reason, c.reason);
  }
}

TEST(AnimClipTest, malformed_clips_are_refused_with_the_place_and_reason) {
  struct Case {
    const char* json;
    const char* pointer;
    const char* reason;
  };
  // The pointer stops at the track, and the number of the bad key stands in the reason, counted
  // from 0. Two keys at the same time are refused as well, since times must rise strictly.
  const Case cases[] = {
      {R"({"length": 0})", "/length", "expected seconds above 0"},
      {R"({"bones": {"Spine": [[0, 1, 2, 3], [0, 1, 2, 3]]}})", "/bones/Spine", "key 1: times must increase"},
      {R"({"bones": {"Spine": [[1.5, 1, 2, 3]]}})", "/bones/Spine", "key 0: time must be within 0..1"},
      {R"({"bones": {"Spine": [[0, 1, 2]]}})", "/bones/Spine", "key 0: expected [t, x, y, z] numbers"},
      {R"({"bones": {"Spine": {"twist": []}}})", "/bones/Spine/twist", "unknown track (expected rotation or offset)"},
      {R"({"events": [{"function": "F"}]})", "/events/0", "an event needs a time"},
      {R"({"events": [{"time": 0.5, "function": "F", "object": 1}]})", "/events/0/object", "unknown event field"},
      {R"({"lenght": 1})", "/lenght", "unknown clip field"},
      {R"({"length": 1e300})", "/length", "expected seconds above 0"},
      {R"({"bones": {"Spine": [[0, 1e39, 2, 3]]}})", "/bones/Spine", "key 0: expected [t, x, y, z] numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    LoadError e;
    EXPECT_FALSE(AnimClip::FromJson(Json::parse(c.json), "bad", e));
    EXPECT_EQ(e.pointer, c.pointer);
    EXPECT_EQ(e.reason, c.reason);
  }
}

// From 170 to -170 the short way is 20 degrees through 180, so the middle is 180. Averaging the
// numbers would give 0, the opposite direction.
TEST(AnimClipTest, rotation_keys_interpolate_the_short_way_round) {
  LoadError e;
  auto clip = AnimClip::FromJson(Json::parse(R"({"bones": {"Head": [[0, 0, 170, 0], [1, 0, -170, 0]]}})"), "c", e);
  ASSERT_TRUE(clip) << e.Message();
  const Quat mid = clip->tracks[0].SampleRotation(0.5f);
  // The angle between the two rotations is compared, not their Euler values, because 180 and -180
  // are the same direction.
  EXPECT_NEAR(math::Angle(mid, math::Euler(0, 180, 0)), 0, 0.01f);
}
