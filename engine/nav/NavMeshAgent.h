// An agent that walks its object over the navigation mesh, steered by the crowd.
#pragma once

#include "engine/core/Reflect.h"

struct dtCrowdAgentParams;

namespace eng {

class NavSystem;
namespace nav {
struct CrowdState;
}

/// How hard the agent works at steering around other agents.
enum class NavAvoidance { None, Low, Medium, Good, High };

/// Agents move in the navigation system's frame step, after every component's per-frame step, so
/// a destination set in a frame is acted on in that same frame. Readings below are valid until the
/// next frame step.
class NavMeshAgent : public Component {
  KW_COMPONENT(NavMeshAgent, Component)
 public:
  // Settings, read by the crowd each frame.
  float speed = 3.5f;          ///< top speed, m/s
  float acceleration = 8;      ///< m/s², for speeding up and braking
  float angularSpeed = 120;    ///< degrees/s the object turns towards its motion
  float stoppingDistance = 0;  ///< metres short of the destination at which the agent stops
  bool autoBraking = true;     ///< slow down so as to stop at the stopping distance
  float radius = 0.3f;         ///< metres, for steering around other agents
  float height = 1.7f;
  float baseOffset = 0;        ///< metres from the mesh up to the object's origin
  bool updatePosition = true;  ///< move the object with the agent
  bool updateRotation = true;  ///< turn the object towards its motion
  NavAvoidance obstacleAvoidance = NavAvoidance::Good;

  /// Starts a path to the point on the mesh nearest `target`; false when no mesh is near it or
  /// the agent is not on the mesh. Asking again for the same point keeps the current path, and
  /// a point that has moved a little slides the path's end instead of planning anew, so calling
  /// this every frame with a moving target is cheap and the agent keeps walking.
  bool SetDestination(const Vec3& target);
  /// The point last asked for, moved onto the mesh once the path is planned; without a
  /// destination, where the agent stands.
  Vec3 Destination() const;
  bool HasDestination() const { return m_hasDestination; }
  /// Forgets the path; the agent brakes to a stop.
  void ResetPath();
  /// Moves the agent (and, with updatePosition, the object) to the mesh nearest `position`,
  /// dropping its path. False when no mesh is near it; the agent stays where it was.
  bool Warp(const Vec3& position);

  /// While stopped the agent keeps its path but brakes to a stand; resuming walks on.
  bool IsStopped() const { return m_stopped; }
  void SetStopped(bool stopped);
  void Stop() { SetStopped(true); }
  void Resume() { SetStopped(false); }

  /// A path is known: true from the first planned step until the path is reset, fails or is
  /// dropped by a warp. Stays true while a new destination is being planned.
  bool HasPath() const { return m_pathKnown; }
  /// A requested path has not been planned yet.
  bool PathPending() const { return m_pending; }
  /// Metres along the path to its end; 0 without a path, infinity while the first path is pending.
  float RemainingDistance() const;
  /// m/s, world space; zero when off the mesh.
  Vec3 Velocity() const;
  /// Where the agent is on the mesh (its feet); the object follows it when updatePosition is on.
  Vec3 NextPosition() const;
  bool IsOnNavMesh() const { return m_crowdIndex >= 0; }
  /// True once the path's end is within the stopping distance (and no path is pending).
  bool ReachedDestination() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavSystem;
  // Called by the navigation system around each crowd update.
  void JoinCrowd(nav::CrowdState& crowd);
  void LeaveCrowd(nav::CrowdState& crowd);
  void BeforeCrowdUpdate(nav::CrowdState& crowd);
  void AfterCrowdUpdate(nav::CrowdState& crowd, float dt);
  dtCrowdAgentParams MakeParams(float maxSpeed, bool lookForShortcut = true, bool alone = false);
  /// True when the crowd had to be told of changed settings.
  bool PushParams(nav::CrowdState& crowd, float maxSpeed, bool lookForShortcut, bool alone);
  /// Frames between this agent's steering turns: 1 near the focus or without one.
  unsigned SteerEvery(const nav::CrowdState& crowd) const;
  /// A frame between steering turns: on along the last chosen velocity, held on the mesh.
  void Coast(nav::CrowdState& crowd, float dt);
  bool PlaceAt(nav::CrowdState& crowd, const Vec3& position, bool logFailure);
  bool RequestTarget(nav::CrowdState& crowd);
  void SyncTransform(bool force);
  NavSystem* System() const;

  int m_crowdIndex = -1;
  bool m_registered = false;  ///< enabled: the system knows the agent
  Vec3 m_destination{0};
  bool m_hasDestination = false;  ///< a destination waits to be (or has been) requested
  bool m_requestSent = false;     ///< the crowd has the current destination
  bool m_pending = false;
  bool m_pathKnown = false;
  bool m_stopped = false;
  bool m_warnedOffMesh = false;
  bool m_warnedTarget = false;
  std::string m_paramReport;             ///< the out-of-range settings last reported
  Vec3 m_objectPosition{0};              ///< the object's position after our last look or write
  Vec3 m_position{0};                    ///< last agent position given to the object
  unsigned long m_transformVersion = 0;  ///< transform version after our last write
  float m_remainingHint = 0;             ///< distance along the steering corners, or more
  bool m_endInSight = false;             ///< the steering corners reach the path's end
  bool m_coasting = false;               ///< sits out the crowd update under way
  unsigned m_shortcutFrame = 0;          ///< crowd frame of the last look for a shortcut
  Vec3 m_facedDir{0, 0, 1};              ///< heading the object was last turned towards
  bool m_faced = false;                  ///< the object has finished turning to m_facedDir
};

}  // namespace eng
