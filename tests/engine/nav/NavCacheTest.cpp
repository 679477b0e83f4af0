// The mesh cache: reused while the geometry is unchanged, rebuilt when stale or damaged.
#include <gtest/gtest.h>

#include <fstream>

#include "NavTestMap.h"
#include "engine/data/Files.h"
#include "engine/nav/NavBuilder.h"

using eng::NavCacheState;
using eng::Vec3;

namespace {

// Builds the two-floor map repeatedly, mostly in worlds that live for one call, and checks what
// each build says about its cache file: missing, hit, stale, damaged or off. Since such a world is
// gone when the helper returns, the file on disk is what links one run to the next. The helper
// leaves the path length and polygon count of its mesh in the fixture, so that a loaded or rebuilt
// mesh can be compared with the first. The last test encodes and decodes mesh data in memory,
// without a world.
class NavCacheTest : public navtest::NavFixture {
 protected:
  /// Builds the two-floor map in a fresh world, as a new run of the game would.
  eng::NavBuildReport BuildInFreshWorld(float upperFloorWidth = 20) {
    eng::World fresh;
    fresh.CreateObject("Ground");  // unrelated objects do not matter
    navtest::AddBox(fresh, "Ground", {0, -0.1f, 0}, {40, 0.2f, 20});
    // The centre stays at x = 10 whatever the width: 20 covers x from 0 to 20, and 18 covers 1 to
    // 19.
    navtest::AddBox(fresh, "Upper", {10, 2.9f, 0}, {upperFloorWidth, 0.2f, 20});
    navtest::AddRamp(fresh, "Ramp", {-9, 0, 0}, {0, 3, 0}, 6);
    auto& nav = eng::NavSystem::Of(fresh);
    nav.SetCacheKey("school");
    eng::NavBuildReport report = nav.Build();
    EXPECT_TRUE(report.ok) << report.error;
    if (nav.Mesh()) {
      // The two points are 3 m apart, one above the other, but the way leads round by the ramp:
      // about 19 m to its foot, 9.5 m up and 10 m back. That is why the tests expect more than 30.
      lastPathLength = nav.Mesh()->CalculatePath({10, 0, 0}, {10, 3, 0}).Length();
      lastPolygons = nav.Mesh()->PolygonCount();
    }
    return report;
  }
  std::filesystem::path CacheFile() const { return eng::UserFolders::CacheDir() / "navmesh" / "school.navmesh"; }
  float lastPathLength = 0;
  int lastPolygons = 0;
};

// A file that cannot be read comes back as an empty string, which then fails the comparison in the
// test.
std::string ReadAll(const std::filesystem::path& p) { return eng::ReadFile(p).value_or(""); }
void WriteAll(const std::filesystem::path& p, const std::string& s) {
  // Binary mode keeps the bytes as they are. The stream is a temporary, so it is closed at the end
  // of this statement and the next build finds the whole file.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

}  // namespace

TEST_F(NavCacheTest, a_second_run_loads_the_same_mesh_from_the_cache) {
  eng::NavBuildReport first = BuildInFreshWorld();
  EXPECT_EQ(first.cache, NavCacheState::Missing);
  EXPECT_EQ(first.cacheFile, CacheFile());
  ASSERT_TRUE(std::filesystem::exists(CacheFile()));
  // Copied now because the next build overwrites both fields.
  const float length = lastPathLength;
  const int polygons = lastPolygons;
  ASSERT_GT(length, 30);

  eng::NavBuildReport second = BuildInFreshWorld();
  EXPECT_EQ(second.cache, NavCacheState::Hit);
  EXPECT_EQ(second.fingerprint, first.fingerprint);
  EXPECT_EQ(second.polygons, first.polygons);
  EXPECT_EQ(lastPolygons, polygons);
  EXPECT_FLOAT_EQ(lastPathLength, length);
}

TEST_F(NavCacheTest, changed_geometry_or_settings_make_the_cache_stale) {
  eng::NavBuildReport first = BuildInFreshWorld();
  const std::string before = ReadAll(CacheFile());
  eng::NavBuildReport changed = BuildInFreshWorld(18);  // the upper floor shrinks
  // Stale, not missing: the file is there under the same key, but its fingerprint belongs to the
  // wider floor.
  EXPECT_EQ(changed.cache, NavCacheState::Stale);
  EXPECT_NE(changed.fingerprint, first.fingerprint);
  EXPECT_NE(ReadAll(CacheFile()), before) << "the cache is rewritten";
  EXPECT_EQ(BuildInFreshWorld(18).cache, NavCacheState::Hit);

  // The agent the mesh is carved for is part of the key too.
  navtest::AddBox(world, "Ground", {0, -0.1f, 0}, {40, 0.2f, 20});
  auto& nav = eng::NavSystem::Of(world);
  nav.SetCacheKey("yard");
  EXPECT_EQ(nav.Build().cache, NavCacheState::Missing);
  EXPECT_EQ(nav.Build().cache, NavCacheState::Hit);
  eng::NavBuildSettings wider;
  wider.agentRadius = 0.5f;
  nav.SetSettings(wider);
  // The floor has not changed since the hit above; the agent radius alone makes the file stale.
  EXPECT_EQ(nav.Build().cache, NavCacheState::Stale);
}

TEST_F(NavCacheTest, a_damaged_cache_is_reported_and_rebuilt) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, as none of the lambdas below captures anything.
    std::string (*damage)(std::string);
  };
  const Case cases[] = {
      {"empty", [](std::string) { return std::string(); }},
      {"not a cache", [](std::string) { return std::string("{\"hello\": 1}"); }},
      {"cut short", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"header cut short", [](std::string s) { return s.substr(0, 12); }},
      {"a flipped byte",
       [](std::string s) {
         // XOR with a mask that is not zero changes the byte whatever its value, and the file
         // keeps its length, so a check of the size alone would not notice.
         s[s.size() / 2] = static_cast<char>(s[s.size() / 2] ^ 0x5a);
         return s;
       }},
      {"trailing bytes", [](std::string s) { return s + "xyz"; }},
  };
  ASSERT_EQ(BuildInFreshWorld().cache, NavCacheState::Missing);
  const std::string good = ReadAll(CacheFile());
  const float length = lastPathLength;
  for (const Case& c : cases) {
    WriteAll(CacheFile(), c.damage(good));
    // Clears the warnings of earlier rounds, so the one looked for below has to come from this
    // build.
    eng::Log::Clear();
    eng::NavBuildReport r = BuildInFreshWorld();
    EXPECT_EQ(r.cache, NavCacheState::Damaged) << c.what;
    EXPECT_FLOAT_EQ(lastPathLength, length) << c.what << ": the rebuilt mesh is the same";
    bool reported = false;
    for (const auto& line : eng::Log::Lines()) {
      reported |= line.level == eng::LogLevel::Warning && line.text.find("is damaged") != std::string::npos &&
                  line.text.find("school.navmesh") != std::string::npos;
    }
    EXPECT_TRUE(reported) << c.what;
    // Equal byte for byte: building the same map twice gives the same file, and the next case
    // starts from an intact one.
    EXPECT_EQ(ReadAll(CacheFile()), good) << c.what << ": the cache is written again";
  }
  EXPECT_EQ(BuildInFreshWorld().cache, NavCacheState::Hit);
}

