// SDL stays inside engine/platform and engine/input: the program, the game and the other engine
// modules reach the window, its events and the display through their interfaces only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {
namespace fs = std::filesystem;

fs::path SourceRoot() {
  const char* content = std::getenv("KW_CONTENT_DIR");
  return content ? fs::path(content).parent_path() : fs::path();
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SdlBoundary, only_the_platform_input_and_sound_device_modules_name_sdl) {
  const fs::path root = SourceRoot();
  ASSERT_TRUE(fs::is_directory(root / "engine")) << root;
  // The mixer opens SDL's sound device itself: the one module besides these two that may.
  const std::vector<fs::path> allowed = {root / "engine" / "platform", root / "engine" / "input",
                                         root / "engine" / "audio"};
  static const std::regex sdl(R"(#include\s*[<"]SDL|\bSDL_[A-Za-z])");
  std::vector<std::string> offenders;
  std::size_t checked = 0;
  for (const char* top : {"app", "engine", "game"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      const fs::path p = e.path();
      if (p.extension() != ".cpp" && p.extension() != ".h") continue;
      bool inside = false;
      for (const fs::path& a : allowed) inside |= p.string().rfind(a.string() + "/", 0) == 0;
      if (inside) continue;
      ++checked;
      if (std::regex_search(Slurp(p), sdl)) offenders.push_back(fs::relative(p, root).string());
    }
  }
  EXPECT_GT(checked, 100u);
  EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

TEST(SdlBoundary, the_public_window_header_shows_no_sdl_event) {
  const std::string window = Slurp(SourceRoot() / "engine" / "platform" / "Window.h");
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(window.find("SDL_Event"), std::string::npos);
  EXPECT_EQ(window.find("#include <SDL"), std::string::npos);
}

}  // namespace
