// Start-up and the main loop shared by the headless and the windowed game.
#include "app/App.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/Prefs.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "engine/platform/UserFolders.h"

namespace eng {
namespace {
volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  const char* drv = std::getenv("SDL_VIDEODRIVER");
  return (x && *x) || (wl && *wl) || (drv && std::string(drv) == "offscreen");
}
}  // namespace

int RunApp(const AppOptions& options) {
  if (!options.dataDir.empty()) UserFolders::OverrideDataDir(options.dataDir);
  if (!options.contentDir.empty()) Content::SetRoot(options.contentDir);
  if (!UserFolders::Ensure(UserFolders::DataDir())) {
    std::fprintf(stderr, "kestrelwood: cannot create the data folder %s\n", UserFolders::DataDir().c_str());
    return 2;
  }
  Prefs::Open(UserFolders::DataDir() / "prefs.json");

  bool headless = options.headless;
  if (!headless) {
    if (!HasDisplay()) {
      std::fprintf(stderr, "kestrelwood: no display found; running headless\n");
    } else {
      std::fprintf(stderr, "kestrelwood: this build has no window yet; running headless\n");
    }
    headless = true;
  }

  World world;
  world.Rng().Seed(options.seed);
  Random::Global().Seed(options.seed);
  SceneFiles::Install(world);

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

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  int status = 0;
  AutomationHooks hooks = AutomationHooks::Global();
  if (!options.script.empty()) {
    ScriptRunner runner(world, hooks, std::cout);
    if (!runner.RunFile(options.script)) {
      std::fprintf(stderr, "kestrelwood: script %s: %s\n", options.script.c_str(), runner.Error().c_str());
      status = 2;
    }
  }
  if (status == 0 && (options.seconds || options.script.empty())) {
    // Headless frames run as fast as they can, each 1/60 s of game time.
    long frames = options.seconds ? std::lround(*options.seconds / ScriptRunner::kFrame) : -1;
    for (long i = 0; (frames < 0 || i < frames) && !world.QuitRequested() && !g_interrupted; ++i) {
      if (hooks.frame) {
        hooks.frame();
      } else {
        Input::BeginFrame();
        world.Step(ScriptRunner::kFrame);
      }
    }
  }
  Prefs::SaveIfDirty();
  return status;
}

}  // namespace eng
