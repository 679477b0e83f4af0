// Teachers who react in the generated world: fights with a threatening player, phone calls to the
// police, walks to bodies and the look at them, the phone in the hand, and the teacher's death.
#include <gtest/gtest.h>

#include "PoliceFixture.h"

#include "engine/anim/Animator.h"
#include "game/npc/AIEngine.h"
#include "game/npc/NpcBody.h"
#include "game/npc/SenseiAI.h"
#include "game/npc/SenseiWeapon.h"

namespace {
using T = SenseiAI::StateTypeSensei;

// Puts the first teacher found on the field with the clock frozen in a break and checks how it
// reacts to a threatening player, to a body and to its own death. Tests stage the cause with
// PlayerAhead or BodyAhead, step the world, then read the teacher's state and its AI engine's
// node. The police appearance flag, kept under the teacher's m_Index, decides what follows the
// walk to a body: a phone call if it is clear, an examination if it is set.
struct TeacherReactionTest : npctest::PoliceFixture {
  void SetUp() override {
    PoliceFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the lines below would run on an unfinished world.
    if (HasFatalFailure()) return;
    // The first break, with the clock stopped: the timetable leaves a teacher where it is put.
    At(9, 50);
    VariableMgr::weatherSystem->DayLength = 0;
    auto all = world.FindComponents<SenseiAI>();
    ASSERT_FALSE(all.empty());
    teacher = all.front();
    Put(teacher->GetObject(), kField, 0);  // facing north, up the field
    Run(0.1);
  }
  /// The player `ahead` metres in front of the teacher.
  void PlayerAhead(float ahead) { player->SetPosition(kField + eng::Vec3{0, 0, ahead}); }
  // The marker object only gives Spawn a place and is destroyed once the body exists; the caller
  // gets a reference to the body itself.
  eng::Ref<eng::SceneObject> BodyAhead(float ahead) {
    eng::SceneObject& spot = world.CreateObject("Spot");
    spot.GetTransform().SetPosition(kField + eng::Vec3{0, 0, ahead});
    eng::SceneObject* body = NpcBody::Spawn(spot, 5, 0, {0, 0, 0});
    HumanAI::AddDeadCount();  // as the death that leaves a body does: sight looks for bodies only then
    world.Destroy(&spot);
    return body;
  }
  // Without an animator the answer is false, so a test fails on its expectation instead of on a
  // null pointer.
  bool Playing(const char* state) const { return teacher->anim && teacher->anim->GetCurrentStateInfo(0).IsName(state); }
  SenseiAI* teacher = nullptr;
};

TEST_F(TeacherReactionTest, a_bloody_player_in_sight_is_chased_at_range_one_and_struck_dead) {
  PlayerAhead(6);
  player->bBloodF = true;
  Run(0.2);
  EXPECT_EQ(teacher->state, T::Fight);
  EXPECT_TRUE(teacher->LockPlayerFlag);
  AIEngine* e = teacher->aiEngine.Get();
  EXPECT_EQ(e->GetNode(), AIEngine::Node::Chase);
  EXPECT_FLOAT_EQ(e->AttackDistance, 1);
  // The player starts 6 away and the strike range is 1, so the teacher has to run up first; the
  // loop allows 8 seconds for that and ends at the death.
  for (int i = 0; i < 60 * 8 && !player->IsDead(); ++i) world.Step(1.0 / 60);
  EXPECT_TRUE(player->IsDead()) << "the strike kills";
  Run(0.1);
  EXPECT_NE(teacher->state, T::Fight) << "a dead player ends the fight (the player's body may draw it on)";
  EXPECT_FALSE(teacher->LockPlayerFlag);
}

TEST_F(TeacherReactionTest, leaving_a_fight_stops_the_chase_so_the_revived_player_is_safe) {
  PlayerAhead(6);
  player->bBloodF = true;
  Run(0.2);
  ASSERT_EQ(teacher->state, T::Fight);
  ASSERT_TRUE(player->OnDead());
  Run(0.1);
  ASSERT_EQ(teacher->state, T::Normal);
  EXPECT_NE(teacher->aiEngine->GetNode(), AIEngine::Node::Chase);
  // Revived and clean, the player stands beside the teacher through the break.
  player->bBloodF = false;
  ASSERT_TRUE(player->OnRevive());
  // If the invulnerability were still running, the player would survive even a teacher who went on
  // striking.
  player->m_MutekiCount = 0;  // the invulnerability is over
  // 0.8 lies inside the attack distance of 1, so a chase left over from the fight would hit within
  // the 4 seconds that follow.
  PlayerAhead(0.8f);
  Run(4);
  EXPECT_FALSE(player->IsDead());
}

TEST_F(TeacherReactionTest, a_player_who_gets_away_is_reported_under_the_teachers_number) {
  PlayerAhead(6);
  // The threat is a grabbed weapon this time, with no blood on the player.
  player->bGrabWeaponFlag = true;
  Run(0.2);
  ASSERT_EQ(teacher->state, T::Fight);
  player->SetPosition(kField + eng::Vec3{0, 0, 70});
  Run(0.1);
  EXPECT_EQ(teacher->state, T::Phone);
  EXPECT_FALSE(teacher->LockPlayerFlag);
  Run(1);
  EXPECT_TRUE(Playing("Base Layer.Phone"));
  ASSERT_TRUE(teacher->m_Weapon);
  EXPECT_TRUE(teacher->m_Weapon->WeaponObj) << "the phone is in the hand";
  if (eng::SceneObject* phone = teacher->m_Weapon->WeaponObj.Get()) {
    EXPECT_EQ(phone->GetTransform().Parent(), &teacher->m_Weapon->RightHandTrans->GetTransform());
  }
  Run(2.5);
  EXPECT_TRUE(PoliceMgr::IsAppear(teacher->m_Index)) << "the call sent an officer";
  ASSERT_EQ(Officers().size(), 1u);
  EXPECT_EQ(Officers().front()->GetShitaiNo(), teacher->m_Index);
  EXPECT_FALSE(teacher->m_Weapon->WeaponObj) << "the hand is empty again";
  // The times add up from the moment the player got away: 0.1 + 1 + 2.5 + 6.1 = 9.7 seconds, still
  // on the phone, and the next 0.5 passes the 10 second mark.
  Run(6.1);
  EXPECT_EQ(teacher->state, T::Phone);
  Run(0.5);
  EXPECT_EQ(teacher->state, T::Normal) << "back to Normal 10 s after the call began";
}

TEST_F(TeacherReactionTest, a_teacher_who_is_talking_neither_follows_the_timetable_nor_attacks) {
  ASSERT_TRUE(teacher->State_Talk());
  PlayerAhead(3);
  player->bBloodF = true;
  At(11, 0);  // a lesson would send it to its classroom
  // The clock is stopped again after the jump, as in SetUp, so the second simulated below stays
  // within the lesson.
  VariableMgr::weatherSystem->DayLength = 0;
  Run(1);
  EXPECT_EQ(teacher->state, T::Talk);
  EXPECT_FALSE(teacher->LockPlayerFlag);
  EXPECT_FALSE(teacher->State_ShitaiMove(BodyAhead(5).Get())) << "busy: a reporting student is refused";
}

TEST_F(TeacherReactionTest, a_body_in_sight_is_visited_and_phoned_in_the_first_time) {
  eng::Ref<eng::SceneObject> body = BodyAhead(6);
  // The gaze sweeps from side to side: the lying body comes into it within a few seconds.
  for (int i = 0; i < 60 * 6 && teacher->state != T::ShitaiMove && teacher->state != T::Phone; ++i) {
    world.Step(1.0 / 60);
  }
  // Either state shows that the body was noticed; the next loop waits out a walk that is still
  // going on.
  ASSERT_TRUE(teacher->state == T::ShitaiMove || teacher->state == T::Phone);
  for (int i = 0; i < 60 * 6 && teacher->state == T::ShitaiMove; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(teacher->state, T::Phone);
  EXPECT_LT(eng::math::Distance(teacher->GetTransform().Position(), body->GetTransform().Position()), 1.5f);
  Run(4);
  EXPECT_TRUE(PoliceMgr::IsAppear(teacher->m_Index));
}

TEST_F(TeacherReactionTest, with_the_police_coming_the_teacher_examines_the_body_and_leaves_after_ten_seconds) {
  // The flag is set before the body appears, so the teacher already finds the police on their way
  // when it notices the body.
  PoliceMgr::SetAppearFlag(teacher->m_Index, true);
  eng::Ref<eng::SceneObject> body = BodyAhead(6);
  for (int i = 0; i < 60 * 6 && teacher->state != T::ShitaiMove; ++i) world.Step(1.0 / 60);
  ASSERT_EQ(teacher->state, T::ShitaiMove);
  for (int i = 0; i < 60 * 6 && teacher->aiEngine->GetNode() != AIEngine::Node::Goal; ++i) world.Step(1.0 / 60);
  EXPECT_LT(eng::math::Distance(teacher->GetTransform().Position(), body->GetTransform().Position()),
            SenseiAI::kBodyReach + 0.1f)
      << "the walk ends within reach of the body";
  Run(0.5);
  EXPECT_TRUE(Playing("Base Layer.Examine"));
  EXPECT_EQ(teacher->state, T::ShitaiMove) << "no second call";
  EXPECT_TRUE(Officers().empty());
  Run(10);
  EXPECT_EQ(teacher->state, T::Normal) << "10 s within 10 of the body";
  Run(2);
  EXPECT_EQ(teacher->state, T::Normal) << "a body is visited once";
}

TEST_F(TeacherReactionTest, a_body_taken_away_ends_the_walk_to_it) {
  eng::Ref<eng::SceneObject> body = BodyAhead(20);
  eng::SceneObject* shown = body.Get();
  // At a distance of 20 the walk is still under way when the body vanishes half a second later.
  ASSERT_TRUE(teacher->State_ShitaiMove(shown)) << "a reporting student shows it";
  EXPECT_FALSE(teacher->State_ShitaiMove(shown)) << "already on the way";
  Run(0.5);
  world.Destroy(shown);
  Run(0.1);
  EXPECT_EQ(teacher->state, T::Normal);
}

TEST_F(TeacherReactionTest, two_hits_in_one_frame_leave_one_body) {
  // Bodies are counted first, so the check needs only the difference and does not depend on what
  // the world already holds.
  const std::size_t bodies = Bodies().size();
  EXPECT_TRUE(teacher->OnDead({0, 0, 0}));
  // The second hit comes before any frame has run, so the refusal must rest on something the first
  // call set at once.
  EXPECT_FALSE(teacher->OnDead({0, 0, 0}));
  world.Step(1.0 / 60);
  EXPECT_EQ(Bodies().size(), bodies + 1);
}

}  // namespace
