// Node engine per frame.
#include "game/npc/AIEngine.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "game/core/VariableMgr.h"
#include "game/player/TPSPlayer.h"

namespace {
/// Metres a walker has to get away from where it stood for that to count as headway. A slow
/// queue through a door still makes it within kStuckTime; a stand-off does not.
constexpr float kStuckRadius = 0.5f;
constexpr float kStuckTime = 3.0f;
/// Within this of its target a walker in a crowd waits its turn rather than stepping aside.
constexpr float kNearGoal = 1.5f;
/// How far a walker looks for a spot to step aside to, and how far it must step at least.
constexpr float kAsideRadius = 1.6f;
constexpr float kAsideMinStep = 0.6f;
constexpr int kAsideTries = 6;
/// Others farther than this from a candidate spot do not lower its score.
constexpr float kCrowdRange = 4.0f;
}  // namespace

std::vector<AIEngine*> AIEngine::s_walkers;

KW_REGISTER_COMPONENT(AIEngine, "AIEngine") {
  eng::EnumNames<AIEngine::Node>::Register({{AIEngine::Node::Normal, "Normal"},
                                            {AIEngine::Node::GotoMove, "GotoMove"},
                                            {AIEngine::Node::Reaction, "Reaction"},
                                            {AIEngine::Node::Follow, "Follow"},
                                            {AIEngine::Node::Chase, "Chase"},
                                            {AIEngine::Node::Stop, "Stop"},
                                            {AIEngine::Node::Goal, "Goal"}});
  t.Field("m_Node", &AIEngine::m_Node);
  t.Field("targetObj", &AIEngine::targetObj);
  t.Field("nav", &AIEngine::nav);
  t.Field("anim", &AIEngine::anim);
  t.Field("targetRotation", &AIEngine::targetRotation);
  t.Field("moveDirection", &AIEngine::moveDirection);
  t.Field("bSit", &AIEngine::bSit);
  t.Field("bPos", &AIEngine::bPos);
  t.Field("bGoalF", &AIEngine::bGoalF);
  t.Field("Speed", &AIEngine::Speed);
  t.Field("distance", &AIEngine::distance);
  t.Field("count", &AIEngine::count);
  t.Field("delayCount", &AIEngine::delayCount);
  t.Field("AttackDistance", &AIEngine::AttackDistance);
  t.Field("AttackTime", &AIEngine::AttackTime);
  t.Field("Delay", &AIEngine::Delay);
  t.Field("AttackMoveSpeed", &AIEngine::AttackMoveSpeed);
  t.Field("stuckCount", &AIEngine::stuckCount);
  t.Field("stuckAnchor", &AIEngine::stuckAnchor);
  t.Field("giveWayCount", &AIEngine::giveWayCount);
  t.Field("giveWayPos", &AIEngine::giveWayPos);
  t.Field("giveWayTimes", &AIEngine::giveWayTimes);
  t.Operation("GoalTrigger", &AIEngine::GoalTrigger);
}

void AIEngine::SetAI(eng::Animator* animator, eng::NavMeshAgent* agent) {
  anim = animator;
  nav = agent;
}

void AIEngine::SetAttackDistance(float a, float t, float d, float s) {
  AttackDistance = a;
  AttackTime = t;
  Delay = d;
  AttackMoveSpeed = s;
  delayCount = d;
}

void AIEngine::SetNode(Node n) {
  m_Node = n;
  count = 0;
  if (n == Node::Normal) return;
  if (n != Node::Goal) {
    if (eng::Animator* a = anim.Get()) a->SetBool("sit", false);
  }
  if (n == Node::GotoMove || n == Node::Goal) bGoalF = false;
  if (n == Node::GotoMove) {
    stuckCount = 0;
    stuckAnchor = GetTransform().Position();
    giveWayCount = 0;
    giveWayTimes = 0;
  }
}

void AIEngine::OnEnable() { s_walkers.push_back(this); }

