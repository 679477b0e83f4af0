// Agent state kept beside its crowd slot: destination requests, stopping, transform sync.
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavInternal.h"
#include "engine/nav/NavSystem.h"

namespace eng {
namespace {

/// A destination that moved less than this slides the path's end instead of planning anew.
constexpr float kSlideRange = 1.0f;
/// Distances below this count as the same point.
constexpr float kSamePoint = 1e-3f;
/// Cosine of the angle (about 0.1 degrees) within which the heading counts as unchanged.
constexpr float kSameHeading = 0.9999985f;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Point(const Vec3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

[[maybe_unused]] const bool kEnumNames = [] {
  EnumNames<NavAvoidance>::Register({{NavAvoidance::None, "None"},
                                     {NavAvoidance::Low, "Low"},
                                     {NavAvoidance::Medium, "Medium"},
                                     {NavAvoidance::Good, "Good"},
                                     {NavAvoidance::High, "High"}});
  return true;
}();

}  // namespace

// Values derived from the agent's motion are shown in the snapshot; a value written to them (a
// copied object carries them) is ignored on purpose.
KW_REGISTER_COMPONENT(NavMeshAgent, "NavMeshAgent") {
  t.Field("speed", &NavMeshAgent::speed);
  t.Field("acceleration", &NavMeshAgent::acceleration);
  t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
  t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.Field("autoBraking", &NavMeshAgent::autoBraking);
  t.Field("radius", &NavMeshAgent::radius);
  t.Field("height", &NavMeshAgent::height);
  t.Field("baseOffset", &NavMeshAgent::baseOffset);
  t.Field("updatePosition", &NavMeshAgent::updatePosition);
  t.Field("updateRotation", &NavMeshAgent::updateRotation);
  t.Field("obstacleAvoidance", &NavMeshAgent::obstacleAvoidance);
  t.Property<Vec3>(
      "destination", [](const NavMeshAgent& a) { return a.Destination(); },
      [](NavMeshAgent& a, const Vec3& v) { a.SetDestination(v); });
  t.Property<bool>(
      "isStopped", [](const NavMeshAgent& a) { return a.IsStopped(); },
      [](NavMeshAgent& a, const bool& v) { a.SetStopped(v); });
  t.Property<bool>(
      "hasPath", [](const NavMeshAgent& a) { return a.HasPath(); }, [](NavMeshAgent&, const bool&) {});
  t.Property<bool>(
      "pathPending", [](const NavMeshAgent& a) { return a.PathPending(); }, [](NavMeshAgent&, const bool&) {});
  t.Property<float>(
      "remainingDistance", [](const NavMeshAgent& a) { return a.RemainingDistance(); },
      [](NavMeshAgent&, const float&) {});
  t.Property<Vec3>(
      "velocity", [](const NavMeshAgent& a) { return a.Velocity(); }, [](NavMeshAgent&, const Vec3&) {});
  t.Property<bool>(
      "isOnNavMesh", [](const NavMeshAgent& a) { return a.IsOnNavMesh(); }, [](NavMeshAgent&, const bool&) {});
  t.Operation("ResetPath", &NavMeshAgent::ResetPath);
  t.Operation("Stop", &NavMeshAgent::Stop);
  t.Operation("Resume", &NavMeshAgent::Resume);
  t.Operation("SetDestination", [](NavMeshAgent& a, const Json& j) -> std::string {
    Vec3 v;
    std::string err = FieldTraits<Vec3>::Set(v, j, nullptr);
    if (err.empty()) a.SetDestination(v);
    return err;
  });
  t.Operation("Warp", [](NavMeshAgent& a, const Json& j) -> std::string {
    Vec3 v;
    std::string err = FieldTraits<Vec3>::Set(v, j, nullptr);
    if (err.empty()) a.Warp(v);
    return err;
  });
}

NavSystem* NavMeshAgent::System() const { return &NavSystem::Of(GetObject().GetWorld()); }

void NavMeshAgent::OnEnable() {
  // An idle agent reads its own position as destination, so a copy of it (or a file written
  // from it) carries that value back in; it means "stay", not "walk here".
  if (m_hasDestination && !m_requestSent &&
      glm::distance(m_destination, GetTransform().Position() - Vec3(0, baseOffset, 0)) < 1e-4f) {
    m_hasDestination = false;
  }
  m_registered = true;
  System()->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
  // Like any switched-off walker, it forgets where it was going.
  if (NavSystem* s = GetObject().GetWorld().GetSystem<NavSystem>()) s->RemoveAgent(*this);
  m_registered = false;
  m_hasDestination = false;
  m_pathKnown = false;
  m_pending = false;
}

// ---- Crowd membership ------------------------------------------------------------------------

void NavMeshAgent::JoinCrowd(nav::CrowdState& crowd) {
  const Vec3 feet = GetTransform().Position() - Vec3(0, baseOffset, 0);
  m_transformVersion = GetTransform().Version();
  m_objectPosition = GetTransform().Position();
  if (PlaceAt(crowd, feet, true) && m_hasDestination) RequestTarget(crowd);
}

void NavMeshAgent::LeaveCrowd(nav::CrowdState& crowd) {
  if (m_crowdIndex >= 0 && crowd.crowd) {
    crowd.crowd->removeAgent(m_crowdIndex);
    --crowd.count;
  }
  m_crowdIndex = -1;
  m_requestSent = false;
  m_pending = false;
  m_pathKnown = false;
  m_endInSight = false;
  m_coasting = false;
}

bool NavMeshAgent::PlaceAt(nav::CrowdState& crowd, const Vec3& position, bool logFailure) {
  if (!crowd.crowd || !crowd.mesh) return false;
  dtPolyRef ref = 0;
  Vec3 nearest = position;
  crowd.mesh->query->findNearestPoly(nav::P(position), nav::P(crowd.mesh->placementExtents), &crowd.mesh->filter, &ref,
                                     nav::P(nearest));
  if (!ref) {
    if (logFailure && !m_warnedOffMesh) {
      Log::Warning("NavMeshAgent " + GetObject().Path() + ": no navigation mesh near " + Point(position));
    }
    m_warnedOffMesh = true;
    return false;
  }
  if (m_crowdIndex >= 0) {
    crowd.crowd->removeAgent(m_crowdIndex);
    --crowd.count;
    m_crowdIndex = -1;
  } else if (crowd.count >= crowd.capacity) {
    crowd.grow();
    if (!crowd.crowd) return false;
  }
  const dtCrowdAgentParams params = MakeParams(speed);
  int idx = crowd.crowd->addAgent(nav::P(nearest), &params);
  if (idx < 0) {
    Log::Error("NavMeshAgent " + GetObject().Path() + ": the crowd has no room");
    return false;
  }
  ++crowd.count;
  m_crowdIndex = idx;
  m_position = nearest;
  m_warnedOffMesh = false;
  m_requestSent = false;
  m_pending = false;
  m_pathKnown = false;
  m_endInSight = false;
  m_remainingHint = 0;
  return true;
}

dtCrowdAgentParams NavMeshAgent::MakeParams(float maxSpeed, bool lookForShortcut, bool alone) {
  // Out-of-range settings are clamped, and reported once each time they change.
  std::string report;
  auto sane = [&](const char* name, float v, float lo, float fallback) {
    if (std::isfinite(v) && v >= lo) return v;
    report += std::string(report.empty() ? "" : ", ") + name + " " + std::to_string(v);
    return fallback;
  };
  dtCrowdAgentParams p{};
  p.radius = sane("radius", radius, 0.01f, 0.3f);
  p.height = sane("height", height, 0.01f, 1.7f);
  p.maxAcceleration = sane("acceleration", acceleration, 0, 8);
  p.maxSpeed = sane("speed", maxSpeed, 0, 0);
  if (!report.empty() && report != m_paramReport) {
    Log::Error("NavMeshAgent " + GetObject().Path() + ": out of range: " + report);
  }
  m_paramReport = report;
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  // No separation steering: it pushes a standing agent off its spot whenever others stand
  // near, so agents could never settle on targets close together. Avoidance and the crowd's
  // collision pass keep them apart.
  p.separationWeight = 0;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  if (lookForShortcut) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  const int level = static_cast<int>(obstacleAvoidance);
  // With no other agent in range the sampling has nothing to steer around: the walls are the
  // mesh's edges, which the path already keeps to. The crowd counts neighbours each update, so
  // an agent coming into range is avoided from the next one on.
  if (level > 0 && !alone) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::min(level, 4) - 1);
  }
  p.queryFilterType = 0;
  return p;
}

