// The whole-day benchmark: a free-play start of the "world" scene with its whole roster, run at
// the headless frame rate from 8:00 through the evening, when the students walk home, to 6:59 the
// next morning. Reports the
// cost of a frame (mean and worst), the whole day, and the memory at its peak; and the scene's
// load time with the navigation mesh built afresh and read from its cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/data/Snapshot.h"
#include "engine/nav/NavSystem.h"
#include "engine/platform/UserFolders.h"
#include "game/core/StudentMgr.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherSystem.h"
#include "game/npc/GirlAI.h"
#include "game/npc/SenseiAI.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace {

/// Peak resident memory of the process so far, in MiB (VmHWM).
double PeakMemoryMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

/// Processor time used by the calling thread so far, in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// Keeps the benchmark's saves and navigation cache out of the user's folders.
const std::filesystem::path& BenchDataDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "kw_day_bench";
    std::filesystem::create_directories(d);
    eng::UserFolders::OverrideDataDir(d);
    eng::Log::SetEcho(false);
    return d;
  }();
  return dir;
}

/// Loads "world" into `world`; a scene that does not load ends the benchmark with the reason.
bool LoadWorldScene(eng::World& world, benchmark::State& state) {
  std::string err;
  if (world.LoadScene("world", &err)) return true;
  state.SkipWithError(("the world scene does not load: " + err).c_str());
  return false;
}

/// Loads "world", runs its first frame (the roster pass starts there) and takes in the scene's
/// navigation mesh, as the first walking NPC does a few frames later: with `cold` built afresh
/// (the cache emptied before each load), otherwise read from the cache, which an untimed load
/// fills first. A load that did not do what its name says ends the benchmark with the reason.
void LoadWorld(benchmark::State& state, bool cold) {
  BenchDataDir();
  auto load = [&](eng::World& world) {
    if (!LoadWorldScene(world, state)) return false;
    world.Step(1.0 / 60);
    eng::NavSystem::Of(world).Mesh();
    return true;
  };
  if (!cold) {
    SaveData::GameMode = 0;
    eng::World warm;
    eng::SceneFiles::Install(warm);
    if (!load(warm)) return;
  }
  const eng::NavCacheState want = cold ? eng::NavCacheState::Missing : eng::NavCacheState::Hit;
  eng::NavBuildReport report;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) std::filesystem::remove_all(eng::UserFolders::CacheDir());
    SaveData::GameMode = 0;
    auto world = std::make_unique<eng::World>();
    eng::SceneFiles::Install(*world);
    state.ResumeTiming();
    if (!load(*world)) return;
    state.PauseTiming();
    report = eng::NavSystem::Of(*world).LastReport();
    world.reset();
    state.ResumeTiming();
    if (report.cache != want) {
      state.SkipWithError(cold ? "the mesh was not built afresh" : "the mesh was not read from the cache");
      return;
    }
  }
  state.counters["polygons"] = report.polygons;
  state.counters["tiles"] = report.tiles;
  state.counters["triangles"] = report.triangles;
}
void BM_WorldLoadNavmeshBuilt(benchmark::State& state) { LoadWorld(state, true); }
void BM_WorldLoadNavmeshCached(benchmark::State& state) { LoadWorld(state, false); }
BENCHMARK(BM_WorldLoadNavmeshBuilt)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldLoadNavmeshCached)->Iterations(3)->Unit(benchmark::kMillisecond);

/// The people of the scene: students and teachers.
std::size_t People(eng::World& world) {
  return world.FindComponents<GirlAI>().size() + world.FindComponents<SenseiAI>().size();
}

/// The stress world: the roster's people again and again, each copy made by the roster pass as
/// the original was (at its seat or entrance, with its schedule, seat, club place and way home),
/// until `people` live in the school. Copies of one record share its seat and places, which
/// their walking keeps them apart around. Returns the people there are.
std::size_t AddCopies(eng::World& world, std::size_t people) {
  auto* mgr = world.FindComponent<StudentMgr>();
  if (!mgr) return People(world);
  std::size_t now = People(world);
  for (int pass = 0; now < people && pass < 1000; ++pass) {
    for (int i = 0; i < VariableMgr::kRosterCount && now < people; ++i) {
      // The pass makes the person of a record that is not in the scene; the copy is a second one.
      bool& flag = VariableMgr::StudentCreateFlag[static_cast<std::size_t>(i)];
      const bool was = flag;
      flag = false;
      if (eng::SceneObject* o = mgr->HandleEntry(i)) {
        o->SetName(o->Name() + " copy " + std::to_string(pass + 1));
        ++now;
      }
      flag = was || flag;
    }
  }
  world.Step(1.0 / 60);  // their first runs
  return People(world);
}

