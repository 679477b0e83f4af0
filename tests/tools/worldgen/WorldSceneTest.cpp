// The generated "world" scene: it loads, its roster pass fills the school, and bodies come back
// in story play.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/SceneFiles.h"
#include "game/core/StudentMgr.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherSystem.h"
#include "game/npc/AIEngine.h"
#include "game/npc/GirlAI.h"
#include "game/npc/PoliceMgr.h"
#include "game/npc/SenseiAI.h"
#include "game/player/DollObj.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace {

struct WorldSceneTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::SceneFiles::Install(world);
  }
  void TearDown() override {
    SaveData::GameMode = 0;
    SaveManager::m_data.reset();
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Step(1.0 / 60);
  }
  template <class T>
  T* Npc(int index) {
    for (T* t : world.FindComponents<T>(true)) {
      if (t->m_Index == index) return t;
    }
    return nullptr;
  }
  // Steps one frame at a time until the roster NPC of this index exists, so its placement is read
  // before its daily routine starts moving it.
  template <class T>
  T* RunUntilMade(int index, double limitSeconds = 6) {
    for (int i = 0; i < static_cast<int>(limitSeconds * 60); ++i) {
      if (T* t = Npc<T>(index)) return t;
      world.Step(1.0 / 60);
    }
    return Npc<T>(index);
  }
  eng::World world;
};

TEST_F(WorldSceneTest, a_free_play_start_fills_the_school_within_seconds) {
  std::string err;
  ASSERT_TRUE(world.LoadScene("world", &err)) << err;
  for (const auto& l : eng::Log::Lines()) EXPECT_NE(l.level, eng::LogLevel::Error) << l.text;
  // The others start in their seats with the bag in their hands (item 1).
  GirlAI* s7 = RunUntilMade<GirlAI>(7);
  ASSERT_NE(s7, nullptr);
  EXPECT_LT(eng::math::Distance(s7->GetTransform().Position(), s7->SeatPos), 0.1f);
  EXPECT_EQ(s7->GetWeaponNo(), 1);
  EXPECT_TRUE(s7->HomeObj);
  // Every fifth student stands in the files in front of the school; roster index 25 at x -52, z 16.4.
  GirlAI* s25 = RunUntilMade<GirlAI>(25);
  ASSERT_NE(s25, nullptr);
  eng::Vec3 p = s25->GetTransform().Position();
  EXPECT_NEAR(p.x, -52, 0.05);
  EXPECT_NEAR(p.z, 16.4, 0.05);
  EXPECT_NEAR(s25->GetTransform().EulerAngles().y, 180, 0.5);
  Run(6);
  EXPECT_EQ(world.FindComponents<GirlAI>().size(), 96u);
  EXPECT_EQ(world.FindComponents<SenseiAI>().size(), 11u);
  for (int i = 0; i < 107; ++i) EXPECT_TRUE(VariableMgr::StudentCreateFlag[i]) << i;
}

TEST_F(WorldSceneTest, story_play_restores_undisposed_bodies_and_skips_disposed_ones) {
  SaveData::GameMode = 1;
  SaveManager::Init();
  KestrelSaveData& d = *SaveManager::m_data;
  // A new story game starts with everyone at home; this day everyone is still at school, and it
  // was saved at 8:00 (the game resumes at the saved time; during hour 7 the roster pass waits).
  std::fill(d.bStudentHomeFlag.begin(), d.bStudentHomeFlag.end(), false);
  d.DayHour = 8;
  d.bKill[3] = true;
  d.bErasure[3] = true;
  d.bKill[4] = true;
  d.StudentPos[4] = {-30, 0, 10};
  d.bKill[100] = true;  // a teacher
  d.StudentPos[100] = {-25, 0, 12};
  for (int i = 0; i < 107; ++i) {
    if (i != 4 && i != 100) d.StudentPos[i] = {-20.0f + (i % 10), 0, -20.0f - (i / 10)};
  }
  std::string err;
  ASSERT_TRUE(world.LoadScene("world", &err)) << err;
  GirlAI* s5 = RunUntilMade<GirlAI>(5);
  ASSERT_NE(s5, nullptr);
  EXPECT_NEAR(s5->GetTransform().Position().x, -15, 0.05) << "story play places NPCs at their saved places";
  Run(6);
  EXPECT_EQ(Npc<GirlAI>(3), nullptr);
  EXPECT_EQ(Npc<GirlAI>(4), nullptr) << "a killed student comes back only as its body";
  std::vector<int> bodies;
  for (DollObj* b : world.FindComponents<DollObj>()) bodies.push_back(b->No);
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (std::vector<int>{4, 100}));
  EXPECT_EQ(HumanAI::DeadCount, 2);
  EXPECT_FALSE(VariableMgr::StudentCreateFlag[3]);
  EXPECT_TRUE(VariableMgr::StudentCreateFlag[4]) << "a killed NPC keeps its flag and is not made again";
}

TEST_F(WorldSceneTest, npcs_who_went_home_come_back_one_a_second_at_their_entrance) {
  SaveData::GameMode = 1;
  SaveManager::Init();               // a new story day: everyone is at home
  SaveManager::m_data->DayHour = 8;  // resumed at 8:00, when the roster pass runs
  std::string err;
  ASSERT_TRUE(world.LoadScene("world", &err)) << err;
  GirlAI* first = RunUntilMade<GirlAI>(0, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_LT(eng::math::Distance(first->GetTransform().Position(), first->HomeObj->GetTransform().Position()), 0.1f);
  while (eng::Time::TimeSinceSceneLoad() < 3.5) world.Step(1.0 / 60);
  EXPECT_EQ(world.FindComponents<GirlAI>().size(), 3u) << "one a second";
  EXPECT_FALSE(SaveManager::m_data->bStudentHomeFlag[0]) << "back at school";
}

}  // namespace

namespace {
TEST_F(WorldSceneTest, a_police_alert_holds_the_pass_and_hour_seven_restarts_it) {
  std::string err;
  ASSERT_TRUE(world.LoadScene("world", &err)) << err;
  ASSERT_TRUE(VariableMgr::policeMgr->OnPolice({0, 0, -60}, 126));  // the alert lasts while its officer does
  Run(3);
  EXPECT_TRUE(world.FindComponents<GirlAI>().empty()) << "no NPC comes while the police are here";
  VariableMgr::policeMgr->DiscoveryTime = 0;
  Run(1);
  EXPECT_FALSE(world.FindComponents<GirlAI>().empty());
  StudentMgr* mgr = world.FindComponent<StudentMgr>();
  ASSERT_NE(mgr, nullptr);
  EXPECT_GT(mgr->index, 0);
  VariableMgr::weatherSystem->SetClock(7, 30);
  Run(0.1);
  EXPECT_EQ(mgr->index, 0) << "held at the start during hour 7";
}
}  // namespace