bool NavMeshAgent::PushParams(nav::CrowdState& crowd, float maxSpeed, bool lookForShortcut, bool alone) {
  const dtCrowdAgentParams p = MakeParams(maxSpeed, lookForShortcut, alone);
  const dtCrowdAgentParams& cur = crowd.crowd->getAgent(m_crowdIndex)->params;
  // Taking turns at looking for a shortcut is routine, not a change of how the agent walks.
  const unsigned char routine = DT_CROWD_OPTIMIZE_VIS;
  const bool changed = cur.radius != p.radius || cur.height != p.height || cur.maxAcceleration != p.maxAcceleration ||
                       cur.maxSpeed != p.maxSpeed || (cur.updateFlags | routine) != (p.updateFlags | routine) ||
                       cur.obstacleAvoidanceType != p.obstacleAvoidanceType;
  if (changed || cur.updateFlags != p.updateFlags) crowd.crowd->updateAgentParameters(m_crowdIndex, &p);
  return changed;
}

unsigned NavMeshAgent::SteerEvery(const nav::CrowdState& crowd) const {
  if (!crowd.hasFocus || crowd.dt <= 0) return 1;
  const Vec3 d = m_position - crowd.focus;
  const float dist2 = d.x * d.x + d.z * d.z;
  if (dist2 <= nav::kFullRateRange * nav::kFullRateRange) return 1;
  const float rate = dist2 <= nav::kMidRange * nav::kMidRange ? nav::kMidRate : nav::kFarRate;
  // Whole frames, so that the turns of many agents spread evenly over the frames.
  return std::max(1u, static_cast<unsigned>(std::lround(1 / (rate * crowd.dt))));
}

