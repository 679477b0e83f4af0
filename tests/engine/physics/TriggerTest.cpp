// Trigger enter, stay and exit across physics steps, and the exits that disabling or destroying
// a collider causes.
#include "PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

std::vector<std::string> g_events;

class TriggerLog : public Component {
  KW_COMPONENT(TriggerLog, Component)
 public:
  void OnTriggerEnter(Collider& c) override { Add("enter", c); }
  void OnTriggerStay(Collider& c) override { Add("stay", c); }
  void OnTriggerExit(Collider& c) override { Add("exit", c); }
  void Add(const char* what, Collider& c) {
    g_events.push_back(GetObject().Name() + " " + what + " " + c.GetObject().Name() + "@" +
                       std::to_string(PhysicsSystem::Get().StepCount()));
  }
};
KW_REGISTER_COMPONENT(TriggerLog, "TestTriggerLog") {}

/// Events sorted by step, then by text: the order of receivers within one step is not promised.
std::vector<std::string> ByStep(std::vector<std::string> events) {
  auto step = [](const std::string& e) { return std::stoi(e.substr(e.rfind('@') + 1)); };
  std::stable_sort(events.begin(), events.end(), [&](const std::string& a, const std::string& b) {
    return step(a) != step(b) ? step(a) < step(b) : a < b;
  });
  return events;
}

struct TriggerTest : PhysicsFixture {
  // The interaction probe: a small trigger on a child of a kinematic player body, and a zone
  // (static trigger) and a prop (static box) in front of it.
  void SetUp() override {
    PhysicsFixture::SetUp();
    g_events.clear();
    Physics::SetGravity({0, 0, 0});
    player = &world.CreateObject("Player");
    player->AddComponent<CapsuleCollider>();
    Body(*player, 60).isKinematic = true;
    player->AddComponent<TriggerLog>();
    probe = &world.CreateObject("Probe", player);
    probe->GetTransform().SetLocalPosition({0, 0, 0.8f});
    auto& s = probe->AddComponent<SphereCollider>();
    s.radius = 0.3f;
    s.isTrigger = true;
    probe->AddComponent<TriggerLog>();
    prop = &Box("Prop", {0, 0, 3}, {1, 1, 1});
    prop->AddComponent<TriggerLog>();
  }
  /// Moves the player so that the probe's centre sits at z.
  void ProbeAt(float z) { player->GetTransform().SetPosition({0, 0, z - 0.8f}); }

  SceneObject* player = nullptr;
  SceneObject* probe = nullptr;
  SceneObject* prop = nullptr;
};

TEST_F(TriggerTest, enter_stay_and_exit_come_once_per_step_in_order) {
  Steps(1);
  EXPECT_TRUE(g_events.empty());
  ProbeAt(2.5f);  // touches the prop's face at 2.5
  Steps(3);
  ProbeAt(0);
  Steps(2);
  // The probe's object and its body's object both hear about it; so does the prop.
  EXPECT_EQ(ByStep(g_events), (std::vector<std::string>{
                                  "Player enter Prop@2",
                                  "Probe enter Prop@2",
                                  "Prop enter Probe@2",
                                  "Player stay Prop@3",
                                  "Probe stay Prop@3",
                                  "Prop stay Probe@3",
                                  "Player stay Prop@4",
                                  "Probe stay Prop@4",
                                  "Prop stay Probe@4",
                                  "Player exit Prop@5",
                                  "Probe exit Prop@5",
                                  "Prop exit Probe@5",
                              }));
}

TEST_F(TriggerTest, two_frames_without_a_step_send_nothing_twice) {
  ProbeAt(2.5f);
  world.Step(0.02);
  std::size_t after = g_events.size();
  EXPECT_EQ(after, 3u);
  world.Step(0.005);  // no physics step in this frame
  world.Step(0.005);
  EXPECT_EQ(g_events.size(), after);
}

