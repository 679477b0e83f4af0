// Mesh build and cache, and the crowd step.
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "engine/nav/NavInternal.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/UserFolders.h"

namespace eng {
namespace {

// Each byte outside ASCII letters, digits, '-' and '_' becomes '_', so a scene name with slashes
// or spaces stays a single file name: "docks/yard 2" gives "docks_yard_2.navmesh". An empty key
// falls back to "scene.navmesh".
std::string CacheName(const std::string& key) {
  std::string out;
  for (char c : key) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    out += plain ? c : '_';
  }
  return (out.empty() ? std::string("scene") : out) + ".navmesh";
}

// Writes crowd slots 0 to 3. The parameters start as a copy of slot 0, taken before the loop
// overwrites it, so the fields not set here keep the crowd's own values in all four slots.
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
  // The argument is worked out before ResetCrowd zeroes the capacity, so a crowd of 64 grows to
  // 128. The callback captures this, which holds because the system owns the crowd state.
  m_crowd->grow = [this] { ResetCrowd(std::max(64, m_crowd->capacity * 2), false); };
}

NavSystem::~NavSystem() {
  // The worker must be joined before the members go; destroying a joinable std::thread ends the
  // program.
  CancelBackgroundBuild();
  for (NavMeshAgent* a : m_agents) a->m_crowdIndex = -1;
}

NavSystem& NavSystem::Of(World& world) {
  if (NavSystem* s = world.GetSystem<NavSystem>()) return *s;
  return world.AddSystem<NavSystem>(world);
}

void NavSystem::SetSettings(const NavBuildSettings& settings) {
  m_settings = settings;
  // Only BeginBuild clears this flag. Set while a background build runs, it outlives the adoption
  // of that build, and the next frame or query then builds again with the new settings.
  m_dirty = true;
}

std::filesystem::path NavSystem::CacheFile() const {
  return UserFolders::CacheDir() / "navmesh" / CacheName(m_cacheKey.empty() ? m_world.SceneName() : m_cacheKey);
}

const NavBuildReport& NavSystem::Build() {
  NavGeometry geo = NavGeometry::Collect(m_world, m_settings.walkableLayers);
  return BuildFrom(geo);
}

/// A build on a worker thread: it owns what it reads and writes until `done`.
struct NavSystem::BackgroundBuild {
  NavGeometry geo;
  NavBuildSettings settings;
  NavBuildReport report;
  NavBuildProgress progress;
  NavMeshData data;
  std::string error;
  bool ok = false;
  // Set by the worker after its last write to data, error and ok, so a thread that sees it true
  // can read those fields.
  std::atomic<bool> done{false};
  std::thread thread;
};

// True means there is nothing left to build, which includes failure: with bad settings `err` is
// filled, and with empty geometry `state` stays blank. EndBuild tells these cases apart through
// `err` and `empty`.
bool NavSystem::BeginBuild(const NavGeometry& geo, NavBuildReport& r, std::unique_ptr<nav::MeshState>& state,
                           std::string& err) {
  // Cleared at the start rather than the end, so an Invalidate that arrives during the build still
  // leads to another one.
  m_dirty = false;
  r = NavBuildReport{};
  r.triangles = geo.TriangleCount();
  r.fingerprint = geo.Fingerprint(m_settings);

  // Agents leave the old crowd before its mesh goes.
  for (NavMeshAgent* a : m_agents) a->LeaveCrowd(*m_crowd);
  // The crowd was initialised with a pointer to the Detour mesh that m_mesh owns, so it has to be
  // freed before m_mesh.
  m_crowd->crowd.reset();
  m_crowd->mesh = nullptr;
  m_mesh.reset();

  state = std::make_unique<nav::MeshState>();
  err = CheckNavBuildSettings(m_settings);
  if (!err.empty() || geo.Empty()) return true;
  if (!m_settings.useCache) return false;
  r.cacheFile = CacheFile();
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as missing and
  // leads to a build.
  if (!std::filesystem::exists(r.cacheFile, ec)) {
    r.cache = NavCacheState::Missing;
    return false;
  }
  std::string why;
  NavMeshData data;
  std::optional<std::string> bytes = ReadFile(r.cacheFile, &why);
  NavCacheRead read = bytes ? DecodeNavMeshData(*bytes, r.fingerprint, data, why) : NavCacheRead::Damaged;
  // A file that decodes with the right fingerprint but gives no usable mesh is also treated as
  // damaged.
  if (read == NavCacheRead::Ok && !nav::CreateMeshState(data, m_settings, *state, why)) read = NavCacheRead::Damaged;
  if (read == NavCacheRead::Ok) {
    r.cache = NavCacheState::Hit;
    return true;
  }
  if (read == NavCacheRead::Stale) {
    r.cache = NavCacheState::Stale;
    Log::Info("navigation: cache " + r.cacheFile.string() + " is out of date; rebuilding");
  } else {
    r.cache = NavCacheState::Damaged;
    Log::Warning("navigation: cache " + r.cacheFile.string() + " is damaged (" + why + "); rebuilding");
    // The failed attempt may have left the state half filled, and the caller builds into this same
    // object.
    state = std::make_unique<nav::MeshState>();
  }
  return false;
}

