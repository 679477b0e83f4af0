// Dragging: the player grabs a pushable object with B and carries it about at walking speed; the
// grip holds through setting off, turning and standing still, and gives way when the object is
// stuck.
#include "PlayerFixture.h"
#include "game/player/PickPointEnemy.h"

using player_test::PlayerFixture;

namespace {

struct DragTest : PlayerFixture {
  eng::SceneObject* crate = nullptr;
  eng::Rigidbody* crateBody = nullptr;

  /// A crate of `size` and `mass` on the floor in front of the player, grabbed with B.
  void GrabCrate(float size, float mass) {
    crate = &Box("Crate", {0, size / 2, 0.6f + size / 2}, {size, size, size}, 0, "Pushable");
    crateBody = &crate->AddComponent<eng::Rigidbody>();
    crateBody->mass = mass;
    Frames(3);
    ASSERT_TRUE(probe->IsHit());
    player->OnAttack_B();
    ASSERT_TRUE(player->PickFlag);
    Frames(3);  // the held body is drawn interpolated: it shows where it is held a step later
    ASSERT_TRUE(player->IsGrabHuman());
  }
  /// Where the crate is in the player's own frame (as drawn, up to a step behind).
  eng::Vec3 CrateSeenFromPlayer() const {
    return playerObj->GetTransform().InverseTransformPoint(crate->GetTransform().Position());
  }
  /// Walks with the stick held at (x, y) for `seconds`; false as soon as the grip is lost.
  bool Walk(float x, float y, float seconds) {
    Pad::m_InputX = x;
    Pad::m_InputY = y;
    for (int i = 0; i < static_cast<int>(seconds / player_test::kStep + 0.5f); ++i) {
      Frames(1);
      if (!player->IsGrabHuman()) return false;
    }
    return true;
  }
};

}  // namespace

TEST_F(DragTest, setting_off_at_once_with_a_light_object_in_the_hands_keeps_the_grip) {
  GrabCrate(0.4f, 1);
  Frames(10);
  // Full deflection from a standstill: the player is at 5 m/s within one step.
  ASSERT_TRUE(Walk(0, 1, 1));
  EXPECT_GT(Pos().z, 4.5f);
  EXPECT_NEAR(crate->GetTransform().Position().z - Pos().z, 0.6f, 0.1f) << "carried at the hands";
}

TEST_F(DragTest, a_crate_is_carried_about_at_walking_speed_for_seconds_with_turns) {
  GrabCrate(0.6f, 2.5f);
  // A big crate would reach into the player; it is held just in front of the body instead.
  const eng::Vec3 held = CrateSeenFromPlayer();
  EXPECT_NEAR(held.x, 0, 0.01f);
  EXPECT_NEAR(held.y, 1.0f, 0.05f) << "at the grab box's height";
  EXPECT_GE(held.z - 0.3f, 0.3f) << "its near side clear of the body capsule";
  EXPECT_LT(held.z, 0.8f);

  // Held still long enough for the crate's body to fall asleep, then off.
  ASSERT_TRUE(Walk(0, 0, 3));
  const eng::Vec3 start = Pos();
  struct Leg {
    float x, y, seconds;
  };
  // North 8 m, a right turn east 6 m, a U-turn west 7 m and south 6 m: 27 m in 5.4 s.
  const Leg legs[] = {{0, 1, 1.4f}, {1, 0, 1.0f}, {-1, 0, 1.2f}, {0, -1, 1.0f}};
  for (const Leg& leg : legs) {
    SCOPED_TRACE(testing::Message() << "walking (" << leg.x << ", " << leg.y << ")");
    ASSERT_TRUE(Walk(leg.x, leg.y, leg.seconds)) << "the grip gave way";
    // Keep going for a moment: the turn is done, the crate swung round with it.
    ASSERT_TRUE(Walk(leg.x, leg.y, 0.2f));
    EXPECT_NEAR(glm::length(CrateSeenFromPlayer() - held), 0, 0.15f) << "the crate moves with the player";
  }
  ASSERT_TRUE(Walk(0, 0, 1));
  EXPECT_NEAR(Pos().x - start.x, -1, 0.3f) << "the player walked every leg at full speed";
  EXPECT_NEAR(Pos().z - start.z, 2, 0.3f);
  EXPECT_NEAR(glm::length(CrateSeenFromPlayer() - held), 0, 0.05f);
  EXPECT_NEAR(glm::length(probe->joint->CurrentLoadForce()), 2.5f * 9.81f, 2.0f)
      << "standing, it strains the grip with its weight";
}