TEST_F(TriggerTest, disabling_or_destroying_a_collider_inside_sends_exit) {
  ProbeAt(2.5f);
  Steps(1);
  g_events.clear();
  prop->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(ByStep(g_events),
            (std::vector<std::string>{"Player exit Prop@1", "Probe exit Prop@1", "Prop exit Probe@1"}))
      << "at once, not a step later";
  g_events.clear();
  Steps(1);
  EXPECT_TRUE(g_events.empty()) << "no second exit, no enter";
  prop->GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(ByStep(g_events),
            (std::vector<std::string>{"Player enter Prop@3", "Probe enter Prop@3", "Prop enter Probe@3"}));
  g_events.clear();
  world.Destroy(prop);
  Steps(1);  // destruction happens at the end of this frame
  // The stays of the step come first; the prop itself is going and hears nothing more.
  EXPECT_EQ(ByStep(g_events), (std::vector<std::string>{"Player exit Prop@4", "Player stay Prop@4", "Probe exit Prop@4",
                                                        "Probe stay Prop@4"}));
  g_events.clear();
  Steps(2);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(TriggerTest, deactivating_the_probe_object_ends_its_overlaps) {
  ProbeAt(2.5f);
  Steps(1);
  g_events.clear();
  probe->SetActive(false);
  // The probe's own components are disabled, so only the body's object and the prop hear it.
  EXPECT_EQ(ByStep(g_events), (std::vector<std::string>{"Player exit Prop@1", "Prop exit Probe@1"}));
}

TEST_F(TriggerTest, a_static_trigger_sees_bodies_but_not_static_colliders) {
  auto& zone = Box("Zone", {0, 0, 3}, {4, 4, 4});
  zone.GetComponent<BoxCollider>()->isTrigger = true;
  zone.AddComponent<TriggerLog>();
  ProbeAt(-10);
  Steps(2);
  EXPECT_TRUE(g_events.empty()) << "the prop inside the zone is static too";
  ProbeAt(3);
  Steps(1);
  std::vector<std::string> zoneEvents;
  for (auto& e : g_events) {
    if (e.rfind("Zone", 0) == 0) zoneEvents.push_back(e);
  }
  EXPECT_EQ(ByStep(zoneEvents), (std::vector<std::string>{"Zone enter Player@3", "Zone enter Probe@3"}));
}

TEST_F(TriggerTest, a_trigger_ignores_its_own_body_and_masked_layers) {
  ProbeAt(-10);
  Steps(2);
  EXPECT_TRUE(g_events.empty()) << "the probe sits inside nothing but its own capsule's reach";
  prop->SetLayer(9);
  Physics::IgnoreLayerCollision(0, 9);
  ProbeAt(2.5f);
  Steps(2);
  EXPECT_TRUE(g_events.empty());
}

}  // namespace

namespace {
/// A blow that fells what it touches: on entering, it switches off the other side's collider.
class Felling : public Component {
  KW_COMPONENT(Felling, Component)
 public:
  void OnTriggerEnter(Collider& c) override {
    ++hits;
    c.SetEnabled(false);
  }
  int hits = 0;
};
KW_REGISTER_COMPONENT(Felling, "TestFelling") {}
}  // namespace

TEST_F(TriggerTest, a_handler_that_switches_the_other_collider_off_ends_the_pair_safely) {
  // Both sides fell what they touch: whichever hears first switches the other's collider (and
  // its physics record) off before that side would be told.
  Felling& blow = probe->AddComponent<Felling>();
  Felling& back = prop->AddComponent<Felling>();
  ProbeAt(2.5f);
  Steps(1);
  EXPECT_EQ(blow.hits + back.hits, 1);
  EXPECT_NE(probe->GetComponent<SphereCollider>()->Enabled(), prop->GetComponent<BoxCollider>()->Enabled());
  Steps(2);
  EXPECT_EQ(blow.hits + back.hits, 1);
}
