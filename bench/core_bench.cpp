// Cost of the scene runtime: per-frame callbacks of many components, and object churn.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

void BM_ReadWorldRotationOfRigBones(benchmark::State& state) {
  // A rig's worth of bones chained below one another, as the deepest limbs of a figure are; the
  // solvers and the renderer read each bone's world rotation many times a frame.
  eng::Log::SetEcho(false);
  eng::World world;
  const int depth = static_cast<int>(state.range(0));
  std::vector<eng::Transform*> bones;
  eng::SceneObject* parent = nullptr;
  for (int i = 0; i < depth; ++i) {
    parent = &world.CreateObject("Bone" + std::to_string(i), parent);
    parent->GetTransform().SetLocalEulerAngles({5, 10, 0});
    bones.push_back(&parent->GetTransform());
  }
  float sum = 0;
  for (auto _ : state) {
    bones.front()->SetLocalEulerAngles({5, sum > 0 ? 10.0f : 11.0f, 0});  // the pose changes each frame
    for (int pass = 0; pass < 4; ++pass) {
      for (eng::Transform* b : bones) sum += b->Rotation().w;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * 4 * depth);
}
BENCHMARK(BM_ReadWorldRotationOfRigBones)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
