// In-memory RGBA pictures.
#include "engine/core/Image.h"

#include <map>
#include <memory>

#include <algorithm>

namespace eng {

// Stores colours as clamped bytes, four to a pixel and row after row, and hands out render targets
// by name. Writes outside the picture are dropped and reads there give transparent black. Adding
// 0.5 before the cut to a whole number rounds to the nearest byte, so 0.5 is kept as 128.
static std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Image::Image(int w, int h, Color fill) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4) {
  for (int i = 0; i < w * h; ++i) {
    rgba[i * 4 + 0] = ToByte(fill.r);
    rgba[i * 4 + 1] = ToByte(fill.g);
    rgba[i * 4 + 2] = ToByte(fill.b);
    rgba[i * 4 + 3] = ToByte(fill.a);
  }
}

void Image::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Color Image::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Image& RenderTargetImage(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Image>> targets;
  std::unique_ptr<Image>& slot = targets[name];
  if (!slot) {
    // The size is set by hand, not through the sizing constructor, so that `rgba` stays empty.
    slot = std::make_unique<Image>();
    slot->width = slot->height = 512;
    slot->renderTarget = true;
  }
  return *slot;
}

}  // namespace eng
