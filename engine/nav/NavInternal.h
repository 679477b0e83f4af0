// Detour types behind the navigation module's own classes; included by engine/nav sources only.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/nav/NavBuilder.h"

namespace eng::nav {

inline constexpr unsigned char kAreaGround = 0;
inline constexpr unsigned short kFlagWalk = 1;
/// Search nodes of the shared query: enough for a path across the whole campus.
inline constexpr int kQueryNodes = 8192;
inline constexpr int kMaxPathPolys = 2048;
/// Frames between an agent's checks for a shortcut along its path. The check is a ray across the
/// mesh; agents take turns, so a straighter line is found at most this many frames late.
inline constexpr unsigned kShortcutInterval = 4;
/// With a focus set, agents within this many metres of it steer every frame...
inline constexpr float kFullRateRange = 15;
/// ...those within this range steer at kMidRate, and the rest at kFarRate (turns per second).
/// Between turns an agent walks on along the velocity it last chose, held on the mesh.
inline constexpr float kMidRange = 40;
inline constexpr float kMidRate = 20;
inline constexpr float kFarRate = 10;
/// Metres short of its path's end, beyond its braking distance and the way it covers between two
/// of its slowest turns, from which an agent steers every frame, so that it stops where it should
/// whatever its distance from the focus.
inline constexpr float kArrivalMargin = 0.5f;

struct NavMeshDel {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDel {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

inline const float* P(const Vec3& v) { return &v.x; }
inline float* P(Vec3& v) { return &v.x; }
inline Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }

/// Everything a built mesh owns.
struct MeshState {
  std::unique_ptr<dtNavMesh, NavMeshDel> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDel> query;
  dtQueryFilter filter;
  Vec3 placementExtents{1, 1.7f, 1};  ///< half extents of the box searched for a nearby polygon
  int polyCount = 0;
};

struct CrowdDel {
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

/// The crowd of one mesh. The object stays while the crowd inside it is replaced (a new mesh, more
/// room), so agents may hold on to it across those changes.
struct CrowdState {
  std::unique_ptr<dtCrowd, CrowdDel> crowd;
  MeshState* mesh = nullptr;
  int capacity = 0;
  int count = 0;          ///< agents in the crowd
  unsigned frame = 0;     ///< crowd updates so far, to spread occasional per-agent work over frames
  bool hasFocus = false;  ///< agents far from the focus steer in turns
  Vec3 focus{0};
  float dt = 0;                ///< of the update under way
  std::function<void()> grow;  ///< makes room for more agents, re-placing every agent
};

/// Makes a Detour mesh and query out of built tile bytes; false with `error` when a tile is refused.
bool CreateMeshState(const NavMeshData& data, const NavBuildSettings& settings, MeshState& out, std::string& error);

}  // namespace eng::nav
