// The player controller: the player's state flags, movement each physics step (walk, run, crouch,
// jump, gravity, ground contact, turning), capsule postures, holding poses, vehicles, warps, death
// and revival. The scene registry publishes it as VariableMgr::PlayerScript.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Reflect.h"

namespace eng {
class CapsuleCollider;
class Rigidbody;
namespace ui {
class Joystick;
}
}  // namespace eng

class OrbitCam;
class CameraMode;
class TalkUI;
class PlayerModel;
class Incinerator;
class PlayerVision;
class PlayerWeapon;
class PlayerTalk;
class PickPoint;
class Pad;
class PoliceCar;

class TPSPlayer : public eng::Component {
  KW_COMPONENT(TPSPlayer, eng::Component)
 public:
  // Item numbers that change the controller.
  static constexpr int kItemAirJump = 7;
  static constexpr int kItemBicycle = 11;
  static constexpr int kItemGun = 12;
  static constexpr int kItemOverhead = 15;
  static constexpr int kItemPresent = 17;
  /// Female costume that crawls low and fast instead of crouching.
  static constexpr int kCrawlCostume = 13;
  /// Where a player who fell out of the map is put back.
  static constexpr eng::Vec3 kFallOutPosition{-52.15f, 0.68f, 8.28f};
  static constexpr float kFallOutHeight = -150;
  /// Seconds during which a revived player cannot be killed.
  static constexpr float kReviveInvulnerability = 16;

