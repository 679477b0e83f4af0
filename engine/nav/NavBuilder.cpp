// Tiled navigation mesh build over Recast, and the cache file format.
//
// Recast sees our coordinates unchanged. Its voxel and contour steps do not depend on the
// handedness of the frame, and walkable triangles are classified here by slope on either face, so
// the winding a geometry provider uses does not matter and no axis flip is needed.
#include "engine/nav/NavBuilder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <DetourAlloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/nav/NavInternal.h"

namespace eng {
namespace {

/// Collects Recast's error lines so a failed step can say why.
class BuildContext : public rcContext {
 public:
  // The base constructor turns on both logging and timing; only the log is wanted here.
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string errors;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors.empty()) errors += "; ";
    // A negative length would become a huge size_t, so it is raised to 0 first.
    errors.append(msg, static_cast<std::size_t>(std::max(0, len)));
  }
};

struct HeightfieldDel {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDel {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Smallest bit count whose power of two reaches v: 0 and 1 give 0, 5 gives 3, 8 gives 3. The
// caller caps v at 1 << 30, which keeps the shift within 32 bits.
int CeilLog2(unsigned v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

/// Everything a tile build reads; shared by the worker threads, never written.
struct BuildJob {
  // The geometry and settings are references, so both must outlive the job. BuildNavMeshData joins
  // its workers before it returns, which keeps that true.
  const NavGeometry& geo;
  const NavBuildSettings& s;
  rcConfig base{};  ///< per-tile fields (bounds) are filled by each tile
  std::vector<unsigned char> triAreas;
  std::vector<std::vector<int>> trisOfTile;  ///< triangle indices binned by tile
  int tilesX = 0, tilesZ = 0;
  float tileWidth = 0;
  Vec3 origin{0};
  float walkableCos = 0;
};

// The cross product's y over its length is the cosine of the slope, and abs() makes the winding
// irrelevant. With a 45 degree limit the threshold is about 0.707: a floor scores 1 and passes, a
// wall scores 0 and fails. Zero-area triangles have no normal and are not walkable.
bool TriangleIsWalkable(const Vec3& a, const Vec3& b, const Vec3& c, float walkableCos) {
  Vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  if (len <= 0) return false;
  return std::abs(n.y) / len > walkableCos;
}

/// Fills the inside of a closed part, column by column, so that the ground it stands on is not
/// left as a floor inside it. A vertical line through each cell centre crosses the part's
/// surfaces in pairs; each pair becomes one solid span whose top takes the upper surface's area.
void FillClosedPart(BuildContext& ctx, rcHeightfield& hf, const BuildJob& job, const NavGeometry::Part& part,
                    int walkableClimb) {
  const float cs = hf.cs, ch = hf.ch;
  // The part's bounds become cell indices relative to the heightfield's corner, which already
  // includes the tile border, and are then clamped to the grid. A part outside it leaves an empty
  // range.
  int x0 = static_cast<int>(std::floor((part.boundsMin.x - hf.bmin[0]) / cs));
  int x1 = static_cast<int>(std::floor((part.boundsMax.x - hf.bmin[0]) / cs));
  int z0 = static_cast<int>(std::floor((part.boundsMin.z - hf.bmin[2]) / cs));
  int z1 = static_cast<int>(std::floor((part.boundsMax.z - hf.bmin[2]) / cs));
  x0 = std::max(x0, 0);
  z0 = std::max(z0, 0);
  x1 = std::min(x1, hf.width - 1);
  z1 = std::min(z1, hf.height - 1);
  if (x0 > x1 || z0 > z1) return;
  const int w = x1 - x0 + 1;
  struct Hit {
    float y;
    bool up;  ///< facing, relative to the part's own winding
    bool walkable;
  };
  // One hit list per cell of the clamped rectangle, stored row by row along z.
  std::vector<std::vector<Hit>> columns(static_cast<std::size_t>(w) * (z1 - z0 + 1));
  // Sample off the cell centre by odd fractions so that grid-aligned edges are not hit exactly.
  const float jx = 0.0137f * cs, jz = 0.0291f * cs;
  const auto& V = job.geo.vertices;
  const auto& I = job.geo.indices;
  for (int t = part.firstTriangle; t < part.firstTriangle + part.triangleCount; ++t) {
    const Vec3 a = V[I[t * 3]], b = V[I[t * 3 + 1]], c = V[I[t * 3 + 2]];
    // Twice the signed area of the triangle seen from above. Its sign separates surfaces facing
    // opposite ways, and its size is the divisor of the weights below, so values near zero are
    // skipped.
    const float area2 = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    if (std::abs(area2) < 1e-9f) continue;  // a wall: no column passes through its inside
    const bool walkable = job.triAreas[t] != RC_NULL_AREA;
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minZ = std::min({a.z, b.z, c.z}), maxZ = std::max({a.z, b.z, c.z});
    // Inverts the sample position formula used below to find which cells can lie over the
    // triangle. Floor and ceil may take in one cell too many at each end; the weight test discards
    // those.
    int cx0 = std::max(x0, static_cast<int>(std::floor((minX - hf.bmin[0] - jx) / cs - 0.5f)));
    int cx1 = std::min(x1, static_cast<int>(std::ceil((maxX - hf.bmin[0] - jx) / cs - 0.5f)));
    int cz0 = std::max(z0, static_cast<int>(std::floor((minZ - hf.bmin[2] - jz) / cs - 0.5f)));
    int cz1 = std::min(z1, static_cast<int>(std::ceil((maxZ - hf.bmin[2] - jz) / cs - 0.5f)));
    for (int z = cz0; z <= cz1; ++z) {
      const float pz = hf.bmin[2] + (z + 0.5f) * cs + jz;
      for (int x = cx0; x <= cx1; ++x) {
        const float px = hf.bmin[0] + (x + 0.5f) * cs + jx;
        // Barycentric weights in the xz plane.
        const float wb = ((px - a.x) * (c.z - a.z) - (c.x - a.x) * (pz - a.z)) / area2;
        const float wc = ((b.x - a.x) * (pz - a.z) - (px - a.x) * (b.z - a.z)) / area2;
        const float wa = 1 - wb - wc;
        // The three weights sum to 1, so a negative one means the sample lies outside the
        // triangle.
        if (wa < 0 || wb < 0 || wc < 0) continue;
        const float y = wa * a.y + wb * b.y + wc * c.y;
        columns[static_cast<std::size_t>(z - z0) * w + (x - x0)].push_back({y, area2 > 0, walkable});
      }
    }
  }
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      auto& hits = columns[static_cast<std::size_t>(z - z0) * w + (x - x0)];
      // A single crossing has no partner and cannot bound a solid.
      if (hits.size() < 2) continue;
      // Pairing below takes neighbours in the list, so hits must run from bottom to top.
      std::sort(hits.begin(), hits.end(), [](const Hit& p, const Hit& q) { return p.y < q.y; });
      // A centre on an edge shared by two faces of one surface is seen twice: count it once.
      std::vector<Hit> unique;
      for (const Hit& h : hits) {
        // Facing is compared as well as height, so the top and bottom of a very thin slab stay two
        // hits and still make a pair.
        if (!unique.empty() && std::abs(unique.back().y - h.y) < 1e-4f && unique.back().up == h.up) continue;
        unique.push_back(h);
      }
      // Steps over whole pairs: hits at 0, 1, 3 and 4 m fill 0 to 1 and 3 to 4 and leave the gap
      // from 1 to 3 open. An odd hit left at the top is ignored.
      for (std::size_t i = 0; i + 1 < unique.size(); i += 2) {
        const float lo = unique[i].y - hf.bmin[1], hi = unique[i + 1].y - hf.bmin[1];
        if (hi < 0 || lo > hf.bmax[1] - hf.bmin[1]) continue;
        // The bottom rounds down and the top up, at least one cell higher: with 0.2 m cells, 0.5
        // to 1.1 m becomes cells 2 to 6. The height check in BuildNavMeshData keeps smin below the
        // maximum, so the second clamp has a valid range.
        int smin = std::clamp(static_cast<int>(std::floor(lo / ch)), 0, RC_SPAN_MAX_HEIGHT);
        int smax = std::clamp(static_cast<int>(std::ceil(hi / ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
        rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                  unique[i + 1].walkable ? RC_WALKABLE_AREA : RC_NULL_AREA, walkableClimb);
      }
    }
  }
}

/// Builds one tile; an empty `out` means the tile has no walkable surface.
bool BuildTile(const BuildJob& job, int tx, int tz, std::vector<unsigned char>& out, std::string& error) {
  // Same row-by-row index that the binning and the worker loop use.
  const auto& tris = job.trisOfTile[static_cast<std::size_t>(tz) * job.tilesX + tx];
  // Success with `out` untouched; the caller skips tiles that have no bytes.
  if (tris.empty()) return true;
  BuildContext ctx;
  rcConfig cfg = job.base;
  cfg.bmin[0] = job.origin.x + tx * job.tileWidth;
  cfg.bmin[2] = job.origin.z + tz * job.tileWidth;
  cfg.bmax[0] = cfg.bmin[0] + job.tileWidth;
  cfg.bmax[2] = cfg.bmin[2] + job.tileWidth;
  // The tile's own square is saved before the border widens the bounds, because the finished tile
  // must be placed by the square alone.
  const float tileMin[3] = {cfg.bmin[0], cfg.bmin[1], cfg.bmin[2]};
  const float tileMax[3] = {cfg.bmax[0], cfg.bmax[1], cfg.bmax[2]};
  // The border lets erosion and region building see the geometry just past the edge, so that
  // neighbouring tiles agree where they meet.
  cfg.bmin[0] -= cfg.borderSize * cfg.cs;
  cfg.bmin[2] -= cfg.borderSize * cfg.cs;
  cfg.bmax[0] += cfg.borderSize * cfg.cs;
  cfg.bmax[2] += cfg.borderSize * cfg.cs;

  // Returns false so that each step can write `return fail(...)`; Recast's own messages are added
  // when there are some.
  auto fail = [&](const char* step) {
    error = std::string("tile ") + std::to_string(tx) + "," + std::to_string(tz) + ": " + step + " failed";
    if (!ctx.errors.empty()) error += " (" + ctx.errors + ")";
    return false;
  };

  std::unique_ptr<rcHeightfield, HeightfieldDel> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    return fail("heightfield");
  }
  const auto& V = job.geo.vertices;
  const auto& I = job.geo.indices;
  for (int t : tris) {
    if (!rcRasterizeTriangle(&ctx, &V[I[t * 3]].x, &V[I[t * 3 + 1]].x, &V[I[t * 3 + 2]].x, job.triAreas[t], *hf,
                             cfg.walkableClimb)) {
      return fail("rasterisation");
    }
  }
  for (const auto& part : job.geo.parts) {
    if (!part.closed) continue;
    // Cheap rejection on x and z against the bordered bounds, before any column is sampled.
    if (part.boundsMax.x < cfg.bmin[0] || part.boundsMin.x > cfg.bmax[0] || part.boundsMax.z < cfg.bmin[2] ||
        part.boundsMin.z > cfg.bmax[2]) {
      continue;
    }
    FillClosedPart(ctx, *hf, job, part, cfg.walkableClimb);
  }
  // The order matters: the low-hanging pass can make spans walkable again, so running it after the
  // ledge filter would undo that filter's work.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
    return fail("compact heightfield");
  }
  // The compact form replaces the span heightfield from here on, so the memory is released early;
  // several tiles may be in progress at once.
  hf.reset();
  // Span tops are rounded up to whole cells, so surfaces come out up to a cell high; moving the
  // grid down half a cell centres that error on the true surface.
  chf->bmin[1] -= cfg.ch * 0.5f;
  chf->bmax[1] -= cfg.ch * 0.5f;
  // Erosion pulls the walkable area back by the agent's radius, so the mesh describes where the
  // agent's centre may go. It has to precede the distance field and regions, which are computed
  // from the areas it leaves.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

