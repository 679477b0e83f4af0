// The program around the game: options, start-up, the main loop, shutdown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace eng {

struct AppOptions {
  bool headless = false;
  std::string scene;              ///< empty: build position 0
  std::string script;             ///< automation script to run
  std::optional<double> seconds;  ///< game time to run before exiting
  std::string dataDir;
  std::string contentDir;
  std::uint64_t seed = 1;
  int width = 1280;  ///< window size, and the size of headless screenshots
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool overlay = false;                ///< start with the debug overlay shown (F1 toggles it)
  std::string touchControls = "auto";  ///< on-screen controls: "auto" (from the first touch), "on", "off"
};

/// Runs the game; returns the process exit status (0 fine, 2 a bad scene, script or option).
int RunApp(const AppOptions& options);

}  // namespace eng
