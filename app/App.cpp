// Start-up and the main loop shared by the headless and the windowed game.
#include "app/App.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/Prefs.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/nav/NavSystem.h"
#include "engine/platform/StopSignals.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/OnScreenControls.h"

namespace eng {
namespace {
// See ~Graphics. A plain array: it must outlive static destruction, when the leak checker looks.
GlWindow* g_keptSurfaces[8] = {};
int g_keptCount = 0;

/// What draws: the window with its renderer and overlay, or, headless, an offscreen surface
/// made on the first screenshot.
struct Graphics {
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<DebugOverlay> overlay;
  std::string failure;  ///< why a headless renderer could not be had; asked only once
  bool windowed = false;
  FrameTimes times;

  ~Graphics() {
    // GL objects go while their context is still there.
    if (window) window->MakeCurrent();
    overlay.reset();
    renderer.reset();
    if (windowed) ShutdownSdlInput();
    if (window) {
      // Intended: the window (hidden first) or the screenshot surface stays until the process
      // ends. Closing it unloads the GL driver, which leaves blocks the leak checker can no
      // longer name or suppress.
      window->Hide();
      if (g_keptCount < 8) {
        g_keptSurfaces[g_keptCount++] = window.release();
      } else {
        window.reset();
      }
    }
  }

  /// Opens the game window with its renderer; false with `error` (and nothing kept) on failure.
  bool OpenWindow(const AppOptions& o, std::string& error) {
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.vsync = o.vsync;
    window = GlWindow::Open(wo, error);
    if (!window) return false;
    renderer = Renderer::Create(error);
    if (!renderer) {
      window.reset();
      return false;
    }
    PixelSize px = window->DrawableSize();
    Log::Info("window " + std::to_string(px.width) + "x" + std::to_string(px.height) + " pixels on " +
              window->DriverName() + ", " + renderer->DeviceName());
    std::string overlayError;
    overlay = DebugOverlay::Create(*window, overlayError);
    if (!overlay) {
      Log::Warning("debug overlay unavailable: " + overlayError);
    } else {
      overlay->SetVisible(o.overlay);
      Input::SetCursorFreed(o.overlay);
    }
    window->AddEventListener([this](const WindowEvent& e) { return overlay && overlay->ProcessEvent(e); });
    window->AddEventListener(&HandleWindowEvent);
    window->onFunctionKey = [this](int key) {
      if (key != 1 || !overlay) return;
      overlay->Toggle();
      // The inspector is worked with the mouse: a game that locked the pointer gets it back on F1.
      Input::SetCursorFreed(overlay->Visible());
    };
    windowed = true;
    return true;
  }

  /// One windowed frame of `dt` real seconds: events, input edges, the world, the picture.
  void WindowFrame(World& world, double dt) {
    double t0 = SteadySeconds();
    window->PollEvents();
    Input::BeginFrame();
    // The interface lays out, and pointers hit, in the pixels the picture will have.
    PixelSize size = window->DrawableSize();
    ui::SetScreenSize(size.width, size.height);
    Camera::SetScreenSize(world, size.width, size.height);
    world.Step(dt);
    window->SetTextInputArea(Input::TextInputArea());
    double t1 = SteadySeconds();
    renderer->Render(world, size.width, size.height, &ui::FrameDrawList());
    if (overlay) overlay->Draw(world, times, renderer->Stats());
    window->Swap();
    double t2 = SteadySeconds();
    times.simulationMs = (t1 - t0) * 1000;
    times.renderMs = (t2 - t1) * 1000;
    times.frameMs = dt * 1000;
  }