  std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    return fail("contours");
  }
  // Nothing walkable survived the filters and erosion, which is a valid empty tile and not an
  // error.
  if (cset->nconts == 0) return true;
  std::unique_ptr<rcPolyMesh, PolyMeshDel> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
  std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
  // Reads heights from the compact heightfield again, so `chf` must still be alive here.
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    return fail("detail mesh");
  }
  if (pmesh->npolys == 0) return true;
  // Polygons store 16-bit vertex indices, and 0xffff is kept as the mark for an unused slot.
  if (pmesh->nverts >= 0xffff) return fail("vertex count (tile too large)");

  for (int i = 0; i < pmesh->npolys; ++i) {
    // Recast's area value is swapped for the engine's own. A polygon with flags 0 shares no bit
    // with any include mask, so Detour's standard filter never accepts it.
    if (pmesh->areas[i] == RC_WALKABLE_AREA) {
      pmesh->areas[i] = nav::kAreaGround;
      pmesh->flags[i] = nav::kFlagWalk;
    } else {
      pmesh->flags[i] = 0;
    }
  }

  dtNavMeshCreateParams params;
  // Zeroing leaves the off-mesh connection fields empty, as none are supplied.
  std::memset(&params, 0, sizeof params);
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in metres, unlike the cell counts of the same names in cfg.
  params.walkableHeight = job.s.agentHeight;
  params.walkableRadius = job.s.agentRadius;
  params.walkableClimb = job.s.agentMaxClimb;
  params.tileX = tx;
  // Detour calls the second grid axis y; here it is world z.
  params.tileY = tz;
  params.tileLayer = 0;
  // Takes the vertical bounds from the mesh, which carry the half-cell shift made above; x and z
  // are overwritten next.
  std::memcpy(params.bmin, pmesh->bmin, sizeof params.bmin);
  std::memcpy(params.bmax, pmesh->bmax, sizeof params.bmax);
  // Keep the tile's own square, so neighbouring tiles line up exactly.
  params.bmin[0] = tileMin[0];
  params.bmin[2] = tileMin[2];
  params.bmax[0] = tileMax[0];
  params.bmax[2] = tileMax[2];
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* navData = nullptr;
  int navDataSize = 0;
  if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) return fail("tile data");
  // Detour allocated the block, so it must go back through dtFree. Copying it first leaves the
  // caller with an ordinary vector.
  out.assign(navData, navData + navDataSize);
  dtFree(navData);
  return true;
}