void NavMeshAgent::Coast(nav::CrowdState& crowd, float dt) {
  dtCrowdAgent* ag = crowd.crowd->getEditableAgent(m_crowdIndex);
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  // As the crowd integrates: towards the velocity chosen at the last turn, within the
  // acceleration, so that speeding up and braking take as long as when steering every frame.
  float dv[3];
  dtVsub(dv, ag->nvel, ag->vel);
  const float ds = dtVlen(dv);
  const float maxDelta = ag->params.maxAcceleration * dt;
  if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
  dtVadd(ag->vel, ag->vel, dv);
  if (dtVlen(ag->vel) <= 0.0001f) {
    dtVset(ag->vel, 0, 0, 0);
    return;
  }
  float next[3];
  dtVmad(next, ag->npos, ag->vel, dt);
  const dtQueryFilter* filter = crowd.crowd->getFilter(ag->params.queryFilterType);
  ag->corridor.movePosition(next, crowd.mesh->query.get(), filter);
  dtVcopy(ag->npos, ag->corridor.getPos());
  if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
    ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
    ag->partial = false;
  }
}

// ---- Requests --------------------------------------------------------------------------------

bool NavMeshAgent::SetDestination(const Vec3& target) {
  if (!Finite(target)) {
    Log::Error("NavMeshAgent " + GetObject().Path() + ": destination " + Point(target) + " is not a point");
    return false;
  }
  m_destination = target;
  m_hasDestination = true;
  m_requestSent = false;
  // Before the agent is switched on (a scene file setting its destination) the request waits.
  if (!m_registered) return false;
  nav::CrowdState* crowd = System()->Crowd();
  if (!crowd || m_crowdIndex < 0) return false;
  return RequestTarget(*crowd);
}

