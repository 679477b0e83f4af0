// SDL2 window and GL context; the only place that opens windows.
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/platform/SdlAccess.h"

namespace eng {
namespace {
// Opens SDL windows with an OpenGL 3.3 core context and pumps their events. Open and OpenOffscreen
// each take a reference on the video subsystem through InitVideo, then hand over to Create, whose
// window gives it back in its destructor; Create must therefore not run unless InitVideo
// succeeded. PollEvents handles closing and function keys itself, then offers the event to the
// listeners in the order they were added, until one returns true. Sizes come in drawable pixels
// and in window units, with PixelScale between the two.
bool InitVideo(const char* driver, std::string& error) {
  if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!ok) error = std::string("video driver ") + (driver ? driver : "(default)") + ": " + SDL_GetError();
  return ok;
}
}  // namespace

std::unique_ptr<GlWindow> GlWindow::Open(const WindowOptions& options, std::string& error) {
  std::string err;
  if (!InitVideo(nullptr, err)) {
    error = err;
    return nullptr;
  }
  return Create(options, false, error);
}

std::unique_ptr<GlWindow> GlWindow::OpenOffscreen(int width, int height, std::string& error) {
  WindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  o.resizable = false;
  o.vsync = false;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // The offscreen driver gives a real (EGL) context without any display; a display, when
    // there is one, is only the fallback.
    std::string first, second;
    if (!InitVideo("offscreen", first) && !InitVideo(nullptr, second)) {
      error = first + "; " + second;
      return nullptr;
    }
  } else {
    std::string err;
    // Video already runs, so its driver stays; the call only adds this window's reference.
    if (!InitVideo(nullptr, err)) {
      error = err;
      return nullptr;
    }
  }
  return Create(o, true, error);
}

std::unique_ptr<GlWindow> GlWindow::Create(const WindowOptions& options, bool offscreen, std::string& error) {
  std::unique_ptr<GlWindow> w(new GlWindow());
  // Set before anything can fail: on an early return the destructor releases what was made so far,
  // the video reference included.
  w->m_ownsVideo = true;  // each window holds one reference on the video subsystem
  // SDL reads these when it creates the window and the context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden || offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                 options.height, flags);
  if (!w->m_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->m_context = SDL_GL_CreateContext(w->m_window);
  if (!w->m_context) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->m_window, w->m_context);
  w->m_fullscreen = options.fullscreen;
  // The swap interval belongs to the current context, so this must follow SDL_GL_MakeCurrent.
  if (!offscreen) w->SetVsync(options.vsync);
  return w;
}

GlWindow::~GlWindow() {
  // Undone in reverse order of creation; the null checks serve a Create that stopped halfway.
  if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::AddEventListener(std::function<bool(const WindowEvent&)> listener) {
  m_listeners.push_back(std::move(listener));
}

void GlWindow::PollEvents() {
  WindowEvent event{};
  SDL_Event& e = event.sdl;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) m_closeRequested = true;
    // With several windows open SDL sends no SDL_QUIT for closing one of them, so this window's
    // own close is told by its ID.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
        e.window.windowID == SDL_GetWindowID(m_window)) {
      m_closeRequested = true;
    }
    // Repeats are skipped, or holding F11 would keep flipping the mode.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_F11) SetFullscreen(!m_fullscreen);
      // The key codes run on without a gap, so F1 gives 1 and F12 gives 12; F11 is reported too,
      // after the switch.
      if (k >= SDLK_F1 && k <= SDLK_F12 && onFunctionKey) onFunctionKey(static_cast<int>(k - SDLK_F1) + 1);
    }
    for (auto& l : m_listeners) {
      if (l(event)) break;
    }
  }
}

void GlWindow::SetFullscreen(bool on) {
  // m_fullscreen changes only on success, so the next F11 does not start from a mode that was
  // refused.
  if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) m_fullscreen = on;
}

bool GlWindow::SetVsync(bool on) {
  if (!on) return SDL_GL_SetSwapInterval(0) == 0;
  // Adaptive sync first: it tears instead of halving the rate when a frame is late.
  if (SDL_GL_SetSwapInterval(-1) == 0) return true;
  return SDL_GL_SetSwapInterval(1) == 0;
}

PixelSize GlWindow::DrawableSize() const {
  PixelSize s;
  SDL_GL_GetDrawableSize(m_window, &s.width, &s.height);
  return s;
}

PixelSize GlWindow::WindowSize() const {
  PixelSize s;
  SDL_GetWindowSize(m_window, &s.width, &s.height);
  return s;
}

void GlWindow::SetTextInputArea(const Vec4& pixels) {
  if (pixels.z <= 0 || pixels == m_textArea) return;
  m_textArea = pixels;
  const float scale = PixelScale();
  // SDL wants window units: at scale 2, a left edge of 300 pixels becomes 150.
  SDL_Rect r{static_cast<int>(pixels.x / scale), static_cast<int>(pixels.y / scale), static_cast<int>(pixels.z / scale),
             static_cast<int>(pixels.w / scale)};
  SDL_SetTextInputRect(&r);
}

float GlWindow::PixelScale() const {
  PixelSize d = DrawableSize(), w = WindowSize();
  // 2560 drawable pixels across a window 1280 wide give 2; a zero width gives 1 rather than a
  // division by zero.
  return w.width > 0 ? static_cast<float>(d.width) / static_cast<float>(w.width) : 1.0f;
}

void GlWindow::MakeCurrent() { SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)); }

void GlWindow::Swap() { SDL_GL_SwapWindow(m_window); }

void GlWindow::Hide() { SDL_HideWindow(m_window); }

SDL_Window* SdlWindowOf(const GlWindow& window) { return window.m_window; }

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  const char* drv = std::getenv("SDL_VIDEODRIVER");
  // Set but empty counts as unset, and no display is opened to check.
  return (x && *x) || (wl && *wl) || (drv && std::string(drv) == "offscreen");
}

std::string GlWindow::DriverName() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

double SteadySeconds() {
  using namespace std::chrono;
  // The clock's start is arbitrary, so only the difference between two readings means something;
  // setting the system time does not move it.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace eng