// ---- Cache file ----------------------------------------------------------------------------

constexpr char kMagic[8] = {'K', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise this when the byte layout changes; the decoder then reports older files as stale before it
// looks at their body.
constexpr std::uint32_t kFormat = 1;

// Folds in each byte by xor and then a wrapping multiply, so the order of bytes counts as well as
// their values. It detects accidental damage only. No bytes give the starting value.
std::uint64_t Checksum(const char* p, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(p[i]);
    h *= 1099511628211ull;
  }
  return h;
}

// Appends the value's bytes as they lie in memory, so the file follows the machine's byte order.
// Use it only with plain types without padding; the encoder casts to fixed-width integers to keep
// sizes stable.
template <class T>
void Put(std::string& s, const T& v) {
  s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Walks the bytes without owning them, so the string must outlive the reader. The position never
// passes the end, which is why the size subtractions cannot wrap. A failed read leaves the
// position where it was.
class Reader {
 public:
  Reader(const std::string& s, std::size_t at) : m_s(s), m_at(at) {}
  template <class T>
  bool Get(T& v) {
    if (m_s.size() - m_at < sizeof v) return false;
    std::memcpy(&v, m_s.data() + m_at, sizeof v);
    m_at += sizeof v;
    return true;
  }
  bool Bytes(std::vector<unsigned char>& out, std::size_t n) {
    // The length comes from the file, so it is compared with what is left before anything is
    // allocated.
    if (m_s.size() - m_at < n) return false;
    out.assign(m_s.begin() + static_cast<long>(m_at), m_s.begin() + static_cast<long>(m_at + n));
    m_at += n;
    return true;
  }
  std::size_t Left() const { return m_s.size() - m_at; }

 private:
  const std::string& m_s;
  std::size_t m_at;
};

}  // namespace

