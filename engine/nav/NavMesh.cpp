// Mesh queries over Detour.
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <cmath>
#include <cstring>

#include "engine/nav/NavInternal.h"

namespace eng {
namespace nav {

// The order is fixed by Detour: the mesh needs its grid parameters before it takes tiles, and the
// query needs an initialised mesh. A false return can leave `out` partly filled, so use it only on
// true; its owning pointers release whatever was allocated.
bool CreateMeshState(const NavMeshData& data, const NavBuildSettings& s, MeshState& out, std::string& error) {
  out.mesh.reset(dtAllocNavMesh());
  out.query.reset(dtAllocNavMeshQuery());
  if (!out.mesh || !out.query) {
    error = "out of memory";
    return false;
  }
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof params);
  std::memcpy(params.orig, data.origin, sizeof params.orig);
  params.tileWidth = data.tileWidth;
  // Tiles are square on the ground plane, so one width serves both axes.
  params.tileHeight = data.tileWidth;
  params.maxTiles = data.maxTiles;
  params.maxPolys = data.maxPolys;
  if (dtStatusFailed(out.mesh->init(&params))) {
    error = "the tile grid (" + std::to_string(data.maxTiles) + " tiles of " + std::to_string(data.maxPolys) +
            " polygons) is refused";
    return false;
  }
  out.polyCount = 0;
  for (const auto& t : data.tiles) {
    // The mesh will own this buffer and release it with Detour's allocator, so it must come from
    // dtAlloc; the bytes in `data` stay untouched.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.bytes.size()), DT_ALLOC_PERM));
    if (!copy) {
      error = "out of memory";
      return false;
    }
    std::memcpy(copy, t.bytes.data(), t.bytes.size());
    dtStatus st = out.mesh->addTile(copy, static_cast<int>(t.bytes.size()), DT_TILE_FREE_DATA, 0, nullptr);
    if (dtStatusFailed(st)) {
      // A refused tile's buffer still belongs to the caller. Once addTile succeeds the mesh frees
      // it, so the later error returns must not.
      dtFree(copy);
      error = "tile " + std::to_string(t.x) + "," + std::to_string(t.z) + " is refused" +
              (dtStatusDetail(st, DT_WRONG_MAGIC) || dtStatusDetail(st, DT_WRONG_VERSION) ? " (not tile data)" : "");
      return false;
    }
    // addTile files a tile under the coordinates in its own header. If the entry says 3,2 but its
    // bytes say 4,2, the lookup at 3,2 comes back null and the mismatch is reported.
    const dtMeshTile* tile = out.mesh->getTileAt(t.x, t.z, 0);
    if (!tile || !tile->header || tile->header->x != t.x || tile->header->y != t.z) {
      error = "tile " + std::to_string(t.x) + "," + std::to_string(t.z) + " holds another tile's data";
      return false;
    }
    out.polyCount += tile->header->polyCount;
  }
  // The query keeps a pointer to the mesh, so the mesh must outlive it; MeshState declares the
  // mesh first, which destroys the query first.
  if (dtStatusFailed(out.query->init(out.mesh.get(), kQueryNodes))) {
    error = "the mesh query cannot start";
    return false;
  }
  out.filter.setIncludeFlags(kFlagWalk);
  out.filter.setExcludeFlags(0);
  // Wide enough to find the floor under an agent placed a little off it, narrow enough vertically
  // not to jump to the storey above.
  const float horizontal = std::max(1.0f, s.agentRadius * 3);
  // These are half extents: radius 0.3 and height 1.7 give 1 x 1.7 x 1, while radius 0.5 widens
  // the horizontal reach to 1.5.
  out.placementExtents = Vec3(horizontal, std::max(s.agentHeight, 1.0f), horizontal);
  return true;
}

}  // namespace nav

namespace {
// Detour's random callback takes no argument, so the caller's generator reaches it through this
// pointer; one per thread keeps simultaneous draws apart.
thread_local Random* g_rng = nullptr;
// Detour expects values in [0, 1); the scaling keeps a draw of exactly 1 below the limit.
float DrawFromRng() { return g_rng ? g_rng->Value() * 0.99999f : 0.5f; }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

const char* NavStatusText(NavStatus status) {
  switch (status) {
    case NavStatus::Ok:
      return "ok";
    case NavStatus::NoMesh:
      return "no navigation mesh";
    case NavStatus::InvalidInput:
      return "invalid input";
    case NavStatus::NotFound:
      return "no navigation mesh within the distance";
    case NavStatus::StartOffMesh:
      return "the start is not on the navigation mesh";
    case NavStatus::EndOffMesh:
      return "the end is not on the navigation mesh";
    case NavStatus::PartialPath:
      return "the end cannot be reached";
  }
  return "unknown";
}

// Zero for no corners or a single one. Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
float NavPath::Length() const {
  float sum = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
  return sum;
}

NavMesh::NavMesh(std::unique_ptr<nav::MeshState> state) : m_state(std::move(state)) {}
// Defined here because the header only declares MeshState, and unique_ptr needs the full type to
// delete it.
NavMesh::~NavMesh() = default;

int NavMesh::TileCount() const {
  int n = 0;
  const dtNavMesh* mesh = m_state->mesh.get();
  // getMaxTiles counts slots, not tiles; a slot without a header is empty.
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    if (t && t->header) ++n;
  }
  return n;
}

int NavMesh::PolygonCount() const { return m_state->polyCount; }
Vec3 NavMesh::PlacementExtents() const { return m_state->placementExtents; }