  // Scene references and cached components, in the order the scene lists them.
  eng::Ref<eng::CapsuleCollider> LookCollider;  ///< mirrors the body capsule (CollisionChange)
  eng::Ref<eng::ui::Joystick> m_JoyStickL;      ///< movement joystick; vertical axis off around vehicles
  eng::Ref<OrbitCam> m_OrbitCom;                ///< the follow camera
  eng::Ref<eng::SceneObject> ShareButton;       ///< shown after a photo
  eng::Ref<CameraMode> m_CameraMode;            ///< distance preset holder; its m_Index is written here
  eng::Ref<TalkUI> talkui;                      ///< the talk menu
  eng::Ref<PlayerModel> m_PlayerModel;          ///< builds the model into this object
  eng::Ref<eng::SceneObject> EffectPoint;       ///< spawn point of the magic effect
  std::string BloodCollision;                   ///< template of the blood splash of a kill
  std::string ShovelCollision;                  ///< template of the digging hit
  eng::Ref<Incinerator> incinerator;
  eng::Ref<PlayerVision> vision;
  eng::Ref<PlayerWeapon> WeaponData;        ///< held-item holder; its ModelRender are the body's renderers
  eng::Ref<PlayerTalk> playerTalk;          ///< conversation probe
  float NoPickCount = 0;                    ///< seconds a grab has been armed without holding anything
  std::vector<std::string> DropWeponList;   ///< loose form of each item, by item number
  int WeponNo = 0;                          ///< item in the hands, 0 = none
  bool bInfiniteJump = false;               ///< jumping allowed in the air
  bool bSuperJump = false;                  ///< jump strength doubled
  bool bDashF = false;                      ///< dash phase of the animation is running
  float g_speed = 0;                        ///< planar speed factor of the last physics step
  eng::Vec3 PushPointPos{0, 0, 0};          ///< resting local position of WeaponData.PushPoint
  bool bNageruF = false;                    ///< a throw animation is running
  eng::Ref<eng::Animator> ik;               ///< the animator whose hand and foot effectors pose the limbs
  eng::Ref<PickPoint> pickpont;             ///< interaction probe
  int ChengeWepon = 0;                      ///< cursor of the item-cycling button
  float rotateSpeed = 24;                   ///< turn rate factor
  bool bGround = false;                     ///< standing on ground this physics step
  eng::Vec3 m_velocity{0, 0, 0};            ///< last movement input as (x, 0, y)
  eng::Ref<eng::Animator> anim;             ///< the model's animator
  eng::AnimatorStateInfo animstate;         ///< layer 0, refreshed every frame
  eng::Ref<eng::SceneObject> cameraObject;  ///< the object tagged "MainCamera"
  eng::Ref<eng::SceneObject> camground;     ///< movement basis: the camera, levelled each step
  eng::Ref<Pad> obj_pad;                    ///< input hub on this object
  eng::Ref<eng::CapsuleCollider> m_col;     ///< body capsule
  eng::Ref<eng::Rigidbody> m_rigidbody;
  bool IsGamePad = false;     ///< a pad or keyboard control was used this frame
  bool bDeadFlag = false;     ///< the player is dead
  bool IsGamePadBuf = false;  ///< IsGamePad at the end of the last frame
  bool AttackFlag = false;    ///< an attack window is open
  float m_MutekiCount = 0;    ///< seconds of invulnerability left
  int StateWalk = 0;          ///< 2 while a pick-up animation freezes movement
  float m_jump = 0;           ///< upward displacement per physics step
  float m_gravity = 0;        ///< downward displacement per physics step
  bool bVehicleF = false;     ///< in a parked vehicle's trigger
  bool bPoolF = false;        ///< in a pool (no gravity)
  bool bSitF = false;         ///< at a seat
  bool bBedF = false;         ///< at a bed
  bool DokidokiF = false;     ///< heart-pounding animation running
  bool PickFlag = false;      ///< a grab of a pushable object is in progress
  bool DressChangeF = false;  ///< at a costume-change spot
  bool HairChangeF = false;   ///< at a hair-change spot
  bool IncineratorF = false;  ///< at the incinerator
  bool VendingMachineF = false;
  bool CashRegisterF = false;
  bool bTalkF = false;                      ///< the talk menu is open
  bool m_bDash = false;                     ///< the dash control is held
  bool bCameraFlag = false;                 ///< photo mode is on
  bool bBloodF = false;                     ///< counts as bloodied; cleared by RefreshComponent and the shower
  bool m_bBigMode = false;                  ///< giant mode is on
  bool bGrabWeaponFlag = false;             ///< the held item counts as a weapon
  int WeponThrowNo = 0;                     ///< pending ball throw: 1 volleyball, 2 basketball, 3 football
  int LocationNo = 0;                       ///< named area the player stands in, 0 = none
  eng::LayerMask CollisionLayerMask = 0;    ///< layers that count as ground
  eng::Ref<eng::SceneObject> PositionHead;  ///< the model's head
  eng::Ref<eng::SceneObject> RightHand_IK;  ///< the right hand effector's own target
  eng::Ref<eng::SceneObject> LeftHand_IK;
  eng::Ref<eng::SceneObject> PositionSit;  ///< seat anchor of the last seat in reach
  eng::Ref<eng::SceneObject> PositionBed;  ///< bed anchor of the last bed in reach
  eng::Ref<eng::SceneObject> ShitaiTrans;  ///< last body the probe touched
  bool ShitaiLookF = false;                ///< a body is within the probe
  eng::Ref<eng::SceneObject> VendingMachineObj;
  eng::Ref<eng::SceneObject> CashRegisterObj;
  eng::Ref<eng::SceneObject> VehicleObj;                 ///< the parked vehicle in reach
  int CollisionNo = 0;                                   ///< current capsule posture
  int DrinkNo = 0;                                       ///< drink in the hands
  int GiftNo = 0;                                        ///< present in the hands
  eng::Ref<PoliceCar> car;                               ///< the vehicle being ridden
  eng::Ref<eng::SceneObject> rightHandObj, leftHandObj;  ///< bones "RightHand" and "LeftHand"
  eng::Ref<eng::SceneObject> rightFootObj, leftFootObj;  ///< "rightFoot_trigger", "leftFoot_trigger"

  // Lifecycle.
  /// Builds the model, finds the head and sets the ground layers.
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // Queries.
  bool IsDead() const { return bDeadFlag; }
  /// True while the player rides a vehicle (its transform has a parent).
  bool IsCar() const;
  /// In the crouch: the state "Base Layer.crouch", or any state tagged "crouch" (crouch-walking).
  bool IsCrouching() const;
  bool IsGrabGun() const { return WeponNo == kItemGun; }
  /// The probe holds a pushable object or body.
  bool IsGrabHuman() const;
  bool IsGrabWepon() const { return bGrabWeaponFlag; }
  bool IsTalk() const { return bTalkF; }
  bool IsBlood() const { return bBloodF; }
  /// World position of the head; without a model, 1.5 m above the player's feet.
  eng::Vec3 GetHeadPosition() const;
  PlayerModel* GetPlayerModel() const;
  const eng::AnimatorStateInfo& GetAnimState() const { return animstate; }
  /// Glasses, hat and body accessory numbers of the current gender.
  static int GetAccNo_Megane();
  static int GetAccNo_Hat();
  static int GetAccNo_Body();

