// The navigation system of a world: builds (or loads) the scene's navigation mesh, runs the
// crowd that moves every NavMeshAgent, and answers mesh queries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSettings.h"

namespace eng {

class NavMeshAgent;
namespace nav {
struct CrowdState;
}

enum class NavCacheState {
  Off,      ///< caching switched off, or nothing to cache
  Missing,  ///< no cache file yet: built and written
  Hit,      ///< loaded from the cache file
  Stale,    ///< the file was for other geometry or settings: rebuilt and rewritten
  Damaged,  ///< the file could not be read: reported, rebuilt and rewritten
};

struct NavBuildReport {
  bool ok = false;
  std::string error;  ///< why the build failed
  NavCacheState cache = NavCacheState::Off;
  std::uint64_t fingerprint = 0;
  std::filesystem::path cacheFile;
  int triangles = 0;
  int tiles = 0;
  int polygons = 0;
};

class NavSystem : public System {
 public:
  explicit NavSystem(World& world, NavBuildSettings settings = {});
  ~NavSystem() override;

  /// The world's navigation system, added on first use.
  static NavSystem& Of(World& world);

  const NavBuildSettings& Settings() const { return m_settings; }
  /// Takes effect at the next build, which the next frame or query starts.
  void SetSettings(const NavBuildSettings& settings);
  /// Names the cache file; by default the scene's name.
  void SetCacheKey(std::string key) { m_cacheKey = std::move(key); }

  /// Gathers the static geometry now and builds the mesh, or loads it from the cache; agents are
  /// placed on the new mesh where they stand. A build running in the background is dropped.
  const NavBuildReport& Build();
  /// Gathers the static geometry now; a mesh the cache holds is loaded at once, otherwise it is
  /// built on a worker thread and taken in by the first frame or query after it is done (or by
  /// FinishLoadWork). Agents wait off the mesh meanwhile.
  void BuildInBackground();
  /// True while a background build runs.
  bool Building() const { return m_job != nullptr; }
  /// The share of the background build done, 0..1 (1 when none runs).
  float BuildProgress() const;
  /// As Build, from geometry given directly (tools, benchmarks).
  const NavBuildReport& BuildFrom(const NavGeometry& geometry);
  /// Marks the mesh out of date; the next frame or query rebuilds it.
  void Invalidate() { m_dirty = true; }
  const NavBuildReport& LastReport() const { return m_report; }

  /// The mesh, built first when due; null when the scene has no walkable geometry or the build
  /// failed. Valid until the next build.
  NavMesh* Mesh();
  std::size_t AgentCount() const { return m_agents.size(); }

  /// The point the world is seen from (the camera or the player), which the game sets as it
  /// moves. Agents near it steer every frame; farther ones steer a few times a second and walk
  /// on along their last steering in between, still held on the mesh. Without a focus every
  /// agent steers every frame.
  void SetFocus(const Vec3& point);
  void ClearFocus();
  bool HasFocus() const;
  /// Agents that walked on without steering in the last frame (for tests and benchmarks).
  int CoastingAgents() const { return m_coasting; }

  void OnFrame(float dt) override;
  void OnSceneUnload() override;
  void OnSceneLoaded() override;
  float LoadWork() override;
  void FinishLoadWork() override;

 private:
  friend class NavMeshAgent;
  void AddAgent(NavMeshAgent& agent);
  void RemoveAgent(NavMeshAgent& agent);
  /// The crowd, after building the mesh if it is due; null without a mesh.
  nav::CrowdState* Crowd();
  /// A fresh crowd on the current mesh; `everyone` tries every agent, else only those that were
  /// on the old crowd.
  void ResetCrowd(int capacity, bool everyone);
  std::filesystem::path CacheFile() const;
  struct BackgroundBuild;
  /// Drops the old mesh and crowd and starts a report for `geo`; tries the cache. True when the
  /// mesh came from the cache (or there is nothing to build), with `state` filled.
  bool BeginBuild(const NavGeometry& geo, NavBuildReport& r, std::unique_ptr<nav::MeshState>& state, std::string& err);
  /// Takes in a built (or loaded) mesh, logs the outcome and places every agent on it.
  void EndBuild(NavBuildReport r, std::unique_ptr<nav::MeshState> state, const std::string& err, bool empty);
  /// Takes in the background build if it is done (or, with `wait`, once it is).
  void AdoptBackgroundBuild(bool wait);
  void CancelBackgroundBuild();

  World& m_world;
  NavBuildSettings m_settings;
  std::string m_cacheKey;
  bool m_dirty = true;
  bool m_building = false;
  NavBuildReport m_report;
  std::unique_ptr<NavMesh> m_mesh;
  std::unique_ptr<nav::CrowdState> m_crowd;
  std::unique_ptr<BackgroundBuild> m_job;
  std::vector<NavMeshAgent*> m_agents;  ///< enabled agents, in the order they were enabled
  int m_coasting = 0;
};

}  // namespace eng
