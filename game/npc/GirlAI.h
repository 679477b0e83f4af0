// A student NPC, boy or girl: its data, its creation by the roster, its placements, the school
// day it follows (morning places, seats, lunch, clubs, going home), what it notices and how it
// reacts (shock, reports, fights, phone calls), its answers to the player and its death into a
// body. The reactions live in GirlAIReactions.cpp.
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
class NpcModel;
class StudentChair;
namespace Student {
class StudentData;
}

class GirlAI : public eng::Component {
  KW_COMPONENT(GirlAI, eng::Component)
 public:
  enum class StateType : int {
    Normal = 0,
    GotoClass,
    Club,
    Talk,
    Hello,
    FollowMe,
    Stop,
    ByeBye,
    Kiss,
    Eat,
    GoHome,
    Shock,
    LockPlayer,
    HomeRoom,
    CameraPose,
    Club_Soccer,
    Club_Basket,
    Club_Karate,
    Club_Swim,
    Morning,
    ReportSensei,
    MoveShitai,
    Fight,
    Phone,
    GotGift
  };

  std::vector<std::string> DropWeponList;  ///< templates of droppable items; entry 1 is the bag
  eng::Ref<eng::CapsuleCollider> col;
  eng::Ref<eng::SceneObject> TransHead;  ///< head bone of the current model
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::NavMeshAgent> nav;
  StateType state = StateType::Normal;
  int m_Index = 0;      ///< roster index
  int WeaponNoBuf = 0;  ///< held item kept across a costume change
  bool ShockFlag = false, LockPlayerFlag = false, DeadFlag = false;
  int ClubNo = -1;
  float TaskCount = 0;
  eng::Ref<StudentChair> MyChair;
  eng::Ref<NpcModel> m_NpcModel;     ///< builds the visible model under the body
  eng::Ref<StudentWeapon> m_Weapon;  ///< the held-item holder on the model
  eng::Ref<eng::SceneObject> HomeObj, ClubObj, SenseiObj, GiftObj;
  eng::Vec3 SeatPos{0, 0, 0};
  eng::Ref<AIEngine> aiEngine;
  HumanAI ai;
  bool KissColliderOff = false;  ///< the kiss turned the body collider off

  // Head counts of the roster's students (girls and boys), kept for the automation's `get` and
  // the snapshot; brought up to date whenever a student is created or leaves the scene.
  static int AliveCount;     ///< students not killed
  static int HomeCount;      ///< living students whose home flag is set
  static int AtSchoolCount;  ///< students whose object is in the scene
  /// Counts the roster again from the create flags and the save record.
  static void CountStudents();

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
  void OnFrame() override;
  void OnDestroy() override;

  // Schedule transitions; each returns true when it switched.
  bool State_ToClassRoom();
  bool State_ToClub(bool bActive = false);
  bool State_ToEat();
  bool State_ToHome();
  bool State_ToHomeRoom();
  bool State_ToMorning();
  bool State_ClubSoccer();
  bool State_ClubBasket();
  bool State_ClubKarate();
  bool State_ClubSwim();
  /// Back to Normal, unless already there or in shock; the next schedule step sends the student
  /// where the period wants it.
  void SetAINormal();
  /// The costume of the student's club (swimsuit, sportswear, kendo gear, apron), if it has one.
  void SetClubCostume();
  /// Dresses the student in costume `no`, keeping the held item.
  void ChangeCostume(int no);
  /// Dresses the model from the roster record and gives back the held item.
  void SetHair();
  // Answers to the player; each returns true when the state changed, false when refused.
  /// The player starts a talk (or the present animation starts); refused in Talk.
  bool State_Talk();
  /// Good morning: faces the player and greets, back to Normal after 4 s.
  bool State_ToOhayou();
  /// Follows the player until another answer.
  bool State_FollowMe();
  /// Stands and waits until another answer.
  bool State_Stop();
  /// Waves goodbye (bows to the lover), back to Normal after 5 s.
  bool State_ByeBye();
  /// The kiss: faces the player, shows the heart, back to Normal after 6 s.
  bool State_ToKiss();
  /// A photo pose (one of kCameraPoses) for 12 s; refused while following, posing, shocked or
  /// fixed on the player.
  bool State_CameraPose();
  /// Takes the present, shows the heart and follows the player.
  bool State_GotGift();
  /// Puts a copy of the present `obj` (in the player's hands) into the right hand.
  void SetGiftObj(eng::SceneObject* obj);

