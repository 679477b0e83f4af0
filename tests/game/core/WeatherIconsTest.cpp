// The clock's weather icons the game draws: one picture for each icon name of the clock, reached
// through the interface's texture names.
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "game/core/WeatherIcons.h"

namespace {

/// Share of pixels that are not see-through.
float Covered(const eng::Image& img) {
  // Steps through the alpha bytes: rgba holds four bytes a pixel, so alpha sits at 3, 7, 11 and so
  // on. A value of exactly 128 still counts as see-through.
  int n = 0;
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 128;
  return static_cast<float>(n) / static_cast<float>(img.width * img.height);
}

}  // namespace

TEST(WeatherIcons, every_icon_name_of_the_clock_is_a_distinct_picture_reached_by_its_texture_name) {
  const char* names[] = {"clear",        "mostly-clear", "partly-cloudy", "mostly-cloudy", "light-rain", "heavy-rain",
                         "thunderstorm", "light-snow",   "heavy-snow",    "foggy",         "windy"};
  WeatherIcons::Register();
  // Keeps a copy of the pixels of the pictures already visited, so a new one is compared with
  // those before it and no pair is left out.
  std::vector<std::vector<std::uint8_t>> seen;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::string error;
    const eng::Image* img = eng::ui::FindTexture(std::string("weather:") + name, &error);
    // Must be an ASSERT, because the lines below dereference img.
    ASSERT_NE(img, nullptr) << error;
    EXPECT_EQ(img->width, 64);
    EXPECT_EQ(img->height, 64);
    const float covered = Covered(*img);
    // Of 64 x 64 = 4096 pixels, the two limits let between 328 and 2867 be covered.
    EXPECT_GT(covered, 0.08f) << "something is drawn";
    EXPECT_LT(covered, 0.7f) << "on a clear ground";
    for (const auto& other : seen) EXPECT_NE(other, img->rgba) << "each weather looks its own";
    seen.push_back(img->rgba);
  }
}

TEST(WeatherIcons, an_unknown_icon_name_is_an_unknown_texture) {
  WeatherIcons::Register();
  EXPECT_EQ(WeatherIcons::Make("hail"), nullptr);
  std::string error;
  EXPECT_EQ(eng::ui::FindTexture("weather:hail", &error), nullptr);
  EXPECT_EQ(error, "no texture \"weather:hail\"");
}
