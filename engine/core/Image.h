// An RGBA8 picture in memory: procedural textures, glyph atlases, screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  ///< rows top to bottom, 4 bytes a pixel
  /// Grows on every change, so that a GPU copy knows when to upload again.
  unsigned long version = 1;
  /// Drawn into by a camera on the GPU (a render target): its pixels live there and `rgba`
  /// stays empty; width and height are the target's. Its rows on the GPU run bottom to top.
  bool renderTarget = false;

  Image() = default;
  Image(int w, int h, Color fill = {1, 1, 1, 1});
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  void Touch() { ++version; }
};

/// The render target of that name, made (512 x 512) on first use; the same object for the whole
/// run, so interface images and cameras that name it meet. A camera drawing into it sets its size.
Image& RenderTargetImage(const std::string& name);

}  // namespace eng
