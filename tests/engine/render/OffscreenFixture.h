// The picture tests' window and renderer: each suite (the class `Suite` deriving from this) has
// its own offscreen window of W x H and renderer, made before its first test; the renderer is
// dropped after its last. A suite skips its
// tests where no OpenGL 3.3 context can be had (its SetUp checks `s_renderer`).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

template <class Suite, int W, int H>
class OffscreenFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    eng::Log::SetEcho(false);
    // Pictures without a display come from SDL's offscreen driver; OpenOffscreen asks for it.
    s_window = eng::GlWindow::OpenOffscreen(W, H, s_error).release();
    if (s_window) s_renderer = eng::Renderer::Create(s_error).release();
  }
  static void TearDownTestSuite() {
    delete s_renderer;
    s_renderer = nullptr;
    // The window, and with it the GL driver, stays loaded until the process ends, so that
    // what the driver keeps for itself is reported (and suppressed) under its own name.
  }

  inline static eng::GlWindow* s_window = nullptr;
  inline static eng::Renderer* s_renderer = nullptr;
  inline static std::string s_error;
};
