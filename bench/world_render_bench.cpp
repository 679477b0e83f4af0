// What a picture of the school costs at 1280x720 on the offscreen (EGL) driver, outlines and
// shadows on: the view behind the player at 8:05 as the students come in, a classroom in a lesson
// seen from the back, and the whole campus from above. Frames per second, draw calls, triangles,
// figures and batches drawn. The world is posed once; each iteration draws it again.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/save/SaveData.h"

namespace {
constexpr int kWidth = 1280, kHeight = 720;
constexpr double kFrame = 1.0 / 60;

struct Gpu {
  std::unique_ptr<eng::GlWindow> window;
  std::unique_ptr<eng::Renderer> renderer;
  std::string error;
  Gpu() {
    window = eng::GlWindow::OpenOffscreen(kWidth, kHeight, error);
    if (window) renderer = eng::Renderer::Create(error);
  }
};
Gpu& TheGpu() {
  static Gpu* gpu = new Gpu();  // lives to the end: closing it would unload the driver mid-run
  return *gpu;
}

void UseBenchFolders() {
  static const bool done = [] {
    auto d = std::filesystem::temp_directory_path() / "kw_world_render_bench";
    std::filesystem::create_directories(d);
    eng::UserFolders::OverrideDataDir(d);
    eng::Log::SetEcho(false);
    return true;
  }();
  (void)done;
}

/// Runs the world until its clock shows `minutes` after midnight (at most `limit` seconds).
void RunUntil(eng::World& world, int minutes, double limit) {
  const auto& now = world.Automation().clockNow;
  for (double t = 0; t < limit && now && now() < minutes; t += kFrame) world.Step(kFrame);
}

enum class View { BehindPlayer, Classroom, Campus };

void RenderView(benchmark::State& state, View view) {
  UseBenchFolders();
  Gpu& gpu = TheGpu();
  if (!gpu.renderer) {
    state.SkipWithError(("no GL context: " + gpu.error).c_str());
    return;
  }
  gpu.window->MakeCurrent();
  SaveData::GameMode = 0;
  eng::World world;
  eng::SceneFiles::Install(world);
  std::string err;
  if (!world.LoadScene("world", &err)) {
    state.SkipWithError(("the world scene does not load: " + err).c_str());
    return;
  }
  // The roster comes in one person a frame at most; twenty seconds bring in everyone.
  for (int i = 0; i < 20 * 60; ++i) world.Step(kFrame);
  if (view == View::BehindPlayer) {
    RunUntil(world, 8 * 60 + 5, 600);
  } else if (world.Automation().clock) {
    world.Automation().clock(9, 15);  // the first lesson
    for (int i = 0; i < 30 * 60; ++i) world.Step(kFrame);
  }
  eng::Camera* cam = eng::Camera::Main();
  if (!cam) {
    state.SkipWithError("the world has no main camera");
    return;
  }
  eng::Transform& ct = cam->GetTransform();
  if (view == View::Classroom) {
    // Class1 (x -112..-96, z 14..30): from the back corner, over the pupils towards the board.
    ct.SetPosition({-98, 2.4f, 28.5f});
    ct.LookAt({-108, 0.8f, 16});
  } else if (view == View::Campus) {
    ct.SetPosition({-20, 110, -120});
    ct.LookAt({-30, 0, 10});
  }
  // Once to upload meshes and textures and settle the occlusion answers.
  for (int i = 0; i < 3; ++i) gpu.renderer->Render(world, kWidth, kHeight);
  gpu.renderer->Finish();
  for (auto _ : state) {
    gpu.renderer->Render(world, kWidth, kHeight);
    gpu.renderer->Finish();
  }
  // KW_BENCH_PICTURES=FOLDER keeps each view's picture there, to look at what was measured.
  if (const char* dir = std::getenv("KW_BENCH_PICTURES")) {
    const char* names[] = {"behind_player_0805.png", "classroom_lesson.png", "whole_campus.png"};
    eng::WritePng(gpu.renderer->Capture(world, kWidth, kHeight),
                  (std::filesystem::path(dir) / names[static_cast<int>(view)]).string());
  }
  const eng::RenderStats& s = gpu.renderer->Stats();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["meshes"] = s.meshesDrawn;
  state.counters["figures"] = s.skinnedDrawn;
  state.counters["batches"] = s.staticBatches;
  state.counters["culled"] = s.meshesCulled;
  state.counters["occluded"] = s.meshesOccluded;
}

void BM_RenderBehindPlayerAt0805(benchmark::State& state) { RenderView(state, View::BehindPlayer); }
void BM_RenderClassroomInLesson(benchmark::State& state) { RenderView(state, View::Classroom); }
void BM_RenderWholeCampus(benchmark::State& state) { RenderView(state, View::Campus); }
BENCHMARK(BM_RenderBehindPlayerAt0805)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_RenderClassroomInLesson)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_RenderWholeCampus)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
