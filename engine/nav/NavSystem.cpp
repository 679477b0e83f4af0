// Mesh build and cache, and the crowd step.
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "engine/nav/NavInternal.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/UserFolders.h"

namespace eng {
namespace {

std::string CacheName(const std::string& key) {
  std::string out;
  for (char c : key) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    out += plain ? c : '_';
  }
  return (out.empty() ? std::string("scene") : out) + ".navmesh";
}

void SetAvoidancePresets(dtCrowd& crowd) {
  // Four levels of sampling effort, from cheap to careful; NavAvoidance::Low picks the first.
  struct Preset {
    unsigned char divs, rings, depth;
  };
  const Preset presets[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
  for (int i = 0; i < 4; ++i) {
    params.velBias = 0.5f;
    params.adaptiveDivs = presets[i].divs;
    params.adaptiveRings = presets[i].rings;
    params.adaptiveDepth = presets[i].depth;
    crowd.setObstacleAvoidanceParams(i, &params);
  }
}

}  // namespace

NavSystem::NavSystem(World& world, NavBuildSettings settings)
    : m_world(world), m_settings(settings), m_crowd(std::make_unique<nav::CrowdState>()) {
  order = 100;  // after the systems that move static geometry in, before drawing
  m_crowd->grow = [this] { ResetCrowd(std::max(64, m_crowd->capacity * 2), false); };
}

NavSystem::~NavSystem() {
  for (NavMeshAgent* a : m_agents) a->m_crowdIndex = -1;
}

NavSystem& NavSystem::Of(World& world) {
  if (NavSystem* s = world.GetSystem<NavSystem>()) return *s;
  return world.AddSystem<NavSystem>(world);
}

void NavSystem::SetSettings(const NavBuildSettings& settings) {
  m_settings = settings;
  m_dirty = true;
}

std::filesystem::path NavSystem::CacheFile() const {
  return UserFolders::CacheDir() / "navmesh" / CacheName(m_cacheKey.empty() ? m_world.SceneName() : m_cacheKey);
}

const NavBuildReport& NavSystem::Build() {
  NavGeometry geo = NavGeometry::Collect(m_world, m_settings.walkableLayers);
  return BuildFrom(geo);
}

const NavBuildReport& NavSystem::BuildFrom(const NavGeometry& geo) {
  m_dirty = false;
  m_building = true;
  NavBuildReport r;
  r.triangles = geo.TriangleCount();
  r.fingerprint = geo.Fingerprint(m_settings);

  // Agents leave the old crowd before its mesh goes.
  for (NavMeshAgent* a : m_agents) a->LeaveCrowd(*m_crowd);
  m_crowd->crowd.reset();
  m_crowd->mesh = nullptr;
  m_mesh.reset();

  auto state = std::make_unique<nav::MeshState>();
  bool loaded = false;
  std::string err = CheckNavBuildSettings(m_settings);
  if (err.empty() && !geo.Empty() && m_settings.useCache) {
    r.cacheFile = CacheFile();
    std::error_code ec;
    if (!std::filesystem::exists(r.cacheFile, ec)) {
      r.cache = NavCacheState::Missing;
    } else {
      std::string why;
      NavMeshData data;
      std::optional<std::string> bytes = ReadFile(r.cacheFile, &why);
      NavCacheRead read = bytes ? DecodeNavMeshData(*bytes, r.fingerprint, data, why) : NavCacheRead::Damaged;
      if (read == NavCacheRead::Ok && !nav::CreateMeshState(data, m_settings, *state, why))
        read = NavCacheRead::Damaged;
      if (read == NavCacheRead::Ok) {
        r.cache = NavCacheState::Hit;
        loaded = true;
      } else if (read == NavCacheRead::Stale) {
        r.cache = NavCacheState::Stale;
        Log::Info("navigation: cache " + r.cacheFile.string() + " is out of date; rebuilding");
      } else {
        r.cache = NavCacheState::Damaged;
        Log::Warning("navigation: cache " + r.cacheFile.string() + " is damaged (" + why + "); rebuilding");
        state = std::make_unique<nav::MeshState>();
      }
    }
  }

  if (err.empty() && !geo.Empty() && !loaded) {
    NavMeshData data;
    if (BuildNavMeshData(geo, m_settings, data, err) && nav::CreateMeshState(data, m_settings, *state, err) &&
        m_settings.useCache) {
      std::string werr;
      if (!UserFolders::Ensure(r.cacheFile.parent_path()) ||
          !WriteFileAtomic(r.cacheFile, EncodeNavMeshData(data, r.fingerprint), &werr)) {
        Log::Warning("navigation: cannot write the cache " + r.cacheFile.string() + (werr.empty() ? "" : ": " + werr));
      }
    }
  }

  if (!err.empty()) {
    r.ok = false;
    r.error = err;
    Log::Error("navigation: the mesh cannot be built: " + err);
  } else {
    r.ok = true;
    if (geo.Empty()) {
      Log::Info("navigation: no walkable static geometry in the scene; agents stay off the mesh");
    } else {
      m_mesh = std::make_unique<NavMesh>(std::move(state));
      r.tiles = m_mesh->TileCount();
      r.polygons = m_mesh->PolygonCount();
      static const char* const kCacheWords[] = {"not cached", "new", "from the cache", "rebuilt, the cache was stale",
                                                "rebuilt, the cache was damaged"};
      Log::Info("navigation: mesh of " + std::to_string(r.polygons) + " polygons in " + std::to_string(r.tiles) +
                " tiles (" + kCacheWords[static_cast<int>(r.cache)] + ")");
    }
  }
  m_report = r;
  m_building = false;
  ResetCrowd(std::max(64, static_cast<int>(m_agents.size()) * 2), true);
  return m_report;
}

void NavSystem::ResetCrowd(int capacity, bool everyone) {
  nav::CrowdState& cs = *m_crowd;
  std::vector<NavMeshAgent*> placed;
  for (NavMeshAgent* a : m_agents) {
    if (a->m_crowdIndex >= 0) placed.push_back(a);
    a->LeaveCrowd(cs);
  }
  cs.crowd.reset();
  cs.mesh = nullptr;
  cs.count = 0;
  cs.capacity = 0;
  if (!m_mesh) return;
  float maxRadius = std::max(0.5f, m_settings.agentRadius);
  for (NavMeshAgent* a : m_agents) maxRadius = std::max(maxRadius, a->radius);
  cs.crowd.reset(dtAllocCrowd());
  if (!cs.crowd || !cs.crowd->init(capacity, maxRadius, m_mesh->State().mesh.get())) {
    Log::Error("navigation: the crowd cannot start with room for " + std::to_string(capacity) + " agents");
    cs.crowd.reset();
    return;
  }
  cs.mesh = &m_mesh->State();
  cs.capacity = capacity;
  SetAvoidancePresets(*cs.crowd);
  cs.crowd->getEditableFilter(0)->setIncludeFlags(nav::kFlagWalk);
  // After a rebuild every agent tries the new mesh; after growing, the ones that were on it.
  for (NavMeshAgent* a : everyone ? m_agents : placed) a->JoinCrowd(cs);
}

NavMesh* NavSystem::Mesh() {
  if (m_dirty && !m_building) Build();
  return m_mesh.get();
}

nav::CrowdState* NavSystem::Crowd() {
  if (m_dirty && !m_building) Build();
  return m_crowd->crowd ? m_crowd.get() : nullptr;
}

void NavSystem::AddAgent(NavMeshAgent& agent) {
  if (std::find(m_agents.begin(), m_agents.end(), &agent) != m_agents.end()) return;
  m_agents.push_back(&agent);
  // While a scene loads the mesh waits for the whole scene; the build then places everyone.
  if (!m_dirty && m_crowd->crowd) agent.JoinCrowd(*m_crowd);
}

void NavSystem::RemoveAgent(NavMeshAgent& agent) {
  auto it = std::find(m_agents.begin(), m_agents.end(), &agent);
  if (it == m_agents.end()) return;
  agent.LeaveCrowd(*m_crowd);
  m_agents.erase(it);
}

void NavSystem::SetFocus(const Vec3& point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
    Log::Error("navigation: the focus must be a point");
    return;
  }
  m_crowd->hasFocus = true;
  m_crowd->focus = point;
}

void NavSystem::ClearFocus() { m_crowd->hasFocus = false; }

bool NavSystem::HasFocus() const { return m_crowd->hasFocus; }

void NavSystem::OnFrame(float dt) {
  if (m_dirty && !m_building) Build();
  if (!m_crowd->crowd || dt <= 0) return;
  ++m_crowd->frame;
  m_crowd->dt = dt;
  for (NavMeshAgent* a : m_agents) a->BeforeCrowdUpdate(*m_crowd);
  m_crowd->crowd->update(dt, nullptr);
  m_coasting = 0;
  for (NavMeshAgent* a : m_agents) {
    if (a->m_coasting) ++m_coasting;
    a->AfterCrowdUpdate(*m_crowd, dt);
  }
}

void NavSystem::OnSceneUnload() { m_dirty = true; }

void NavSystem::OnSceneLoaded() { Build(); }

NavMesh* NavMesh::Current() {
  World* w = World::CurrentOrNull();
  return w ? NavSystem::Of(*w).Mesh() : nullptr;
}

}  // namespace eng
