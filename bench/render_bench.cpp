// Frame cost of drawing 2 000 objects on the offscreen (EGL) driver: each mesh its own draw
// call, merged static batches, and with the sun's shadow map; draw calls are counted.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/BasicComponents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace {
// The offscreen window is opened at this size and each Render call is given the same one, so the
// measured frames all cover the same number of pixels.
constexpr int kWidth = 1280, kHeight = 720;

// A failed step leaves `renderer` null: without a window no renderer is created at all. That makes
// `renderer` the one thing to test, with `error` passed to both steps to carry the reason.
struct Gpu {
  std::unique_ptr<eng::GlWindow> window;
  std::unique_ptr<eng::Renderer> renderer;
  std::string error;
  Gpu() {
    window = eng::GlWindow::OpenOffscreen(kWidth, kHeight, error);
    if (window) renderer = eng::Renderer::Create(error);
  }
};
// Built on the first call and then shared, so the benchmarks in this program draw with one context
// and one renderer.
Gpu& TheGpu() {
  static Gpu* gpu = new Gpu();  // lives to the end: closing it would unload the driver mid-run
  return *gpu;
}

/// 2 000 objects on a 50 m square (a school's worth), five shapes, eight colours.
void Populate(eng::World& world, bool isStatic, bool spin) {
  eng::SceneObject& cam = world.CreateObject("Camera");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetPosition({0, 18, -40});
  cam.GetTransform().SetEulerAngles({25, 0, 0});
  cam.AddComponent<eng::Camera>();
  const char* shapes[] = {"box", "sphere", "cylinder", "capsule", "cone"};
  const eng::Color colours[] = {{0.8f, 0.2f, 0.2f}, {0.2f, 0.7f, 0.3f}, {0.2f, 0.4f, 0.9f}, {0.9f, 0.8f, 0.2f},
                                {0.6f, 0.3f, 0.8f}, {0.9f, 0.5f, 0.1f}, {0.5f, 0.5f, 0.5f}, {0.9f, 0.9f, 0.9f}};
  for (int i = 0; i < 2000; ++i) {
    eng::SceneObject& o = world.CreateObject("Obj");
    // Fifty columns 1 m apart and forty rows 1.25 m apart: object 0 stands at x -25, z -10, and
    // object 1999 at x 24, z 38.75.
    o.GetTransform().SetPosition({static_cast<float>(i % 50) - 25, 0.5f, static_cast<float>(i / 50) * 1.25f - 10});
    auto& r = o.AddComponent<eng::MeshRenderer>();
    // Five shapes and eight colours share no factor, so the pairing repeats only after 40 objects:
    // 40 combinations, 50 objects of each.
    r.mesh.name = shapes[i % 5];
    r.material.color = colours[i % 8];
    r.isStatic = isStatic;
    if (spin) o.AddComponent<eng::Spinner>();
  }
}

void RunFrames(benchmark::State& state, bool isStatic, bool shadows, bool spin) {
  eng::Log::SetEcho(false);
  Gpu& gpu = TheGpu();
  if (!gpu.renderer) {
    // The return matters as much as the message, since the code below goes through `renderer`
    // without another test.
    state.SkipWithError(("no GL context: " + gpu.error).c_str());
    return;
  }
  eng::World world;
  eng::RenderSettings::Of(world).shadows = shadows;
  Populate(world, isStatic, spin);
  // One untimed step comes before the first frame. Without `spin` it is the only step, so the
  // timed loop then measures drawing alone.
  world.Step(1.0 / 60);
  gpu.window->MakeCurrent();
  for (auto _ : state) {
    // With `spin` the step is inside the timed loop, so that figure is simulation plus drawing.
    if (spin) world.Step(1.0 / 60);
    gpu.renderer->Render(world, kWidth, kHeight);
    gpu.renderer->Finish();
  }
  const eng::RenderStats& s = gpu.renderer->Stats();
  // Set once after the loop as plain counters, so they are reported as they stand and not divided
  // by time or iterations.
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["batches"] = s.staticBatches;
  state.counters["culled"] = s.meshesCulled;
}

void BM_Render2000Dynamic(benchmark::State& state) { RunFrames(state, false, false, false); }
void BM_Render2000Static(benchmark::State& state) { RunFrames(state, true, false, false); }
void BM_Render2000StaticShadows(benchmark::State& state) { RunFrames(state, true, true, false); }
void BM_Render2000DynamicShadows(benchmark::State& state) { RunFrames(state, false, true, false); }
void BM_StepAndRender2000Spinning(benchmark::State& state) { RunFrames(state, false, true, true); }
BENCHMARK(BM_Render2000Dynamic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render2000Static)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render2000StaticShadows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render2000DynamicShadows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepAndRender2000Spinning)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
