// The game window: an SDL2 window with an OpenGL 3.3 core context, its events and its
// presentation. Also the hidden offscreen surface that headless runs draw screenshots into.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Window;

namespace eng {

/// An event of the window's queue; only the modules that see SDL look inside (SdlAccess.h).
struct WindowEvent;

struct WindowOptions {
  std::string title = "Kestrelwood";
  int width = 1280;  ///< window size in screen coordinates (not pixels on high-DPI screens)
  int height = 720;
  bool fullscreen = false;  ///< borderless full screen on the current display
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;
};

struct PixelSize {
  int width = 0;
  int height = 0;
};

class GlWindow {
 public:
  /// Opens a visible window on the current video driver with a current GL 3.3 core context.
  /// Null with the reason in `error` when the driver, the window or the context fails.
  static std::unique_ptr<GlWindow> Open(const WindowOptions& options, std::string& error);
  /// A hidden surface for drawing without a display: SDL's offscreen (EGL) driver when video is
  /// not started yet, else a hidden window of the running driver. Null with `error` when no GL
  /// context can be had.
  static std::unique_ptr<GlWindow> OpenOffscreen(int width, int height, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  /// Drains the event queue. Quit and close requests set CloseRequested, F11 toggles full
  /// screen, F1..F12 reach `onFunctionKey`; every event is also handed to the listeners.
  void PollEvents();
  /// Called with every event in PollEvents, in the order added, until one returns true (it took
  /// the event, as the overlay does with clicks on its panels).
  void AddEventListener(std::function<bool(const WindowEvent&)> listener);
  /// Called with 1..12 when a function key goes down (F11 toggles full screen first).
  std::function<void(int)> onFunctionKey;

  bool CloseRequested() const { return m_closeRequested; }
  void RequestClose() { m_closeRequested = true; }
  bool IsFullscreen() const { return m_fullscreen; }
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!m_fullscreen); }
  /// Swap interval 1 (adaptive when the driver has it) or 0; false when the driver refuses.
  bool SetVsync(bool on);
  /// Size of the drawable in pixels; larger than the window size on high-DPI screens.
  PixelSize DrawableSize() const;
  PixelSize WindowSize() const;
  /// Tells the input method where text is being typed (drawable pixels from the top left: x, y,
  /// width, height), so its candidate list opens beside the field; width 0 leaves it where it was.
  void SetTextInputArea(const Vec4& pixels);
  /// Drawable pixels per window coordinate (1 on ordinary screens).
  float PixelScale() const;
  void MakeCurrent();
  void Swap();
  /// Takes the window off the screen; it and its GL context stay.
  void Hide();
  /// Name of the SDL video driver in use ("x11", "wayland", "offscreen").
  std::string DriverName() const;
  void* GlContext() const { return m_context; }

 private:
  friend SDL_Window* SdlWindowOf(const GlWindow& window);
  GlWindow() = default;
  static std::unique_ptr<GlWindow> Create(const WindowOptions& options, bool offscreen, std::string& error);
  SDL_Window* m_window = nullptr;
  void* m_context = nullptr;
  bool m_closeRequested = false;
  bool m_fullscreen = false;
  Vec4 m_textArea{0, 0, 0, 0};
  bool m_ownsVideo = false;
  std::vector<std::function<bool(const WindowEvent&)>> m_listeners;
};

/// True when a window can be shown here: an X or Wayland display, or SDL's offscreen driver
/// chosen by the environment.
bool DisplayAvailable();

/// Seconds on a steady clock, for the main loop's frame time only.
double SteadySeconds();

}  // namespace eng
