// A handler that switches a collider off while the step's events are being delivered: its pairs end
// there, the switched-off side hears nothing more, and nothing of it is touched again.
#include "PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

std::vector<std::string> g_heard;

/// On entering, switches the other side's collider off (a blow that kills switches the victim's
/// capsules off).
class SwitchOtherOff : public Component {
  KW_COMPONENT(SwitchOtherOff, Component)
 public:
  void OnTriggerEnter(Collider& c) override {
    g_heard.push_back(GetObject().Name() + " enter " + c.GetObject().Name());
    c.SetEnabled(false);
  }
  void OnTriggerExit(Collider& c) override { g_heard.push_back(GetObject().Name() + " exit " + c.GetObject().Name()); }
};
KW_REGISTER_COMPONENT(SwitchOtherOff, "TestSwitchOtherOff") {}

class HearOnly : public Component {
  KW_COMPONENT(HearOnly, Component)
 public:
  void OnTriggerEnter(Collider& c) override {
    g_heard.push_back(GetObject().Name() + " enter " + c.GetObject().Name());
  }
  void OnTriggerExit(Collider& c) override { g_heard.push_back(GetObject().Name() + " exit " + c.GetObject().Name()); }
};
KW_REGISTER_COMPONENT(HearOnly, "TestHearOnly") {}

using TriggerHandlerTest = PhysicsFixture;

TEST_F(TriggerHandlerTest, a_handler_switching_the_other_collider_off_ends_the_pair_safely) {
  g_heard.clear();
  Physics::SetGravity({0, 0, 0});
  SceneObject& blow = world.CreateObject("Blow");
  auto& s = blow.AddComponent<SphereCollider>();
  s.radius = 0.3f;
  s.isTrigger = true;
  Body(blow, 1).isKinematic = true;
  blow.AddComponent<SwitchOtherOff>();
  SceneObject& victim = world.CreateObject("Victim");
  victim.GetTransform().SetPosition({0, 0, 3});
  victim.AddComponent<CapsuleCollider>();
  Body(victim, 50).isKinematic = true;
  victim.AddComponent<SwitchOtherOff>();
  Steps(1);
  victim.GetTransform().SetPosition({0, 0, 0.2f});
  Steps(3);
  // Whichever side hears first switches the other off: the pair ends at once with an exit for
  // both, and the switched-off side never hears the enter it was about to get.
  ASSERT_FALSE(g_heard.empty());
  const bool blowFirst = g_heard.front() == "Blow enter Victim";
  const std::vector<std::string> expected =
      blowFirst ? std::vector<std::string>{"Blow enter Victim", "Blow exit Victim", "Victim exit Blow"}
                : std::vector<std::string>{"Victim enter Blow", "Blow exit Victim", "Victim exit Blow"};
  EXPECT_EQ(g_heard, expected);
  const Collider* off = blowFirst ? static_cast<Collider*>(victim.GetComponent<CapsuleCollider>()) : &s;
  EXPECT_FALSE(off->Enabled());
}

TEST_F(TriggerHandlerTest, a_collider_switched_off_by_one_pair_is_left_out_of_the_exits_of_the_same_step) {
  g_heard.clear();
  Physics::SetGravity({0, 0, 0});
  const auto zone = [&](const char* name, float z) -> SceneObject& {
    SceneObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition({0, 0, z});
    auto& s = o.AddComponent<SphereCollider>();
    s.radius = 0.3f;
    s.isTrigger = true;
    return o;
  };
  zone("Left", 0).AddComponent<HearOnly>();
  zone("Trap", 3).AddComponent<SwitchOtherOff>();
  SceneObject& victim = world.CreateObject("Victim");
  victim.AddComponent<CapsuleCollider>();
  Body(victim, 50).isKinematic = true;
  Steps(2);
  ASSERT_EQ(g_heard, std::vector<std::string>{"Left enter Victim"});
  // In one step the victim leaves one zone and walks into the trap, which switches it off.
  victim.GetTransform().SetPosition({0, 0, 3});
  Steps(2);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"Left enter Victim", "Trap enter Victim", "Trap exit Victim",
                                               "Left exit Victim"}));
  EXPECT_FALSE(victim.GetComponent<CapsuleCollider>()->Enabled());
}

}  // namespace
