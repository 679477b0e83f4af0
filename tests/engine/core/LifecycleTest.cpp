// Lifecycle order, deferred destruction and dead handles.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

namespace {
// Records lifecycle callbacks as "label.event" strings in one shared list and compares that list
// with the expected order. The fixture empties the list before each test, and tests clear it again
// to look at one stage alone. Destroy only queues an object, so a test must call Step before it
// sees the disable and destroy events. The last test leaves the list aside and counts passes in
// systems added while others run.
std::vector<std::string> g_events;

// The label is read when a callback runs. Outside a creation batch AddComponent has already logged
// create and enable, so a label set on its result appears only in later events.
class Recorder : public eng::Component {
  KW_COMPONENT(Recorder, eng::Component)
 public:
  std::string label = "r";
  void OnCreate() override { g_events.push_back(label + ".create"); }
  void OnEnable() override { g_events.push_back(label + ".enable"); }
  void OnStart() override { g_events.push_back(label + ".start"); }
  void OnFrame() override { g_events.push_back(label + ".frame"); }
  void OnPhysicsStep() override { g_events.push_back(label + ".physics"); }
  void OnLateFrame() override { g_events.push_back(label + ".late"); }
  void OnDisable() override { g_events.push_back(label + ".disable"); }
  void OnDestroy() override { g_events.push_back(label + ".destroy"); }
};
KW_REGISTER_COMPONENT(Recorder, "TestRecorder") { t.Field("label", &Recorder::label); }

// Inherits the recording unchanged and differs only in its registered priority.
class Early : public Recorder {
  KW_COMPONENT(Early, Recorder)
};
// Lower numbers go first, so -100 puts this type ahead of a Recorder at the default.
KW_REGISTER_COMPONENT(Early, "TestEarly") { t.Priority(-100); }

struct LifecycleTest : ::testing::Test {
  void SetUp() override {
    g_events.clear();
    eng::Log::SetEcho(false);
  }
  eng::World world;
};
}  // namespace

TEST_F(LifecycleTest, callbacks_run_in_the_documented_order) {
  auto& o = world.CreateObject("A");
  o.AddComponent<Recorder>();
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.create", "r.enable"}));
  g_events.clear();
  // 0.02 s is one whole fixed step, so the physics event appears, after start and before the
  // frame.
  world.Step(0.02);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.start", "r.physics", "r.frame", "r.late"}));
  g_events.clear();
  world.Destroy(&o);
  EXPECT_TRUE(g_events.empty()) << "destruction waits for the end of the frame";
  world.Step(0.01);
  // An object waiting for destruction takes no more steps, then goes at the end of the frame.
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.disable", "r.destroy"}));
}

// The fixed step is 0.02 s and leftover time carries over. 0.01 gives none, another 0.01 completes
// the first, then 0.05 gives two more and leaves 0.01.
TEST_F(LifecycleTest, physics_steps_follow_the_fixed_step) {
  auto& o = world.CreateObject("A");
  o.AddComponent<Recorder>();
  auto count = [&] { return std::count(g_events.begin(), g_events.end(), "r.physics"); };
  world.Step(0.01);
  EXPECT_EQ(count(), 0);
  world.Step(0.01);
  EXPECT_EQ(count(), 1);
  world.Step(0.05);
  EXPECT_EQ(count(), 3);
  eng::Time::SetTimeScale(0);
  world.Step(0.1);
  EXPECT_EQ(count(), 3) << "a paused world takes no physics steps";
}

TEST_F(LifecycleTest, priority_puts_a_type_first_in_a_creation_batch) {
  // Holds back the callbacks until EndCreation, so the whole batch can be ordered by priority. It
  // also lets the labels be set before create is logged; without the batch, A would be created
  // first.
  world.BeginCreation();
  auto& a = world.CreateObject("A");
  a.AddComponent<Recorder>().label = "late";
  auto& b = world.CreateObject("B");
  b.AddComponent<Early>().label = "early";
  world.EndCreation();
  ASSERT_GE(g_events.size(), 2u);
  EXPECT_EQ(g_events[0], "early.create");
  g_events.clear();
  // Too short for a physics step, and start runs regardless.
  world.Step(0.001);
  EXPECT_EQ(g_events[0], "early.start");
}

