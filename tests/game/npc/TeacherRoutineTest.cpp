// The teachers' timetable in the generated world: staff room, classroom, lunch and home.
#include <gtest/gtest.h>

#include "SchoolDayFixture.h"

#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"
#include "game/core/GameMgr.h"
#include "game/core/PositionMgr.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherSystem.h"
#include "game/npc/AIEngine.h"
#include "game/npc/SenseiAI.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveManager.h"

namespace {
using T = SenseiAI::StateTypeSensei;

// Takes the first teacher through the school day and compares its state, target and seat flag with
// the timetable. The teacher's m_Index picks its data record, and the StudentNo found there, not
// the index, selects its places in PositionMgr; the way home uses the teacher's own HomeObj.
// Talking and greeting hold the timetable off until the teacher is back in Normal.
struct TeacherRoutineTest : npctest::SchoolDayFixture {
  void SetUp() override {
    SchoolDayFixture::SetUp();
    if (HasFatalFailure()) return;
    auto all = world.FindComponents<SenseiAI>();
    ASSERT_FALSE(all.empty());
    teacher = all.front();
  }
  eng::SceneObject* Target() const { return teacher->aiEngine->targetObj.Get(); }
  int No() const { return VariableMgr::StudentDataList[static_cast<std::size_t>(teacher->m_Index)]->StudentNo; }
  SenseiAI* teacher = nullptr;
};

TEST_F(TeacherRoutineTest, each_period_sends_the_teacher_where_the_timetable_says) {
  PositionMgr* pos = VariableMgr::posmgr.Get();
  ASSERT_NE(pos, nullptr);
  struct Period {
    int h, m;
    T state;
    eng::SceneObject* target;
    bool sit;
  };
  // Rows run in clock order on one teacher, so a period that starts nothing new keeps the row
  // before: 9:50 still shows the classroom target set at 8:50.
  const Period table[] = {
      {8, 0, T::GotoStaffRoom, pos->GetSenseiStaffRoomObj(No()), true},
      {8, 50, T::GotoClassRoom, pos->GetSenseiObj(No()), false},
      {9, 50, T::GotoClassRoom, pos->GetSenseiObj(No()), false},  // a break starts nothing new
      {11, 50, T::Eat, pos->GetSenseiEatObj(No()), true},
      {13, 0, T::GotoClassRoom, pos->GetSenseiObj(No()), false},
      {14, 50, T::GotoClassRoom, pos->GetSenseiObj(No()), false},  // nor does home room
      {15, 0, T::GotoStaffRoom, pos->GetSenseiStaffRoomObj(No()), true},
      {17, 0, T::GoHome, teacher->HomeObj.Get(), false},
  };
  for (const Period& p : table) {
    At(p.h, p.m);
    EXPECT_EQ(teacher->state, p.state) << p.h << ":" << p.m;
    EXPECT_EQ(Target(), p.target) << p.h << ":" << p.m;
    EXPECT_EQ(teacher->aiEngine->bSit, p.sit) << p.h << ":" << p.m;
    EXPECT_FLOAT_EQ(teacher->aiEngine->Speed, 4) << "teachers hurry";
  }
}

TEST_F(TeacherRoutineTest, answers_to_the_player_keep_the_timetable_away_until_they_end) {
  At(8, 0);
  ASSERT_TRUE(teacher->State_Talk());
  At(11, 50);
  EXPECT_EQ(teacher->state, T::Talk) << "a talking teacher is not pulled away to lunch";
  EXPECT_FALSE(teacher->State_GoEat());
  EXPECT_FALSE(teacher->State_Talk()) << "already talking";
  teacher->SetAINormal();
  // The clock has not moved since lunch began, so a few frames in Normal are enough for the
  // timetable to take over.
  Run(0.05);
  EXPECT_EQ(teacher->state, T::Eat);
  // A greeting ends by itself after four seconds; in a break the timetable then leaves the
  // teacher where it is.
  At(13, 50);
  ASSERT_TRUE(teacher->State_ToOhayou());
  // 3.9 seconds stay just short of the greeting's four, and the 0.2 after them go past it to 4.1.
  Run(3.9);
  EXPECT_EQ(teacher->state, T::Hello);
  Run(0.2);
  EXPECT_EQ(teacher->state, T::Normal);
}

TEST_F(TeacherRoutineTest, reaching_the_entrance_at_return_home_sends_the_teacher_home) {
  // The index is copied now because the teacher object is gone by the end of the test and must not
  // be read then.
  const int index = teacher->m_Index;
  At(17, 0);
  ASSERT_EQ(teacher->state, T::GoHome);
  KestrelSaveData* d = SaveManager::m_data.get();
  ASSERT_NE(d, nullptr);
  // The flag must be clear before the arrival, or the later check would prove nothing.
  EXPECT_FALSE(d->bStudentHomeFlag[static_cast<std::size_t>(index)]);
  // The warp comes after the teacher has entered GoHome, since it is the end of that walk that
  // marks it as gone.
  teacher->WarpHomePos();  // at the entrance already: the walk ends at once
  Run(0.1);
  EXPECT_TRUE(d->bStudentHomeFlag[static_cast<std::size_t>(index)]);
  EXPECT_FALSE(VariableMgr::StudentCreateFlag[static_cast<std::size_t>(index)]);
  for (SenseiAI* s : world.FindComponents<SenseiAI>()) EXPECT_NE(s->m_Index, index) << "the object is gone";
}

}  // namespace
