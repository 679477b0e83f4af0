// The OpenGL renderer: draws a world's cameras (sky, fog, sun and shadows, meshes, outlines,
// lines, trails, particles, labels, the see-through effect), then the interface list.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Image.h"
#include "engine/core/World.h"
#include "engine/render/RenderStats.h"
#include "engine/ui/DrawList.h"

namespace eng {

class Renderer {
 public:
  /// Needs a current OpenGL 3.3 core context; null with the reason in `error` otherwise.
  static std::unique_ptr<Renderer> Create(std::string& error);
  /// Frees the GPU objects; the same context must still be current.
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws every enabled camera of `world` in depth order into the bound framebuffer of
  /// `width` x `height` pixels, then `ui` over it when given. Sets the camera screen size.
  void Render(World& world, int width, int height, const ui::DrawList* ui = nullptr);
  /// Renders into an offscreen picture of that size and returns it, rows top to bottom.
  Image Capture(World& world, int width, int height, const ui::DrawList* ui = nullptr);
  /// The bound framebuffer's pixels, rows top to bottom.
  Image ReadPixels(int width, int height) const;
  const RenderStats& Stats() const;
  /// Waits until the GPU has finished every command given so far (benchmarks, captures).
  void Finish() const;
  /// "llvmpipe (LLVM 15, 256 bits) / 4.5 (Core Profile) Mesa 22.3.6" and the like.
  std::string DeviceName() const;

 private:
  Renderer();
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

/// Writes a picture as PNG; empty on success, else the reason.
std::string WritePng(const Image& image, const std::string& file);

}  // namespace eng