bool NavMeshAgent::RequestTarget(nav::CrowdState& crowd) {
  if (m_crowdIndex < 0) return false;
  dtNavMeshQuery& q = *crowd.mesh->query;
  dtPolyRef ref = 0;
  Vec3 nearest = m_destination;
  q.findNearestPoly(nav::P(m_destination), nav::P(crowd.mesh->placementExtents), &crowd.mesh->filter, &ref,
                    nav::P(nearest));
  m_requestSent = true;
  if (!ref) {
    // The behaviour asks again every frame; one line per unreachable point is enough.
    if (!m_warnedTarget) {
      Log::Warning("NavMeshAgent " + GetObject().Path() + ": destination " + Point(m_destination) +
                   " is not near the navigation mesh");
      m_warnedTarget = true;
    }
    return false;
  }
  m_warnedTarget = false;
  dtCrowdAgent* ag = crowd.crowd->getEditableAgent(m_crowdIndex);
  const float moved = dtVdist(nav::P(nearest), ag->targetPos);
  const unsigned char st = ag->targetState;
  const bool planning = st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                        st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
  if (st == DT_CROWDAGENT_TARGET_VALID || planning) {
    if (moved < kSamePoint) return true;
    // While planning, a target that only crept keeps the request; the path slides once it is ready.
    if (planning && moved < kSlideRange) return true;
    if (st == DT_CROWDAGENT_TARGET_VALID && moved < kSlideRange && !ag->partial) {
      ag->corridor.moveTargetPosition(nav::P(nearest), &q, &crowd.mesh->filter);
      if (dtVdist(ag->corridor.getTarget(), nav::P(nearest)) < 0.01f) {
        ag->targetRef = ag->corridor.getLastPoly();
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        return true;
      }
    }
  }
  if (!crowd.crowd->requestMoveTarget(m_crowdIndex, ref, nav::P(nearest))) return false;
  m_pending = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  m_hasDestination = false;
  m_requestSent = false;
  m_pending = false;
  m_pathKnown = false;
  m_endInSight = false;
  if (m_crowdIndex < 0) return;
  if (NavSystem* s = GetObject().GetWorld().GetSystem<NavSystem>()) {
    if (nav::CrowdState* crowd = s->m_crowd.get(); crowd && crowd->crowd) crowd->crowd->resetMoveTarget(m_crowdIndex);
  }
}

bool NavMeshAgent::Warp(const Vec3& position) {
  if (!Finite(position)) {
    Log::Error("NavMeshAgent " + GetObject().Path() + ": warp target " + Point(position) + " is not a point");
    return false;
  }
  if (!m_registered) {
    Log::Warning("NavMeshAgent " + GetObject().Path() + ": cannot warp while switched off");
    return false;
  }
  nav::CrowdState* crowd = System()->Crowd();
  if (!crowd) {
    Log::Warning("NavMeshAgent " + GetObject().Path() + ": cannot warp, the scene has no navigation mesh");
    return false;
  }
  m_warnedOffMesh = false;
  if (!PlaceAt(*crowd, position, true)) return false;
  m_hasDestination = false;
  SyncTransform(true);
  return true;
}

void NavMeshAgent::SetStopped(bool stopped) { m_stopped = stopped; }

// ---- Readings --------------------------------------------------------------------------------

Vec3 NavMeshAgent::Destination() const {
  if (!m_hasDestination) return GetTransform().Position() - Vec3(0, baseOffset, 0);
  if (m_crowdIndex >= 0 && m_pathKnown) {
    NavSystem* s = GetObject().GetWorld().GetSystem<NavSystem>();
    if (s && s->m_crowd->crowd) return nav::V(s->m_crowd->crowd->getAgent(m_crowdIndex)->targetPos);
  }
  return m_destination;
}