TEST_F(NavCacheTest, tile_bytes_that_pass_the_checksum_but_are_not_tiles_are_refused) {
  // A file written by a broken build: intact as a file, wrong inside.
  eng::NavMeshData data;
  data.tileWidth = 19.2f;
  data.maxTiles = 4;
  data.maxPolys = 1024;
  data.tiles.push_back({0, 0, std::vector<unsigned char>(64, 7)});
  BuildInFreshWorld();
  // The false file must carry the fingerprint of this very map. With any other it would be turned
  // down as stale before its tiles mattered.
  const std::uint64_t print = BuildInFreshWorld().fingerprint;
  WriteAll(CacheFile(), eng::EncodeNavMeshData(data, print));
  eng::NavBuildReport r = BuildInFreshWorld();
  EXPECT_EQ(r.cache, NavCacheState::Damaged);
  // Measured on the mesh that was built in place of the refused one.
  EXPECT_GT(lastPathLength, 30);
}

TEST_F(NavCacheTest, the_cache_can_be_switched_off) {
  navtest::AddBox(world, "Ground", {0, -0.1f, 0}, {40, 0.2f, 20});
  auto& nav = eng::NavSystem::Of(world);
  eng::NavBuildSettings s;
  s.useCache = false;
  nav.SetSettings(s);
  EXPECT_EQ(nav.Build().cache, NavCacheState::Off);
  EXPECT_FALSE(std::filesystem::exists(eng::UserFolders::CacheDir() / "navmesh"));
}

TEST_F(NavCacheTest, the_encoded_form_round_trips) {
  eng::NavMeshData data;
  data.origin[0] = -3;
  data.origin[2] = 5;
  data.tileWidth = 19.2f;
  data.maxTiles = 16;
  data.maxPolys = 4096;
  data.tiles.push_back({1, 2, {1, 2, 3}});
  // A tile without bytes must come back as an empty tile and not be left out.
  data.tiles.push_back({3, 0, {}});
  const std::string bytes = eng::EncodeNavMeshData(data, 42);
  eng::NavMeshData back;
  std::string why;
  ASSERT_EQ(eng::DecodeNavMeshData(bytes, 42, back, why), eng::NavCacheRead::Ok) << why;
  EXPECT_EQ(back.origin[0], -3);
  EXPECT_EQ(back.origin[2], 5);
  EXPECT_EQ(back.maxTiles, 16);
  ASSERT_EQ(back.tiles.size(), 2u);
  EXPECT_EQ(back.tiles[0].x, 1);
  EXPECT_EQ(back.tiles[0].z, 2);
  EXPECT_EQ(back.tiles[0].bytes, (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_TRUE(back.tiles[1].bytes.empty());
  // The same intact bytes, asked for with fingerprint 43 instead of 42, are stale and not damaged.
  EXPECT_EQ(eng::DecodeNavMeshData(bytes, 43, back, why), eng::NavCacheRead::Stale);
}
