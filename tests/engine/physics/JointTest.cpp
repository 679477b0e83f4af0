// Fixed joints that hold and break, and swing/twist joints for limp bodies.
#include "PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

class BreakListener : public Component {
  KW_COMPONENT(BreakListener, Component)
 public:
  void OnJointBreak(float force) {
    ++breaks;
    lastForce = force;
  }
  int breaks = 0;
  float lastForce = 0;
};
KW_REGISTER_COMPONENT(BreakListener, "TestBreakListener") { t.Operation("OnJointBreak", &BreakListener::OnJointBreak); }

struct JointTest : PhysicsFixture {
  /// A kinematic hand at the origin holding a 5 kg box 0.5 m in front of it.
  void SetUp() override {
    PhysicsFixture::SetUp();
    hand = &Sphere("Hand", {0, 2, 0}, 0.1f);
    Body(*hand).isKinematic = true;
    held = &Box("Held", {0, 2, 0.5f}, {0.4f, 0.4f, 0.4f});
    heldBody = &Body(*held, 5);
    listener = &held->AddComponent<BreakListener>();
  }
  FixedJoint& Grab(float breakForce, float breakTorque) {
    auto& j = held->AddComponent<FixedJoint>();
    j.connectedBody = hand->GetComponent<Rigidbody>();
    j.breakForce = breakForce;
    j.breakTorque = breakTorque;
    return j;
  }

  SceneObject* hand = nullptr;
  SceneObject* held = nullptr;
  Rigidbody* heldBody = nullptr;
  BreakListener* listener = nullptr;
};

TEST_F(JointTest, a_fixed_joint_holds_five_kilograms_against_gravity) {
  // Limits well above the weight, but low enough that a jerk of the hand would break it.
  auto& joint = Grab(1000, 1000);
  Steps(100);
  EXPECT_NEAR(held->GetTransform().Position().y, 2, 0.02f);
  EXPECT_NEAR(held->GetTransform().Position().z, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(joint.CurrentForce()), 5 * 9.81f, 2.0f) << "the joint carries the weight";
  EXPECT_EQ(listener->breaks, 0);
  // The hand moves at a walk; the box goes with it.
  for (int i = 1; i <= 50; ++i) {
    hand->GetTransform().SetPosition({0.02f * i, 2, 0});
    Steps(1);
  }
  Steps(20);
  EXPECT_NEAR(held->GetTransform().Position().x, 1, 0.02f);
  EXPECT_NEAR(held->GetTransform().Position().y, 2, 0.02f);
  EXPECT_EQ(listener->breaks, 0);
}

TEST_F(JointTest, a_strong_pull_breaks_the_joint_once_and_tells_its_object) {
  Grab(200, Physics::Infinity);
  Steps(10);
  heldBody->AddForce({0, -2000, 0});
  Steps(1);
  EXPECT_EQ(listener->breaks, 1);
  EXPECT_GT(listener->lastForce, 200);
  Steps(1);
  EXPECT_EQ(held->GetComponent<FixedJoint>(), nullptr) << "a broken joint is destroyed";
  Steps(50);
  EXPECT_EQ(listener->breaks, 1);
  EXPECT_LT(held->GetTransform().Position().y, 0) << "the box falls freely";
}

TEST_F(JointTest, break_limits_are_checked_for_force_and_torque_separately) {
  struct Case {
    const char* why;
    float breakForce, breakTorque;
    bool breaks;
  };
  // Each box hangs 0.5 m in front of its hand, the joint's anchor at the hand: the weight (49 N)
  // strains the anchor with about 25 N m.
  const Case cases[] = {
      {"infinite by default", Physics::Infinity, Physics::Infinity, false},
      {"weight under both limits", 60, 30, false},
      {"weight over the force limit", 45, Physics::Infinity, true},
      {"torque over the limit", Physics::Infinity, 20, true},
  };
  std::vector<BreakListener*> listeners;
  int i = 0;
  for (const Case& c : cases) {
    float x = 3.0f * ++i;
    auto& h = Sphere("Hand" + std::to_string(i), {x, 2, 0}, 0.1f);
    Body(h).isKinematic = true;
    auto& b = Box("Box" + std::to_string(i), {x, 2, 0.5f}, {0.4f, 0.4f, 0.4f});
    Body(b, 5);
    listeners.push_back(&b.AddComponent<BreakListener>());
    auto& j = b.AddComponent<FixedJoint>();
    j.connectedBody = h.GetComponent<Rigidbody>();
    j.anchor = {0, 0, -0.5f};
    j.breakForce = c.breakForce;
    j.breakTorque = c.breakTorque;
  }
  Steps(30);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].why);
    EXPECT_EQ(listeners[k]->breaks, cases[k].breaks ? 1 : 0);
  }
  auto* holding = world.Find("Box2")->GetComponent<FixedJoint>();
  ASSERT_NE(holding, nullptr);
  EXPECT_NEAR(glm::length(holding->CurrentTorque()), 0.5f * 5 * 9.81f, 3.0f);
}

