// Dear ImGui's SDL2 backend, compiled into Debian's imgui library.
#include "engine/platform/ImGuiPlatform.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/platform/SdlAccess.h"

namespace eng::imgui_platform {

// Passes the window and its events on to Dear ImGui's SDL2 backend, and tells the caller which
// events ImGui wants.
bool Init(GlWindow& window) { return ImGui_ImplSDL2_InitForOpenGL(SdlWindowOf(window), window.GlContext()); }

void NewFrame() { ImGui_ImplSDL2_NewFrame(); }

bool ProcessEvent(const WindowEvent& windowEvent, bool overlayShown) {
  const SDL_Event& event = windowEvent.sdl;
  // Fed even while the overlay is hidden, so ImGui's picture of keys and buttons is up to date
  // when it is shown.
  ImGui_ImplSDL2_ProcessEvent(&event);
  if (!overlayShown) return false;
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void Shutdown() { ImGui_ImplSDL2_Shutdown(); }

}  // namespace eng::imgui_platform
