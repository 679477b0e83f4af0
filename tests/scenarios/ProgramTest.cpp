// The real program taking a headless screenshot of the demo scene, as a user's script would.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Starts the built game as a separate process and judges it from outside, by its exit status, its
// error output and the pixels of the pictures it writes. Run stores the script text in the test's
// folder, launches the program through the shell and hands back what it wrote to stderr. The tests
// then count coloured pixels in chosen areas or look for a message. Where the machine offers no
// renderer or window, they skip instead of failing. The folder is emptied before each test and
// removed after it.
struct ProgramScreenshot : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kw-render-app-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Returns the exit status, or -1 if the command did not end by exiting. The script and error
  // files have fixed names and are overwritten by each call, so calls must follow one another and
  // err holds the latest run only.
  int Run(const std::string& script, const std::string& args, std::string& err, bool headless = true) {
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the program starts.
    std::ofstream(dir / "s.txt") << script;
    // Set in front of the command, LSAN_OPTIONS applies to the launched program and not to this
    // test process.
    std::string cmd = std::string("LSAN_OPTIONS=suppressions=") + KW_LSAN_SUPPRESSIONS + " " + KW_TEST_BINARY_DIR +
                      "/app/kestrelwood " + (headless ? "--headless " : "") + "--data-dir " + (dir / "data").string() +
                      " --script " + (dir / "s.txt").string() + " " + args + " 2>" + (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    std::ifstream in(dir / "err.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    err = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir;
};
}  // namespace

TEST_F(ProgramScreenshot, the_demo_scene_screenshot_shows_sky_floor_and_coloured_primitives) {
  std::string err;
  std::string shot = (dir / "out.png").string();
  int status = Run("frames 10\nscreenshot " + shot + "\n", "--scene render_demo --width 320 --height 180", err);
  // Status 2 alone is not enough to skip, because a script error ends with 2 as well; the message
  // tells the two apart.
  if (status == 2 && err.find("no renderer") != std::string::npos) GTEST_SKIP() << "no GL context here: " << err;
  ASSERT_EQ(status, 0) << err;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr) << "no picture written";
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  // Four channels were asked for in stbi_load, so a pixel is 4 bytes whatever the file holds. Rows
  // run from the top: at 320 wide, at(5, 2) is byte (2 * 320 + 5) * 4 = 2580.
  auto at = [&](int x, int y) { return px + (static_cast<std::size_t>(y) * w + x) * 4; };
  // The top is sky: blue above red.
  EXPECT_GT(at(5, 2)[2], at(5, 2)[0] + 40);
  // The bottom is the green floor.
  const unsigned char* floor = at(w / 2, h - 5);
  EXPECT_GT(floor[1], floor[0]);
  EXPECT_GT(floor[1], floor[2]);
  int red = 0, blue = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = at(x, y);
      // Each comparison adds 0 or 1. The upper limits on the other channels keep white and pale
      // pixels from counting as red or blue.
      red += p[0] > 150 && p[1] < 90 && p[2] < 90;
      blue += p[2] > 150 && p[0] < 110 && p[1] < 150;
    }
  }
  EXPECT_GT(red, 200);   // the red box
  EXPECT_GT(blue, 200);  // the blue sphere
  stbi_image_free(px);
}

