// Navigation costs on a school-campus-sized map: the mesh build, loading it from the cache, one
// crowd update with 150 walking agents, and a whole school frame (crowd, physics step and sight
// rays of 150 students together).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavBox.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/UserFolders.h"

namespace {

/// 200 m x 150 m of ground with a grid of school buildings, each a solid block: navigation boxes
/// only, or (Shape = BoxCollider) colliders that physics sees too.
template <class Shape = eng::NavBox>
void BuildCampus(eng::World& world) {
  auto box = [&](const std::string& name, eng::Vec3 center, eng::Vec3 size) {
    eng::SceneObject& o = world.CreateObject(name);
    o.SetLayer(13);
    o.GetTransform().SetPosition(center);
    o.AddComponent<Shape>().size = size;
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

/// CPU seconds of this thread: on a shared, busy machine wall time counts other programs' turns too.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

/// The campus as the game has it: ground and buildings are box colliders (walkable layer 13,
/// which the mesh is built from), and each of the 150 students is a walking agent carrying a
/// kinematic capsule on the student layer, as the student templates are made.
struct School {
  static constexpr int kStudentLayer = 15;

  explicit School(int students) {
    eng::Log::SetEcho(false);
    BuildCampus<eng::BoxCollider>(world);
    nav = &eng::NavSystem::Of(world);
    physics = &eng::PhysicsSystem::Get(world);
    eng::NavBuildSettings s;
    s.useCache = false;
    nav->SetSettings(s);
    nav->Build();
    for (int i = 0; i < students; ++i) {
      eng::SceneObject& o = world.CreateObject("Student" + std::to_string(i));
      o.SetLayer(kStudentLayer);
      o.SetTag("Enemy");
      o.GetTransform().SetPosition(RandomPoint());
      auto& agent = o.AddComponent<eng::NavMeshAgent>();
      agent.speed = 1.4f;
      auto& cap = o.AddComponent<eng::CapsuleCollider>();
      cap.center = {0, 0.85f, 0};
      cap.height = 1.7f;
      cap.radius = 0.3f;
      auto& rb = o.AddComponent<eng::Rigidbody>();
      rb.isKinematic = true;
      rb.useGravity = false;
      agent.SetDestination(RandomPoint());
      agents.push_back(&agent);
    }
    for (int i = 0; i < 30; ++i) Frame(false);  // past the first plans, into steady walking
  }

  eng::Vec3 RandomPoint() {
    eng::Vec3 p{0, 0, 0};
    nav->Mesh()->RandomPointNear({0, 0, 0}, 100, rng, p);
    return p;
  }

  /// One frame's worth: the crowd moves the students, a physics step takes in their capsules,
  /// then every student looks at two others (300 masked rays from the eyes). Each part's time is
  /// added to `spent` (seconds) when given.
  int Frame(bool rays, double* spent = nullptr) {
    const double t0 = ThreadSeconds();
    // The player walks with the first student; the camera that follows sets the crowd's focus.
    nav->SetFocus(agents[0]->GetTransform().Position());
    nav->OnFrame(1.0f / 60);
    coasting += nav->CoastingAgents();
    const double t1 = ThreadSeconds();
    physics->OnPhysicsStep(0.02f);
    const double t2 = ThreadSeconds();
    int hits = 0;
    if (rays) {
      const eng::LayerMask sight = eng::LayerBit(13) | eng::LayerBit(kStudentLayer);
      const std::size_t count = agents.size();
      for (std::size_t i = 0; i < 2 * count; ++i) {
        eng::Vec3 eye = agents[i % count]->GetTransform().Position() + eng::Vec3{0, 1.5f, 0};
        eng::Vec3 other = agents[(i * 7 + 13) % count]->GetTransform().Position() + eng::Vec3{0, 1.0f, 0};
        eng::RaycastHit hit;
        if (eng::Physics::Raycast(eye, other - eye, hit, 30.0f, sight)) ++hits;
      }
    }
    const double t3 = ThreadSeconds();
    if (spent) {
      spent[0] += t1 - t0;
      spent[1] += t2 - t1;
      spent[2] += t3 - t2;
    }
    return hits;
  }

  eng::World world;
  eng::Random rng{17};
  eng::NavSystem* nav = nullptr;
  eng::PhysicsSystem* physics = nullptr;
  std::vector<eng::NavMeshAgent*> agents;
  long coasting = 0;  ///< agent-frames spent walking on between steering turns
};

void BM_SchoolFrameCrowdPhysicsRays(benchmark::State& state) {
  School school(static_cast<int>(state.range(0)));
  long frame = 0;
  int hits = 0;
  double spent[3] = {0, 0, 0};
  school.coasting = 0;
  for (auto _ : state) {
    hits += school.Frame(true, spent);
    if (++frame % 60 == 0) {
      state.PauseTiming();
      for (auto* a : school.agents) {
        if (a->ReachedDestination()) a->SetDestination(school.RandomPoint());
      }
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["students"] = static_cast<double>(state.range(0));
  state.counters["rays"] = static_cast<double>(2 * state.range(0));
  // CPU microseconds of each part per frame, to see where the frame goes.
  const double perFrame = 1e6 / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["crowd_us"] = spent[0] * perFrame;
  state.counters["step_us"] = spent[1] * perFrame;
  state.counters["rays_us"] = spent[2] * perFrame;
  // Share of the students that steered in a frame (the rest walked on between turns).
  state.counters["steering"] =
      1 - static_cast<double>(school.coasting) /
              (static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())) * state.range(0));
}
// 107 is the school's whole roster, 1000 the stress world's: the floor a full-school frame of the
// game is held against at the same number of people.
BENCHMARK(BM_SchoolFrameCrowdPhysicsRays)->Arg(107)->Arg(150)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
