// The player in the generated "world" scene driven by keys through the automation script, as a user's
// script would: walking with W, running with Shift, jumping with Space, staying on the ground.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "game/core/VariableMgr.h"
#include "game/player/Pad.h"
#include "game/player/TPSPlayer.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace {

struct WorldWalkTest : ::testing::Test {
  eng::World world;
  std::ostringstream out;
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Input::Reset();
    SaveData::ResetToDefaults();
    Pad::Clear();
    eng::SceneFiles::Install(world);
  }
  void TearDown() override {
    Pad::Clear();
    SaveManager::m_data.reset();
    SaveData::ResetToDefaults();
  }
  eng::Vec3 PlayerPos() const { return world.Find("Player")->GetTransform().Position(); }
  float Planar(const eng::Vec3& a, const eng::Vec3& b) const {
    eng::Vec3 d = a - b;
    d.y = 0;
    return glm::length(d);
  }
};

TEST_F(WorldWalkTest, keys_walk_run_and_jump_the_player_over_the_ground) {
  eng::ScriptRunner r(world, out);
  ASSERT_TRUE(r.Run({"scene world", "frames 10", "get Player:TPSPlayer.bGround"})) << r.Error();
  EXPECT_EQ(out.str(), "Player:TPSPlayer.bGround = true\n");
  TPSPlayer* player = VariableMgr::PlayerScript.Get();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->anim) << "the model's animator was found";
  eng::Vec3 start = PlayerPos();

  // W alone walks at half deflection: a quarter of the full speed.
  ASSERT_TRUE(r.Run({"press W", "wait 2", "release W", "frames 2"})) << r.Error();
  eng::Vec3 walked = PlayerPos();
  EXPECT_NEAR(Planar(walked, start), 3.0f, 0.2f);
  EXPECT_NEAR(walked.y, start.y, 0.05f);

  // The dash control (Shift on the keyboard) held runs at full speed.
  ASSERT_TRUE(r.Run({"press L", "press W", "wait 2", "release W", "release L", "frames 2"})) << r.Error();
  eng::Vec3 ran = PlayerPos();
  EXPECT_NEAR(Planar(ran, walked), 12.0f, 0.5f);
  EXPECT_TRUE(player->bGround);

  // Space jumps, and the player lands where it took off.
  ASSERT_TRUE(r.Run({"tap Space", "frames 10"})) << r.Error();
  EXPECT_GT(PlayerPos().y, ran.y + 1.0f);
  EXPECT_FALSE(player->bGround);
  ASSERT_TRUE(r.Run({"wait 3"})) << r.Error();
  EXPECT_NEAR(PlayerPos().y, ran.y, 0.05f);
  EXPECT_TRUE(player->bGround);
  out.str("");
  ASSERT_TRUE(r.Run({"get Player:TPSPlayer.CollisionNo", "get Player:TPSPlayer.bDeadFlag"})) << r.Error();
  EXPECT_EQ(out.str(), "Player:TPSPlayer.CollisionNo = 0\nPlayer:TPSPlayer.bDeadFlag = false\n");
}

}  // namespace
