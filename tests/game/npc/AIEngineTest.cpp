// The walking engine's nodes on a flat test floor, and the perception rays.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavBox.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/VariableMgr.h"
#include "game/npc/AIEngine.h"
#include "game/npc/HumanAI.h"
#include "game/player/TPSPlayer.h"

namespace {
using Node = AIEngine::Node;
using eng::Vec3;

// Tests the walking engine's nodes and the sight rays of the NPCs. AIEngineTest lays a floor with
// a nav mesh and wires an agent and an animator into an AIEngine; its tests set a node, step
// frames and read back the node, the agent's speed and the animator's parameters. SightTest needs
// no mesh: it puts colliders on the layers in the masks and casts from a head. Both publish the
// player through VariableMgr statics and clear them in TearDown. This function supplies a
// one-state controller with the parameters the engine drives.
std::shared_ptr<const eng::AnimatorController> Controller() {
  eng::LoadError e;
  auto clip = eng::AnimClip::FromJson(eng::Json::parse(R"({"length": 1, "loop": true})"), "ai_idle", e);
  eng::ClipLibrary::Add(clip);
  auto c = eng::AnimatorController::FromJson(
      eng::Json::parse(R"({"parameters": {"speed": "float", "sit": "bool", "SitTrigger": "trigger",
                            "SlashTrigger": "trigger"},
                           "layers": [{"states": [{"name": "idle", "clip": "ai_idle"}]}]})"),
      "ai_test", e);
  EXPECT_TRUE(c) << e.Message();
  return c;
}

struct AIEngineTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    auto& floor = world.CreateObject("Floor");
    floor.SetLayer(13);
    // The box is 1 high, so its centre at -0.5 puts the walking surface at y = 0.
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<eng::NavBox>().size = {60, 1, 60};
    // Built before the agent is added, so that the agent finds a mesh to stand on.
    ASSERT_TRUE(eng::NavSystem::Of(world).Build().ok);
    auto& p = world.CreateObject("Player");
    p.SetTag("Player");
    player = &p.AddComponent<TPSPlayer>();
    VariableMgr::PlayerObj = &p;
    VariableMgr::PlayerScript = player;
    npc = &world.CreateObject("Npc");
    agent = &npc->AddComponent<eng::NavMeshAgent>();
    anim = &npc->AddComponent<eng::Animator>();
    anim->SetController(Controller());
    ai = &npc->AddComponent<AIEngine>();
    ai->SetAI(anim, agent);
    // One step lets the new components start before a test sets a node.
    world.Step(1.0 / 60);
  }
  void TearDown() override {
    VariableMgr::PlayerObj.Reset();
    VariableMgr::PlayerScript.Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
  }
  void PlacePlayer(const Vec3& p) { player->GetTransform().SetPosition(p); }
  eng::World world;
  TPSPlayer* player = nullptr;
  eng::SceneObject* npc = nullptr;
  eng::NavMeshAgent* agent = nullptr;
  eng::Animator* anim = nullptr;
  AIEngine* ai = nullptr;
};

TEST_F(AIEngineTest, goto_move_without_a_target_arrives_in_the_same_frame) {
  ai->SetNode(Node::GotoMove);
  Frames(1);
  EXPECT_EQ(ai->GetNode(), Node::Goal);
  EXPECT_TRUE(ai->GoalTrigger());
  EXPECT_FALSE(ai->GoalTrigger()) << "the arrival is reported once";
}

TEST_F(AIEngineTest, a_near_target_ends_the_walk_and_snaps_only_with_bpos) {
  for (bool snap : {true, false}) {
    auto& target = world.CreateObject("Seat");
    // Measured from where the NPC stands now, since the snapping pass has moved it; 0.4 is near
    // enough to count as arrived.
    target.GetTransform().SetPositionAndRotation(npc->GetTransform().Position() + Vec3{0.4f, 0, 0},
                                                 eng::math::Euler(0, 90, 0));
    ai->targetObj = &target;
    ai->bPos = snap;
    ai->bSit = true;
    ai->SetNode(Node::GotoMove);
    Frames(1);
    EXPECT_EQ(ai->GetNode(), Node::Goal);
    float off = eng::math::Distance(npc->GetTransform().Position(), target.GetTransform().Position());
    if (snap) {
      EXPECT_LT(off, 0.05f);
      EXPECT_NEAR(npc->GetTransform().EulerAngles().y, 90, 0.5);
    } else {
      EXPECT_GT(off, 0.3f);
    }
    // Sitting down and standing still belong to the arrival, so they are expected with the snap
    // and without it.
    EXPECT_TRUE(anim->GetBool("sit"));
    EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 0);
    // Each pass makes its own seat, so the old one is cleared away before the next begins.
    world.Destroy(&target);
    Frames(1);
  }
}