// Returns the first problem found. The finite checks matter because NaN would slip through plain
// range comparisons and then be cast to a cell count.
std::string CheckNavBuildSettings(const NavBuildSettings& s) {
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  if (!positive(s.agentRadius)) return "agent radius must be above 0";
  if (!positive(s.agentHeight)) return "agent height must be above 0";
  if (!std::isfinite(s.agentMaxClimb) || s.agentMaxClimb < 0) return "agent step height must not be negative";
  if (!std::isfinite(s.agentMaxSlope) || s.agentMaxSlope <= 0 || s.agentMaxSlope >= 90) {
    return "agent slope must be between 0 and 90 degrees";
  }
  if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cell size and height must be above 0";
  if (s.tileSize < 16 || s.tileSize > 1024) return "tile size must be 16 to 1024 cells";
  if (!positive(s.edgeMaxLength) || !positive(s.edgeMaxError)) return "edge length and error must be above 0";
  if (!std::isfinite(s.regionMinSize) || s.regionMinSize < 0 || !std::isfinite(s.regionMergeSize) ||
      s.regionMergeSize < 0) {
    return "region sizes must not be negative";
  }
  if (!std::isfinite(s.detailSampleDistance) || s.detailSampleDistance < 0 || !positive(s.detailSampleMaxError)) {
    return "detail sampling must not be negative";
  }
  return {};
}

