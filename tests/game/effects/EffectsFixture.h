// A bare world over a throwaway content folder with small templates for the pool and the effects.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "game/appearance/EditorSwitches.h"
#include "game/effects/PoolManager.h"
#include "tests/support/Frames.h"
#include "tests/support/TempContent.h"

struct EffectsFixture : ::testing::Test {
  TempContent content;
  std::unique_ptr<eng::World> world;

  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    EditorSwitches::Blood = true;
    // A plain copy, and one that carries DespawnObject.
    Template("Plain", R"({"name": "Plain"})");
    Template("Despawning", R"({"name": "Despawning", "components": [{"type": "DespawnObject"}]})");
    world = std::make_unique<eng::World>();
    eng::SceneFiles::Install(*world);
  }
  void TearDown() override {
    world.reset();
    EditorSwitches::Blood = true;
  }

  /// Writes templates/NAME.json with `root` as its one object.
  void Template(const std::string& name, const std::string& root) {
    content.Write("templates/" + name + ".json", "{\"objects\": [" + root + "]}");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) kwtest::Frame(*world);
  }
  void Seconds(float s) { kwtest::Seconds(*world, s); }

  /// True when a log line holds `part`.
  static bool Logged(const std::string& part) {
    for (const auto& l : eng::Log::Lines()) {
      if (l.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  static eng::SceneObject* Spawn(const std::string& templ, const eng::Vec3& at = {0, 0, 0}) {
    return PoolManager::Spawn(templ, at, eng::Quat{1, 0, 0, 0});
  }
};
