// The students' school day in the generated world: the period decides the state and target.
#include <gtest/gtest.h>

#include "SchoolDayFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"
#include "game/core/GameMgr.h"
#include "game/core/PositionMgr.h"
#include "game/core/StudentChair.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherSystem.h"
#include "game/npc/AIEngine.h"
#include "game/npc/GirlAI.h"

namespace {
using S = GirlAI::StateType;

// Moves the clock of the generated school world and checks which state, target, seat flag and bag
// each student ends up with. A test picks a student by m_Index or by club from the world's GirlAI
// components, sets the time and reads the state and the AI engine's target. A busy student holds
// its state against the schedule until SetAINormal frees it, so the order of clock changes and
// state changes matters within a test. The bag is tracked in two places, the chair's Flag and the
// item number in the hand.
struct StudentRoutineTest : npctest::SchoolDayFixture {
  GirlAI* Student(int index) {
    for (GirlAI* g : world.FindComponents<GirlAI>()) {
      if (g->m_Index == index) return g;
    }
    // A missing index gives null, so callers assert the pointer before they use it.
    return nullptr;
  }
  GirlAI* FirstInClub(int club) {
    for (GirlAI* g : world.FindComponents<GirlAI>()) {
      if (g->ClubNo == club) return g;
    }
    return nullptr;
  }
};

TEST_F(StudentRoutineTest, each_period_sends_students_where_the_timetable_says) {
  GirlAI* early = Student(3);  // attendance number 3: meets in the morning places
  GirlAI* late = Student(6);   // attendance number 6: goes straight to the seat
  ASSERT_TRUE(early && late);
  ASSERT_EQ(VariableMgr::StudentDataList[3]->AttendNo, 3);
  ASSERT_EQ(VariableMgr::StudentDataList[6]->AttendNo, 6);
  struct Period {
    int h, m;
    GameMgr::State period;
    S early, late;
  };
  // Rows run in clock order on the same two students, so a row that starts nothing new sees the
  // state left by the row before: at 14:50 the early student still holds Morning from 13:50.
  const Period table[] = {
      {8, 0, GameMgr::State::Morning, S::Morning, S::GotoClass},
      {8, 50, GameMgr::State::Attendance, S::GotoClass, S::GotoClass},
      {9, 50, GameMgr::State::Break1, S::Morning, S::GotoClass},
      {10, 0, GameMgr::State::Lesson2, S::GotoClass, S::GotoClass},
      {11, 50, GameMgr::State::Lunch, S::Eat, S::Eat},
      {13, 0, GameMgr::State::Lesson4, S::GotoClass, S::GotoClass},
      {13, 50, GameMgr::State::Break4, S::Morning, S::GotoClass},
      {14, 50, GameMgr::State::HomeRoom, S::Morning, S::GotoClass},  // starts nothing new
      {15, 0, GameMgr::State::Club, S::Club, S::Club},
  };
  for (const Period& p : table) {
    At(p.h, p.m);
    EXPECT_EQ(GameMgr::state, p.period) << p.h << ":" << p.m;
    EXPECT_EQ(early->state, p.early) << p.h << ":" << p.m;
    EXPECT_EQ(late->state, p.late) << p.h << ":" << p.m;
  }
  PositionMgr* pos = VariableMgr::posmgr.Get();
  At(11, 50);
  // The number 3 fits both the index and the attendance number, which the assertion at the top
  // made equal for this student.
  EXPECT_EQ(early->aiEngine->targetObj.Get(), pos->GetEatObj(3));
  At(9, 0);
  EXPECT_EQ(early->aiEngine->targetObj.Get(), pos->GetSeatObj(3));
  EXPECT_TRUE(early->aiEngine->bSit);
}

TEST_F(StudentRoutineTest, a_busy_student_keeps_its_state_until_it_returns_to_normal) {
  GirlAI* s = Student(7);
  ASSERT_NE(s, nullptr);
  // The state is written directly, so the student is busy without a conversation having to be
  // staged.
  s->state = S::Talk;
  At(11, 50);
  EXPECT_EQ(s->state, S::Talk) << "the schedule never interrupts a busy state";
  EXPECT_FALSE(s->State_ToEat());
  // The clock still stands in the lunch period, so freeing the student is enough for the schedule
  // to send it to Eat without another time change.
  s->SetAINormal();
  Run(0.05);
  EXPECT_EQ(s->state, S::Eat);
  EXPECT_FALSE(s->State_ToEat()) << "already there";
}

TEST_F(StudentRoutineTest, the_computer_club_sits_and_other_clubs_stand) {
  GirlAI* computer = FirstInClub(3);
  GirlAI* soccer = FirstInClub(1);
  ASSERT_TRUE(computer && soccer);
  At(15, 0);
  EXPECT_EQ(computer->state, S::Club);
  EXPECT_TRUE(computer->aiEngine->bSit);
  EXPECT_FALSE(soccer->aiEngine->bSit);
  EXPECT_FLOAT_EQ(soccer->aiEngine->Speed, 4);
}

TEST_F(StudentRoutineTest, at_return_home_the_bag_decides_between_seat_and_entrance) {
  GirlAI* withBag = Student(8);      // sits in its seat: the bag went onto the chair
  GirlAI* withoutBag = Student(10);  // stands in the files and never sat down
  ASSERT_TRUE(withBag && withoutBag);
  ASSERT_TRUE(withBag->MyChair->Flag);
  withoutBag->MyChair->OffBagDisp();
  // With the hand emptied too, the final check can tell that this student goes home without
  // picking up an item.
  withoutBag->m_Weapon->m_WeaponNo = 0;
  // Just one frame is stepped after the clock change, because the student without a bag must leave
  // at once while the other first has to fetch its bag.
  VariableMgr::weatherSystem->SetClock(17, 0);
  world.Step(1.0 / 60);
  EXPECT_EQ(withoutBag->state, S::GoHome) << "no bag on the chair: straight home";
  EXPECT_EQ(withoutBag->aiEngine->targetObj.Get(), withoutBag->HomeObj.Get());
  // The other fetches its bag from the seat it is sitting at, then heads home with it.
  Run(0.1);
  EXPECT_EQ(withBag->state, S::GoHome);
  EXPECT_FALSE(withBag->MyChair->Flag);
  EXPECT_EQ(withBag->GetWeaponNo(), 1);
  EXPECT_EQ(withoutBag->GetWeaponNo(), 0);
}

TEST_F(StudentRoutineTest, arriving_at_the_seat_leaves_the_bag_on_the_chair) {
  GirlAI* s = Student(10);  // starts in the files in front of the school
  ASSERT_NE(s, nullptr);
  At(9, 0);
  ASSERT_EQ(s->state, S::GotoClass);
  // Item 1 in the hand and a clear chair flag are the starting pair; arrival at the seat must turn
  // both round.
  EXPECT_EQ(s->GetWeaponNo(), 1);
  EXPECT_FALSE(s->MyChair->Flag);
  // Only this student walks: the minute of walking is then cheap to simulate.
  for (GirlAI* g : world.FindComponents<GirlAI>()) {
    if (g != s) world.Destroy(&g->GetObject());
  }
  // At most 3600 frames, which is 60 seconds, and the loop stops as soon as the bag is on the
  // chair.
  for (int i = 0; i < 60 * 60 && !s->MyChair->Flag; ++i) world.Step(1.0 / 60);
  EXPECT_TRUE(s->MyChair->Flag) << "the student reached its seat within a minute";
  EXPECT_EQ(s->GetWeaponNo(), 0) << "the bag moved from the shoulder to the chair";
}

TEST_F(StudentRoutineTest, change_costume_keeps_the_held_item_and_club_costumes) {
  GirlAI* s = FirstInClub(0);  // swimming
  ASSERT_NE(s, nullptr);
  // Something must be in the hand before the costume changes, or there would be nothing to give
  // back.
  s->m_Weapon->m_WeaponNo = 1;
  s->SetClubCostume();
  EXPECT_EQ(s->CurrentCostume(), 5);
  Run(0.2);
  EXPECT_EQ(s->GetWeaponNo(), 1) << "the item is given back 0.1 s later";
  GirlAI* music = FirstInClub(6);
  ASSERT_NE(music, nullptr);
  int before = music->CurrentCostume();
  music->SetClubCostume();
  EXPECT_EQ(music->CurrentCostume(), before) << "the music club keeps its clothes";
}

}  // namespace
