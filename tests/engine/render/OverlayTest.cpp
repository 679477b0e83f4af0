// The debug overlay: what its panels say, and that it draws over the picture only while shown.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SdlAccess.h"
#include "engine/platform/Window.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Renderer.h"

namespace {
constexpr int kW = 640, kH = 360;
eng::GlWindow* g_keptWindow = nullptr;  ///< kept to the end, as RenderTest keeps its own

TEST(OverlayText, the_frame_panel_splits_simulation_from_rendering_and_counts_draw_calls) {
  eng::FrameTimes t;
  t.simulationMs = 3.25;
  t.renderMs = 9.5;
  t.frameMs = 20;
  eng::RenderStats s;
  s.drawCalls = 17;
  s.triangles = 1200;
  s.staticObjects = 40;
  s.staticBatches = 2;
  const std::vector<std::string> lines = eng::FrameLines(t, s);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "frame 20.00 ms (50 fps)");
  EXPECT_EQ(lines[1], "simulation 3.25 ms");
  EXPECT_EQ(lines[2], "rendering 9.50 ms");
  EXPECT_EQ(lines[3], "draw calls 17, triangles 1200");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "static: 40 objects in 2 batches"), lines.end());
  EXPECT_EQ(eng::FrameLines({}, {})[0], "frame 0.00 ms (0 fps)") << "no division by a zero frame";
}

TEST(OverlayText, the_log_panel_filters_and_keeps_the_newest_lines_in_order) {
  eng::Log::SetEcho(false);
  eng::Log::Clear();
  eng::Log::Info("door opened");
  eng::Log::Warning("door stuck");
  eng::Log::Error("window broken");
  eng::Log::Info("door closed");
  auto texts = [](const std::vector<const eng::LogLine*>& v) {
    std::vector<std::string> out;
    for (const eng::LogLine* l : v) out.push_back(l->text);
    return out;
  };
  EXPECT_EQ(texts(eng::FilteredLog("")),
            (std::vector<std::string>{"door opened", "door stuck", "window broken", "door closed"}));
  EXPECT_EQ(texts(eng::FilteredLog("door")), (std::vector<std::string>{"door opened", "door stuck", "door closed"}));
  EXPECT_EQ(texts(eng::FilteredLog("door", 2)), (std::vector<std::string>{"door stuck", "door closed"}));
  EXPECT_TRUE(eng::FilteredLog("cat").empty());
  ASSERT_EQ(eng::FilteredLog("broken").size(), 1u);
  EXPECT_EQ(eng::FilteredLog("broken")[0]->level, eng::LogLevel::Error);
  eng::Log::Clear();
}

// Pixels of the overlay itself, on a black picture.
TEST(OverlayDraw, panels_cover_the_picture_while_shown_and_f1_toggles_them) {
  eng::Log::SetEcho(false);
  std::string error;
  // A window of the offscreen driver: the overlay needs an SDL window for its input side.
  std::unique_ptr<eng::GlWindow> window = eng::GlWindow::OpenOffscreen(kW, kH, error);
  if (!window) GTEST_SKIP() << "no OpenGL context here: " << error;
  std::unique_ptr<eng::Renderer> renderer = eng::Renderer::Create(error);
  ASSERT_NE(renderer, nullptr) << error;
  std::unique_ptr<eng::DebugOverlay> overlay = eng::DebugOverlay::Create(*window, error);
  ASSERT_NE(overlay, nullptr) << error;
  eng::World world;
  world.CreateObject("Crate");
  eng::Log::Info("overlay test line");

  auto frame = [&] {
    glViewport(0, 0, kW, kH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    overlay->Draw(world, {}, renderer->Stats());
    eng::Image img = renderer->ReadPixels(kW, kH);
    int lit = 0;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
      lit += img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2] > 30;
    return lit;
  };
  EXPECT_FALSE(overlay->Visible());
  EXPECT_EQ(frame(), 0) << "hidden, it draws nothing";

  // F1 goes through the window's event handling, as a player presses it.
  window->onFunctionKey = [&](int key) {
    if (key == 1) overlay->Toggle();
  };
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F1;
  e.key.windowID = SDL_GetWindowID(eng::SdlWindowOf(*window));
  SDL_PushEvent(&e);
  window->PollEvents();
  ASSERT_TRUE(overlay->Visible());
  overlay->Select(world.Find("Crate")->Id());
  frame();  // ImGui lays its windows out on the first frame and fills them on the next
  const int shown = frame();
  EXPECT_GT(shown, kW * kH / 10) << "the frame, inspector and log panels";

  SDL_PushEvent(&e);
  window->PollEvents();
  EXPECT_FALSE(overlay->Visible());
  EXPECT_EQ(frame(), 0);
  overlay.reset();
  renderer.reset();
  g_keptWindow = window.release();
}
}  // namespace