namespace {
void WriteCache(const NavBuildReport& r, const NavMeshData& data) {
  std::string werr;
  // When the folder cannot be made, the write is not tried and werr stays empty, hence the shorter
  // warning. A failure costs only the cache: the mesh just built is still used.
  if (!UserFolders::Ensure(r.cacheFile.parent_path()) ||
      !WriteFileAtomic(r.cacheFile, EncodeNavMeshData(data, r.fingerprint), &werr)) {
    Log::Warning("navigation: cannot write the cache " + r.cacheFile.string() + (werr.empty() ? "" : ": " + werr));
  }
}
}  // namespace

// On an error or empty geometry m_mesh stays null, since BeginBuild has already dropped the old
// one, and ResetCrowd then leaves the agents without a crowd.
void NavSystem::EndBuild(NavBuildReport r, std::unique_ptr<nav::MeshState> state, const std::string& err, bool empty) {
  if (!err.empty()) {
    r.ok = false;
    r.error = err;
    Log::Error("navigation: the mesh cannot be built: " + err);
  } else {
    r.ok = true;
    if (empty) {
      Log::Info("navigation: no walkable static geometry in the scene; agents stay off the mesh");
    } else {
      m_mesh = std::make_unique<NavMesh>(std::move(state));
      r.tiles = m_mesh->TileCount();
      r.polygons = m_mesh->PolygonCount();
      // Indexed by the value of NavCacheState, so the words must keep the enum's order, from Off
      // at 0 to Damaged at 4.
      static const char* const kCacheWords[] = {"not cached", "new", "from the cache", "rebuilt, the cache was stale",
                                                "rebuilt, the cache was damaged"};
      Log::Info("navigation: mesh of " + std::to_string(r.polygons) + " polygons in " + std::to_string(r.tiles) +
                " tiles (" + kCacheWords[static_cast<int>(r.cache)] + ")");
    }
  }
  m_report = r;
  m_building = false;
  // Room for twice the enabled agents, at least 64: 10 agents give 64, 50 give 100.
  ResetCrowd(std::max(64, static_cast<int>(m_agents.size()) * 2), true);
}

const NavBuildReport& NavSystem::BuildFrom(const NavGeometry& geo) {
  CancelBackgroundBuild();
  m_building = true;
  NavBuildReport r;
  std::unique_ptr<nav::MeshState> state;
  std::string err;
  if (!BeginBuild(geo, r, state, err)) {
    NavMeshData data;
    // The cache is written only after the Detour mesh was created from the data, so data that
    // cannot be loaded is not stored.
    if (BuildNavMeshData(geo, m_settings, data, err) && nav::CreateMeshState(data, m_settings, *state, err) &&
        m_settings.useCache) {
      WriteCache(r, data);
    }
  }
  EndBuild(std::move(r), std::move(state), err, geo.Empty());
  return m_report;
}

void NavSystem::BuildInBackground() {
  CancelBackgroundBuild();
  auto job = std::make_unique<BackgroundBuild>();
  // Gathered on the calling thread, because the worker reads nothing but the job's own copies and
  // never touches the world.
  job->geo = NavGeometry::Collect(m_world, m_settings.walkableLayers);
  m_building = true;
  std::unique_ptr<nav::MeshState> state;
  std::string err;
  if (BeginBuild(job->geo, job->report, state, err)) {
    // From the cache, or nothing to build: as quick as any other part of the load.
    EndBuild(std::move(job->report), std::move(state), err, job->geo.Empty());
    return;
  }
  job->settings = m_settings;
  // The job lives on the heap, so this pointer stays valid when ownership moves to m_job.
  BackgroundBuild* j = job.get();
  try {
    job->thread = std::thread([j] {
      j->ok = BuildNavMeshData(j->geo, j->settings, j->data, j->error, j->progress);
      j->done = true;
    });
  } catch (const std::system_error&) {
    // No thread to be had: build here after all.
    m_building = false;
    // BuildFrom starts over with a fresh report and state. The local job keeps the geometry alive
    // until it returns.
    BuildFrom(job->geo);
    return;
  }
  m_job = std::move(job);
  // Agents wait off the mesh until it is taken in; m_building keeps queries from starting another.
}

void NavSystem::AdoptBackgroundBuild(bool wait) {
  if (!m_job || (!wait && !m_job->done)) return;
  // Emptying m_job first means that a query made while EndBuild places agents does not try to
  // adopt the same build again.
  std::unique_ptr<BackgroundBuild> job = std::move(m_job);
  // With `wait` this blocks until the worker has finished; otherwise `done` is already set and the
  // join returns almost at once.
  job->thread.join();
  std::string err = job->error;
  auto state = std::make_unique<nav::MeshState>();
  if (job->ok && nav::CreateMeshState(job->data, job->settings, *state, err) && job->settings.useCache) {
    WriteCache(job->report, job->data);
  }
  EndBuild(std::move(job->report), std::move(state), err, job->geo.Empty());
}