TEST_F(ProgramScreenshot, the_demo_scene_screenshot_shows_its_caption_text_and_its_button) {
  std::string err;
  std::string shot = (dir / "ui.png").string();
  int status = Run("frames 5\nscreenshot " + shot + "\n", "--scene render_demo --width 640 --height 360", err);
  if (status == 2 && err.find("no renderer") != std::string::npos) GTEST_SKIP() << "no GL context here: " << err;
  ASSERT_EQ(status, 0) << err;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr) << "no picture written";
  auto at = [&](int x, int y) { return px + (static_cast<std::size_t>(y) * w + x) * 4; };
  // Counts pixels of a kind in a box of the picture given in its fractions.
  auto count = [&](double x0, double y0, double x1, double y1, auto&& kind) {
    int c = 0;
    // Fractions are cut down to whole pixels and the far edge is left out. At 640 by 360 the
    // caption's box covers x 428 to 626 and y 10 to 49, which is 199 * 40 = 7960 pixels.
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y) {
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) c += kind(at(x, y));
    }
    return c;
  };
  auto white = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
  // Blue has to exceed red by more than 25, so black and grey do not count as navy. The kinds
  // compared within one box cannot overlap: navy and dark need red below 90, white and orange need
  // it above 200.
  auto navy = [](const unsigned char* p) { return p[2] > p[0] + 25 && p[0] < 90 && p[1] < 100; };
  auto orange = [](const unsigned char* p) { return p[0] > 200 && p[1] > 130 && p[1] < 200 && p[2] < 100; };
  auto dark = [](const unsigned char* p) { return p[0] < 90 && p[1] < 70 && p[2] < 50; };
  // The caption, top right: a dark blue panel with white writing on it.
  const int panel = count(0.67, 0.03, 0.98, 0.14, navy);
  const int writing = count(0.67, 0.03, 0.98, 0.14, white);
  EXPECT_GT(panel, 1500);
  EXPECT_GT(writing, 40) << "the caption's text is drawn";
  // The button, bottom left: orange with its dark label.
  const int button = count(0.02, 0.86, 0.25, 0.96, orange);
  const int label = count(0.02, 0.86, 0.25, 0.96, dark);
  // The button's box is 148 by 36, or 5328 pixels, so about three quarters of it must be orange.
  // The rest leaves room for the label and the edges.
  EXPECT_GT(button, 4000);
  EXPECT_GT(label, 100) << "the button's label is drawn";
  stbi_image_free(px);
}

TEST_F(ProgramScreenshot, a_window_on_the_offscreen_driver_shows_the_debug_overlay_over_the_scene) {
  // Not headless: the offscreen driver stands in for a display, so this is the windowed game.
  auto shoot = [&](const std::string& extra, const std::string& name, std::string& err) {
    return Run("frames 3\nscreenshot " + (dir / name).string() + "\n",
               "--scene render_demo --width 640 --height 360 " + extra, err, false);
  };
  std::string err;
  int status = shoot("--overlay", "on.png", err);
  // Without a display the game runs headless (and succeeds), which shows no overlay.
  if (err.find("running headless") != std::string::npos) GTEST_SKIP() << "no window here: " << err;
  ASSERT_EQ(status, 0) << err;
  // The same scene and size without the overlay serves as the control: it shows that the dark
  // corner comes from the overlay and not from the scene.
  ASSERT_EQ(shoot("", "off.png", err), 0) << err;
  auto greyShare = [](const fs::path& file) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!px) return -1.0;
    // The Frame panel's place, top left: the overlay's near-black panel, or the blue sky.
    int grey = 0, all = 0;
    // The area is 280 by 80, or 22400 pixels, so the 0.3 asked for below means more than 6720 dark
    // ones. The picture must be at least 300 by 120 for these fixed bounds.
    for (int y = 40; y < 120; ++y) {
      for (int x = 20; x < 300; ++x) {
        const unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
        // All three channels must be low, so blue sky does not count, and neither do the panel's
        // blue plots.
        grey += p[0] < 60 && p[1] < 60 && p[2] < 60;
        ++all;
      }
    }
    stbi_image_free(px);
    return static_cast<double>(grey) / all;
  };
  EXPECT_GT(greyShare(dir / "on.png"), 0.3) << "the frame panel covers the corner (its plots are blue)";
  EXPECT_LT(greyShare(dir / "off.png"), 0.05) << "without the overlay the corner is sky";
}

TEST_F(ProgramScreenshot, a_screenshot_into_a_missing_folder_is_a_script_error) {
  std::string err;
  int status = Run("screenshot " + (dir / "no" / "such" / "x.png").string() + "\n",
                   "--scene render_demo --width 64 --height 36", err);
  // This has to come before the status check, since a missing renderer also gives 2 and would pass
  // for the expected script error.
  if (status == 2 && err.find("no renderer") != std::string::npos) GTEST_SKIP() << "no GL context here: " << err;
  EXPECT_EQ(status, 2);
  // The message names the missing folder, not the picture's full path.
  EXPECT_NE(err.find("line 1: no folder \"" + (dir / "no" / "such").string() + "\""), std::string::npos) << err;
}