  // Reactions to what the student notices.
  /// Frozen for 4 s (the shock music plays unless the police are out), then runs home.
  bool State_Shock();
  /// Runs to the entrance; a student still in shock reports to the police there.
  void ShockRun_Home();
  /// A reporting student runs to a teacher picked at random; shock when there is none.
  bool State_ToSensei();
  /// Leads the way to the body remembered; shock when there is none.
  bool State_MoveShitai();
  /// Stares at an armed player for 8 s.
  bool State_LockPlayer();
  /// A council student chases an armed player and strikes.
  bool State_Fight();
  /// A council student phones the police, back to Normal after 10 s.
  bool State_Phone();
  /// The exclamation mark over the head.
  void Exclamation();
  /// The heart over the head.
  void LoveEffect();
  /// Drops the school bag where it is (a loose copy) and empties the hands.
  void RelaseWeapon();

  // Animation events of the model, passed on by its StudentWeapon.
  void TalkAnim();
  void TackleAnimation();
  /// Acts only on "start": the strike.
  void AttackAnimation(const std::string& str);
  /// "start" puts the player in front and turns the body collider off; anything else turns it on.
  void AnimKiss(const std::string& str);
  void PhoneAppearAnimation();
  void AnimationPhone();
  void GotGiftAnimation();
  void OhayouAnimation();
  void ByeByeAnimation();
  void FollowMeAnimation() {}

  /// Photo poses: "CameraNo" is drawn from 0 to kCameraPoses - 1.
  static constexpr int kCameraPoses = 7;
  /// Reports to the police by students who reached home in shock, for the snapshot.
  static int ShockReportCount;

  /// Busy with the player: the schedule leaves such a student alone.
  bool IsAct() const;
  bool IsShock() const { return ShockFlag; }
  bool IsLook() const { return LockPlayerFlag; }
  eng::SceneObject* GetTransHead() const { return TransHead.Get(); }
  /// The costume the student wears now (from the save record).
  int CurrentCostume() const;

  int GetIndex() const { return m_Index; }
  StateType GetState() const { return state; }
  /// The held item number of m_Weapon; 0 while the student has no holder.
  int GetWeaponNo() const { return m_Weapon ? m_Weapon->GetNo() : 0; }

 private:
  void Teleport(const eng::Vec3& position, const eng::Quat& rotation);
  /// Guard of the schedule transitions: busy, or already in `target`.
  bool Refuses(StateType target) const { return IsAct() || state == target; }
  /// Sets the walking engine for a walk and the state.
  void Walk(StateType next, eng::SceneObject* target, float speed, bool sit, bool pos);
  bool ClubGame(StateType next, bool chase, float attackTime);
  /// Faces the player in node `node` and sets the state, optionally returning after `back` s.
  void Answer(StateType next, int node, float back);
  /// What a Normal or Report student notices; what a council student notices.
  void Perceive();
  void PerceiveCouncil();
  /// The shock states' upkeep (leading to the body, fetching the teacher).
  void UpdateShock();
  /// The end of a council fight: back to Normal and standing, as SetAINormal leaves a student.
  void EndFight();
  /// A voice clip of the five voiced students for the greeting (or the goodbye).
  void Voice(bool hello);
  void Schedule();
  void Upkeep();
  const Student::StudentData* Record() const;
  /// The model of costume `cosNo` under the body (NpcModel), with its head, animator and holder.
  void BuildModel(int cosNo);
  /// Hair, accessories and face of the model from the roster record.
  void Dress();
};