  std::string Screenshot(World& world, const std::string& file, int width, int height) {
    if (!renderer && failure.empty()) {
      std::string err;
      window = GlWindow::OpenOffscreen(width, height, err);
      if (window) renderer = Renderer::Create(err);
      if (!renderer) {
        failure = err;
        window.reset();
      }
    }
    if (!renderer) return "no renderer (" + failure + ")";
    window->MakeCurrent();
    if (windowed) {
      // What the player sees, the debug overlay included: the frame is drawn again and read
      // back before it would be shown.
      PixelSize s = window->DrawableSize();
      renderer->Render(world, s.width, s.height, &ui::FrameDrawList());
      if (overlay) overlay->Draw(world, times, renderer->Stats());
      return WritePng(renderer->ReadPixels(s.width, s.height), file);
    }
    Image img = renderer->Capture(world, width, height, &ui::FrameDrawList());
    return WritePng(img, file);
  }
};
}  // namespace

int RunApp(const AppOptions& options) {
  // From the start: a signal during a long scene load ends the run when the load is done.
  stop_signals::Install();
  if (!options.dataDir.empty()) UserFolders::OverrideDataDir(options.dataDir);
  if (!options.contentDir.empty()) Content::SetRoot(options.contentDir);
  if (!UserFolders::Ensure(UserFolders::DataDir())) {
    std::fprintf(stderr, "kestrelwood: cannot create the data folder %s\n", UserFolders::DataDir().c_str());
    return 2;
  }
  if (options.width <= 0 || options.height <= 0) {
    std::fprintf(stderr, "kestrelwood: the window size must be positive, not %dx%d\n", options.width, options.height);
    return 2;
  }
  Prefs::Open(UserFolders::DataDir() / "prefs.json");
  if (options.touchControls == "on") ui::TouchOnly::Mode = ui::TouchControlsMode::On;
  if (options.touchControls == "off") ui::TouchOnly::Mode = ui::TouchControlsMode::Off;
  // Headless, the screen is the size screenshots are taken at; a window sets its own each frame.
  ui::SetScreenSize(options.width, options.height);

  auto graphics = std::make_unique<Graphics>();
  bool headless = options.headless;
  if (!headless) {
    std::string err;
    if (!DisplayAvailable()) {
      std::fprintf(stderr, "kestrelwood: no display found; running headless\n");
      headless = true;
    } else if (!graphics->OpenWindow(options, err)) {
      std::fprintf(stderr, "kestrelwood: cannot open the window (%s); running headless\n", err.c_str());
      headless = true;
    }
  }

  World world;
  world.Rng().Seed(options.seed);
  Camera::SetScreenSize(world, options.width, options.height);
  Random::Global().Seed(options.seed);
  SceneFiles::Install(world);
  if (!headless && options.script.empty()) {
    // Interactive play: the navigation system is there from the first scene on, so that a scene's
    // mesh starts building on a worker as soon as the scene has loaded, and the scene is held
    // under the loading screen meanwhile instead of stalling in one long frame. Headless and
    // scripted runs keep building it in the frame that first needs it, so they repeat exactly.
    NavSystem::Of(world);
    world.SetHoldForLoadWork(true);
  }

  std::string sceneName = options.scene;
  if (sceneName.empty()) {
    if (world.BuildList().empty()) {
      std::fprintf(stderr, "kestrelwood: content/scenes/build.json lists no scenes\n");
      return 2;
    }
    sceneName = world.BuildList().front();
  }
  std::string err;
  if (!world.LoadScene(sceneName, &err)) {
    std::fprintf(stderr, "kestrelwood: cannot load scene \"%s\": %s\n", sceneName.c_str(), err.c_str());
    return 2;
  }

  // The hooks of the program's own: drawing and whole frames of this run's world and graphics.
  AutomationHooks& hooks = world.Automation();
  Graphics* g = graphics.get();
  hooks.screenshot = [g, &world, &options](const std::string& file) {
    return g->Screenshot(world, file, options.width, options.height);
  };
  if (headless) {
    hooks.frame = [&world] {
      Input::BeginFrame();
      world.Step(ScriptRunner::kFrame);
    };
  } else {
    // Scripts step the game at the headless rate even in a window, so their runs repeat.
    hooks.frame = [g, &world] { g->WindowFrame(world, ScriptRunner::kFrame); };
  }
  auto stopping = [g] { return stop_signals::Requested() != 0 || (g->window && g->window->CloseRequested()); };

  int status = 0;
  if (!options.script.empty()) {
    ScriptRunner runner(world, std::cout);
    runner.SetStopCheck(stopping);
    if (!runner.RunFile(options.script)) {
      std::fprintf(stderr, "kestrelwood: script %s: %s\n", options.script.c_str(), runner.Error().c_str());
      status = 2;
    }
  }
  if (status == 0 && !stopping() && (options.seconds || options.script.empty())) {
    if (headless) {
      // Headless frames run as fast as they can, each 1/60 s of game time.
      long frames = options.seconds ? std::lround(*options.seconds / ScriptRunner::kFrame) : -1;
      for (long i = 0; (frames < 0 || i < frames) && !world.QuitRequested() && !stopping(); ++i) hooks.frame();
    } else {
      double last = SteadySeconds(), elapsed = 0;
      while (!world.QuitRequested() && !stopping()) {
        double now = SteadySeconds();
        double dt = now - last;
        last = now;
        elapsed += dt;
        g->WindowFrame(world, dt);
        if (options.seconds && elapsed >= *options.seconds) break;
      }
    }
  }
  // Stopped by a signal: whatever was being written is finished and the preferences are kept,
  // and the status says the run did not end by itself.
  if (int signal = stop_signals::Requested(); signal != 0) {
    std::fprintf(stderr, "kestrelwood: stopped by %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    if (status == 0) status = 128 + signal;
  }
  Prefs::SaveIfDirty();
  return status;
}

}  // namespace eng
