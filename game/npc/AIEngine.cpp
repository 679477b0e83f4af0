// Node engine per frame.
#include "game/npc/AIEngine.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/VariableMgr.h"
#include "game/player/TPSPlayer.h"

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
}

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
  if (eng::NavMeshAgent* n = nav.Get()) {
    n->SetDestination(goal.Position());
    SetMoveSpeed(n->HasPath() ? Speed : 0);
  }
  distance = eng::math::Distance(goal.Position(), self.Position());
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
    case Node::Normal: break;
    case Node::GotoMove: UpdateGotoMove(); break;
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
