// The game window on SDL's offscreen driver: sizes, function keys, full screen, close requests.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "engine/platform/SdlAccess.h"
#include "engine/platform/Window.h"

namespace {
// Opens one real window for the whole suite and drives it with made-up SDL events: each test
// pushes them into SDL's queue, and PollEvents hands them to the key callback, the listeners or
// the close flag, where the effects are checked. Since the window outlives each test, its state
// carries over, so the key callback is cleared before each test and full screen is switched back.
// The test that leaves a close request behind comes last.
eng::GlWindow* g_window = nullptr;  ///< one for the whole run: closing it unloads the GL driver
std::string g_error;

struct WindowTest : ::testing::Test {
  static void SetUpTestSuite() {
    eng::WindowOptions o;
    o.width = 320;
    o.height = 200;
    o.title = "Kestrelwood test";
    // release() gives up ownership, so the window stays open after the suite. A failed open leaves
    // null here, and SetUp then skips each test and prints g_error.
    g_window = eng::GlWindow::Open(o, g_error).release();
  }
  void SetUp() override {
    if (!g_window) GTEST_SKIP() << "no window here (run with SDL_VIDEODRIVER=offscreen): " << g_error;
    // A callback left by an earlier test holds references to that test's locals, which are gone by
    // now.
    g_window->onFunctionKey = nullptr;
  }
  static void Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    e.key.windowID = SDL_GetWindowID(eng::SdlWindowOf(*g_window));
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowTest, opens_at_the_asked_size_with_a_current_context) {
  EXPECT_EQ(g_window->WindowSize().width, 320);
  EXPECT_EQ(g_window->WindowSize().height, 200);
  const eng::PixelSize d = g_window->DrawableSize();
  EXPECT_GE(d.width, 320) << "the drawable is never smaller than the window";
  // The scale is drawable pixels per window unit: 320 across gives 1, 640 gives 2.
  EXPECT_FLOAT_EQ(g_window->PixelScale(), static_cast<float>(d.width) / 320.0f);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), g_window->GlContext());
  EXPECT_NE(SDL_GetWindowFlags(eng::SdlWindowOf(*g_window)) & SDL_WINDOW_ALLOW_HIGHDPI, 0u) << "asks for full pixels";
  EXPECT_NE(SDL_GetWindowFlags(eng::SdlWindowOf(*g_window)) & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_TRUE(g_window->SetVsync(false));
  EXPECT_EQ(g_window->DriverName(), "offscreen");
}

TEST_F(WindowTest, function_keys_reach_the_game_once_per_press_and_f11_toggles_full_screen) {
  std::vector<int> keys;
  g_window->onFunctionKey = [&](int k) { keys.push_back(k); };
  const bool before = g_window->IsFullscreen();
  Key(SDLK_F1);
  Key(SDLK_F1, true);  // held: the repeat does not toggle again
  Key(SDLK_F12);
  Key(SDLK_a);
  g_window->PollEvents();
  EXPECT_EQ(keys, (std::vector<int>{1, 12}));
  EXPECT_EQ(g_window->IsFullscreen(), before);

  Key(SDLK_F11);
  g_window->PollEvents();
  EXPECT_EQ(keys.back(), 11);
  EXPECT_NE(g_window->IsFullscreen(), before);
  // This SDL flag is made of more than one bit, so the masked value is compared with the whole
  // flag; a test for non-zero would also pass on plain full screen.
  EXPECT_EQ((SDL_GetWindowFlags(eng::SdlWindowOf(*g_window)) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                SDL_WINDOW_FULLSCREEN_DESKTOP,
            g_window->IsFullscreen());
  Key(SDLK_F11);
  g_window->PollEvents();
  EXPECT_EQ(g_window->IsFullscreen(), before);
}

TEST_F(WindowTest, listeners_see_events_in_order_until_one_takes_it_and_quit_asks_to_close) {
  std::vector<int> seen;
  g_window->AddEventListener([&](const eng::WindowEvent& w) {
    const SDL_Event& e = w.sdl;
    if (e.type == SDL_USEREVENT) seen.push_back(1);
    return e.type == SDL_USEREVENT && e.user.code == 7;  // takes only code 7
  });
  g_window->AddEventListener([&](const eng::WindowEvent& w) {
    if (w.sdl.type == SDL_USEREVENT) seen.push_back(2);
    return false;
  });
  SDL_Event u{};
  u.type = SDL_USEREVENT;
  u.user.code = 1;
  SDL_PushEvent(&u);
  u.user.code = 7;
  // SDL_PushEvent copies the event, so the same variable serves for both.
  SDL_PushEvent(&u);
  g_window->PollEvents();
  // Code 1 passes both listeners (1, 2); code 7 is taken by the first, so the second adds nothing.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1}));

  EXPECT_FALSE(g_window->CloseRequested());
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  g_window->PollEvents();
  EXPECT_TRUE(g_window->CloseRequested());
}

}  // namespace
