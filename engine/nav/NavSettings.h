// Settings of the navigation mesh build: the agent it is built for and the voxel grid behind it.
#pragma once

#include "engine/core/SceneObject.h"

namespace eng {

struct NavBuildSettings {
  // The agent the mesh is carved for.
  float agentRadius = 0.3f;     ///< metres kept clear of walls
  float agentHeight = 1.7f;     ///< metres of headroom needed
  float agentMaxClimb = 0.4f;   ///< highest step, metres
  float agentMaxSlope = 45.0f;  ///< steepest walkable incline, degrees

  // The voxel grid. Finer cells follow the geometry more closely and cost more to build.
  float cellSize = 0.15f;     ///< horizontal, metres
  float cellHeight = 0.1f;    ///< vertical, metres
  int tileSize = 128;         ///< cells along each side of a tile
  float edgeMaxLength = 12;   ///< metres; longer border edges are split
  float edgeMaxError = 1.3f;  ///< cells a simplified border may stray from the voxels
  float regionMinSize = 8;    ///< cells (side of a square); smaller islands are dropped
  float regionMergeSize = 20;
  float detailSampleDistance = 6;  ///< cells between height samples of the detail mesh
  float detailSampleMaxError = 1;  ///< cell heights the detail mesh may stray

  /// Objects on these layers give walkable geometry.
  LayerMask walkableLayers = LayerBit(13) | LayerBit(17);
  /// Worker threads for the tile build; 0 uses the machine's cores.
  int buildThreads = 0;
  /// Keep the built mesh in the user's cache folder and reuse it while the geometry is unchanged.
  bool useCache = true;
  /// In a world that holds its frames for load work (World::SetHoldForLoadWork), a scene's mesh
  /// that the cache does not hold is built on a worker thread once the scene has loaded, instead
  /// of inside one long frame.
  bool buildInBackground = true;
};

}  // namespace eng
