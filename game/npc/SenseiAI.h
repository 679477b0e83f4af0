// A teacher NPC: its data, its creation by the roster, its placements, the timetable it keeps
// (staff room, classroom, lunch, home), its answers to the player, its fights with a player who
// shows a weapon or blood, its walks to bodies and phone calls to the police, and its death.
#pragma once

#include "engine/core/Reflect.h"
#include "game/npc/HumanAI.h"

namespace eng {
class Animator;
class NavMeshAgent;
}  // namespace eng
class AIEngine;
class NpcModel;
class SenseiWeapon;

class SenseiAI : public eng::Component {
  KW_COMPONENT(SenseiAI, eng::Component)
 public:
  enum class StateTypeSensei : int {
    Normal = 0,
    GotoStaffRoom,
    GotoClassRoom,
    GoHome,
    Eat,
    Talk,
    Hello,
    ByeBye,
    Fight,
    Phone,
    ShitaiMove
  };

  /// How near a body the walk to it ends, metres from its centre.
  static constexpr float kBodyReach = 1.2f;

  StateTypeSensei state = StateTypeSensei::Normal;
  eng::Ref<AIEngine> aiEngine;
  eng::Ref<eng::SceneObject> TransHead;
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::NavMeshAgent> nav;
  eng::Ref<NpcModel> m_NpcModel;       ///< builds the visible model under the body
  eng::Ref<SenseiWeapon> m_Weapon;     ///< the phone holder on the model
  eng::Ref<eng::SceneObject> HomeObj;  ///< the entrance
  HumanAI ai;
  int m_Index = 0;  ///< roster index
  bool LockPlayerFlag = false;
  float TaskCount = 0;
  bool DeadFlag = false;
  /// The body last visited: the teacher's own sight does not send it there again.
  eng::Ref<eng::SceneObject> VisitedShitai;

  /// Builds teacher `no`; the walking target is its staff-room chair.
  void Create(int no);
  /// At the staff-room chair, facing yaw 180.
  void WarpStartPos();
  void WarpHomePos();
  void WarpSavePos();
  /// Turns the teacher into a body; false when already dead.
  bool OnDead(const eng::Vec3& velocity);
  void OnDestroy() override;
  void OnFrame() override;
  int GetIndex() const { return m_Index; }
  eng::SceneObject* GetTransHead() const { return TransHead.Get(); }
  bool IsLook() const { return LockPlayerFlag; }
  /// Busy with the player: the timetable leaves such a teacher alone.
  bool IsAct() const;

  // Timetable transitions; each returns true when it switched.
  bool State_GoStaffRoom();
  bool State_GoClassRoom();
  bool State_GoEat();
  bool State_GoHome();
  // Answers to the player.
  bool State_Talk();
  bool State_ToOhayou();
  bool State_ByeBye();
  /// Go to a body: `obj` when given (a reporting student shows it), else the one last seen.
  /// Refused while busy, already on the way, or with no body remembered.
  bool State_ShitaiMove(eng::SceneObject* obj = nullptr);
  /// Marker 0 and a chase of the player, striking at range 1.
  bool State_Fight();
  /// Phones the police (the animation's events make the call); back to Normal 10 s later.
  bool State_Phone();
  /// Back to Normal (nothing in Normal); the next timetable step sends the teacher on. Leaving a
  /// fight also stops the chase.
  void SetAINormal();

  // Animation events, relayed by SenseiWeapon.
  /// The phone appears in the right hand.
  void PhoneAppearAnimation();
  /// The call: an officer is sent to the teacher's place under its roster number; the hand empties.
  void AnimationPhone();
  /// On "start", the strike: the attack sound and a blow at the right hand.
  void AttackAnimation(const std::string& str);

 private:
  void Teleport(const eng::Vec3& position, const eng::Quat& rotation);
  bool Refuses(StateTypeSensei target) const { return IsAct() || state == target; }
  void Walk(StateTypeSensei next, eng::SceneObject* target, bool sit, bool pos);
  bool Answer(StateTypeSensei next, const char* trigger, float back);
  void Schedule();
  /// Ends a fight at once: the chase stops and the teacher is in Normal.
  void LeaveFight();
};