float NavMeshAgent::RemainingDistance() const {
  if (!m_hasDestination || m_crowdIndex < 0) return 0;
  if (!m_pathKnown) return m_pending ? std::numeric_limits<float>::infinity() : 0;
  NavSystem* s = GetObject().GetWorld().GetSystem<NavSystem>();
  if (!s || !s->m_crowd->crowd) return 0;
  nav::CrowdState& crowd = *s->m_crowd;
  const dtCrowdAgent* ag = crowd.crowd->getAgent(m_crowdIndex);
  const int n = ag->corridor.getPathCount();
  if (n == 0) return 0;
  std::vector<Vec3> corners(static_cast<std::size_t>(std::min(n + 2, nav::kMaxPathPolys)));
  int count = 0;
  dtStatus st = crowd.mesh->query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), n,
                                                    nav::P(corners[0]), nullptr, nullptr, &count,
                                                    static_cast<int>(corners.size()));
  if (dtStatusFailed(st) || count == 0) return dtVdist(ag->npos, ag->corridor.getTarget());
  float sum = glm::distance(nav::V(ag->npos), corners[0]);
  for (int i = 1; i < count; ++i) sum += glm::distance(corners[i - 1], corners[i]);
  return sum;
}

Vec3 NavMeshAgent::Velocity() const {
  if (m_crowdIndex < 0) return Vec3(0);
  NavSystem* s = GetObject().GetWorld().GetSystem<NavSystem>();
  if (!s || !s->m_crowd->crowd) return Vec3(0);
  return nav::V(s->m_crowd->crowd->getAgent(m_crowdIndex)->vel);
}

Vec3 NavMeshAgent::NextPosition() const { return m_crowdIndex >= 0 ? m_position : GetTransform().Position(); }

bool NavMeshAgent::ReachedDestination() const {
  return m_hasDestination && m_pathKnown && !m_pending && m_endInSight &&
         m_remainingHint <= std::max(stoppingDistance, 0.0f) + 0.05f;
}

// ---- The frame -------------------------------------------------------------------------------

void NavMeshAgent::BeforeCrowdUpdate(nav::CrowdState& crowd) {
  Transform& t = GetTransform();
  if (m_crowdIndex < 0) {
    // Off the mesh: try again once something has moved the object.
    if (updatePosition && t.Version() != m_transformVersion) {
      m_transformVersion = t.Version();
      m_objectPosition = t.Position();
      if (PlaceAt(crowd, t.Position() - Vec3(0, baseOffset, 0), false) && m_hasDestination) RequestTarget(crowd);
    }
    return;
  }
  if (t.Version() != m_transformVersion) m_faced = false;  // turned by code, perhaps
  if (updatePosition && t.Version() != m_transformVersion) {
    // Code moved the object since the crowd last did (a snap onto a seat): the agent follows.
    m_transformVersion = t.Version();
    // The object stays where the code put it until the agent moves off that spot.
    if (glm::distance(t.Position(), m_objectPosition) > 1e-4f &&
        PlaceAt(crowd, t.Position() - Vec3(0, baseOffset, 0), true) && m_hasDestination) {
      RequestTarget(crowd);
    }
    m_objectPosition = t.Position();
  }
  if (m_hasDestination && !m_requestSent) RequestTarget(crowd);

  float maxSpeed = speed;
  if (m_stopped) {
    maxSpeed = 0;
  } else if (m_hasDestination && m_pathKnown && m_endInSight) {
    const float left = m_remainingHint - std::max(stoppingDistance, 0.0f);
    if (stoppingDistance > 0 && left <= 0) {
      maxSpeed = 0;
    } else if (autoBraking) {
      // The speed from which braking at full deceleration ends at the stopping point.
      maxSpeed = std::min(maxSpeed, std::sqrt(2 * std::max(acceleration, 0.01f) * std::max(left, 0.0f)));
    }
  }

  const unsigned every = SteerEvery(crowd);
  const unsigned turn = crowd.frame + static_cast<unsigned>(m_crowdIndex);
  dtCrowdAgent* ag = crowd.crowd->getEditableAgent(m_crowdIndex);
  const bool alone = ag->nneis == 0;
  // Agents steering in turns look for a shortcut at the first of their turns that comes after
  // as many frames as the others wait.
  const bool shortcutTurn = every > 1 ? turn % every == 0 && crowd.frame - m_shortcutFrame >= nav::kShortcutInterval
                                      : turn % nav::kShortcutInterval == 0;
  const bool changed = PushParams(crowd, maxSpeed, shortcutTurn, alone);
  // Sitting out is for steady walking or standing: a request being planned, changed settings or
  // an end close ahead get the crowd's full care this frame.
  const unsigned char ts = ag->targetState;
  const bool steady = ag->state == DT_CROWDAGENT_STATE_WALKING &&
                      (ts == DT_CROWDAGENT_TARGET_VALID || ts == DT_CROWDAGENT_TARGET_NONE) && !m_pending;
  // Arriving: near the end and not yet standing at it.
  const float left = m_remainingHint - std::max(stoppingDistance, 0.0f);
  const float top = ag->params.maxSpeed;
  const float arrivalRange =
      top * top / (2 * std::max(ag->params.maxAcceleration, 0.01f)) + top / nav::kFarRate + nav::kArrivalMargin;
  const bool arriving =
      m_hasDestination && m_endInSight && left < arrivalRange && (left > 0.05f || dtVlenSqr(ag->vel) > 0.05f * 0.05f);
  m_coasting = every > 1 && turn % every != 0 && steady && !changed && !arriving;
  if (!m_coasting && shortcutTurn) m_shortcutFrame = crowd.frame;
  // The crowd skips an agent that is not walking in every step but still sees it as a neighbour
  // to steer around; it walks again right after the update.
  if (m_coasting) ag->state = DT_CROWDAGENT_STATE_INVALID;
}