// For callers with no use for progress or cancelling: passes a throwaway counter to the full
// version.
bool BuildNavMeshData(const NavGeometry& geo, const NavBuildSettings& s, NavMeshData& out, std::string& error) {
  NavBuildProgress progress;
  return BuildNavMeshData(geo, s, out, error, progress);
}

// Checks the settings, converts metres to cells, bins the triangles by tile and lets worker
// threads build the tiles. Results are gathered in tile order afterwards, so the thread count does
// not affect the order of the output.
bool BuildNavMeshData(const NavGeometry& geo, const NavBuildSettings& s, NavMeshData& out, std::string& error,
                      NavBuildProgress& progress) {
  out = NavMeshData{};
  error = CheckNavBuildSettings(s);
  if (!error.empty()) return false;
  if (geo.Empty()) return true;

  BuildJob job{geo, s};
  rcConfig& cfg = job.base;
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Rounding is always against the agent: height and radius up, climb down. With 0.2 m cell height
  // and 0.3 m cells, a height of 1.9 becomes 10 cells, a climb of 0.5 becomes 2 and a radius of
  // 0.5 becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The setting is the side of a square in cells and Recast wants an area, so 8 becomes 64.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  // Wide enough for erosion plus three spare cells. A radius of 2 gives a border of 5, and a
  // 64-cell tile then rasterises a grid 74 cells wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Below 0.9 cells, sampling is turned off with 0; otherwise the distance goes from cells to
  // metres, so 6 at 0.3 m is 1.8.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  // One spare cell below the lowest point, and a full agent height above the highest for headroom.
  cfg.bmin[1] = geo.boundsMin.y - cfg.ch;
  cfg.bmax[1] = geo.boundsMax.y + s.agentHeight;
  // A span's height has a limited number of bits, so taller geometry is refused here and not
  // clipped.
  if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= RC_SPAN_MAX_HEIGHT) {
    error = "the geometry is " + std::to_string(geo.boundsMax.y - geo.boundsMin.y) +
            " m tall, more than the voxel grid holds at this cell height";
    return false;
  }

  job.tileWidth = cfg.tileSize * cfg.cs;
  job.origin = Vec3(geo.boundsMin.x, geo.boundsMin.y, geo.boundsMin.z);
  // At least one tile, even for geometry with no extent on an axis. At 19.2 m per tile, 100 m
  // needs 6.
  job.tilesX = std::max(1, static_cast<int>(std::ceil((geo.boundsMax.x - geo.boundsMin.x) / job.tileWidth)));
  job.tilesZ = std::max(1, static_cast<int>(std::ceil((geo.boundsMax.z - geo.boundsMin.z) / job.tileWidth)));
  const long tileCount = static_cast<long>(job.tilesX) * job.tilesZ;
  // The cap keeps the value within CeilLog2's range; such counts are refused just below anyway.
  const int tileBits = CeilLog2(static_cast<unsigned>(std::min<long>(tileCount, 1L << 30)));
  // Tile and polygon numbers share 22 bits of Detour's 32-bit reference, which leaves it the 10
  // salt bits it requires. At 14 tile bits, 8 remain, or 256 polygons per tile.
  if (tileBits > 14) {
    error = std::to_string(tileCount) + " tiles is more than the mesh can address; raise the tile size";
    return false;
  }
  out.origin[0] = job.origin.x;
  out.origin[1] = job.origin.y;
  out.origin[2] = job.origin.z;
  out.tileWidth = job.tileWidth;
  // Thirty tiles need 5 bits, so room is made for 32 tiles of 131072 polygons each.
  out.maxTiles = 1 << tileBits;
  out.maxPolys = 1 << (22 - tileBits);

  job.walkableCos = std::cos(s.agentMaxSlope * math::Deg2Rad);
  const int triCount = geo.TriangleCount();
  job.triAreas.resize(static_cast<std::size_t>(triCount));
  job.trisOfTile.resize(static_cast<std::size_t>(tileCount));
  const float border = cfg.borderSize * cfg.cs;
  for (int t = 0; t < triCount; ++t) {
    const Vec3 a = geo.vertices[geo.indices[t * 3]], b = geo.vertices[geo.indices[t * 3 + 1]],
               c = geo.vertices[geo.indices[t * 3 + 2]];
    job.triAreas[t] = TriangleIsWalkable(a, b, c, job.walkableCos) ? RC_WALKABLE_AREA : RC_NULL_AREA;
    // Widened by the border, so a tile also lists triangles that only reach its margin. With 19.2
    // m tiles and a 1.5 m border, a triangle from 18 to 19 m goes into tiles 0 and 1.
    const float minX = std::min({a.x, b.x, c.x}) - border, maxX = std::max({a.x, b.x, c.x}) + border;
    const float minZ = std::min({a.z, b.z, c.z}) - border, maxZ = std::max({a.z, b.z, c.z}) + border;
    int tx0 = std::max(0, static_cast<int>(std::floor((minX - job.origin.x) / job.tileWidth)));
    int tx1 = std::min(job.tilesX - 1, static_cast<int>(std::floor((maxX - job.origin.x) / job.tileWidth)));
    int tz0 = std::max(0, static_cast<int>(std::floor((minZ - job.origin.z) / job.tileWidth)));
    int tz1 = std::min(job.tilesZ - 1, static_cast<int>(std::floor((maxZ - job.origin.z) / job.tileWidth)));
    for (int z = tz0; z <= tz1; ++z) {
      for (int x = tx0; x <= tx1; ++x) job.trisOfTile[static_cast<std::size_t>(z) * job.tilesX + x].push_back(t);
    }
  }

  // Each worker writes only the slots of the tile it claimed, so these vectors need no lock but
  // must not be resized while workers run.
  std::vector<std::vector<unsigned char>> results(static_cast<std::size_t>(tileCount));
  std::vector<std::string> errors(static_cast<std::size_t>(tileCount));
  std::atomic<long> next{0};
  std::atomic<bool> failed{false};
  // The count is cleared before the new total is stored, so a reader of a reused progress object
  // does not set an old count against the new total.
  progress.tilesDone = 0;
  progress.tiles = tileCount;
  auto work = [&] {
    // Each increment claims one tile for one thread. After a failure the others finish their
    // current tile and stop.
    for (long i = next++; i < tileCount && !failed; i = next++) {
      if (progress.cancel) {
        failed = true;
        break;
      }
      // The number unpacks row by row: with 6 tiles across, tile 8 is x 2, z 1.
      if (!BuildTile(job, static_cast<int>(i % job.tilesX), static_cast<int>(i / job.tilesX), results[i], errors[i])) {
        failed = true;
      }
      ++progress.tilesDone;
    }
  };
  int threads = s.buildThreads > 0 ? s.buildThreads : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may report 0, which becomes 1; more threads than tiles would have nothing
  // to do.
  threads = static_cast<int>(std::clamp<long>(threads, 1, tileCount));
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread is a worker too.
  for (int i = 1; i < threads; ++i) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer helpers than asked for; the calling thread still builds every tile left
    }
  }
  work();
  // Workers use this function's locals by reference, so they must all end before the results are
  // read or the function returns.
  for (auto& t : pool) t.join();
  // A request that arrives after the last tile still counts as cancelled; no tile has been added
  // to `out` yet.
  if (progress.cancel) {
    error = "cancelled";
    return false;
  }
  for (long i = 0; i < tileCount; ++i) {
    // With several failures, the lowest-numbered tile is the one reported, and tiles already moved
    // into `out` are dropped.
    if (!errors[i].empty()) {
      error = errors[i];
      out.tiles.clear();
      return false;
    }
    if (results[i].empty()) continue;
    out.tiles.push_back({static_cast<int>(i % job.tilesX), static_cast<int>(i / job.tilesX), std::move(results[i])});
  }
  return true;
}

