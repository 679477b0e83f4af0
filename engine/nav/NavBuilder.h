// Turning static triangles into navigation mesh tiles, and the tiles' byte form.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavSettings.h"

namespace eng {

/// A built mesh as plain bytes: the tile grid and one blob per non-empty tile.
struct NavMeshData {
  struct Tile {
    int x = 0, z = 0;
    std::vector<unsigned char> bytes;
  };
  float origin[3] = {0, 0, 0};
  float tileWidth = 0;  ///< metres along x and z
  int maxTiles = 0;
  int maxPolys = 0;  ///< per tile
  std::vector<Tile> tiles;
};

/// Builds every tile that the geometry touches. False with `error` when the build cannot run
/// (settings out of range, an area too large for the tile grid); empty geometry gives no tiles.
bool BuildNavMeshData(const NavGeometry& geometry, const NavBuildSettings& settings, NavMeshData& out,
                      std::string& error);

/// How far a build running on another thread has come, and a way to stop it early.
struct NavBuildProgress {
  std::atomic<long> tilesDone{0};
  std::atomic<long> tiles{0};  ///< 0 until the tile grid is known
  std::atomic<bool> cancel{false};
  /// 0..1; 0 before the grid is known.
  float Fraction() const {
    const long n = tiles.load();
    return n > 0 ? static_cast<float>(tilesDone.load()) / static_cast<float>(n) : 0.0f;
  }
};

/// As above, counting finished tiles into `progress`; a cancelled build returns false with the
/// error "cancelled".
bool BuildNavMeshData(const NavGeometry& geometry, const NavBuildSettings& settings, NavMeshData& out,
                      std::string& error, NavBuildProgress& progress);

/// The checks BuildNavMeshData makes on its settings; empty when they are usable.
std::string CheckNavBuildSettings(const NavBuildSettings& settings);

/// The cache file form: a header with the geometry fingerprint and a checksum, then the tiles.
std::string EncodeNavMeshData(const NavMeshData& data, std::uint64_t fingerprint);

enum class NavCacheRead { Ok, Stale, Damaged };
/// Reads a cache file. `Stale` when it was built from other geometry or settings; `Damaged` (with
/// `why`) when the bytes are not a whole, intact cache file.
NavCacheRead DecodeNavMeshData(const std::string& bytes, std::uint64_t fingerprint, NavMeshData& out, std::string& why);

}  // namespace eng
