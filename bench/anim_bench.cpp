// Cost of animating a school's worth of characters: 120 rigs walking through the player's
// controller, with a hand and a foot on IK, a head look-at and two hair chains each.
#include <benchmark/benchmark.h>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/SpringBone.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// Hangs one four-bone chain beside the head; `side` is -1 or 1 and mirrors only the x offset. Each
// pass makes the new bone the next parent, so the bones nest instead of lying side by side.
void AddHair(eng::World& world, eng::SceneObject& head, float side) {
  eng::SceneObject& root = world.CreateObject("HairRoot", &head);
  root.GetTransform().SetLocalPosition({side * 0.06f, 0.12f, -0.06f});
  eng::SceneObject* parent = &root;
  for (int i = 0; i < 4; ++i) {
    eng::SceneObject& b = world.CreateObject("Hair" + std::to_string(i), parent);
    // The first bone sits exactly on the root and each later one 0.07 below its parent, so the
    // last ends 0.21 under the root.
    b.GetTransform().SetLocalPosition(i == 0 ? eng::Vec3{0, 0, 0} : eng::Vec3{0, -0.07f, 0});
    parent = &b;
  }
  root.AddComponent<eng::SpringBone>();
}

struct Crowd {
  eng::World world;
  // Non-owning pointers: the components belong to objects in `world` and are valid only while it
  // lives.
  std::vector<eng::Animator*> animators;
  explicit Crowd(int n, bool ik, bool springs) {
    eng::Log::SetEcho(false);
    for (int i = 0; i < n; ++i) {
      eng::SceneObject& body = world.CreateObject("npc" + std::to_string(i));
      // Rows of twelve, 2 units apart; the integer division picks the row, so i = 25 stands at x =
      // 2, z = 4.
      body.GetTransform().SetPosition({static_cast<float>(i % 12) * 2, 0, static_cast<float>(i / 12) * 2});
      eng::HumanoidRig::Build(body);
      auto& a = body.AddComponent<eng::Animator>();
      a.SetController("player");
      // Splits the crowd into thirds by speed: i = 0, 1, 2 get 0, 0.4 and 0.9, then the pattern
      // repeats.
      a.SetFloat("speed", i % 3 == 0 ? 0.0f : (i % 3 == 1 ? 0.4f : 0.9f));
      if (ik) {
        // The goals are given in the body's space and turned into world points once, here, so the
        // body must already be in its place in the grid.
        a.SetIKPosition(eng::AvatarIKGoal::RightHand, body.GetTransform().TransformPoint({0.3f, 1.1f, 0.3f}));
        a.SetIKPositionWeight(eng::AvatarIKGoal::RightHand, 1);
        a.SetIKPosition(eng::AvatarIKGoal::LeftFoot, body.GetTransform().TransformPoint({-0.1f, 0.2f, 0.1f}));
        a.SetIKPositionWeight(eng::AvatarIKGoal::LeftFoot, 0.7f);
        a.SetLookAtPosition({0, 1.5f, 0});
        a.SetLookAtWeight(1, 0.3f, 1, 0.5f, 0.5f);
      }
      if (springs) {
        eng::SceneObject* head = eng::HumanoidRig::Find(body, "Head");
        AddHair(world, *head, -1);
        AddHair(world, *head, 1);
      }
      animators.push_back(&a);
    }
    // These steps run inside the constructor, so a benchmark that builds its Crowd before its loop
    // does not time them.
    for (int i = 0; i < 10; ++i) world.Step(1.0 / 60);  // first runs and blends settle
  }
};

void BM_AnimateRigs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool ik = state.range(1) != 0;
  const bool springs = state.range(2) != 0;
  Crowd crowd(n, ik, springs);
  auto* sys = crowd.world.GetSystem<eng::AnimSystem>();
  for (auto _ : state) {
    // Calling the system's two passes directly keeps the rest of World::Step out of the
    // measurement.
    sys->OnFrame(1.0f / 60);
    sys->OnLateFrame(1.0f / 60);
  }
  state.counters["rigs"] = n;
  // The rate flag multiplies n by the iterations and divides by the time; kInvert turns that into
  // time per rig. With 120 rigs, an iteration of 600 microseconds gives 5 microseconds, held as
  // 0.000005 seconds.
  state.counters["us_per_rig"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * n);
}
// Arguments: rigs, IK and look-at on, spring bones on.
BENCHMARK(BM_AnimateRigs)
    ->Args({120, 1, 1})
    ->Args({120, 0, 0})
    ->Args({120, 1, 0})
    ->Args({120, 0, 1})
    ->Unit(benchmark::kMicrosecond);

// Uses the same crowd as the 120, 1, 1 case above but times the full World::Step, so the gap
// between the two results is what the rest of the frame costs.
void BM_WholeFrameWith120Rigs(benchmark::State& state) {
  Crowd crowd(120, true, true);
  for (auto _ : state) crowd.world.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 120);
}
BENCHMARK(BM_WholeFrameWith120Rigs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