// The body is written first because the header needs its size and checksum. Field order and widths
// must match DecodeNavMeshData.
std::string EncodeNavMeshData(const NavMeshData& d, std::uint64_t fingerprint) {
  std::string body;
  for (float v : d.origin) Put(body, v);
  Put(body, d.tileWidth);
  Put(body, static_cast<std::int32_t>(d.maxTiles));
  Put(body, static_cast<std::int32_t>(d.maxPolys));
  Put(body, static_cast<std::uint32_t>(d.tiles.size()));
  for (const auto& t : d.tiles) {
    Put(body, static_cast<std::int32_t>(t.x));
    Put(body, static_cast<std::int32_t>(t.z));
    Put(body, static_cast<std::uint32_t>(t.bytes.size()));
    body.append(reinterpret_cast<const char*>(t.bytes.data()), t.bytes.size());
  }
  std::string file(kMagic, sizeof kMagic);
  Put(file, kFormat);
  Put(file, fingerprint);
  Put(file, static_cast<std::uint64_t>(body.size()));
  Put(file, Checksum(body.data(), body.size()));
  file += body;
  return file;
}

// Checks the envelope before the contents: magic, format, length, checksum, fingerprint, then grid
// and tiles. On every result but Ok, `out` is left empty.
NavCacheRead DecodeNavMeshData(const std::string& bytes, std::uint64_t fingerprint, NavMeshData& out,
                               std::string& why) {
  out = NavMeshData{};
  auto damaged = [&](std::string reason) {
    why = std::move(reason);
    out = NavMeshData{};
    return NavCacheRead::Damaged;
  };
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return damaged("not a navigation cache file");
  }
  Reader r(bytes, sizeof kMagic);
  std::uint32_t format = 0;
  std::uint64_t print = 0, size = 0, sum = 0;
  if (!r.Get(format) || !r.Get(print) || !r.Get(size) || !r.Get(sum)) return damaged("header cut short");
  // An older format is not damage: it was simply written by another build.
  if (format != kFormat) return NavCacheRead::Stale;
  // Equality refuses both cut and lengthened files, and makes the subtraction in the next check
  // exact.
  if (size != r.Left()) {
    return damaged("body is " + std::to_string(r.Left()) + " bytes, header says " + std::to_string(size));
  }
  if (Checksum(bytes.data() + (bytes.size() - size), size) != sum) return damaged("checksum mismatch");
  // Compared only after the checksum, so a corrupted body is reported as damaged even when the
  // fingerprint differs too.
  if (print != fingerprint) return NavCacheRead::Stale;

  std::int32_t maxTiles = 0, maxPolys = 0;
  std::uint32_t count = 0;
  for (float& v : out.origin) {
    if (!r.Get(v)) return damaged("grid cut short");
  }
  if (!r.Get(out.tileWidth) || !r.Get(maxTiles) || !r.Get(maxPolys) || !r.Get(count)) return damaged("grid cut short");
  // Written as a negation so that a NaN width is refused. maxTiles is known to be positive by the
  // time it is cast.
  if (!(out.tileWidth > 0) || maxTiles <= 0 || maxPolys <= 0 || count > static_cast<std::uint32_t>(maxTiles)) {
    return damaged("grid values out of range");
  }
  out.maxTiles = maxTiles;
  out.maxPolys = maxPolys;
  for (std::uint32_t i = 0; i < count; ++i) {
    NavMeshData::Tile t;
    std::int32_t x = 0, z = 0;
    std::uint32_t n = 0;
    if (!r.Get(x) || !r.Get(z) || !r.Get(n) || !r.Bytes(t.bytes, n)) {
      return damaged("tile " + std::to_string(i) + " cut short");
    }
    t.x = x;
    t.z = z;
    out.tiles.push_back(std::move(t));
  }
  // The length matched the header, so bytes left here mean that the tile count and the body
  // disagree.
  if (r.Left() != 0) return damaged("trailing bytes");
  return NavCacheRead::Ok;
}

}  // namespace eng