TEST_F(LifecycleTest, handles_test_false_after_destruction_and_never_find_a_new_object) {
  auto& o = world.CreateObject("A");
  auto& c = o.AddComponent<Recorder>();
  eng::Ref<eng::SceneObject> ref(&o);
  eng::Ref<Recorder> cref(&c);
  world.Destroy(&o);
  EXPECT_TRUE(ref) << "still alive until the end of the frame";
  world.Step(0.01);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  // Even if the new object takes the old one's place, the old handles must stay false, so being
  // occupied is not enough for a handle to match.
  auto& n = world.CreateObject("B");  // likely takes the freed slot
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_TRUE(eng::Ref<eng::SceneObject>(&n));
}

TEST_F(LifecycleTest, inactive_objects_wait_for_creation_and_deactivation_disables) {
  auto& o = world.CreateObject("A");
  o.SetActive(false);
  // Nothing is called on an inactive object; create and enable both wait for its first activation.
  o.AddComponent<Recorder>();
  world.Step(0.02);
  EXPECT_TRUE(g_events.empty());
  o.SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.create", "r.enable"}));
  g_events.clear();
  auto& child = world.CreateObject("child", &o);
  child.AddComponent<Recorder>().label = "c";
  // Drops the child's create and enable, which were logged under the default label.
  g_events.clear();
  o.SetActive(false);
  // The parent's components are disabled before the child's.
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.disable", "c.disable"}));
  EXPECT_FALSE(child.ActiveInHierarchy());
  // The child's own flag is untouched; it is inactive only through its parent.
  EXPECT_TRUE(child.ActiveSelf());
}

TEST_F(LifecycleTest, destroying_a_parent_destroys_children_once) {
  auto& p = world.CreateObject("P");
  auto& c = world.CreateObject("C", &p);
  c.AddComponent<Recorder>().label = "c";
  // The child is now due twice, by itself and through its parent, yet must be destroyed once.
  world.Destroy(&c);
  world.Destroy(&p);
  world.Step(0.01);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "c.destroy"), 1);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, a_disabled_component_gets_no_frames_and_starts_when_enabled) {
  auto& o = world.CreateObject("A");
  auto& r = o.AddComponent<Recorder>();
  // Disabled before its first step, so start has not run yet and stays owed until the component is
  // enabled.
  r.SetEnabled(false);
  g_events.clear();
  world.Step(0.01);
  EXPECT_TRUE(g_events.empty());
  r.SetEnabled(true);
  world.Step(0.01);
  // The physics step appears because the 0.01 s that passed while disabled still counted toward
  // the fixed step.
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.enable", "r.start", "r.physics", "r.frame", "r.late"}));
}

namespace {
struct CountingSystem : eng::System {
  int steps = 0, frames = 0;
  void OnPhysicsStep(float) override { ++steps; }
  void OnFrame(float) override { ++frames; }
};
/// Adds systems of its own while the systems run, as a component's first enable in a physics
/// event can.
struct AddingSystem : eng::System {
  eng::World* world = nullptr;
  // Makes the list of systems grow while it is being walked. The first GetOrAddSystem of each type
  // adds it and later calls find it, so the loop adds one Filler and counts on it.
  void OnPhysicsStep(float) override {
    world->GetOrAddSystem<CountingSystem>();
    for (int i = 0; i < 8; ++i) world->GetOrAddSystem<Filler>().n++;
  }
  struct Filler : eng::System {
    int n = 0;
  };
};
}  // namespace

TEST(Lifecycle, a_system_added_while_the_systems_run_joins_on_the_next_pass) {
  eng::World world;
  auto& adder = world.AddSystem<AddingSystem>();
  // Must be set before the first Step, since the physics callback uses it unchecked.
  adder.world = &world;
  world.Step(0.02);  // the adder adds two systems inside the physics pass
  auto* counter = world.GetSystem<CountingSystem>();
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->steps, 0) << "not in the pass it was added in";
  EXPECT_EQ(counter->frames, 1) << "but in the frame pass after it";
  // The second step's physics pass starts with the counter already in the list.
  world.Step(0.02);
  EXPECT_EQ(counter->steps, 1);
}
