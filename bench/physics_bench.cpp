// Cost of physics at school scale: 150 walking capsules on a campus-sized floor among static
// boxes, one physics step at a time, and batches of 300 masked rays like the NPCs' sight checks.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace eng;

constexpr int kMapLayer = 13;
constexpr int kNpcLayer = 15;

/// A 240 m square floor, `boxes` static boxes (walls, desks, lockers) and `capsules` upright
/// dynamic capsules standing on the floor, as the school's population.
struct Campus {
  explicit Campus(int capsules, int boxes) {
    Log::SetEcho(false);
    Random& rng = world.Rng();
    auto& floor = world.CreateObject("Floor");
    floor.SetLayer(kMapLayer);
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {240, 1, 240};
    for (int i = 0; i < boxes; ++i) {
      auto& b = world.CreateObject("Box");
      b.SetLayer(kMapLayer);
      b.GetTransform().SetPosition({rng.Range(-110.0f, 110.0f), 1.0f, rng.Range(-110.0f, 110.0f)});
      b.GetTransform().SetEulerAngles({0, rng.Range(0.0f, 360.0f), 0});
      b.AddComponent<BoxCollider>().size = {rng.Range(0.5f, 8.0f), 2.0f, rng.Range(0.5f, 8.0f)};
    }
    for (int i = 0; i < capsules; ++i) {
      auto& c = world.CreateObject("Npc");
      c.SetLayer(kNpcLayer);
      c.SetTag("Enemy");
      c.GetTransform().SetPosition({rng.Range(-100.0f, 100.0f), 0.0f, rng.Range(-100.0f, 100.0f)});
      auto& cap = c.AddComponent<CapsuleCollider>();
      cap.height = 1.6f;
      cap.radius = 0.3f;
      cap.center = {0, 0.8f, 0};
      auto& rb = c.AddComponent<Rigidbody>();
      rb.mass = 50;
      rb.freezeRotation = true;
      bodies.push_back(&rb);
      headings.push_back(rng.Range(0.0f, 2 * math::Pi));
    }
    physics = &PhysicsSystem::Get(world);
    for (int i = 0; i < 50; ++i) Step();  // settle on the floor
  }

  /// Walks every capsule along its heading, then takes one physics step.
  void Step() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      Vec3 v = bodies[i]->Velocity();
      bodies[i]->SetVelocity({std::cos(headings[i]) * 1.4f, v.y, std::sin(headings[i]) * 1.4f});
      headings[i] += 0.01f;
    }
    physics->OnPhysicsStep(0.02f);
  }

  World world;
  PhysicsSystem* physics = nullptr;
  std::vector<Rigidbody*> bodies;
  std::vector<float> headings;
};

void BM_PhysicsStep150Capsules(benchmark::State& state) {
  Campus campus(150, static_cast<int>(state.range(0)));
  for (auto _ : state) campus.Step();
  state.counters["staticBoxes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PhysicsStep150Capsules)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_300MaskedRays(benchmark::State& state) {
  Campus campus(150, 1000);
  Random& rng = campus.world.Rng();
  // Each ray: from an NPC's eyes towards another NPC, against the sight mask (map and NPCs).
  struct Ray {
    Vec3 from, dir;
  };
  std::vector<Ray> rays;
  for (int i = 0; i < 300; ++i) {
    Vec3 a = campus.bodies[i % 150]->Position() + Vec3{0, 1.5f, 0};
    Vec3 b = campus.bodies[rng.Range(0, 150)]->Position() + Vec3{0, 1.0f, 0};
    rays.push_back({a, b - a});
  }
  const LayerMask mask = LayerBit(kMapLayer) | LayerBit(kNpcLayer);
  int hits = 0;
  for (auto _ : state) {
    for (const Ray& r : rays) {
      RaycastHit hit;
      if (Physics::Raycast(r.from, r.dir, hit, 30.0f, mask)) ++hits;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_300MaskedRays)->Unit(benchmark::kMicrosecond);

void BM_300GroundProbes(benchmark::State& state) {
  Campus campus(150, 1000);
  const LayerMask mask = LayerBit(kMapLayer);
  int hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 300; ++i) {
      Vec3 p = campus.bodies[i % 150]->Position();
      if (Physics::Raycast(p + Vec3{0, 1.1f, 0}, math::Down, 1.2f, mask)) ++hits;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_300GroundProbes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