NavStatus NavMesh::SamplePosition(const Vec3& source, float maxDistance, NavHit& hit) const {
  // Cleared first, so that any status but Ok leaves `hit.hit` false.
  hit = NavHit{};
  if (!Finite(source) || !std::isfinite(maxDistance) || maxDistance < 0) return NavStatus::InvalidInput;
  const Vec3 extents(maxDistance, maxDistance, maxDistance);
  dtPolyRef ref = 0;
  Vec3 nearest = source;
  dtStatus st =
      m_state->query->findNearestPoly(nav::P(source), nav::P(extents), &m_state->filter, &ref, nav::P(nearest));
  // Finding nothing in the box is still a success for Detour, with a zero ref, so both are tested.
  if (dtStatusFailed(st) || !ref) return NavStatus::NotFound;
  // With maxDistance 2, a point offset by 1.5 on both x and z lies in the box but 2.12 away, and
  // is turned down.
  float d = glm::distance(source, nearest);
  if (d > maxDistance) return NavStatus::NotFound;  // inside the box but outside the sphere
  hit.position = nearest;
  hit.distance = d;
  hit.hit = true;
  return NavStatus::Ok;
}

NavStatus NavMesh::RandomPointNear(const Vec3& center, float radius, Random& rng, Vec3& out) const {
  if (!Finite(center) || !std::isfinite(radius) || radius < 0) return NavStatus::InvalidInput;
  dtPolyRef startRef = 0;
  Vec3 start = center;
  // The status needs no check: `startRef` stays 0 on failure as well as when the box is empty.
  m_state->query->findNearestPoly(nav::P(center), nav::P(m_state->placementExtents), &m_state->filter, &startRef,
                                  nav::P(start));
  if (!startRef) return NavStatus::NotFound;
  // A zero radius gives the snapped point itself and takes nothing from `rng`.
  if (radius == 0) {
    out = start;
    return NavStatus::Ok;
  }
  // Set only for the loop below, which leaves by break rather than return so that the pointer is
  // always cleared before `rng` can go out of scope.
  g_rng = &rng;
  NavStatus result = NavStatus::NotFound;
  // Detour draws from the polygons touching the circle, so a point may fall outside it; draw again.
  for (int attempt = 0; attempt < 64; ++attempt) {
    dtPolyRef ref = 0;
    Vec3 p;
    if (dtStatusFailed(m_state->query->findRandomPointAroundCircle(startRef, nav::P(center), radius, &m_state->filter,
                                                                   &DrawFromRng, &ref, nav::P(p)))) {
      break;
    }
    // Height is ignored, and the distance runs from `center` as given, not from the snapped start.
    // If the mesh begins 0.8 m from `center` and the radius is 0.5, no draw can pass and the
    // result is NotFound.
    const float dx = p.x - center.x, dz = p.z - center.z;
    if (dx * dx + dz * dz <= radius * radius) {
      out = p;
      result = NavStatus::Ok;
      break;
    }
  }
  g_rng = nullptr;
  return result;
}

// Works in two stages: findPath yields the chain of polygons to cross, then findStraightPath pulls
// a line taut through it to get the corners. Both ends are first snapped to the mesh, so the
// corners may start and finish slightly off `from` and `to`.
NavPath NavMesh::CalculatePath(const Vec3& from, const Vec3& to) const {
  NavPath path;
  if (!Finite(from) || !Finite(to)) {
    path.status = NavStatus::InvalidInput;
    return path;
  }
  dtNavMeshQuery& q = *m_state->query;
  const float* ext = nav::P(m_state->placementExtents);
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start = from, end = to;
  q.findNearestPoly(nav::P(from), ext, &m_state->filter, &startRef, nav::P(start));
  if (!startRef) {
    path.status = NavStatus::StartOffMesh;
    return path;
  }
  q.findNearestPoly(nav::P(to), ext, &m_state->filter, &endRef, nav::P(end));
  if (!endRef) {
    path.status = NavStatus::EndOffMesh;
    return path;
  }
  std::vector<dtPolyRef> polys(nav::kMaxPathPolys);
  int count = 0;
  dtStatus st = q.findPath(startRef, endRef, nav::P(start), nav::P(end), &m_state->filter, polys.data(), &count,
                           nav::kMaxPathPolys);
  if (dtStatusFailed(st) || count == 0) {
    path.status = NavStatus::NotFound;
    return path;
  }
  // A chain cut off at kMaxPathPolys also ends on a polygon other than `endRef`, so it counts as
  // partial too.
  bool partial = polys[count - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
  if (polys[count - 1] != endRef) {
    Vec3 closest = end;
    // Brings the end onto the last polygon reached, so the corners finish inside the chain instead
    // of aiming at the unreachable target.
    q.closestPointOnPoly(polys[count - 1], nav::P(end), nav::P(closest), nullptr);
    end = closest;
  }
  std::vector<Vec3> corners(nav::kMaxPathPolys);
  int cornerCount = 0;
  // Detour writes the corners as a flat float array, which relies on Vec3 being three packed
  // floats.
  st = q.findStraightPath(nav::P(start), nav::P(end), polys.data(), count, nav::P(corners[0]), nullptr, nullptr,
                          &cornerCount, nav::kMaxPathPolys);
  if (dtStatusFailed(st) || cornerCount == 0) {
    path.status = NavStatus::NotFound;
    return path;
  }
  corners.resize(static_cast<std::size_t>(cornerCount));
  path.corners = std::move(corners);
  path.status = partial ? NavStatus::PartialPath : NavStatus::Ok;
  return path;
}

}  // namespace eng