TEST_F(DragTest, a_crate_that_is_stuck_breaks_the_grip_and_the_controller_lets_go) {
  struct Case {
    const char* why;
    bool map;  ///< a wall of the map stops the player; a loose obstacle does not
    float obstacleMass;
  };
  const Case cases[] = {
      {"pressed against a wall", true, 0},
      {"pushed into a heavy obstacle the player walks on past", false, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (&c != &cases[0]) {
      TearDown();  // a fresh stage for each case
      SetUp();
    }
    GrabCrate(0.6f, 2.5f);
    eng::SceneObject& obstacle = Box("Obstacle", {0, 0.75f, 4}, {3, 1.5f, 0.4f}, c.map ? player_test::kMapLayer : 0);
    if (!c.map) obstacle.AddComponent<eng::Rigidbody>().mass = c.obstacleMass;
    Frames(2);
    eng::SceneObject* held = crate;
    int steps = 0;
    Pad::m_InputY = 1;
    while (player->IsGrabHuman() && steps < 100) {
      Frames(1);
      ++steps;
    }
    EXPECT_FALSE(player->IsGrabHuman()) << "the grip gave way";
    EXPECT_LT(steps, 60) << "soon after the crate met the obstacle";
    EXPECT_GT(steps, 20) << "not before it got there";
    EXPECT_EQ(held->GetComponent<eng::FixedJoint>(), nullptr) << "the broken joint is gone";
    Pad::m_InputY = 0;
    Frames(30);
    EXPECT_FALSE(player->PickFlag) << "the controller's grace time ran out and it let go";
    EXPECT_EQ(probe->GetPushObject(), nullptr);
    EXPECT_LT(held->GetTransform().Position().y, 0.5f) << "the crate fell";
  }
}

TEST_F(DragTest, an_npc_drags_a_crate_off_at_a_walk_with_the_same_grip) {
  eng::SceneObject& npc = world->CreateObject("Npc");
  npc.GetTransform().SetPosition({20, 0, 0});
  npc.AddComponent<eng::Rigidbody>().isKinematic = true;
  auto& body = npc.AddComponent<eng::CapsuleCollider>();
  body.center = {0, 1, 0};
  body.height = 1.4f;
  body.radius = 0.3f;
  eng::SceneObject& hands = world->CreateObject("GrabBox", &npc);
  hands.GetTransform().SetLocalPosition({0, 1, 0.6f});
  hands.AddComponent<eng::Rigidbody>().isKinematic = true;
  hands.AddComponent<eng::SphereCollider>().isTrigger = true;
  auto& enemy = npc.AddComponent<PickPointEnemy>();
  enemy.grabBox = &hands;
  eng::SceneObject& box = Box("Crate", {20, 0.3f, 0.9f}, {0.6f, 0.6f, 0.6f}, 0, "Pushable");
  box.AddComponent<eng::Rigidbody>().mass = 2.5f;
  Frames(3);
  auto& c = *box.GetComponent<eng::BoxCollider>();
  enemy.Overlap(c);
  ASSERT_TRUE(enemy.OnPush());
  enemy.Overlap(c);
  ASSERT_TRUE(enemy.IsPush());
  Frames(5);
  const eng::Vec3 held = npc.GetTransform().InverseTransformPoint(box.GetTransform().Position());
  EXPECT_GE(held.z - 0.3f, 0.3f) << "held clear of the NPC's body";
  // Off at 4 m/s in one step, and a sharp turn to the east halfway.
  for (int i = 0; i < 60; ++i) {
    eng::Transform& t = npc.GetTransform();
    if (i == 30) t.SetRotation(eng::math::Euler(0, 90, 0));
    t.SetPosition(t.Position() + t.Forward() * 0.08f);
    Frames(1);
    ASSERT_TRUE(enemy.IsPush()) << "step " << i;
  }
  Frames(5);
  EXPECT_NEAR(glm::length(npc.GetTransform().InverseTransformPoint(box.GetTransform().Position()) - held), 0, 0.05f);
}