  // Commands.
  void SetInfiniteJump(bool f) { bInfiniteJump = f; }
  void SetSuperJump(bool f) { bSuperJump = f; }
  /// Outline on the face texture changer of the model, when there is one.
  void SetOutLine(bool f);
  /// Shows or hides the body's renderers and the head accessories.
  void SwitchRender(bool f);
  /// Switches the foot-step triggers that exist; always true.
  bool SwitchFootStep(bool f);
  /// Capsule posture: 0 standing, 1 crouching, 2 holding or crawling; other numbers change nothing.
  void CollisionChange(int no);
  /// The holding pose of the item in the hands (and of a grab).
  void SetIK();
  /// Both hands on a grabbed object or body.
  void GrabIKPosition();
  /// Back to a clean walking state: re-finds the model's parts and clears the transient flags.
  void RefreshComponent();
  /// Boards the vehicle `obj` (which carries a PoliceCar); called by the vehicle as it is made.
  void SetCar(eng::SceneObject* obj);
  void GetOffCar();
  /// To warp point `no` of the waypoint registry; riding, the vehicle goes there. A seated or
  /// lying player stands up first.
  void Warp(int no);
  /// Moves the vehicle being ridden, otherwise the player (standing up first, as Warp does).
  void SetPosition(const eng::Vec3& pos);
  void SetPosition(const eng::Vec3& pos, const eng::Quat& rot);
  /// Leaves a seat or a bed at once; nothing when the player is on neither.
  void StandUp();
  /// Kills the player; false when refused (already dead, invulnerable, or a held item took the hit).
  bool OnDead();
  /// Revives a dead player with 16 s of invulnerability; false when not dead.
  bool OnRevive();
  /// The jump control.
  void OnJump_A();
  /// Interface sound `no` through the music manager, when there is one.
  void PlaySe(int no);

  // The probe.
  /// Arms a grab when a pushable object is in reach; true when it was.
  bool OnPush();
  /// Lets go of a grab, its hand pose and its animator bools.
  void OnRelease();

  // The hands.
  /// Puts item `no` into the hands (0 empties them).
  void SetWepon(int no);
  /// Drops the held item as a loose object moving at `velo`.
  void RelaseWepon(const eng::Vec3& velo);
  /// Whether item `no` counts as a weapon.
  static bool IsWeaponNo(int no);

  // Combat (PlayerCombat.cpp).
  /// A blow or shot reached `obj` at `pos`: ignored unless `bBullet` or the melee window is open,
  /// and for the player's own object; each person behaviour on `obj` is told OnDead, and a death
  /// now gives the blood effect at `pos`; a vending machine drops a drink. True when someone died.
  bool AttackHit(eng::SceneObject* obj, const eng::Vec3& pos, bool bBullet);
  /// Blood at `pos`: the splash effect, the cue "hit" and, with the editor's blood on, a splash of
  /// blood that flies off and paints where it lands.
  void OnBloodEffcet(const eng::Vec3& pos);
  /// Unarmed blow from limb "righthand", "lefthand", "rightfoot" or "leftfoot" (animation event).
  void Anim_AttackPK(const std::string& str);
  /// The melee hit window (animation events).
  void AttackAnimation_Start();
  void AttackAnimation_End();
  /// The shot (animation events).
  void AnimGun_Start();
  void AnimGun_End();
  /// People killed by the player's blows and shots so far (for tests and the log).
  int KillCount = 0;

  /// A ball throw requested by an animation event, carried out by the next frame.
  void SetWeponThrow(int no) { WeponThrowNo = no; }

