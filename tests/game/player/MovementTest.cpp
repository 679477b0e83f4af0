// Walking, running, the slow walk, crouching and crawling, jumping and the capsule postures.
#include "PlayerFixture.h"

using namespace player_test;

namespace {

// One row of the speed table. The walk lasts one second, so the expected speed is also the
// distance to be covered.
struct SpeedCase {
  const char* name;
  float deflection;  ///< forward stick
  int item;
  bool dash;
  bool bigMode;
  int glasses;
  float expected;  ///< units per second
};

}  // namespace

// Speed is base speed times deflection squared: 6 x 1 = 6 at full stick and 6 x 0.25 = 1.5 at
// half. Item 15 follows the same curve from a base of 2.4, giving 2.4 x 0.25 = 0.6. The dash phase
// counts just together with the bicycle, raising 10 to 16.
TEST_F(PlayerFixture, planar_speed_follows_the_square_of_the_deflection_and_the_base_speed) {
  const SpeedCase cases[] = {
      {"full deflection, empty hands", 1.0f, 0, false, false, 0, 6.0f},
      {"half deflection", 0.5f, 0, false, false, 0, 1.5f},
      {"bicycle", 1.0f, 11, false, false, 0, 10.0f},
      {"bicycle in the dash phase", 1.0f, 11, true, false, 0, 16.0f},
      {"dash phase alone changes nothing", 1.0f, 0, true, false, 0, 6.0f},
      {"giant mode", 1.0f, 0, false, true, 0, 10.0f},
      {"glasses 1", 1.0f, 0, false, false, 1, 10.0f},
      {"item 15 carried overhead", 1.0f, 15, false, false, 0, 2.4f},
      {"item 15 at half deflection", 0.5f, 15, false, false, 0, 0.6f},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Player, pad and save data keep their values between cases, so each round sets every input of
    // the table again, the neutral ones included.
    playerObj->GetTransform().SetPositionAndRotation({0, 0, 0}, eng::math::Identity);
    player->WeponNo = c.item;
    player->bDashF = c.dash;
    player->m_bBigMode = c.bigMode;
    SaveData::MeganeNo_Female = c.glasses;
    Pad::m_InputX = 0;
    Pad::m_InputY = c.deflection;
    eng::Vec3 start = Pos();
    PlayerSteps(50);  // one second
    EXPECT_NEAR(PlanarDistanceFrom(start), c.expected, 1e-3f);
    EXPECT_NEAR(Pos().y, 0, 5e-3f) << "the walk stays on the floor";
  }
}

// The camera's forward is flattened and brought back to full length before use. Taken as it is, a
// pitch of 35 degrees would shorten the walk to 6 x cos 35, about 4.9.
TEST_F(PlayerFixture, movement_is_along_the_levelled_camera_and_the_body_turns_towards_it) {
  eng::SceneObject& cam = world->CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetEulerAngles({35, 90, 0});  // looking down, towards +X
  player->cameraObject = &cam;
  Pad::m_InputY = 1;
  PlayerSteps(50);
  EXPECT_NEAR(Pos().x, 6, 1e-3f) << "pitch does not shorten the walk";
  EXPECT_NEAR(Pos().z, 0, 1e-3f);
  EXPECT_NEAR(playerObj->GetTransform().EulerAngles().y, 90, 0.5f);
}