void NavMeshAgent::AfterCrowdUpdate(nav::CrowdState& crowd, float dt) {
  if (m_crowdIndex < 0) return;
  if (m_coasting) {
    m_coasting = false;
    Coast(crowd, dt);
  }
  const dtCrowdAgent* ag = crowd.crowd->getAgent(m_crowdIndex);
  switch (ag->targetState) {
    case DT_CROWDAGENT_TARGET_VALID:
      m_pending = false;
      m_pathKnown = m_hasDestination;
      break;
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
      m_pending = true;
      break;
    case DT_CROWDAGENT_TARGET_FAILED:
      m_pending = false;
      m_pathKnown = false;
      break;
    default:
      m_pending = false;
      break;
  }
  // Distance along the steering corners; when they stop short of the end it is a lower bound.
  const Vec3 pos = nav::V(ag->npos);
  m_remainingHint = 0;
  m_endInSight = ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  Vec3 from = pos;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 c = nav::V(&ag->cornerVerts[i * 3]);
    m_remainingHint += glm::distance(from, c);
    from = c;
  }

  Transform& t = GetTransform();
  bool move = false;
  if (glm::distance(pos, m_position) > 1e-6f) {
    m_position = pos;
    move = updatePosition;
  }
  bool turn = false;
  Quat now{1, 0, 0, 0};
  if (updateRotation && dt > 0) {
    const Vec3 flat(ag->vel[0], 0, ag->vel[2]);
    const float speedNow = glm::length(flat);
    if (speedNow > 0.05f) {
      const Vec3 dir = flat / speedNow;
      // Walking straight on, already facing the way: nothing to turn (most frames of most agents).
      if (!m_faced || glm::dot(dir, m_facedDir) < kSameHeading) {
        const Quat want = math::LookRotation(dir);
        now = math::RotateTowards(t.Rotation(), want, std::max(angularSpeed, 0.0f) * dt);
        turn = true;
        m_facedDir = dir;
        m_faced = std::abs(glm::dot(now, want)) >= 1 - 1e-7f;
      }
    }
  }
  // One change for the figure hanging below when it both walks and turns.
  if (move && turn) {
    t.SetPositionAndRotation(pos + Vec3(0, baseOffset, 0), now);
  } else if (move) {
    t.SetPosition(pos + Vec3(0, baseOffset, 0));
  } else if (turn) {
    t.SetRotation(now);
  }
  m_transformVersion = t.Version();
  m_objectPosition = t.Position();
}

void NavMeshAgent::SyncTransform(bool force) {
  Transform& t = GetTransform();
  if (updatePosition || force) t.SetPosition(m_position + Vec3(0, baseOffset, 0));
  m_transformVersion = t.Version();
  m_objectPosition = t.Position();
}

}  // namespace eng