  // Per-frame and per-step parts, public for tests that drive them with exact values.
  /// One physics step of `dt` seconds (OnPhysicsStep with the fixed step).
  void PhysicsStep(float dt);
  /// One frame of `dt` seconds without the control reading (OnFrame with the frame time); false
  /// when it stopped early (no animator, or dead), in which case no controls are read.
  bool FrameStep(float dt);

  // Button controls: declared here, defined with the input hub (Pad.cpp).
  void OnAttack_B();
  void OnCrouch_X();
  void OnAisatsu_Y();
  void PressDash();
  void OffDash();
  void OnVision();
  void OffVision();
  void OnButtonWepon();

  // Animation-event handlers: declared here, defined with the event relay (AoiAnimationEvent.cpp).
  void AnimSit_Start();
  void AnimSit_End();
  void AnimBed_Start();
  void AnimBed_End();
  void AnimDokidoki_Start();
  void AnimDokidoki_End();
  void AnimDash_Start();
  void AnimDash_End();
  void AnimPickUp_Start();
  void AnimPickUp_End();
  void AnimNageru_Start();
  void AnimNageru_End();
  void Anim_Present_Start();
  void Anim_Present_End();
  void AnimDrink_Start();
  void AnimDrink_End();
  void AnimKiss(const std::string& str);
  void AnimMagic();
  void AnimShovel();
  void AnimMop();
  void AnimFollowMe();
  void AnimByeBye();
  void AnimOhayou();
  void AnimCall();
  void AnimClub();
  void AnimStop();
  void ChangeDress();
  void ChangeHair();
  void ChangeHairColor();
  void ChangeFace();
  void VolleyBall();
  void BasketBall();
  void SoccerBall();

  // Photo mode and the talk menu's choices.
  /// Photo mode (defined with the camera presets, CameraMode.cpp): enter, take "image.png",
  /// show and hide the share button.
  void OnShootingMode();
  void OnScreenShot();
  void OnDispShare();
  void OnClickShare();
  /// Leaves photo mode when it is on.
  void OffShootingMode();
  /// Photo mode: the student in the camera's aim poses.
  void StudentLook();
  /// Carries out choice `no` (A 0, B 1, X 2, Y 3) of the open talk menu; false, leaving the menu
  /// open, when that menu has no such choice.
  bool OnTalk(int no);
  /// Puts present `No` (0 the 1000 yen one, 1 the 500 yen one) into the hands and plays the
  /// present animation; whatever was held is let go where it is.
  void OnGift(int No);
  /// Takes `price` from the purse when it holds that much; false, the purse untouched, when it
  /// does not (or there is no GameMgr). Every purchase goes through this.
  bool Pay(int price);
  /// The Y control at a vending machine: 100 yen for a drink, or "NO MONEY".
  void BuyJuice();
  /// Price of the store clerk's presents: X buys the 500 one (present 1), Y the 1000 one (present 0).
  static constexpr int kPresentCheap = 500, kPresentDear = 1000;

 private:
  /// Gap kept between the body and a wall it walks into.
  static constexpr float kSkin = 0.02f;
  /// Height of the legs' sphere above the feet: a floor's seams and the margins of the ground's
  /// colliders never touch it.
  static constexpr float kLegsClearance = 0.1f;
  /// Layers of the world's furniture and props (20, 23 of the collision mask): they stop the legs
  /// as well as the chest, instead of being climbed like steps of the map.
  static eng::LayerMask PropLayerMask();
  /// Moves the player by `delta` on the level, stopping at walls and furniture and sliding along
  /// them.
  void MoveClipped(const eng::Vec3& delta);
  /// Seated or lying, the body lies in the furniture's collider: it is kinematic then, so that
  /// physics does not push it off the seat, and solid again once the player stands up.
  void RestBody(bool resting);
  bool m_bodyResting = false;
  /// Finds the ground below `from` within `length`; the hit height in `y`.
  bool GroundRay(const eng::Vec3& from, float length, float& y) const;
  void ClearPadAxes();
  void SetCameraIndex(int index);
  void SetCameraFollow(bool behind);
  void SetJoystickVertical(bool on);
  void SetHandWeights(float pos, float rot);
  void SetAllIKWeights(float w);
  /// Capsule colliders of the whole player hierarchy on or off.
  void SwitchCapsules(bool on);
};
