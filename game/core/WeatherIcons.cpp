// The weather icons: a few soft-edged shapes (discs, capsules) layered on a clear 64 x 64 picture.
#include "game/core/WeatherIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/ui/Graphic.h"

namespace WeatherIcons {
namespace {

// Draws each icon on demand by stacking simple shapes on a transparent canvas. Every shape is a
// distance function passed to Canvas::Paint, which blends it over what is already there, so later
// calls cover earlier ones. Make chooses the shapes by name, and Register ties it to the "weather"
// texture prefix, both at program start-up and from the clock display. Coordinates are pixels,
// with y growing downwards.
constexpr int kSize = 64;

struct Canvas {
  eng::Image img{kSize, kSize, eng::Color{1, 1, 1, 0}};

  /// Lays `colour` over the picture where `distance` (pixels outside the shape, negative inside) says.
  void Paint(const std::function<float(float, float)>& distance, eng::Color colour) {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Sampling at the pixel centre gives a soft edge one pixel wide: distance 0 covers half,
        // -0.5 or less covers fully, and 0.5 or more not at all.
        const float a = std::clamp(0.5f - distance(x + 0.5f, y + 0.5f), 0.0f, 1.0f) * colour.a;
        if (a <= 0) continue;
        const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        auto& px = img.rgba;
        const float under = px[i + 3] / 255.0f;
        // Opacity of the new layer over the old: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
        const float out = a + under * (1 - a);
        auto mix = [&](std::size_t k, float c) {
          const float below = px[i + k] / 255.0f;
          // Colours are stored without their alpha multiplied in, so the weighted sum is divided
          // by the resulting opacity. A fully clear pixel has weight 0 and does not tint the
          // shape.
          const float v = out > 0 ? (c * a + below * under * (1 - a)) / out : 0;
          px[i + k] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        mix(0, colour.r);
        mix(1, colour.g);
        mix(2, colour.b);
        px[i + 3] = static_cast<std::uint8_t>(std::lround(out * 255));
      }
    }
  }
  void Disc(float cx, float cy, float r, eng::Color c) {
    Paint([=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, c);
  }
  /// A stroke from (ax, ay) to (bx, by), `w` pixels wide with round ends.
  void Stroke(float ax, float ay, float bx, float by, float w, eng::Color c) {
    Paint(
        [=](float x, float y) {
          const float dx = bx - ax, dy = by - ay;
          // The nearest point on the segment, as a fraction of its length; clamping it rounds the
          // ends. The two end points must differ, since the squared length is the divisor.
          const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
          return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - w / 2;
        },
        c);
  }
  // Eight rays, 45 degrees apart, stand clear of the disc. With r = 13 they run from 17 to 22
  // pixels out, and their round ends reach 23.75, inside the picture when centred.
  void Sun(float cx, float cy, float r) {
    const eng::Color ray{1.0f, 0.78f, 0.2f, 1};
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 3.14159265f / 4;
      Stroke(cx + std::cos(a) * (r + 4), cy + std::sin(a) * (r + 4), cx + std::cos(a) * (r + 9),
             cy + std::sin(a) * (r + 9), 3.5f, ray);
    }
    Disc(cx, cy, r, {1.0f, 0.84f, 0.25f, 1});
  }
  /// A cloud whose flat bottom lies at `bottom`, centred on `cx`, `w` wide.
  void Cloud(float cx, float bottom, float w, eng::Color c) {
    const float h = w * 0.32f;
    // The ends are pulled in by half the height so the round caps stay within `w`: at w = 50, h is
    // 16, and the line spans 17 pixels each side plus a cap of 8.
    Stroke(cx - w / 2 + h / 2, bottom - h / 2, cx + w / 2 - h / 2, bottom - h / 2, h, c);
    // Both discs end above the flat bottom, so they only add humps on top.
    Disc(cx - w * 0.16f, bottom - h * 0.95f, w * 0.24f, c);
    Disc(cx + w * 0.14f, bottom - h * 0.8f, w * 0.19f, c);
  }
};

const eng::Color kWhiteCloud{0.94f, 0.96f, 1.0f, 1};
const eng::Color kGreyCloud{0.72f, 0.76f, 0.84f, 1};
const eng::Color kDarkCloud{0.45f, 0.49f, 0.58f, 1};
const eng::Color kRain{0.35f, 0.62f, 1.0f, 1};
const eng::Color kSnow{1, 1, 1, 1};

void Drops(Canvas& c, int n) {
  for (int i = 0; i < n; ++i) {
    // Spreads the drops evenly from x = 18 to 48 in two alternating rows: three land at 18, 33 and
    // 48. The max keeps a single drop from dividing by zero.
    const float x = 18 + i * (30.0f / std::max(n - 1, 1)), y = 44 + (i % 2) * 6;
    c.Stroke(x + 2, y, x - 1, y + 8, 3.5f, kRain);
  }
}

void Flakes(Canvas& c, int n) {
  for (int i = 0; i < n; ++i) {
    const float x = 18 + i * (30.0f / std::max(n - 1, 1)), y = 47 + (i % 2) * 7;
    c.Disc(x, y, 3, kSnow);
  }
}

}  // namespace

