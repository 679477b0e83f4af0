// The registry and the settings driven the way a user's automation script drives them.
#include <sstream>

#include "RegistryFixture.h"
#include "app/ScriptRunner.h"

namespace {
using RegistryScriptTest = RegistryFixture;
}

// Runs registry start-up and saving through ScriptRunner commands, in story mode and in free play.
// The scene file must exist before the script's "scene main", so Load comes first.
TEST_F(RegistryScriptTest, a_story_start_set_by_script_saves_its_slot_on_request) {
  Load(MainScene(), "main");  // writes the scene file; the script loads it again
  // The first load left a record behind; dropping it makes the scripted story start find none.
  SaveManager::ResetForTests();
  std::ostringstream out;
  eng::ScriptRunner r(*world, out);
  ASSERT_TRUE(r.Run({"set SaveData.GameMode 1", "get SaveData.GameMode", "scene main", "wait 2",
                     "get VariableMgr.LayerMaskMap", "call Registry Save"}))
      << r.Error();
  // 139264 is 8192 + 131072, the bits of layers 13 and 17.
  EXPECT_EQ(out.str(), "SaveData.GameMode = 1\nVariableMgr.LayerMaskMap = 139264\n");
  EXPECT_EQ(SaveData::GameMode, 1);
  EXPECT_TRUE(eng::Log::Contains("Init SaveManager")) << "story without a loaded slot starts a fresh record";
  EXPECT_TRUE(SaveManager::IsGameFile(0)) << "the fresh record's slot 0 was written";
  EXPECT_NEAR(VariableMgr::timecount, 2, 0.05);
}

TEST_F(RegistryScriptTest, free_play_by_script_writes_no_slot) {
  Load(MainScene(), "main");
  std::ostringstream out;
  eng::ScriptRunner r(*world, out);
  ASSERT_TRUE(r.Run({"scene main", "wait 1", "call Registry Save"})) << r.Error();
  // These are all the slots from 0 to 9.
  for (int i = 0; i <= 9; ++i) EXPECT_FALSE(SaveManager::IsGameFile(i)) << i;
}