TEST_F(JointTest, a_joint_judged_on_its_load_rides_out_the_jolt_of_a_hand_that_sets_off_and_turns_at_once) {
  struct Case {
    const char* why;
    bool ignoresInertia;
    float mass;
    bool breaks;
  };
  const Case cases[] = {
      {"the whole pull: carrying 1 kg off at a walk in one step is 250 N", false, 1, true},
      {"the load of 1 kg is its weight", true, 1, false},
      {"the load of 3 kg is its weight, 29 N", true, 3, false},
      {"5 kg weigh 49 N, more than the grip", true, 5, true},
  };
  struct Held {
    SceneObject* hand;
    SceneObject* box;
    BreakListener* listener;
    FixedJoint* joint;
  };
  std::vector<Held> held;
  int i = 0;
  for (const Case& c : cases) {
    float x = 4.0f * ++i;
    auto& h = Sphere("Hand" + std::to_string(i), {x, 2, 0}, 0.05f);
    h.GetComponent<SphereCollider>()->isTrigger = true;
    Body(h).isKinematic = true;
    // Held as the grab holds things: the box's centre on the hand.
    auto& b = Box("Box" + std::to_string(i), {x, 2, 0}, {0.4f, 0.4f, 0.4f});
    Body(b, c.mass);
    auto& j = b.AddComponent<FixedJoint>();
    j.connectedBody = h.GetComponent<Rigidbody>();
    j.breakForce = 45;
    j.breakTorque = 45;
    j.breakIgnoresInertia = c.ignoresInertia;
    held.push_back({&h, &b, &b.AddComponent<BreakListener>(), &j});
  }
  float worstLoad[std::size(cases)] = {};
  auto step = [&] {
    Steps(1);
    for (std::size_t k = 0; k < held.size(); ++k) {
      if (held[k].listener->breaks == 0)
        worstLoad[k] = std::max(worstLoad[k], glm::length(held[k].joint->CurrentLoadForce()));
    }
  };
  for (int n = 0; n < 10; ++n) step();
  // Off north at 5 m/s, then east.
  for (int n = 0; n < 50; ++n) {
    for (Held& h : held) h.hand->GetTransform().SetPosition(h.hand->GetTransform().Position() + Vec3{0, 0, 0.1f});
    step();
  }
  for (int n = 0; n < 25; ++n) {
    for (Held& h : held) h.hand->GetTransform().SetPosition(h.hand->GetTransform().Position() + Vec3{0.1f, 0, 0});
    step();
  }
  // A U-turn: the hand swings round the holder 0.8 m behind it, closing 48% of the angle left each
  // step, as the controller turns the player.
  std::vector<Vec3> pivots;
  for (Held& h : held) pivots.push_back(h.hand->GetTransform().Position() - Vec3{0.8f, 0, 0});
  float angle = 0;
  for (int n = 0; n < 30; ++n) {
    angle += (180 - angle) * 0.48f;
    Quat turn = math::Euler(0, 90 + angle, 0);
    for (std::size_t k = 0; k < held.size(); ++k) {
      held[k].hand->GetTransform().SetPosition(pivots[k] + turn * Vec3{0, 0, 0.8f});
      held[k].hand->GetTransform().SetRotation(turn);
    }
    step();
  }
  for (int n = 0; n < 30; ++n) step();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].why);
    EXPECT_EQ(held[k].listener->breaks, cases[k].breaks ? 1 : 0);
    if (cases[k].breaks) continue;
    EXPECT_NEAR(glm::length(held[k].box->GetTransform().Position() - held[k].hand->GetTransform().Position()), 0, 0.05f)
        << "carried all the way";
    EXPECT_NEAR(worstLoad[k], cases[k].mass * 9.81f, 2.0f) << "the load is the weight";
    EXPECT_GT(glm::length(held[k].joint->CurrentForce()), 0.0f);
  }
}

TEST_F(JointTest, a_joint_judged_on_its_load_breaks_when_its_box_is_pushed_into_a_wall) {
  auto& wall = Box("Wall", {0, 2, 1.5f}, {3, 3, 0.2f});
  (void)wall;
  auto& j = Grab(45, 45);
  j.breakIgnoresInertia = true;
  Physics::SetGravity({0, 0, 0});
  Steps(5);
  // The box's face is 0.6 m short of the wall; the hand walks on at 1.5 m/s.
  int touched = -1, n = 0;
  for (; n < 100 && listener->breaks == 0; ++n) {
    hand->GetTransform().SetPosition(hand->GetTransform().Position() + Vec3{0, 0, 0.03f});
    Steps(1);
    if (touched < 0 && held->GetTransform().Position().z + 0.2f > 1.38f) touched = n;
  }
  ASSERT_GE(touched, 0) << "the box reached the wall";
  EXPECT_EQ(listener->breaks, 1);
  EXPECT_LE(n - touched, 15) << "stuck against the wall, the grip gives way at once";
  EXPECT_GT(listener->lastForce, 45);
  EXPECT_LT(held->GetTransform().Position().z, 1.4f) << "the box stays out of the wall";
}

TEST_F(JointTest, a_character_joint_keeps_the_limb_attached_and_limits_its_swing) {
  // An upper arm hanging from a fixed shoulder, with the elbow joint's anchor at its top.
  Physics::SetGravity({0, -9.81f, 0});
  auto& arm = world.CreateObject("Arm");
  arm.GetTransform().SetPosition({0, 1.5f, 0});
  auto& cap = arm.AddComponent<CapsuleCollider>();
  cap.height = 0.6f;
  cap.radius = 0.06f;
  cap.direction = 0;
  cap.center = {0.3f, 0, 0};
  Body(arm, 2);
  auto& j = arm.AddComponent<CharacterJoint>();
  j.axis = {1, 0, 0};
  j.swing1Limit = 30;
  j.swing2Limit = 30;
  Steps(100);
  Vec3 anchor = arm.GetTransform().Position();
  EXPECT_NEAR(glm::length(anchor - Vec3{0, 1.5f, 0}), 0, 0.02f) << "the anchor stays put";
  // The arm starts level and would hang straight down; the swing limit stops it near 30 degrees.
  Vec3 along = arm.GetTransform().TransformDirection({1, 0, 0});
  float drop = std::asin(std::clamp(-along.y, -1.0f, 1.0f)) * math::Rad2Deg;
  EXPECT_GT(drop, 15);
  EXPECT_LT(drop, 40);
}

}  // namespace