// Expects the bare name without the prefix; the caller owns the returned picture.
std::unique_ptr<eng::Image> Make(const std::string& name) {
  Canvas c;
  if (name == "clear") {
    c.Sun(32, 32, 13);
  } else if (name == "mostly-clear") {
    c.Sun(28, 28, 12);
    // Drawn after the sun so that the cloud hides part of it.
    c.Cloud(42, 52, 28, kWhiteCloud);
  } else if (name == "partly-cloudy") {
    c.Sun(24, 24, 11);
    c.Cloud(36, 50, 42, kWhiteCloud);
  } else if (name == "mostly-cloudy") {
    c.Cloud(24, 34, 30, kGreyCloud);
    c.Cloud(36, 50, 44, kWhiteCloud);
  } else if (name == "light-rain") {
    c.Cloud(32, 38, 46, kGreyCloud);
    Drops(c, 3);
  } else if (name == "heavy-rain") {
    c.Cloud(32, 38, 50, kDarkCloud);
    Drops(c, 5);
  } else if (name == "thunderstorm") {
    c.Cloud(32, 36, 50, kDarkCloud);
    const eng::Color bolt{1.0f, 0.85f, 0.2f, 1};
    // Three strokes share their end points, so the round ends join into one zigzag that starts at
    // the cloud's bottom edge.
    c.Stroke(36, 36, 28, 48, 4, bolt);
    c.Stroke(28, 48, 36, 48, 4, bolt);
    c.Stroke(36, 48, 28, 60, 4, bolt);
    c.Stroke(16, 42, 13, 50, 3, kRain);
    c.Stroke(48, 42, 45, 50, 3, kRain);
  } else if (name == "light-snow") {
    c.Cloud(32, 38, 46, kGreyCloud);
    Flakes(c, 3);
  } else if (name == "heavy-snow") {
    c.Cloud(32, 38, 50, kGreyCloud);
    Flakes(c, 5);
  } else if (name == "foggy") {
    c.Cloud(32, 30, 42, kGreyCloud);
    // Each bar is 8 pixels lower and 3 shorter at both ends: 12 to 52, 15 to 49, then 18 to 46.
    for (int i = 0; i < 3; ++i) c.Stroke(12 + i * 3, 38 + i * 8, 52 - i * 3, 38 + i * 8, 4, {0.85f, 0.87f, 0.9f, 1});
  } else if (name == "windy") {
    const eng::Color wind{0.85f, 0.9f, 0.95f, 1};
    c.Stroke(8, 24, 40, 24, 4, wind);
    c.Stroke(14, 34, 50, 34, 4, wind);
    c.Stroke(8, 44, 34, 44, 4, wind);
    c.Disc(50, 46, 6, {0.9f, 0.5f, 0.15f, 1});
    // The thin diagonal must follow the disc, or the disc would cover most of it.
    c.Stroke(46, 50, 55, 41, 2, {0.55f, 0.3f, 0.1f, 1});
  } else {
    return nullptr;
  }
  ++c.img.version;
  return std::make_unique<eng::Image>(std::move(c.img));
}

void Register() {
  // A function-local static is initialised once, on the first call, so repeated calls do not
  // register the maker again.
  static const bool done = [] {
    eng::ui::RegisterTextureMaker("weather", &Make);
    return true;
  }();
  (void)done;
}

namespace {
// Before any scene is drawn.
[[maybe_unused]] const bool kRegistered = (Register(), true);
}  // namespace

}  // namespace WeatherIcons
