// Shipped scripts run through the automation interface on the generated "world", with their
// snapshots written to a temporary data folder and read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/Prefs.h"
#include "engine/data/SceneFiles.h"
#include "engine/platform/UserFolders.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace kwtest {

struct Snap {
  eng::Json doc;
  const eng::Json* Object(const std::string& path) const {
    for (const auto& o : doc["objects"]) {
      if (o["path"] == path) return &o;
    }
    return nullptr;
  }
  eng::Vec3 Position(const std::string& path) const {
    const eng::Json* o = Object(path);
    if (!o) return {1e9f, 1e9f, 1e9f};
    const auto& p = (*o)["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }
  const eng::Json& Player() const { return (*Object("Player"))["components"]["TPSPlayer"]; }
  /// Objects whose path ends in `name`, anywhere in the scene.
  std::vector<const eng::Json*> Named(const std::string& name) const {
    std::vector<const eng::Json*> out;
    for (const auto& o : doc["objects"]) {
      const std::string p = o["path"];
      if (p == name ||
          (p.size() > name.size() && p.compare(p.size() - name.size() - 1, std::string::npos, "/" + name) == 0))
        out.push_back(&o);
    }
    return out;
  }
};

class ScenarioFixture : public ::testing::Test {
 protected:
  /// `tag` names the temporary data folder the snapshots go to.
  explicit ScenarioFixture(std::string tag) : m_tag(std::move(tag)) {}
  void SetUp() override {
    eng::Log::SetEcho(false);
    dir = std::filesystem::temp_directory_path() / ("kw-" + m_tag + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    previousData = eng::UserFolders::DataDir();
    eng::UserFolders::OverrideDataDir(dir);
    eng::Prefs::ResetForTests();
    eng::Prefs::Open(dir / "prefs.json");
    SaveData::ResetToDefaults();
    SaveManager::ResetForTests();
    eng::SceneFiles::Install(world);
  }
  void TearDown() override {
    SaveManager::ResetForTests();
    SaveData::ResetToDefaults();
    eng::Prefs::ResetForTests();
    eng::UserFolders::OverrideDataDir(previousData);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Snap Load(const std::string& name) {
    std::ifstream in(dir / name);
    EXPECT_TRUE(in) << name << " was not written";
    Snap s;
    if (in) s.doc = eng::Json::parse(in);
    return s;
  }
  /// Runs content/scripts/`script` with its dumps written to the data folder; false (with the
  /// runner's error as a test failure) when it stops.
  bool RunScript(const std::string& script, std::ostringstream& out) {
    std::ifstream in(eng::Content::Path("scripts/" + script));
    if (!in) {
      ADD_FAILURE() << "content/scripts/" << script << " is missing";
      return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("screenshot ", 0) == 0) continue;  // no renderer here: the pictures are the program's
      lines.push_back(line.rfind("dump ", 0) == 0 ? "dump " + (dir / line.substr(5)).string() : line);
    }
    eng::ScriptRunner runner(world, out);
    if (runner.Run(lines)) return true;
    ADD_FAILURE() << runner.Error();
    return false;
  }
  eng::World world;
  std::filesystem::path dir, previousData;

 private:
  std::string m_tag;
};

inline float Flat(const eng::Vec3& a, const eng::Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace kwtest
