// The props' triggers (named areas, seats, spots, the pool) are tested against the player's layer
// only. For the people of the school that must change nothing: after a minute of the morning
// every person stands where, and is in the state, it would be with every trigger tested against
// everything.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/SceneFiles.h"
#include "engine/data/Snapshot.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "game/npc/GirlAI.h"
#include "game/npc/SenseiAI.h"
#include "game/player/Pad.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace {

/// Every person's snapshot (place, rotation, every field of every component) after `frames`
/// frames of a fresh free-play start, by object path. With `everything`, the triggers' layer
/// masks are opened to every layer before the first frame.
std::map<std::string, eng::Json> People(bool everything, int frames, int& pairsOpened) {
  eng::Log::SetEcho(false);
  eng::Input::Reset();
  Pad::Clear();
  SaveData::ResetToDefaults();
  SaveData::GameMode = 0;
  eng::Random::Global().Seed(7);
  std::map<std::string, eng::Json> out;
  {
    eng::World world;
    world.Rng().Seed(7);
    eng::SceneFiles::Install(world);
    std::string err;
    EXPECT_TRUE(world.LoadScene("world", &err)) << err;
    pairsOpened = 0;
    for (eng::Collider* c : world.FindComponents<eng::Collider>()) {
      if (!c->isTrigger || c->layerMask == ~0u) continue;
      ++pairsOpened;
      if (everything) c->layerMask = ~0u;
    }
    for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
    auto add = [&](const eng::SceneObject& o) { out[o.Path()] = eng::SnapshotObject(o); };
    for (GirlAI* g : world.FindComponents<GirlAI>()) add(g->GetObject());
    for (SenseiAI* s : world.FindComponents<SenseiAI>()) add(s->GetObject());
  }
  Pad::Clear();
  SaveManager::m_data.reset();
  SaveData::ResetToDefaults();
  return out;
}

TEST(TriggerMaskScenario, people_end_a_minute_the_same_with_the_props_triggers_masked_or_open) {
  int masked = 0, opened = 0;
  const auto withMasks = People(false, 3600, masked);
  const auto withoutMasks = People(true, 3600, opened);
  EXPECT_GE(masked, 5) << "the five named areas at least are masked";
  ASSERT_GE(withMasks.size(), 100u) << "the roster has come in";
  ASSERT_EQ(withMasks.size(), withoutMasks.size());
  for (const auto& [path, snap] : withMasks) {
    auto it = withoutMasks.find(path);
    ASSERT_NE(it, withoutMasks.end()) << path;
    EXPECT_EQ(snap, it->second) << path << "\nmasked:\n" << snap.dump(1) << "\nopen:\n" << it->second.dump(1);
  }
}

}  // namespace
