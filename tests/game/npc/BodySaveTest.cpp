// Bodies across a save and a load in story play: a body that was disposed of never comes back, one
// left lying comes back as a body where it lay.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/platform/UserFolders.h"
#include "game/core/VariableMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/HumanAI.h"
#include "game/player/DollObj.h"
#include "game/player/TPSPlayer.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace {

// Kills two students in a loaded world, disposes of one body, saves, then reads the file back and
// builds a second world to look for both. The fixture swaps the user data folder for a temporary
// one, and BodyOf and Living find people by number in whichever world is current. The save data is
// static and outlives a world, which is how the deaths pass from the first world to the second.
class BodySaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetEcho(false);
    // The process id keeps test processes that run side by side out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("kw-body-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    previous = eng::UserFolders::DataDir();
    eng::UserFolders::OverrideDataDir(dir);
    SaveData::GameMode = 1;
    SaveManager::m_data = std::make_unique<KestrelSaveData>();
    // Everyone at school, so the roster pass reaches the first students within a second.
    auto& home = SaveManager::m_data->bStudentHomeFlag;
    home.assign(home.size(), false);
  }
  void TearDown() override {
    // The world goes first, so its objects are torn down while the save data still exists.
    world.reset();
    SaveData::GameMode = 0;
    SaveManager::m_data.reset();
    HumanAI::ResetDeadCount();
    eng::UserFolders::OverrideDataDir(previous);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Load() {
    world.reset();
    // The count is static, so without this the deaths of the first world would still be in it when
    // the second one is checked.
    HumanAI::ResetDeadCount();
    world = std::make_unique<eng::World>();
    eng::SceneFiles::Install(*world);
    std::string err;
    ASSERT_TRUE(world->LoadScene("world", &err)) << err;
    Run(1.5);
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world->Step(1.0 / 60);
  }
  DollObj* BodyOf(int no) {
    for (DollObj* d : world->FindComponents<DollObj>()) {
      // A disposed body can still be found as a component, so the flag decides, not mere presence.
      if (d->No == no && !d->bDisposed) return d;
    }
    return nullptr;
  }
  GirlAI* Living(int no) {
    for (GirlAI* g : world->FindComponents<GirlAI>()) {
      if (g->m_Index == no && !g->DeadFlag) return g;
    }
    return nullptr;
  }
  std::filesystem::path dir, previous;
  std::unique_ptr<eng::World> world;
};

}  // namespace

TEST_F(BodySaveTest, a_disposed_body_stays_gone_and_a_lying_one_comes_back_where_it_lay) {
  Load();
  GirlAI* a = Living(1);
  GirlAI* b = Living(2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  TPSPlayer* player = VariableMgr::PlayerScript.Get();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->AttackHit(&a->GetObject(), a->GetTransform().Position(), true));
  ASSERT_TRUE(player->AttackHit(&b->GetObject(), b->GetTransform().Position(), true));
  Run(3);  // the bodies settle
  DollObj* lying = BodyOf(2);
  ASSERT_NE(lying, nullptr);
  ASSERT_NE(BodyOf(1), nullptr);
  BodyOf(1)->KillObj();
  const eng::Vec3 hips = lying->LyingTransform().Position();
  Run(0.1);
  ASSERT_TRUE(VariableMgr::Save());
  EXPECT_TRUE(SaveManager::m_data->bErasure[1]);
  EXPECT_FALSE(SaveManager::m_data->bErasure[2]);
  EXPECT_TRUE(SaveManager::m_data->bKill[1] && SaveManager::m_data->bKill[2]);

  ASSERT_TRUE(SaveManager::Load(SaveManager::m_data->FileNo));
  // Only the world is rebuilt here; m_data keeps what was just read from the file.
  Load();
  Run(1);
  EXPECT_EQ(BodyOf(1), nullptr) << "the disposed body does not come back";
  EXPECT_EQ(Living(1), nullptr);
  EXPECT_EQ(Living(2), nullptr);
  DollObj* back = BodyOf(2);
  ASSERT_NE(back, nullptr) << "the body left lying comes back";
  const eng::Vec3 now = back->LyingTransform().Position();
  EXPECT_NEAR(now.x, hips.x, 1.0f);
  EXPECT_NEAR(now.z, hips.z, 1.0f);
  // Two died, but Load set the count back to zero and only body 2 returned.
  EXPECT_EQ(HumanAI::DeadCount, 1);
}