// A few minutes into the morning with the whole roster in: the cost of a frame of a full school,
// measured over a minute of game time after the roster has come in. Much shorter than the whole
// day, so changes to the per-frame cost can be compared quickly and repeatedly. The first
// argument turns the animation's level of detail on (1) or off (0); the second, when given,
// fills the school with that many people (the stress world).
void BM_FullSchoolMinute(benchmark::State& state) {
  BenchDataDir();
  constexpr double kFrame = 1.0 / 60;
  const bool lodBefore = eng::AnimSystem::LevelOfDetail;
  eng::AnimSystem::LevelOfDetail = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    SaveData::GameMode = 0;
    eng::World world;
    eng::SceneFiles::Install(world);
    if (!LoadWorldScene(world, state)) {
      eng::AnimSystem::LevelOfDetail = lodBefore;
      return;
    }
    // The roster comes in one NPC a frame at most; twenty seconds bring in everyone.
    for (int i = 0; i < 20 * 60; ++i) world.Step(kFrame);
    if (state.range(1) > 0) {
      AddCopies(world, static_cast<std::size_t>(state.range(1)));
      for (int i = 0; i < 10 * 60; ++i) world.Step(kFrame);  // past their first plans
    }
    const std::size_t npcs = world.FindComponents<GirlAI>().size();
    const std::size_t objects = world.ObjectCount();
    std::vector<double> ms;
    ms.reserve(60 * 60);
    state.ResumeTiming();
    const eng::AnimSystem* anim = world.GetSystem<eng::AnimSystem>();
    double posed = 0;
    std::vector<double> cpu;
    cpu.reserve(60 * 60);
    for (int i = 0; i < 60 * 60; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      const double c0 = ThreadCpuMs();
      world.Step(kFrame);
      cpu.push_back(ThreadCpuMs() - c0);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (anim) posed += static_cast<double>(anim->PosedLastFrame());
    }
    state.PauseTiming();
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double v : ms) total += v;
    state.counters["ms_per_frame"] = total / static_cast<double>(ms.size());
    state.counters["median_frame_ms"] = sorted[sorted.size() / 2];
    // The processor time of this thread: on a machine shared with other work it varies less than
    // the clock on the wall.
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["worst_frame_ms"] = sorted.back();
    state.counters["students"] = static_cast<double>(npcs);
    state.counters["people"] = static_cast<double>(People(world));
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["animators"] = anim ? static_cast<double>(anim->AnimatorCount()) : 0;
    state.counters["posed_per_frame"] = posed / static_cast<double>(ms.size());
    state.counters["spring_bones"] = anim ? static_cast<double>(anim->SpringBoneCount()) : 0;
    state.ResumeTiming();
  }
  eng::AnimSystem::LevelOfDetail = lodBefore;
}
BENCHMARK(BM_FullSchoolMinute)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The automation's `dump` at a full school: the snapshot's text as the script runner writes it
// (timed), beside the same text made through the whole document (BuildSnapshot, then its text;
// its build, text and freeing reported apart).
void BM_FullSchoolDump(benchmark::State& state) {
  BenchDataDir();
  SaveData::GameMode = 0;
  eng::World world;
  eng::SceneFiles::Install(world);
  if (!LoadWorldScene(world, state)) return;
  for (int i = 0; i < 20 * 60; ++i) world.Step(1.0 / 60);  // the roster comes in
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  double buildMs = 0, textMs = 0, freeMs = 0, bytes = 0;
  for (auto _ : state) {
    std::string text = eng::SnapshotText(world);
    bytes = static_cast<double>(text.size());
    benchmark::DoNotOptimize(text.data());
    state.PauseTiming();
    {
      const auto t0 = Clock::now();
      auto doc = std::make_unique<eng::Json>(eng::BuildSnapshot(world));
      const auto t1 = Clock::now();
      std::string whole = doc->dump(1, ' ', false, eng::Json::error_handler_t::replace);
      const auto t2 = Clock::now();
      doc.reset();
      const auto t3 = Clock::now();
      buildMs += ms(t0, t1);
      textMs += ms(t1, t2);
      freeMs += ms(t2, t3);
      if (whole != text) state.SkipWithError("the dump's text is not the document's");
    }
    state.ResumeTiming();
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["document_build_ms"] = buildMs / n;
  state.counters["document_text_ms"] = textMs / n;
  state.counters["document_free_ms"] = freeMs / n;
  state.counters["MB"] = bytes / 1e6;
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
}
BENCHMARK(BM_FullSchoolDump)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole day; with an argument, of the stress world with that many people (copies join when
// the roster has come in).
void BM_WholeSchoolDay(benchmark::State& state) {
  BenchDataDir();
  const std::size_t people = state.range(0) > 0 ? static_cast<std::size_t>(state.range(0)) : 0;
  constexpr double kFrame = 1.0 / 60;
  constexpr int kEnd = 17 * 60 + 30;
  for (auto _ : state) {
    SaveData::GameMode = 0;
    eng::World world;
    eng::SceneFiles::Install(world);
    if (!LoadWorldScene(world, state)) return;
    long frames = 0;
    std::size_t mostNpcs = 0, mostPeople = 0;
    double worst = 0, total = 0;
    const WeatherSystem* clock = WeatherSystem::Find();
    if (!clock) {
      state.SkipWithError("the world scene has no time-of-day system");
      return;
    }
    // The day to 17:30, then the evening and night until 6:59, when the last students have walked
    // home and the roster has not yet brought anyone back. Bounded so a stopped clock cannot hang it.
    // Cost by hour of the clock, so a costly period shows for what it is.
    std::array<double, 24> hourMs{};
    std::array<long, 24> hourFrames{};
    int leftAt1730 = -1;
    double worstAt = 0;
    bool pastMidnight = false;
    int last = clock->CurrentHour * 60 + clock->CurrentMinute;
    while (frames < 60L * 60 * 60) {
      const int now = clock->CurrentHour * 60 + clock->CurrentMinute;
      if (now < last) pastMidnight = true;
      last = now;
      if (leftAt1730 < 0 && now >= kEnd) leftAt1730 = static_cast<int>(world.FindComponents<GirlAI>().size());
      if (pastMidnight && now >= 6 * 60 + 59) break;
      if (people > 0 && frames == 10 * 60) AddCopies(world, people);
      auto t0 = std::chrono::steady_clock::now();
      world.Step(kFrame);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (ms > worst) {
        worst = ms;
        worstAt = static_cast<double>(frames) * kFrame;
      }
      total += ms;
      ++frames;
      hourMs[static_cast<std::size_t>(now / 60 % 24)] += ms;
      ++hourFrames[static_cast<std::size_t>(now / 60 % 24)];
      if (frames % 600 == 0) {
        mostNpcs = std::max(mostNpcs, world.FindComponents<GirlAI>().size());
        mostPeople = std::max(mostPeople, People(world));
      }
      clock = WeatherSystem::Find();
      if (!clock) break;
    }
    int homeFlags = 0;
    if (SaveManager::m_data) {
      for (int i = 0; i < 96 && i < static_cast<int>(SaveManager::m_data->bStudentHomeFlag.size()); ++i) {
        homeFlags += SaveManager::m_data->bStudentHomeFlag[static_cast<std::size_t>(i)] ? 1 : 0;
      }
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["ms_per_frame"] = frames ? total / static_cast<double>(frames) : 0;
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_frame_at_s"] = worstAt;
    state.counters["day_s"] = total / 1000;
    state.counters["students_at_peak"] = static_cast<double>(mostNpcs);
    state.counters["people_at_peak"] = static_cast<double>(mostPeople);
    state.counters["students_left_at_1730"] = leftAt1730;
    state.counters["students_left_at_0659"] = static_cast<double>(world.FindComponents<GirlAI>().size());
    state.counters["home_flags_set"] = homeFlags;
    state.counters["peak_MiB"] = PeakMemoryMiB();
    for (std::size_t h = 0; h < 24; ++h) {
      if (hourFrames[h] == 0) continue;
      char name[24];
      std::snprintf(name, sizeof name, "ms_per_frame_%02zuh", h);
      state.counters[name] = hourMs[h] / static_cast<double>(hourFrames[h]);
    }
  }
  SaveManager::m_data.reset();
}
BENCHMARK(BM_WholeSchoolDay)->Arg(0)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
