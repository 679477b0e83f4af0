// Runs a test world the way the main loop does: the input's frame edges, then 1/60 s.
#pragma once

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace kwtest {

inline void Frame(eng::World& world) {
  eng::Input::BeginFrame();
  world.Step(1.0 / 60);
}

/// Whole frames for `s` seconds of game time, rounded to the nearest frame.
inline void Seconds(eng::World& world, float s) {
  for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) Frame(world);
}

/// A key pressed for one frame and released in the next.
inline void TapKey(eng::World& world, const std::string& key) {
  eng::Input::SetKey(key, true);
  Frame(world);
  eng::Input::SetKey(key, false);
  Frame(world);
}

}  // namespace kwtest
