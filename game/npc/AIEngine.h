// The walking engine of every NPC: carries out one node at a time (walk to a target and stop on
// it, pause, face the player, follow, chase and swing), and drives the walking speed and sit pose
// of the animator. Behaviours set nodes and poll GoalTrigger to learn that a walk has ended.
#pragma once

#include <vector>

#include "engine/core/Reflect.h"

namespace eng {
class Animator;
class NavMeshAgent;
}  // namespace eng

class AIEngine : public eng::Component {
  KW_COMPONENT(AIEngine, eng::Component)
 public:
  enum class Node : int { Normal = 0, GotoMove = 1, Reaction = 2, Follow = 3, Chase = 4, Stop = 5, Goal = 6 };

  Node m_Node = Node::Normal;
  eng::Ref<eng::SceneObject> targetObj;  ///< where GotoMove walks to
  eng::Ref<eng::NavMeshAgent> nav;
  eng::Ref<eng::Animator> anim;
  eng::Quat targetRotation{1, 0, 0, 0};  ///< last look rotation
  eng::Vec3 moveDirection{0, 0, 0};      ///< last horizontal look direction
  bool bSit = false;                     ///< on arrival, sit down
  bool bPos = true;                      ///< on arrival, take the target's position and rotation
  bool bGoalF = false;                   ///< the arrival has been reported
  float Speed = 1;                       ///< GotoMove speed: 1 walks, 4 runs
  float distance = 0;                    ///< last measured distance to the target or the player
  float count = 0;                       ///< node timer, seconds
  float delayCount = 0;                  ///< attack delay timer, seconds
  float AttackDistance = 2;
  float AttackTime = 2;
  float Delay = 1;
  float AttackMoveSpeed = 4;
  // Getting unstuck on a walk: a walker that stays inside a small circle for a while, away from
  // its target, steps aside to the freest spot near it, waits there a moment and then walks on
  // along a fresh path. That breaks the stand-offs of two files meeting in a doorway.
  float stuckCount = 0;            ///< seconds spent near stuckAnchor without getting closer
  eng::Vec3 stuckAnchor{0, 0, 0};  ///< where the walker stood when it last made headway
  float giveWayCount = 0;          ///< seconds left of stepping aside; 0 while walking on
  eng::Vec3 giveWayPos{0, 0, 0};   ///< the spot stepped aside to
  int giveWayTimes = 0;            ///< how often this walk has stepped aside

  void OnFrame() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Stores the animator and the agent (at creation and whenever the model is rebuilt).
  void SetAI(eng::Animator* animator, eng::NavMeshAgent* agent);
  /// Chase settings; the first attack after this call comes without the delay.
  void SetAttackDistance(float a = 2, float t = 2, float d = 1, float s = 4);
  void SetNode(Node n);
  Node GetNode() const { return m_Node; }
  /// True exactly once per arrival.
  bool GoalTrigger();
  void SetTargetObj(eng::SceneObject* obj) { targetObj = obj; }
  void SetPosFlag(bool f) { bPos = f; }
  void SetSitFlag(bool f) { bSit = f; }
  void SetSpeed(float s) { Speed = s; }
  float GetTargetDistance() const { return distance; }
  /// Turns about the vertical axis towards `pos`, by frame time x `speed` of the way.
  void LookPlayer(const eng::Vec3& pos, float speed);

 private:
  void SetMoveSpeed(float s);
  void Arrive();
  void UpdateGotoMove();
  /// Watches the walk for headway; true while the walker is stepping aside.
  bool KeepUnstuck(const eng::Vec3& goal);
  /// Picks a free spot near the walker and starts stepping aside to it; false without a mesh.
  bool GiveWay();

  /// Enabled engines, to tell a walker stepping aside where the others stand.
  static std::vector<AIEngine*> s_walkers;
  void UpdateFollow(const eng::Vec3& player);
  void UpdateChase(const eng::Vec3& player);
};