TEST_F(AIEngineTest, goto_move_walks_to_a_far_target_at_its_speed) {
  auto& target = world.CreateObject("Far");
  target.GetTransform().SetPosition({10, 0, 0});
  ai->targetObj = &target;
  ai->Speed = 4;
  ai->SetNode(Node::GotoMove);
  Frames(2);
  EXPECT_FLOAT_EQ(agent->speed, 4);
  EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 4);
  // The cap is 600 frames, or 10 s; 10 units at speed 4 take about 2.5 s, so only a stuck walk
  // reaches it.
  for (int i = 0; i < 60 * 10 && ai->GetNode() != Node::Goal; ++i) Frames(1);
  EXPECT_EQ(ai->GetNode(), Node::Goal);
  EXPECT_LT(eng::math::Distance(npc->GetTransform().Position(), {10, 0, 0}), 0.1f);
}

TEST_F(AIEngineTest, follow_runs_walks_or_stands_by_distance) {
  struct Case {
    float distance, speed;
  };
  // At 12 units the NPC runs at 4, at 5 it walks at 2, and at 2 it stands.
  for (Case c : {Case{12, 4}, Case{5, 2}, Case{2, 0}}) {
    // The case before may have moved the NPC; back at the origin, the player's x is again the
    // distance between them.
    agent->Warp({0, 0, 0});
    PlacePlayer({c.distance, 0, 0});
    ai->SetNode(Node::Follow);
    Frames(2);
    EXPECT_FLOAT_EQ(agent->speed, c.speed) << "at " << c.distance;
  }
}

TEST_F(AIEngineTest, stop_and_reaction_fall_back_to_normal_after_a_second) {
  ai->SetNode(Node::Stop);
  // 55 frames are about 0.92 s, just short of the second; ten more make 1.08 s, just past it.
  Frames(55);
  EXPECT_EQ(ai->GetNode(), Node::Stop);
  Frames(10);
  EXPECT_EQ(ai->GetNode(), Node::Normal);
}

TEST_F(AIEngineTest, chase_swings_after_the_attack_time_then_every_delay_plus_attack_time) {
  // At 0.8 the player is within the attack distance of 1 set below, so the NPC can swing without
  // walking first.
  PlacePlayer(npc->GetTransform().Position() + Vec3{0.8f, 0, 0});
  ai->SetAttackDistance(1, 0.5f, 0.5f, 4);
  ai->SetNode(Node::Chase);
  std::vector<float> swings;
  for (int i = 1; i <= 60 * 3; ++i) {
    Frames(1);
    if (anim->GetTrigger("SlashTrigger")) {
      swings.push_back(i / 60.0f);
      // The controller has no transition that would use up the trigger, so it is cleared by hand;
      // otherwise every later frame would count as a swing.
      anim->ResetTrigger("SlashTrigger");
    }
  }
  ASSERT_GE(swings.size(), 2u);
  // The first swing needs only the attack time of 0.5 s; the next comes after delay plus attack
  // time, 0.5 + 0.5 = 1 s.
  EXPECT_NEAR(swings[0], 0.5f, 0.05f);
  EXPECT_NEAR(swings[1] - swings[0], 1.0f, 0.05f);
}

TEST_F(AIEngineTest, chase_leaves_everything_as_it_was_while_the_player_is_dead) {
  PlacePlayer({8, 0, 0});
  ai->SetNode(Node::Chase);
  Frames(3);
  float speed = agent->speed;
  EXPECT_FLOAT_EQ(speed, 4);
  player->bDeadFlag = true;
  // Now within reach, where a living player would make the chase react; the speed must stay at 4.
  PlacePlayer({0.5f, 0, 0});
  Frames(3);
  EXPECT_FLOAT_EQ(agent->speed, speed);
  EXPECT_EQ(ai->GetNode(), Node::Chase);
}

