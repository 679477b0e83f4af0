// What the interface hands the renderer each frame: textured, coloured triangles in window
// pixels (origin top left), in drawing order, each run with its texture and clip rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"

namespace eng::ui {

struct UiVertex {
  Vec2 position;  ///< window pixels, origin top left, y down
  Vec2 uv;
  Color color;
};

struct ClipRect {
  float x = 0, y = 0, width = 0, height = 0;  ///< window pixels; width 0 means no clipping
};

struct DrawCommand {
  const ::eng::Image* texture = nullptr;  ///< null draws plain colour (qualified: ui::Image is a component)
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  ClipRect clip;
};

struct DrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<DrawCommand> commands;
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

/// The list of the current frame, refilled by the interface after late-frame steps; the
/// renderer draws it over the 3D picture.
DrawList& FrameDrawList();

}  // namespace eng::ui