void NavSystem::CancelBackgroundBuild() {
  if (!m_job) return;
  // Asks the worker to give up; the join still lasts until it returns. The mesh is not marked out
  // of date here: callers start a new build, set m_dirty themselves or are being destroyed.
  m_job->progress.cancel = true;
  m_job->thread.join();
  m_job.reset();
  m_building = false;
}

float NavSystem::BuildProgress() const { return m_job ? m_job->progress.Fraction() : 1.0f; }

float NavSystem::LoadWork() {
  AdoptBackgroundBuild(false);
  // A fraction while the job runs, and -1 once no load work is left, unlike BuildProgress, which
  // then gives 1.
  return m_job ? m_job->progress.Fraction() : -1.0f;
}

void NavSystem::FinishLoadWork() { AdoptBackgroundBuild(true); }

void NavSystem::ResetCrowd(int capacity, bool everyone) {
  nav::CrowdState& cs = *m_crowd;
  std::vector<NavMeshAgent*> placed;
  for (NavMeshAgent* a : m_agents) {
    // Noted before the agent leaves the crowd, since its index is what shows that it was on the
    // mesh.
    if (a->m_crowdIndex >= 0) placed.push_back(a);
    a->LeaveCrowd(cs);
  }
  cs.crowd.reset();
  cs.mesh = nullptr;
  cs.count = 0;
  // Count and capacity stay 0 if there is no mesh or the crowd fails to start, so a later growth
  // request begins at 64.
  cs.capacity = 0;
  if (!m_mesh) return;
  // The crowd is sized for the largest agent radius at this moment, with a floor of 0.5: radii of
  // 0.3 and 0.8 give 0.8, while 0.3 alone gives 0.5.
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
  // Agents path over polygons that carry the walk flag.
  cs.crowd->getEditableFilter(0)->setIncludeFlags(nav::kFlagWalk);
  // After a rebuild every agent tries the new mesh; after growing, the ones that were on it.
  for (NavMeshAgent* a : everyone ? m_agents : placed) a->JoinCrowd(cs);
}

NavMesh* NavSystem::Mesh() {
  // A query cannot do without the mesh: it waits for a background build.
  if (m_job) AdoptBackgroundBuild(true);
  // m_building stops a query made in the middle of a build from starting a second one; it gets the
  // current pointer, which may be null.
  if (m_dirty && !m_building) Build();
  return m_mesh.get();
}

// Null also when a mesh exists but its crowd could not be started.
nav::CrowdState* NavSystem::Crowd() {
  if (m_job) AdoptBackgroundBuild(true);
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
  // Leaves the crowd while still listed, so the crowd is not left moving an agent that the system
  // no longer updates.
  agent.LeaveCrowd(*m_crowd);
  m_agents.erase(it);
}

void NavSystem::SetFocus(const Vec3& point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
    Log::Error("navigation: the focus must be a point");
    return;
  }
  // The focus is kept beside the Detour crowd, not in it, so it survives rebuilds and growth. A
  // rejected point leaves the former focus in place.
  m_crowd->hasFocus = true;
  m_crowd->focus = point;
}

void NavSystem::ClearFocus() { m_crowd->hasFocus = false; }

bool NavSystem::HasFocus() const { return m_crowd->hasFocus; }

void NavSystem::OnFrame(float dt) {
  AdoptBackgroundBuild(false);
  if (m_job) return;  // agents wait off the mesh
  if (m_dirty && !m_building) Build();
  // With a zero or negative dt the frame counter stands still too, so the turns of distant agents
  // are not used up by a paused world.
  if (!m_crowd->crowd || dt <= 0) return;
  ++m_crowd->frame;
  m_crowd->dt = dt;
  // All agents hand over their settings and targets before the single crowd update, and the
  // results are read back in a second pass, so each agent steers against the same state of the
  // others.
  for (NavMeshAgent* a : m_agents) a->BeforeCrowdUpdate(*m_crowd);
  m_crowd->crowd->update(dt, nullptr);
  m_coasting = 0;
  for (NavMeshAgent* a : m_agents) {
    if (a->m_coasting) ++m_coasting;
    a->AfterCrowdUpdate(*m_crowd, dt);
  }
}

void NavSystem::OnSceneUnload() {
  CancelBackgroundBuild();  // it was for the scene going away
  // Also keeps agents enabled during the next load from joining the old crowd, as AddAgent checks
  // this flag.
  m_dirty = true;
}

void NavSystem::OnSceneLoaded() {
  // A world that waits for its frames anyway (headless, scripted, tests) builds at once, as it
  // always did, so that everything after the load sees the mesh.
  if (m_settings.buildInBackground && m_world.HoldsForLoadWork()) {
    BuildInBackground();
  } else {
    Build();
  }
}

// Can be costly: it adds the navigation system if the world has none, and Mesh may build or wait
// for a build. Null without a current world.
NavMesh* NavMesh::Current() {
  World* w = World::CurrentOrNull();
  return w ? NavSystem::Of(*w).Mesh() : nullptr;
}

}  // namespace eng