struct SightTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    // Layer 26 holds the player's look target and 27 the bodies; 19, 17 and 13 are in both masks,
    // so what stands on them stops either ray.
    VariableMgr::LayerMaskPlayer = VariableMgr::MaskOf({26, 19, 17, 13});
    VariableMgr::LayerMaskShitai = VariableMgr::MaskOf({27, 19, 17, 13});
    auto& p = world.CreateObject("Player");
    p.SetTag("Player");
    player = &p.AddComponent<TPSPlayer>();
    auto& look = world.CreateObject("Look", &p);
    look.SetTag("LookPlayer");
    look.SetLayer(26);
    look.GetTransform().SetLocalPosition({0, 1.5f, 0});
    look.AddComponent<eng::SphereCollider>().radius = 0.3f;
    VariableMgr::PlayerObj = &p;
    VariableMgr::PlayerScript = player;
    head = &world.CreateObject("Head").GetTransform();
    // With no rotation the head looks along +z, straight at the target 5 units away at the same
    // height.
    head->SetPosition({0, 1.5f, -5});
    world.Step(1.0 / 60);
    // The rays test collider poses in the physics world, so moved transforms must be passed on
    // before a cast.
    eng::Physics::SyncTransforms();
  }
  void TearDown() override {
    VariableMgr::PlayerObj.Reset();
    VariableMgr::PlayerScript.Reset();
    // The count is static and would carry over into the next test.
    HumanAI::ResetDeadCount();
  }
  eng::World world;
  TPSPlayer* player = nullptr;
  eng::Transform* head = nullptr;
  HumanAI ai;
};

TEST_F(SightTest, sees_the_player_ahead_but_not_behind_or_beyond_the_eye_distance) {
  ai.Cal(*head);
  // The distance runs to the player's feet, so it is sqrt(25 + 2.25), about 5.22: inside the eye
  // distance of 8 but beyond 4.
  EXPECT_NEAR(ai.PlayerDistance, std::sqrt(5.0f * 5.0f + 1.5f * 1.5f), 0.01);  // feet to head
  EXPECT_TRUE(ai.IsLockPlayer(head, 8));
  EXPECT_FALSE(ai.IsLockPlayer(head, 4)) << "beyond the eye distance";
  // Cal is not called again, so the distance stands and only the direction can change the answer.
  head->SetEulerAngles({0, 180, 0});
  EXPECT_FALSE(ai.IsLockPlayer(head, 8)) << "the player is behind the head";
}

TEST_F(SightTest, a_wall_on_a_map_layer_blocks_the_sight) {
  auto& wall = world.CreateObject("Wall");
  wall.SetLayer(13);
  // Halfway along the line from head to target, and at 4 by 4 large enough to cover it.
  wall.GetTransform().SetPosition({0, 1.5f, -2.5f});
  wall.AddComponent<eng::BoxCollider>().size = {4, 4, 0.2f};
  eng::Physics::SyncTransforms();
  ai.Cal(*head);
  EXPECT_FALSE(ai.IsLockPlayer(head, 8));
}

TEST_F(SightTest, the_body_gaze_casts_nothing_without_bodies) {
  auto& body = world.CreateObject("Body");
  body.SetTag("LookShitai");
  body.SetLayer(27);
  body.GetTransform().SetPosition({0, 1.0f, -3});
  body.AddComponent<eng::SphereCollider>().radius = 0.6f;
  eng::Physics::SyncTransforms();
  EXPECT_FALSE(ai.IsLockShitai(head, 8)) << "no body counted in the scene";
  HumanAI::AddDeadCount();
  bool seen = false;
  // A single gaze may miss the body, so up to five are allowed.
  for (int i = 0; i < 5 && !seen; ++i) seen = ai.IsLockShitai(head, 8);
  EXPECT_TRUE(seen);
  // The sphere's front lies at z = -3 - 0.6 = -3.6; a ray passing above its centre meets it a
  // little further back, hence the tolerance.
  EXPECT_NEAR(ai.ShitaiPos.z, -3.6f, 0.3f);
  HumanAI::SubDeadCount();
  // One body was counted, so the second call would bring the count to -1 without the floor at
  // zero.
  HumanAI::SubDeadCount();
  EXPECT_EQ(HumanAI::DeadCount, 0) << "never below zero";
}
}  // namespace