// With Y held, a stick beyond half is scaled back to length 0.5, which the square turns into 6 x
// 0.25 = 1.5. The diagonal has length 1 and is scaled as a whole, so its direction survives. At
// 0.4 nothing is cut: 6 x 0.16 = 0.96. An item in the hands switches the rule off.
TEST_F(PlayerFixture, holding_y_slows_a_deep_deflection_to_exactly_half) {
  struct Case {
    const char* name;
    eng::Vec2 stick;
    int item;
    bool airborne;
    float expected;
  } cases[] = {
      {"full forward", {0, 1}, 0, false, 1.5f},
      {"full diagonal keeps its direction", {0.7071068f, 0.7071068f}, 0, false, 1.5f},
      {"already below half", {0, 0.4f}, 0, false, 0.96f},
      {"an item in the hands", {0, 1}, 2, false, 6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playerObj->GetTransform().SetPositionAndRotation({0, 0, 0}, eng::math::Identity);
    player->WeponNo = c.item;
    Pad::bPressY = true;
    Pad::m_InputX = c.stick.x;
    Pad::m_InputY = c.stick.y;
    eng::Vec3 start = Pos();
    PlayerSteps(50);
    EXPECT_NEAR(PlanarDistanceFrom(start), c.expected, 1e-3f);
  }
  // Grabbing keeps the full stick.
  playerObj->GetTransform().SetPosition({0, 0, 0});
  player->WeponNo = 0;
  // Y is still held from the loop, so the full 6 units show that grabbing alone lifts the limit.
  player->PickFlag = true;
  Pad::m_InputX = 0;
  Pad::m_InputY = 1;
  PlayerSteps(50);
  EXPECT_NEAR(PlanarDistanceFrom({0, 0, 0}), 6.0f, 1e-3f);
}

// Twice the strength carries the player about four times as high, 8.819 against 2.186, since the
// height grows with the square of the starting speed. The three boosts each give 0.4 by
// themselves.
TEST_F(PlayerFixture, a_jump_from_the_ground_sets_its_strength_and_rises_by_the_step_rule) {
  struct Case {
    const char* name;
    bool superJump;
    int hat;
    bool bigMode;
    float strength;
    float apex;
  } cases[] = {
      {"plain", false, 8, false, 0.2f, 2.186f},
      {"super jump", true, 8, false, 0.4f, 8.819f},
      {"hat 9", false, 9, false, 0.4f, 8.819f},
      {"giant mode", false, 8, true, 0.4f, 8.819f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playerObj->GetTransform().SetPosition({0, 0, 0});
    // Two steps on the floor let the ground check settle; without ground contact OnJump_A would
    // refuse the jump.
    PlayerSteps(2);
    ASSERT_TRUE(player->bGround);
    player->bSuperJump = c.superJump;
    SaveData::HatNo_Female = c.hat;
    player->m_bBigMode = c.bigMode;
    // A leftover fall speed, which the jump has to clear or it would eat into the rise.
    player->m_gravity = 0.5f;
    player->OnJump_A();
    EXPECT_FLOAT_EQ(player->m_jump, c.strength);
    EXPECT_FLOAT_EQ(player->m_gravity, 0);
    EXPECT_TRUE(anim->GetTrigger("JumpTrigger")) << "empty hands play the jump";
    // The trigger is taken back by hand, so the next case cannot pass on this one's.
    anim->ResetTrigger("JumpTrigger");
    float top = 0;
    // Four seconds of steps, enough for the highest jump to come down again; the highest point is
    // picked out step by step.
    for (int i = 0; i < 200; ++i) {
      player->PhysicsStep(kStep);
      top = std::max(top, Pos().y);
    }
    EXPECT_NEAR(top, c.apex, 0.01f);
    EXPECT_NEAR(Pos().y, 0, 5e-3f) << "landed again";
    EXPECT_TRUE(player->bGround);
  }
}

// The refused case and the allowed ones share the same height and a cleared m_jump, so a jump
// value of 0.2 can come from OnJump_A alone. Item 7 shows that permission and animation are
// separate: it allows the jump, but the hands are not empty and the trigger stays off.
TEST_F(PlayerFixture, in_the_air_only_an_air_jump_is_allowed) {
  struct Case {
    const char* name;
    bool infinite;
    int item;
    int bodyAccessory;
    bool allowed;
  } cases[] = {
      {"nothing", false, 0, 21, false},
      {"infinite jump", true, 0, 21, true},
      {"item 7", false, 7, 21, true},
      {"body accessory 22", false, 0, 22, true},
      {"body accessory 23", false, 0, 23, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playerObj->GetTransform().SetPosition({0, 20, 0});
    player->m_jump = 0;
    // One step in mid-air is needed for bGround to become false.
    player->PhysicsStep(kStep);
    ASSERT_FALSE(player->bGround);
    player->bInfiniteJump = c.infinite;
    player->WeponNo = c.item;
    SaveData::BodyNo_Female = c.bodyAccessory;
    player->OnJump_A();
    EXPECT_FLOAT_EQ(player->m_jump, c.allowed ? 0.2f : 0.0f);
    EXPECT_EQ(player->bGround, c.allowed) << "an air jump counts as grounded for the call";
    EXPECT_EQ(anim->GetTrigger("JumpTrigger"), c.allowed && c.item == 0) << "the animation needs empty hands";
    anim->ResetTrigger("JumpTrigger");
  }
}

// Female costume 13 alone crawls, fast at 9 units per second and in posture 2; the same number on
// the male side is an ordinary crouch at 2.4 in posture 1. Both crouching states must give the
// same results.
TEST_F(PlayerFixture, crouching_speed_and_capsule_depend_on_the_costume) {
  struct Case {
    const char* name;
    int gender;
    int costume;
    float expected;
    int posture;
    float height;
    float centre;
  } cases[] = {
      {"female costume 13 crawls", 0, 13, 9.0f, 2, 0.8f, 1.2f},
      {"female costume 12 crouches", 0, 12, 2.4f, 1, 0.5f, 0.7f},
      {"male costume 13 crouches", 1, 13, 2.4f, 1, 0.5f, 0.7f},
  };
  auto* capsule = playerObj->GetComponent<eng::CapsuleCollider>();
  for (const char* state : {"crouch", "CrouchWalk"})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(state);
      SaveData::GenderNo = c.gender;
      // The costume goes into the slot of the current gender and the other slot gets 0, so reading
      // the wrong slot would show up as a wrong speed.
      SaveData::CostumeNo_Female = c.gender == 0 ? c.costume : 0;
      SaveData::CostumeNo_Male = c.gender == 1 ? c.costume : 0;
      EnterState(state);
      playerObj->GetTransform().SetPositionAndRotation({0, 0, 0}, eng::math::Identity);
      Pad::m_InputY = 1;
      PlayerSteps(50);
      EXPECT_NEAR(PlanarDistanceFrom({0, 0, 0}), c.expected, 1e-3f);
      EXPECT_EQ(player->CollisionNo, c.posture);
      EXPECT_FLOAT_EQ(capsule->height, c.height);
      EXPECT_FLOAT_EQ(capsule->center.y, c.centre);
      EXPECT_FLOAT_EQ(player->LookCollider->height, c.height) << "the sight capsule mirrors the body";
      EXPECT_FLOAT_EQ(player->LookCollider->center.y, c.centre);
      // Leaving the crouch restores the standing capsule of height 1.4 and centre 1.0 within a
      // step, which also gives the next case a standing start.
      EnterState("idle");
      PlayerSteps(1);
      EXPECT_EQ(player->CollisionNo, 0);
      EXPECT_FLOAT_EQ(capsule->height, 1.4f);
      EXPECT_FLOAT_EQ(capsule->center.y, 1.0f);
    }
}

TEST_F(PlayerFixture, the_crawling_costume_hops_from_the_crouch_without_the_ground_rule) {
  SaveData::GenderNo = 0;
  SaveData::CostumeNo_Female = 13;
  EnterState("crouch");
  // High in the air an ordinary jump would be refused, so the hop's strength of 0.25 proves that
  // this path does not ask for ground.
  playerObj->GetTransform().SetPosition({0, 20, 0});
  player->PhysicsStep(kStep);
  ASSERT_FALSE(player->bGround);
  player->m_gravity = 0.3f;
  player->OnJump_A();
  EXPECT_FLOAT_EQ(player->m_jump, 0.25f);
  EXPECT_FLOAT_EQ(player->m_gravity, 0);
  EXPECT_FALSE(anim->GetTrigger("JumpTrigger"));
}

TEST_F(PlayerFixture, capsule_postures_change_only_for_a_new_known_number) {
  auto* capsule = playerObj->GetComponent<eng::CapsuleCollider>();
  player->CollisionChange(2);
  EXPECT_FLOAT_EQ(capsule->height, 0.8f);
  // Someone else resized the capsule: the same posture again leaves it alone.
  capsule->height = 1.9f;
  // The second call with the same number returns without touching the capsule, so a size set from
  // elsewhere survives.
  player->CollisionChange(2);
  EXPECT_FLOAT_EQ(capsule->height, 1.9f);
  // An unknown number is still remembered as the current posture, and the sight capsule still ends
  // up with the body's height, here 1.9.
  player->CollisionChange(7);
  EXPECT_FLOAT_EQ(capsule->height, 1.9f) << "an unknown posture keeps the shape";
  EXPECT_EQ(player->CollisionNo, 7);
  EXPECT_FLOAT_EQ(player->LookCollider->height, 1.9f);
}

TEST_F(PlayerFixture, holding_a_pushable_object_crouches_to_posture_two_at_base_speed_five) {
  eng::SceneObject& crate = Box("Crate", {0, 0.8f, 0.8f}, {0.4f, 0.4f, 0.4f}, 0, "Pushable");
  crate.AddComponent<eng::Rigidbody>().mass = 1;
  // The probe learns what it touches during a frame, so one has to pass before OnPush can find the
  // crate.
  Frames(1);
  ASSERT_TRUE(probe->IsHit());
  ASSERT_TRUE(player->OnPush());
  Frames(1);
  ASSERT_TRUE(player->IsGrabHuman());
  Pad::m_InputY = 1;
  eng::Vec3 start = Pos();
  PlayerSteps(50);
  EXPECT_NEAR(PlanarDistanceFrom(start), 5.0f, 1e-3f);
  EXPECT_EQ(player->CollisionNo, 2);
}

// The limit lies at a deflection of 0.1: 0.12 stands the player up, 0.08 does not. Standing up
// clears the pose flag and also takes StateWalk from 2 to 0, which frees the walk again.
TEST_F(PlayerFixture, walking_stands_a_seated_or_lying_player_up) {
  struct Case {
    const char* name;
    const char* flag;
    float stick;
    bool standsUp;
  } cases[] = {
      {"seated, walking", "bSit", 0.5f, true},
      {"seated, a light touch above 0.1", "bSit", 0.12f, true},
      {"seated, stick barely moved", "bSit", 0.08f, false},
      {"lying, walking", "bBed", 1.0f, true},
      {"lying, still", "bBed", 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    anim->SetBool(c.flag, true);
    player->StateWalk = 2;
    Pad::m_InputY = c.stick;
    player->PhysicsStep(kStep);
    EXPECT_EQ(anim->GetBool(c.flag), !c.standsUp);
    EXPECT_EQ(player->StateWalk, c.standsUp ? 0 : 2);
    anim->SetBool(c.flag, false);
  }
}

TEST_F(PlayerFixture, the_pick_up_freeze_stops_planar_movement_but_not_gravity) {
  // StateWalk 2 is the freeze: the position stays put for half a second at full stick, while the
  // animator's "speed" still receives the 1.
  player->StateWalk = 2;
  Pad::m_InputY = 1;
  PlayerSteps(25);
  EXPECT_NEAR(PlanarDistanceFrom({0, 0, 0}), 0, 1e-5f);
  EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 1) << "the animator still hears the stick";
}

TEST_F(PlayerFixture, falling_out_of_the_map_puts_the_player_back) {
  // Starts just above the limit with a fall under way, so a single step crosses it. The fall speed
  // must be reset along with the position, or the player would arrive still falling.
  playerObj->GetTransform().SetPosition({500, -149.9f, 500});
  player->m_gravity = 0.2f;
  player->PhysicsStep(kStep);
  EXPECT_EQ(Pos(), TPSPlayer::kFallOutPosition);
  EXPECT_FLOAT_EQ(player->m_gravity, 0);
}

TEST_F(PlayerFixture, a_pool_has_no_gravity) {
  playerObj->GetTransform().SetPosition({0, 5, 0});
  player->bPoolF = true;
  PlayerSteps(10);
  EXPECT_NEAR(Pos().y, 5, 1e-5f);
  player->bPoolF = false;
  PlayerSteps(10);
  EXPECT_LT(Pos().y, 5);
}

TEST_F(PlayerFixture, a_wall_stops_the_walk_and_the_player_slides_along_it) {
  Box("Wall", {0, 1.5f, 3}, {10, 3, 0.2f}, kMapLayer);
  Frames(1);
  Pad::m_InputY = 1;
  // Two seconds at 6 units per second would reach z = 12 in the open. The wall's near face is at 3
  // - 0.1 = 2.9, and the body's radius of 0.3 keeps the centre at about 2.6.
  PlayerSteps(100);
  EXPECT_LT(Pos().z, 2.9f - 0.3f + 1e-3f) << "the body stays in front of the wall";
  EXPECT_GT(Pos().z, 2.5f) << "and gets right up to it";
  // Walking diagonally into it slides sideways.
  float x = Pos().x;
  // The sideways part of this stick would give about 4.2 units in a second without the wall; more
  // than 2 shows that the blocked forward part does not hold the player fast.
  Pad::m_InputX = 0.7071068f;
  Pad::m_InputY = 0.7071068f;
  PlayerSteps(50);
  EXPECT_GT(Pos().x - x, 2.0f);
  EXPECT_LT(Pos().z, 2.61f);
}
