// A script's key and button names reach the input map as a player's keys would.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/input/Input.h"

namespace {
using eng::Input;

struct InputTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    Input::Reset();
    eng::LoadError error;
    ASSERT_TRUE(Input::LoadMapFile("input.json", error)) << error.Message();
  }
  void TearDown() override { Input::Reset(); }
};
}  // namespace

TEST_F(InputTest, a_script_pressing_a_key_reaches_the_mapped_button) {
  eng::World world;
  std::ostringstream out;
  eng::ScriptRunner runner(world, out);
  // A script writes a key name without its space.
  ASSERT_TRUE(runner.Run({"press LeftShift", "frames 1"})) << runner.Error();
  EXPECT_TRUE(Input::GetButtonDown("win_L"));
  EXPECT_TRUE(Input::GetKey("Left Shift"));
  ASSERT_TRUE(runner.Run({"release LeftShift", "frames 1"}));
  EXPECT_TRUE(Input::GetButtonUp("win_L"));
}
