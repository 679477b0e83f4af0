// The debug overlay (F1): frame times, draw calls, an object inspector built on the field
// registry, and the log. Drawn with Dear ImGui over the game's picture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace eng {

class GlWindow;
struct WindowEvent;

/// Real milliseconds of the last frame, split by the main loop.
struct FrameTimes {
  double simulationMs = 0;  ///< input, world step
  double renderMs = 0;      ///< drawing and presenting
  double frameMs = 0;       ///< the whole frame, waiting for vsync included
};

/// The frame panel's lines: the frame, its simulation and rendering parts, then the counts.
std::vector<std::string> FrameLines(const FrameTimes& times, const RenderStats& stats);
/// The log lines the log panel shows: those containing `filter` (all when it is empty), oldest
/// first, at most `limit` of the newest.
std::vector<const LogLine*> FilteredLog(const std::string& filter, std::size_t limit = 2000);

class DebugOverlay {
 public:
  /// Needs the window's GL context current; null with the reason when ImGui cannot start.
  static std::unique_ptr<DebugOverlay> Create(GlWindow& window, std::string& error);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  void Toggle() { m_visible = !m_visible; }
  bool Visible() const { return m_visible; }
  void SetVisible(bool v) { m_visible = v; }
  /// The object whose fields the inspector lists (clicking in its tree does the same).
  void Select(ObjectId id) { m_selected = id; }
  ObjectId Selected() const { return m_selected; }
  /// Every window event; true when the overlay is shown and took the event for itself.
  bool ProcessEvent(const WindowEvent& event);
  /// Builds and draws the overlay into the bound framebuffer; nothing while hidden.
  void Draw(World& world, const FrameTimes& times, const RenderStats& stats);

 private:
  DebugOverlay() = default;
  void DrawStats(const FrameTimes& times, const RenderStats& stats);
  void DrawInspector(World& world);
  void DrawLog();
  bool m_visible = false;
  bool m_started = false;
  std::string m_device;
  ObjectId m_selected;
  static constexpr int kHistory = 240;
  float m_simHistory[kHistory] = {};
  float m_renderHistory[kHistory] = {};
  int m_historyAt = 0;
  char m_logFilter[128] = {};
  bool m_logFollow = true;
};

}  // namespace eng
