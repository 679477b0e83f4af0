// Cost of the scene runtime: per-frame callbacks of many components, and object churn.
#include <benchmark/benchmark.h>

#include "engine/core/BasicComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

void BM_FrameWith10000Components(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateObject("o").AddComponent<eng::Spinner>();
  world.Step(1.0 / 60);  // first-run steps
  for (auto _ : state) world.Step(1.0 / 60);
  state.counters["components"] = n;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWith10000Components)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CreateAndDestroy10000Objects(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::World world;
  const int n = static_cast<int>(state.range(0));
  std::vector<eng::SceneObject*> objs(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      objs[i] = &world.CreateObject("o");
      objs[i]->AddComponent<eng::Mover>();
    }
    world.Step(1.0 / 60);
    for (auto* o : objs) world.Destroy(o);
    world.Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateAndDestroy10000Objects)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
