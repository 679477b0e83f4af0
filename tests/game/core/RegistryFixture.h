// A tiny main scene from JSON with every manager the registry looks for, a throwaway content
// folder with 107 roster records, and a throwaway user data folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Prefs.h"
#include "engine/data/SceneFiles.h"
#include "engine/platform/UserFolders.h"
#include "game/core/VariableMgr.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"
#include "tests/support/TempContent.h"

// Gives each registry test a private environment: its own content folder, data folder,
// preferences, save state and world. SetUp redirects the folders before it opens preferences and
// builds the world, then a test calls Load with the text from MainScene, which writes the scene
// file and loads it. Much of the state touched here is static and outlives a test, so TearDown
// resets it and puts the earlier data folder back.
struct RegistryFixture : ::testing::Test {
  TempContent content;
  std::filesystem::path dataDir;
  std::filesystem::path previousData;
  std::unique_ptr<eng::World> world;

  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    dataDir = content.root / "userdata";
    std::filesystem::create_directories(dataDir);
    // The current folder has to be read before the override replaces it, or TearDown would have
    // nothing to restore.
    previousData = eng::UserFolders::DataDir();
    eng::UserFolders::OverrideDataDir(dataDir);
    eng::Prefs::ResetForTests();
    eng::Prefs::Open(dataDir / "prefs.json");
    SaveData::ResetToDefaults();
    SaveManager::ResetForTests();
    // A constant, zeroed time keeps records independent of the moment the test runs.
    SaveManager::SetLocalTimeSource([] { return std::tm{}; });
    VariableMgr::timecount = 0;
    VariableMgr::PlayTime = 0;
    // Indices 0 to 106 get a StudentNo offset by 1000, so a record can be told from its index:
    // file 5 holds 1005.
    for (int i = 0; i < 107; ++i) {
      content.Write("DATA/StudentData " + std::to_string(i) + ".json",
                    "{\"Name\": \"Student " + std::to_string(i) + "\", \"StudentNo\": " + std::to_string(i + 1000) +
                        ", \"GenderNo\": " + std::to_string(i % 3) + ", \"ClubNo\": 4, \"ClassNo\": 2}");
    }
    world = std::make_unique<eng::World>();
    eng::SceneFiles::Install(*world);
  }
  void TearDown() override {
    // The world goes first, while the redirected folder is still in force, so whatever its
    // components do on destruction stays out of the user's data.
    world.reset();
    SaveManager::SetLocalTimeSource(nullptr);
    SaveManager::ResetForTests();
    SaveData::ResetToDefaults();
    eng::Prefs::ResetForTests();
    eng::UserFolders::OverrideDataDir(previousData);
  }

  /// The objects of a main scene; `extra` is appended to the object list.
  static std::string MainScene(const std::string& extra = {}, bool withBgm = true) {
    std::string s = R"({"objects": [
      {"name": "Player", "tag": "Player", "position": [1, 0, 2], "components": [{"type": "TPSPlayer"}]},
      {"name": "WeatherSystem", "components": [{"type": "WeatherSystem"}]},
      {"name": "MakerMgr", "components": [{"type": "MakerMgr"}]},
      {"name": "PositionMgr", "components": [{"type": "PositionMgr"}]},
      {"name": "EffectMgr", "components": [{"type": "EffectMgr"}]},
      {"name": "SoundMgr", "components": [{"type": "SoundMgr"}]},
      {"name": "ObjectMgr", "components": [{"type": "ObjectMgr"}]},
      {"name": "GameMgr", "components": [{"type": "GameMgr"}]},
      {"name": "PoliceMgr", "components": [{"type": "PoliceMgr"}]},
      {"name": "Canvas_UI", "components": [{"type": "NoticeUI"}]},
      {"name": "CanvasScript", "components": [{"type": "EditCanvas"}]})";
    // Leaving out the music manager is a supported scene shape, and one test depends on it.
    if (withBgm)
      s += R"(,
      {"name": "BgmManager", "components": [{"type": "BgmManager"}]})";
    if (!extra.empty()) s += ",\n" + extra;
    // The registry comes last in the file; its creation must still run first.
    s += R"(,
      {"name": "Registry", "components": [{"type": "VariableMgr"}]}
    ]})";
    return s;
  }

  void Load(const std::string& json, const std::string& name = "main") {
    content.Write("scenes/" + name + ".json", json);
    std::string err;
    // A failed ASSERT returns from Load alone; the calling test carries on.
    ASSERT_TRUE(world->LoadScene(name, &err)) << err;
  }

  /// Lines of the log that start with `prefix`.
  static std::vector<std::string> LinesStarting(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : eng::Log::Lines()) {
      // Searching backwards from position 0 can match only at the start of the line, which makes
      // this a prefix test.
      if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
    }
    return out;
  }
};
