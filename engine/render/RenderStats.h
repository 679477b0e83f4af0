// Counts of the last frame a renderer drew of a world, for the overlay, the benchmarks and the
// automation ("get RenderStats.drawCalls").
#pragma once

namespace eng {

class World;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int meshesDrawn = 0;     ///< dynamic mesh renderers drawn (each its own draw call)
  int meshesCulled = 0;    ///< mesh renderers, figures and batches left out by frustum, mask or distance
  int meshesOccluded = 0;  ///< left out because they were hidden in the previous frame
  int staticBatches = 0;   ///< merged static batches drawn
  int staticObjects = 0;   ///< static mesh renderers merged into batches
  int skinnedDrawn = 0;    ///< skinned figures drawn (each one draw call, whatever its parts)
  int skinnedParts = 0;    ///< part renderers those figures drew for
  int particles = 0;
  int cameras = 0;

  /// The counts of the last frame drawn of `world` (all zero before the first). Valid as long as
  /// the world.
  static RenderStats& Of(World& world);
  /// Those of the current world; zeros when there is none.
  static const RenderStats& Current();
};

}  // namespace eng
