// An RGBA8 picture in memory: procedural textures, glyph atlases, screenshots.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  ///< rows top to bottom, 4 bytes a pixel
  /// Grows on every change, so that a GPU copy knows when to upload again.
  unsigned long version = 1;

  Image() = default;
  Image(int w, int h, Color fill = {1, 1, 1, 1});
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  void Touch() { ++version; }
};

}  // namespace eng
