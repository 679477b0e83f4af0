// The SDL side of the window, for the modules that are allowed to see SDL (platform, input, the
// overlay's event feed) and their tests. Nothing else includes this.
#pragma once

#include <SDL2/SDL.h>

#include "engine/platform/Window.h"

namespace eng {

/// One event of the window's queue, as SDL gave it.
struct WindowEvent {
  SDL_Event sdl;
};

/// The SDL window behind a GlWindow.
SDL_Window* SdlWindowOf(const GlWindow& window);

}  // namespace eng
