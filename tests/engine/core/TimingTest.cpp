// Delayed calls, routines and the time scale.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

namespace {

// Steps a World frame by frame and checks what falls due: operations invoked by name, coroutine
// routines and the values of eng::Time. Timed leaves the evidence, since Ping counts its calls and
// the routines push a mark into trace before and after their waits, which shows how far each one
// got. The fixture owns the world and one Timed component. Tests start work on the component, move
// time with Run or Step, then read pings, trace or the world's routine count.
class Timed : public eng::Component {
  KW_COMPONENT(Timed, eng::Component)
 public:
  int pings = 0;
  std::vector<std::string> trace;
  void Ping() { ++pings; }

  eng::Routine Scaled() {
    trace.push_back("scaled:start");
    co_await eng::WaitSeconds(1.0f);
    trace.push_back("scaled:end");
  }
  eng::Routine Real() {
    trace.push_back("real:start");
    co_await eng::WaitRealSeconds(1.0f);
    trace.push_back("real:end");
  }
  eng::Routine Inner() {
    trace.push_back("inner:start");
    co_await eng::NextFrame();
    trace.push_back("inner:end");
  }
  eng::Routine Outer() {
    trace.push_back("outer:start");
    co_await Inner();
    trace.push_back("outer:after-inner");
    co_await eng::WaitUntil([this] { return pings > 0; });
    trace.push_back("outer:end");
  }
};
// Invoke finds an operation by this registered name, not by the C++ method.
KW_REGISTER_COMPONENT(Timed, "TestTimed") { t.Operation("Ping", &Timed::Ping); }

struct TimingTest : ::testing::Test {
  void SetUp() override { eng::Log::SetEcho(false); }
  void Run(double seconds, double frame = 0.1) {
    // The margin absorbs rounding: ten additions of 0.1 give slightly less than 1.0, which would
    // otherwise add an eleventh step to Run(1.0).
    for (double t = 0; t < seconds - 1e-9; t += frame) world.Step(frame);
  }
  bool Has(const std::string& s) const { return std::find(c->trace.begin(), c->trace.end(), s) != c->trace.end(); }
  eng::World world;
  // Initialised from world, so it must stay declared after it.
  Timed* c = &world.CreateObject("T").AddComponent<Timed>();
};

TEST_F(TimingTest, invoke_runs_once_after_its_delay_and_cancel_stops_it) {
  c->Invoke("Ping", 0.5f);
  EXPECT_TRUE(c->IsInvoking("Ping"));
  Run(0.4);
  EXPECT_EQ(c->pings, 0);
  // Four steps reached 0.4 s; two more reach 0.6 s and pass the 0.5 s delay.
  Run(0.2);
  EXPECT_EQ(c->pings, 1);
  EXPECT_FALSE(c->IsInvoking("Ping"));
  c->Invoke("Ping", 0.5f);
  c->CancelInvoke("Ping");
  Run(1.0);
  EXPECT_EQ(c->pings, 1);
}

TEST_F(TimingTest, invoke_repeating_and_cancel_all) {
  c->InvokeRepeating("Ping", 0.2f, 0.3f);
  Run(1.0);  // at 0.2, 0.5, 0.8
  EXPECT_EQ(c->pings, 3);
  c->CancelInvoke();
  Run(1.0);
  EXPECT_EQ(c->pings, 3);
}

TEST_F(TimingTest, invoke_of_an_unknown_operation_is_logged_not_scheduled) {
  c->Invoke("NoSuchThing", 0.1f);
  EXPECT_FALSE(c->IsInvoking());
  EXPECT_TRUE(eng::Log::Contains("Invoke: TestTimed has no operation NoSuchThing"));
}

TEST_F(TimingTest, invokes_do_not_fire_while_paused_and_die_with_their_component) {
  c->Invoke("Ping", 0.5f);
  eng::Time::SetTimeScale(0);
  Run(2.0);
  EXPECT_EQ(c->pings, 0);
  eng::Time::SetTimeScale(1);
  // The pause used up none of the delay, so the full 0.5 s has to pass here.
  Run(0.6);
  EXPECT_EQ(c->pings, 1);
  c->Invoke("Ping", 0.1f);
  world.Destroy(&c->GetObject());
  world.Step(0.05);
  // Runs past the moment the pending call was due; c must not be read any more.
  EXPECT_NO_FATAL_FAILURE(Run(0.5));
}

TEST_F(TimingTest, scaled_waits_hold_at_time_scale_zero_and_real_waits_go_on) {
  c->StartRoutine(c->Scaled());
  c->StartRoutine(c->Real());
  EXPECT_TRUE(Has("scaled:start") && Has("real:start")) << "routines run up to their first wait at once";
  eng::Time::SetTimeScale(0);
  Run(1.5);
  EXPECT_TRUE(Has("real:end"));
  EXPECT_FALSE(Has("scaled:end"));
  eng::Time::SetTimeScale(1);
  Run(1.1);
  EXPECT_TRUE(Has("scaled:end"));
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(TimingTest, nested_routines_and_wait_until) {
  auto h = c->StartRoutine(c->Outer());
  EXPECT_EQ(c->trace, (std::vector<std::string>{"outer:start", "inner:start"}));
  // One step ends Inner and carries Outer on to its next wait.
  world.Step(0.016);
  EXPECT_TRUE(Has("inner:end"));
  EXPECT_TRUE(Has("outer:after-inner"));
  EXPECT_TRUE(h.Running());
  Run(0.5);
  EXPECT_FALSE(Has("outer:end"));
  c->Ping();
  // The condition is looked at during a step, so Ping alone does not resume the routine.
  world.Step(0.016);
  EXPECT_TRUE(Has("outer:end"));
  EXPECT_FALSE(h.Running());
}

TEST_F(TimingTest, a_stopped_or_deactivated_routine_never_resumes) {
  auto h = c->StartRoutine(c->Scaled());
  c->StopRoutine(h);
  EXPECT_FALSE(h.Running());
  c->StartRoutine(c->Real());
  c->GetObject().SetActive(false);
  // Activating the object again does not bring back a routine dropped by deactivation.
  c->GetObject().SetActive(true);
  Run(2.0);
  EXPECT_FALSE(Has("scaled:end"));
  EXPECT_FALSE(Has("real:end"));
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(TimingTest, a_routine_dies_with_its_component) {
  auto h = c->StartRoutine(c->Outer());
  world.Destroy(&c->GetObject());
  world.Step(0.016);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(TimingTest, time_values_follow_scale_and_frame_cut) {
  eng::Time::SetTimeScale(0.5f);
  world.Step(0.1);
  EXPECT_FLOAT_EQ(eng::Time::DeltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(eng::Time::UnscaledDeltaTime(), 0.1f);
  eng::Time::SetTimeScale(1);
  world.Step(5.0);  // a long stall is cut so the physics steps cannot pile up
  EXPECT_LE(eng::Time::DeltaTime(), world.GetClock().maximumDeltaTime + 1e-6f);
  // The cut applies to the scaled delta; the unscaled one reports the whole stall.
  EXPECT_FLOAT_EQ(eng::Time::UnscaledDeltaTime(), 5.0f);
  EXPECT_EQ(eng::Time::FrameCount(), 2);
}

}  // namespace
