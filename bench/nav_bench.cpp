// Navigation costs on a school-campus-sized map: the mesh build, loading it from the cache, and
// one crowd update with 150 walking agents.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavBox.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/platform/UserFolders.h"

namespace {

/// 200 m x 150 m of ground with a grid of school buildings, each a solid block.
void BuildCampus(eng::World& world) {
  auto box = [&](const std::string& name, eng::Vec3 center, eng::Vec3 size) {
    eng::SceneObject& o = world.CreateObject(name);
    o.SetLayer(13);
    o.GetTransform().SetPosition(center);
    o.AddComponent<eng::NavBox>().size = size;
  };
  box("Ground", {0, -0.1f, 0}, {200, 0.2f, 150});
  int n = 0;
  for (int gx = 0; gx < 6; ++gx) {
    for (int gz = 0; gz < 4; ++gz) {
      // Varied footprints, with lanes of at least 8 m between them.
      const float w = 14 + 4 * ((gx + gz) % 3), d = 12 + 3 * ((gx * 3 + gz) % 4);
      box("Building" + std::to_string(n++), {-80 + gx * 32.0f, 4, -54 + gz * 36.0f}, {w, 8, d});
    }
  }
}

std::filesystem::path BenchDir() {
  auto dir = std::filesystem::temp_directory_path() / "kw_nav_bench";
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_BuildCampusNavMesh(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::World world;
  BuildCampus(world);
  auto& nav = eng::NavSystem::Of(world);
  eng::NavBuildSettings s;
  s.useCache = false;
  s.buildThreads = static_cast<int>(state.range(0));
  nav.SetSettings(s);
  for (auto _ : state) {
    const auto& r = nav.Build();
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.polygons);
  }
  state.counters["tiles"] = nav.LastReport().tiles;
  state.counters["polygons"] = nav.LastReport().polygons;
  state.counters["threads"] = static_cast<double>(s.buildThreads);
}
BENCHMARK(BM_BuildCampusNavMesh)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadCampusNavMeshFromCache(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::UserFolders::OverrideDataDir(BenchDir());
  eng::World world;
  BuildCampus(world);
  auto& nav = eng::NavSystem::Of(world);
  nav.SetCacheKey("campus_bench");
  nav.Build();
  for (auto _ : state) {
    const auto& r = nav.Build();
    if (r.cache != eng::NavCacheState::Hit) state.SkipWithError("the cache was not used");
  }
  state.counters["polygons"] = nav.LastReport().polygons;
}
BENCHMARK(BM_LoadCampusNavMeshFromCache)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdate(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::World world;
  BuildCampus(world);
  auto& nav = eng::NavSystem::Of(world);
  eng::NavBuildSettings s;
  s.useCache = false;
  nav.SetSettings(s);
  nav.Build();
  eng::Random rng(11);
  auto randomPoint = [&] {
    eng::Vec3 p;
    nav.Mesh()->RandomPointNear({0, 0, 0}, 100, rng, p);
    return p;
  };
  const int count = static_cast<int>(state.range(0));
  std::vector<eng::NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    eng::SceneObject& o = world.CreateObject("Student" + std::to_string(i));
    o.GetTransform().SetPosition(randomPoint());
    auto& a = o.AddComponent<eng::NavMeshAgent>();
    a.obstacleAvoidance = static_cast<eng::NavAvoidance>(state.range(1));
    a.SetDestination(randomPoint());
    agents.push_back(&a);
  }
  // Past the first plans, into steady walking.
  for (int i = 0; i < 30; ++i) nav.OnFrame(1.0f / 60);
  long frame = 0;
  for (auto _ : state) {
    nav.OnFrame(1.0f / 60);
    if (++frame % 60 == 0) {
      state.PauseTiming();
      for (auto* a : agents) {
        if (a->ReachedDestination()) a->SetDestination(randomPoint());
      }
      state.ResumeTiming();
    }
  }
  state.counters["agents"] = count;
}
BENCHMARK(BM_CrowdUpdate)
    ->ArgNames({"agents", "avoidance"})
    ->Args({150, static_cast<int>(eng::NavAvoidance::Good)})
    ->Args({150, static_cast<int>(eng::NavAvoidance::Medium)})
    ->Args({150, static_cast<int>(eng::NavAvoidance::None)})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