void AIEngine::OnDisable() { s_walkers.erase(std::remove(s_walkers.begin(), s_walkers.end(), this), s_walkers.end()); }

bool AIEngine::GoalTrigger() {
  if (bGoalF) return false;
  bGoalF = true;
  return true;
}

void AIEngine::SetMoveSpeed(float s) {
  if (eng::NavMeshAgent* n = nav.Get()) n->speed = s;
  if (eng::Animator* a = anim.Get()) a->SetFloat("speed", s);
}

void AIEngine::LookPlayer(const eng::Vec3& pos, float speed) {
  eng::Transform& t = GetTransform();
  eng::Vec3 d = pos - t.Position();
  d.y = 0;
  d = eng::math::Normalized(d);
  if (glm::length(d) < 1e-6f) return;
  moveDirection = d;
  targetRotation = eng::math::LookRotation(d);
  t.SetRotation(eng::math::Slerp(t.Rotation(), targetRotation, eng::Time::DeltaTime() * speed));
}

void AIEngine::Arrive() {
  SetMoveSpeed(0);
  count = 0;
  m_Node = Node::Goal;
  bGoalF = false;
}

void AIEngine::UpdateGotoMove() {
  eng::SceneObject* target = targetObj.Get();
  if (!target) {
    Arrive();
    return;
  }
  eng::Transform& self = GetTransform();
  const eng::Transform& goal = target->GetTransform();
  distance = eng::math::Distance(goal.Position(), self.Position());
  if (eng::NavMeshAgent* n = nav.Get(); n && !KeepUnstuck(goal.Position())) {
    n->SetDestination(goal.Position());
    SetMoveSpeed(n->HasPath() ? Speed : 0);
  }
  if (distance < 0.5f) {
    if (bPos) {
      // Snap onto the marker; the agent follows so that it does not pull the body back.
      if (eng::NavMeshAgent* n = nav.Get()) n->Warp(goal.Position());
      self.SetPositionAndRotation(goal.Position(), goal.Rotation());
    }
    if (eng::Animator* a = anim.Get()) {
      if (bSit) {
        a->SetTrigger("SitTrigger");
        a->SetBool("sit", true);
      } else {
        a->SetBool("sit", false);
      }
    }
    Arrive();
  }
}

bool AIEngine::KeepUnstuck(const eng::Vec3& goal) {
  eng::NavMeshAgent* n = nav.Get();
  const eng::Vec3 pos = GetTransform().Position();
  const float dt = eng::Time::DeltaTime();
  if (giveWayCount > 0) {
    giveWayCount -= dt;
    if (giveWayCount > 0) {
      n->SetDestination(giveWayPos);
      SetMoveSpeed(Speed);
      return true;
    }
    // Walk on: the goal is far from the spot aside, so the agent plans a fresh path to it.
    giveWayCount = 0;
    stuckAnchor = pos;
    stuckCount = 0;
    return false;
  }
  if (eng::math::Distance(pos, stuckAnchor) > kStuckRadius) {
    stuckAnchor = pos;
    stuckCount = 0;
    return false;
  }
  // At the end of its path (a target off the mesh), or about to arrive in a crowd, there is
  // nothing to give way for.
  if (eng::math::Distance(goal, pos) < kNearGoal || n->ReachedDestination()) {
    stuckCount = 0;
    return false;
  }
  stuckCount += dt;
  if (stuckCount < kStuckTime) return false;
  stuckCount = 0;
  stuckAnchor = pos;
  if (GiveWay()) return true;
  // No spot to step to: at least plan the path again.
  n->ResetPath();
  return false;
}

