// Queries on the built navigation mesh: nearest point, random point, path between points.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace eng {

class World;
namespace nav {
struct MeshState;
}

enum class NavStatus {
  Ok,
  NoMesh,        ///< nothing has been built, or the scene has no walkable geometry
  InvalidInput,  ///< a coordinate or distance that is not finite, or a negative distance
  NotFound,      ///< no mesh within the distance searched
  StartOffMesh,  ///< a path's start is not near the mesh
  EndOffMesh,    ///< a path's end is not near the mesh
  PartialPath,   ///< the end cannot be reached; the path leads to the closest point
};
/// A short English description, for logs and test messages.
const char* NavStatusText(NavStatus status);

struct NavHit {
  Vec3 position{0};    ///< the point on the mesh
  float distance = 0;  ///< from the point asked about
  bool hit = false;
};

struct NavPath {
  NavStatus status = NavStatus::NoMesh;
  /// Start, every turn, end; empty unless the status is Ok or PartialPath.
  std::vector<Vec3> corners;
  float Length() const;
};

class NavMesh {
 public:
  explicit NavMesh(std::unique_ptr<nav::MeshState> state);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// The mesh of the current world, built first if the scene's mesh is due; null when there is
  /// no world. Valid until the next scene load or rebuild.
  static NavMesh* Current();

  /// The nearest point on the mesh within `maxDistance` metres of `source`.
  NavStatus SamplePosition(const Vec3& source, float maxDistance, NavHit& hit) const;
  /// A point on the mesh within `radius` metres (horizontally) of `center`, reachable from the
  /// mesh nearest `center`, drawn from `rng`.
  NavStatus RandomPointNear(const Vec3& center, float radius, Random& rng, Vec3& out) const;
  /// The shortest path between two points near the mesh, as corners. With PartialPath it ends
  /// at the reachable point closest to `to`.
  NavPath CalculatePath(const Vec3& from, const Vec3& to) const;

  int TileCount() const;
  int PolygonCount() const;
  /// Half extents of the box searched around a point to find the mesh under an agent's feet.
  Vec3 PlacementExtents() const;

  nav::MeshState& State() const { return *m_state; }

 private:
  std::unique_ptr<nav::MeshState> m_state;
};

}  // namespace eng
