// A police officer sent by a report: it walks from the station to the reported place while the
// alert lasts and back when it ends, and chases and shoots a player who is armed, carrying a
// person or covered in blood. KeisatsuAnimEvent relays the shot of the officer's model.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/appearance/PartTemplate.h"
#include "game/npc/HumanAI.h"

namespace eng {
class Animator;
class NavMeshAgent;
}  // namespace eng
class AIEngine;
class NpcModel;

class KeisatsuAI : public eng::Component {
  KW_COMPONENT(KeisatsuAI, eng::Component)
 public:
  enum class StateTypeKeisatsu : int { Normal = 0, GotoSchool, GotoHome, Talk, ByeBye, Fight };

  /// Seconds after a goodbye before the officer goes about its duty again.
  static constexpr float kByeByeSeconds = 4;

  std::string DropWepon;                    ///< template of the gun a dead officer leaves
  eng::Ref<eng::SceneObject> GunTrans;      ///< where the gun is held (the right hand)
  eng::Ref<eng::SceneObject> TransHead;     ///< head bone
  eng::Ref<eng::SceneObject> TransPistol;   ///< the muzzle; its forward is the barrel
  eng::Ref<eng::SceneObject> ShitaiPosObj;  ///< the marker at the reported place
  HumanAI ai;                               ///< its ShitaiNo is the report number
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::NavMeshAgent> nav;
  eng::Ref<AIEngine> aiEngine;
  eng::Ref<NpcModel> m_NpcModel;
  StateTypeKeisatsu state = StateTypeKeisatsu::Normal;
  bool LockPlayerFlag = false;  ///< chasing the player
  eng::Vec3 HomePos{0, 0, 0};   ///< the station
  int Looks = 0;                ///< which uniform of the officers' list it wears
  bool DeadFlag = false;
  bool bCounted = false;  ///< counted in PoliceMgr.PoliceCount

  /// The officers' models: the uniforms with cap, pistol and the shot's relay on them.
  static const std::vector<PartTemplate>& Models();

  /// Sets up a new officer for report `no` about `pos` (PoliceMgr calls this right after
  /// creating it): the place marker, the walk, the station, and the officer's count.
  void SetShitaiPos(const eng::Vec3& pos, int no);
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  bool State_GoSchool();
  bool State_GoHome();
  /// The player starts a talk: the officer stands and faces the player until the menu closes.
  bool State_Talk();
  /// The player's goodbye: back to Normal 4 s later.
  bool State_ByeBye();
  /// The player provokes the officer from the talk menu: it chases and shoots even an unarmed
  /// player; refused while already fighting.
  bool State_FackYou();
  void SetAINormal();
  /// The shot (the model's shooting animation): the gun sound and a police bullet from the muzzle.
  void AnimAttack();
  /// Turns the officer into a body numbered 127 and leaves its gun; false when already dead.
  bool OnDead(const eng::Vec3& velocity);

  int GetShitaiNo() const { return ai.ShitaiNo; }
  eng::SceneObject* GetTransHead() const { return TransHead.Get(); }
  bool IsLook() const { return LockPlayerFlag; }
  bool IsAct() const;

 private:
  void Build();
  void Walk(StateTypeKeisatsu next, eng::SceneObject* target);
  void StartChase(float attackTime, float delay);
  eng::SceneObject* Station() const;
};

/// Sits on the officer's animator object, where the model's events arrive, and passes the shot on.
class KeisatsuAnimEvent : public eng::Component {
  KW_COMPONENT(KeisatsuAnimEvent, eng::Component)
 public:
  eng::Ref<KeisatsuAI> ai;
  void AnimAttack();
  /// The attack-start event of the model means nothing for an officer.
  void AttackAnimation(const std::string&) {}
};