bool AIEngine::GiveWay() {
  eng::NavMeshAgent* n = nav.Get();
  eng::World& world = GetObject().GetWorld();
  eng::NavSystem* system = world.GetSystem<eng::NavSystem>();
  eng::NavMesh* mesh = system ? system->Mesh() : nullptr;
  if (!n || !mesh) return false;
  const eng::Vec3 pos = GetTransform().Position();
  // Where the others are, or are stepping to: the freest spot is the one farthest from them.
  std::vector<eng::Vec3> others;
  for (AIEngine* w : s_walkers) {
    if (w == this || &w->GetObject().GetWorld() != &world) continue;
    const eng::Vec3 p = w->GetTransform().Position();
    if (eng::math::Distance(p, pos) < kAsideRadius + kCrowdRange) others.push_back(p);
    if (w->giveWayCount > 0) others.push_back(w->giveWayPos);
  }
  eng::Random& rng = eng::Random::Global();
  float bestScore = -1;
  eng::Vec3 best{0, 0, 0};
  for (int i = 0; i < kAsideTries; ++i) {
    eng::Vec3 c;
    if (mesh->RandomPointNear(pos, kAsideRadius, rng, c) != eng::NavStatus::Ok) continue;
    if (eng::math::Distance(c, pos) < kAsideMinStep) continue;
    float clear = kCrowdRange;
    for (const eng::Vec3& o : others) clear = std::min(clear, eng::math::Distance(c, o));
    if (clear > bestScore) {
      bestScore = clear;
      best = c;
    }
  }
  if (bestScore < 0) return false;
  giveWayPos = best;
  // Time to get there, then a pause of random length, so two walkers that stepped aside from
  // each other do not walk back into the same stand-off together.
  giveWayCount = eng::math::Distance(best, pos) / std::max(Speed, 1.0f) + rng.Range(0.5f, 2.0f);
  ++giveWayTimes;
  n->SetDestination(giveWayPos);
  SetMoveSpeed(Speed);
  return true;
}

void AIEngine::UpdateFollow(const eng::Vec3& player) {
  eng::NavMeshAgent* n = nav.Get();
  if (n) n->SetDestination(player);
  distance = eng::math::Distance(player, GetTransform().Position());
  if (!n || !n->HasPath()) {
    SetMoveSpeed(0);
    return;
  }
  if (distance > 10) {
    SetMoveSpeed(4);
  } else if (distance > 3) {
    SetMoveSpeed(2);
  } else {
    SetMoveSpeed(0);
    LookPlayer(player, 4);
  }
}

void AIEngine::UpdateChase(const eng::Vec3& player) {
  eng::NavMeshAgent* n = nav.Get();
  if (n) n->SetDestination(player);
  distance = eng::math::Distance(player, GetTransform().Position());
  if (!n || !n->HasPath()) {
    SetMoveSpeed(0);
    return;
  }
  if (distance > AttackDistance) {
    SetMoveSpeed(AttackMoveSpeed);
    count = 0;  // leaving range restarts the swing, not the delay
    return;
  }
  SetMoveSpeed(0);
  LookPlayer(player, 4);
  float dt = eng::Time::DeltaTime();
  delayCount += dt;
  if (delayCount > Delay) count += dt;
  if (count > AttackTime) {
    if (eng::Animator* a = anim.Get()) a->SetTrigger("SlashTrigger");
    count = 0;
    delayCount = 0;
  }
}

void AIEngine::OnFrame() {
  eng::SceneObject* player = VariableMgr::PlayerObj.Get();
  switch (m_Node) {
    case Node::Normal:
      break;
    case Node::GotoMove:
      UpdateGotoMove();
      break;
    case Node::Reaction:
    case Node::Stop:
      SetMoveSpeed(0);
      if (m_Node == Node::Reaction && player) LookPlayer(player->GetTransform().Position(), 4);
      count += eng::Time::DeltaTime();
      if (count > 1) {
        m_Node = Node::Normal;
        count = 0;
      }
      break;
    case Node::Follow:
      if (player) UpdateFollow(player->GetTransform().Position());
      break;
    case Node::Chase: {
      TPSPlayer* p = VariableMgr::PlayerScript.Get();
      if (player && !(p && p->bDeadFlag)) UpdateChase(player->GetTransform().Position());
      break;
    }
    case Node::Goal:
      if (eng::Animator* a = anim.Get()) a->SetFloat("speed", 0);
      break;
  }
}
