// A student NPC, boy or girl. So far its data, its creation by the roster, its placements and
// its death into a body; the daily routine and the reactions to the player arrive later.
#pragma once

#include "engine/core/Reflect.h"
#include "game/npc/HumanAI.h"
#include "game/npc/StudentWeapon.h"

namespace eng {
class Animator;
class CapsuleCollider;
class NavMeshAgent;
}  // namespace eng
class AIEngine;
class StudentChair;

class GirlAI : public eng::Component {
  KW_COMPONENT(GirlAI, eng::Component)
 public:
  enum class StateType : int {
    Normal = 0, GotoClass, Club, Talk, Hello, FollowMe, Stop, ByeBye, Kiss, Eat, GoHome, Shock, LockPlayer,
    HomeRoom, CameraPose, Club_Soccer, Club_Basket, Club_Karate, Club_Swim, Morning, ReportSensei, MoveShitai,
    Fight, Phone, GotGift
  };

  std::vector<std::string> DropWeponList;  ///< templates of droppable items; entry 1 is the bag
  eng::Ref<eng::CapsuleCollider> col;
  eng::Ref<eng::SceneObject> TransHead;  ///< head bone of the current model
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::NavMeshAgent> nav;
  StateType state = StateType::Normal;
  int m_Index = 0;       ///< roster index
  int WeaponNoBuf = 0;   ///< held item kept across a costume change
  bool ShockFlag = false, LockPlayerFlag = false, DeadFlag = false;
  int ClubNo = -1;
  float TaskCount = 0;
  eng::Ref<StudentChair> MyChair;
  eng::Ref<StudentWeapon> m_Weapon;  ///< the held-item holder on the model
  eng::Ref<eng::SceneObject> HomeObj, ClubObj, SenseiObj, GiftObj;
  eng::Vec3 SeatPos{0, 0, 0};
  eng::Ref<AIEngine> aiEngine;
  HumanAI ai;

  /// Builds student `no` with held item `WeaponNo` in costume `cosNo` (the roster calls this
  /// right after the template is instantiated).
  void Create(int no, int WeaponNo, int cosNo);
  /// Free-play start: at the seat, or every fifth student in the files in front of the school.
  void WarpStartPos();
  /// At the entrance (story play clears the home flag).
  void WarpHomePos();
  /// At the pose kept in the save record.
  void WarpSavePos();
  /// Turns the student into a body; false when already dead.
  bool OnDead(const eng::Vec3& velocity);
  void InitAnimation();
  void OnDestroy() override;

  int GetIndex() const { return m_Index; }
  StateType GetState() const { return state; }
  /// The held item number of m_Weapon; 0 while the student has no holder.
  int GetWeaponNo() const { return m_Weapon ? m_Weapon->GetNo() : 0; }

 private:
  void Teleport(const eng::Vec3& position, const eng::Quat& rotation);
};
