// Trigger enter, stay and exit across physics steps, and the exits that disabling or destroying
// a collider causes.
#include <algorithm>
#include <cmath>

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

TEST_F(TriggerTest, a_zone_masked_to_one_layer_hears_only_colliders_on_it) {
  // A zone like the school's named areas: read by the player's probe only, while people of
  // another layer walk through it.
  player->SetLayer(8);
  probe->SetLayer(8);
  auto& zone = Box("Zone", {0, 0, 20}, {6, 4, 6});
  zone.GetComponent<BoxCollider>()->isTrigger = true;
  zone.GetComponent<BoxCollider>()->layerMask = LayerBit(8);
  zone.AddComponent<TriggerLog>();
  auto& walker = world.CreateObject("Walker");
  walker.SetLayer(15);
  walker.GetTransform().SetPosition({1, 0, 20});
  walker.AddComponent<CapsuleCollider>();
  Body(walker, 60).isKinematic = true;
  walker.AddComponent<TriggerLog>();
  ProbeAt(20);
  Steps(2);
  // The player's object hears of its capsule and of its probe; nothing of the walker anywhere.
  EXPECT_EQ(
      ByStep(g_events),
      (std::vector<std::string>{"Player enter Zone@1", "Player enter Zone@1", "Probe enter Zone@1",
                                "Zone enter Player@1", "Zone enter Probe@1", "Player stay Zone@2", "Player stay Zone@2",
                                "Probe stay Zone@2", "Zone stay Player@2", "Zone stay Probe@2"}));
  // Widening the mask lets the walker in at the next step; narrowing it again sends its exit.
  g_events.clear();
  zone.GetComponent<BoxCollider>()->layerMask = LayerBit(8) | LayerBit(15);
  Steps(1);
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "Walker enter Zone@3"), g_events.end());
  g_events.clear();
  zone.GetComponent<BoxCollider>()->layerMask = LayerBit(8);
  Steps(1);
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "Walker exit Zone@4"), g_events.end());
  EXPECT_EQ(std::count_if(g_events.begin(), g_events.end(),
                          [](const std::string& e) { return e.find("Walker") != std::string::npos; }),
            2)
      << "the walker's exit, told to both sides, and nothing else";
}

TEST_F(TriggerTest, either_side_of_a_pair_can_mask_the_other_out) {
  auto& zone = Box("Zone", {0, 0, 3}, {4, 4, 4});
  zone.GetComponent<BoxCollider>()->isTrigger = true;
  zone.AddComponent<TriggerLog>();
  zone.SetLayer(4);
  probe->GetComponent<SphereCollider>()->layerMask = ~LayerBit(4);
  player->GetComponent<CapsuleCollider>()->layerMask = ~LayerBit(4);
  ProbeAt(3);
  Steps(2);
  for (const std::string& e : g_events) EXPECT_EQ(e.find("Zone"), std::string::npos) << e;
}

TEST_F(TriggerTest, overlaps_follow_the_shapes_not_their_boxes) {
  // A zone turned 45 degrees: its bounding box reaches far beyond its corners.
  auto& zone = Box("Zone", {0, 0, 10}, {4, 4, 4});
  zone.GetTransform().SetEulerAngles({0, 45, 0});
  zone.GetComponent<BoxCollider>()->isTrigger = true;
  zone.AddComponent<TriggerLog>();
  struct Case {
    const char* what;
    Vec3 at;  ///< where the probe's centre goes (radius 0.3)
    bool inside;
  };
  const float corner = 2 * std::sqrt(2.0f);  // the corner's distance from the centre
  const Case cases[] = {
      {"in the bounding box, beside the corner", {corner - 0.5f, 0, 10 + corner - 0.5f}, false},
      {"deep inside", {0, 0, 10}, true},
      {"just over a corner", {0, 0, 10 + corner + 0.25f}, true},
      {"just clear of that corner", {0, 0, 10 + corner + 0.35f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProbeAt(-20);  // out of everything, so that each case starts with an enter or nothing
    Steps(1);
    g_events.clear();
    player->GetTransform().SetPosition(c.at - Vec3{0, 0, 0.8f});
    Steps(1);
    const std::string enter = "Zone enter Probe@" + std::to_string(PhysicsSystem::Get().StepCount());
    EXPECT_EQ(std::find(g_events.begin(), g_events.end(), enter) != g_events.end(), c.inside);
  }
}

TEST_F(TriggerTest, a_body_of_two_colliders_is_heard_collider_by_collider) {
  auto& zone = Box("Zone", {0, 0, 30}, {2, 2, 2});
  zone.GetComponent<BoxCollider>()->isTrigger = true;
  zone.AddComponent<TriggerLog>();
  auto& cart = world.CreateObject("Cart");
  cart.GetTransform().SetPosition({0, 0, 30});
  cart.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  auto& tail = world.CreateObject("Tail", &cart);
  tail.GetTransform().SetLocalPosition({0, 0, 4});  // out of the zone
  tail.AddComponent<SphereCollider>().radius = 0.3f;
  Body(cart, 5).isKinematic = true;
  Steps(1);
  EXPECT_EQ(ByStep(g_events), (std::vector<std::string>{"Zone enter Cart@1"}));
  g_events.clear();
  cart.GetTransform().SetPosition({0, 0, 26});  // now the tail is in and the cart is out
  Steps(1);
  EXPECT_EQ(ByStep(g_events), (std::vector<std::string>{"Zone enter Tail@2", "Zone exit Cart@2"}));
}

TEST_F(TriggerTest, a_mesh_trigger_still_sees_what_enters_it) {
  auto& zone = world.CreateObject("MeshZone");
  zone.GetTransform().SetPosition({0, 0, 40});
  auto& mesh = zone.AddComponent<MeshCollider>();
  mesh.isTrigger = true;
  ASSERT_TRUE(mesh.SetMesh({{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}}, {0, 1, 2, 0, 2, 3}));
  zone.AddComponent<TriggerLog>();
  ProbeAt(40);
  Steps(1);
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "MeshZone enter Probe@1"), g_events.end());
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
