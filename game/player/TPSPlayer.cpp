// The player controller.
#include "game/player/TPSPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/OnScreenControls.h"
#include "game/appearance/EditorSwitches.h"
#include "game/appearance/FaceTextureChange.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/appearance/PlayerModel.h"
#include "game/audio/BgmManager.h"
#include "game/audio/SoundMgr.h"
#include "game/core/FindDeep.h"
#include "game/core/GameMgr.h"
#include "game/core/Global.h"
#include "game/core/PositionMgr.h"
#include "game/core/VariableMgr.h"
#include "game/effects/EffectMgr.h"
#include "game/npc/KeisatsuAI.h"
#include "game/player/CameraMode.h"
#include "game/player/DollObj.h"
#include "game/player/DrinkModel.h"
#include "game/player/Incinerator.h"
#include "game/player/OrbitCam.h"
#include "game/player/Pad.h"
#include "game/player/PickPoint.h"
#include "game/player/PlayerBike.h"
#include "game/player/PlayerTalk.h"
#include "game/player/PlayerVision.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/PoliceCar.h"
#include "game/player/StudentLook.h"
#include "game/player/TalkUI.h"
#include "game/player/VendingMachine.h"
#include "game/player/ragdoll.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

using eng::AvatarIKGoal;
using eng::Vec3;

// Drives the player in two loops. OnFrame runs FrameStep, which caches the animator state and
// watches over grabs and throws, and then reads the controls into Pad. OnPhysicsStep runs
// PhysicsStep, which turns those stick values into movement, posture and facing by moving the
// transform itself. Commands such as SetCar, OnDead and OnTalk change flags, parent and item
// number, and the next steps act on them. SetWepon keeps the item number equal in the player, the
// animator and the save data. RefreshComponent looks up the references that live on the model, so
// it has to follow a rebuild.
KW_REGISTER_COMPONENT(TPSPlayer, "TPSPlayer") {
  t.Field("LookCollider", &TPSPlayer::LookCollider);
  t.Field("m_JoyStickL", &TPSPlayer::m_JoyStickL);
  t.Field("m_OrbitCom", &TPSPlayer::m_OrbitCom);
  t.Field("ShareButton", &TPSPlayer::ShareButton);
  t.Field("m_CameraMode", &TPSPlayer::m_CameraMode);
  t.Field("talkui", &TPSPlayer::talkui);
  t.Field("m_PlayerModel", &TPSPlayer::m_PlayerModel);
  t.Field("EffectPoint", &TPSPlayer::EffectPoint);
  t.Field("BloodCollision", &TPSPlayer::BloodCollision);
  t.Field("ShovelCollision", &TPSPlayer::ShovelCollision);
  t.Field("incinerator", &TPSPlayer::incinerator);
  t.Field("vision", &TPSPlayer::vision);
  t.Field("WeaponData", &TPSPlayer::WeaponData);
  t.Field("playerTalk", &TPSPlayer::playerTalk);
  t.Field("NoPickCount", &TPSPlayer::NoPickCount);
  t.Field("DropWeponList", &TPSPlayer::DropWeponList);
  t.Field("WeponNo", &TPSPlayer::WeponNo);
  t.Field("bInfiniteJump", &TPSPlayer::bInfiniteJump);
  t.Field("bSuperJump", &TPSPlayer::bSuperJump);
  t.Field("bDashF", &TPSPlayer::bDashF);
  t.Field("g_speed", &TPSPlayer::g_speed);
  t.Field("PushPointPos", &TPSPlayer::PushPointPos);
  t.Field("bNageruF", &TPSPlayer::bNageruF);
  t.Field("ik", &TPSPlayer::ik);
  t.Field("pickpont", &TPSPlayer::pickpont);
  t.Field("ChengeWepon", &TPSPlayer::ChengeWepon);
  t.Field("rotateSpeed", &TPSPlayer::rotateSpeed);
  t.Field("bGround", &TPSPlayer::bGround);
  t.Field("m_velocity", &TPSPlayer::m_velocity);
  t.Field("anim", &TPSPlayer::anim);
  // Read only: the animator decides the state.
  t.Property<std::string>(
      "animstate", [](const TPSPlayer& p) { return p.animstate.fullName; },
      [](TPSPlayer&, const std::string&) { eng::Log::Error("TPSPlayer.animstate is read only"); });
  t.Field("cameraObject", &TPSPlayer::cameraObject);
  t.Field("camground", &TPSPlayer::camground);
  t.Field("obj_pad", &TPSPlayer::obj_pad);
  t.Field("m_col", &TPSPlayer::m_col);
  t.Field("m_rigidbody", &TPSPlayer::m_rigidbody);
  t.Field("IsGamePad", &TPSPlayer::IsGamePad);
  t.Field("bDeadFlag", &TPSPlayer::bDeadFlag);
  t.Field("IsGamePadBuf", &TPSPlayer::IsGamePadBuf);
  t.Field("AttackFlag", &TPSPlayer::AttackFlag);
  t.Field("m_MutekiCount", &TPSPlayer::m_MutekiCount);
  t.Field("StateWalk", &TPSPlayer::StateWalk);
  t.Field("m_jump", &TPSPlayer::m_jump);
  t.Field("m_gravity", &TPSPlayer::m_gravity);
  t.Field("bVehicleF", &TPSPlayer::bVehicleF);
  t.Field("bPoolF", &TPSPlayer::bPoolF);
  t.Field("bSitF", &TPSPlayer::bSitF);
  t.Field("bBedF", &TPSPlayer::bBedF);
  t.Field("DokidokiF", &TPSPlayer::DokidokiF);
  t.Field("PickFlag", &TPSPlayer::PickFlag);
  t.Field("DressChangeF", &TPSPlayer::DressChangeF);
  t.Field("HairChangeF", &TPSPlayer::HairChangeF);
  t.Field("IncineratorF", &TPSPlayer::IncineratorF);
  t.Field("VendingMachineF", &TPSPlayer::VendingMachineF);
  t.Field("CashRegisterF", &TPSPlayer::CashRegisterF);
  t.Field("bTalkF", &TPSPlayer::bTalkF);
  t.Field("m_bDash", &TPSPlayer::m_bDash);
  t.Field("bCameraFlag", &TPSPlayer::bCameraFlag);
  t.Field("bBloodF", &TPSPlayer::bBloodF);
  t.Field("KillCount", &TPSPlayer::KillCount);
  t.Field("m_bBigMode", &TPSPlayer::m_bBigMode);
  t.Field("bGrabWeaponFlag", &TPSPlayer::bGrabWeaponFlag);
  t.Field("WeponThrowNo", &TPSPlayer::WeponThrowNo);
  t.Field("LocationNo", &TPSPlayer::LocationNo);
  t.Field("CollisionLayerMask", &TPSPlayer::CollisionLayerMask);
  t.Field("PositionHead", &TPSPlayer::PositionHead);
  t.Field("RightHand_IK", &TPSPlayer::RightHand_IK);
  t.Field("LeftHand_IK", &TPSPlayer::LeftHand_IK);
  t.Field("PositionSit", &TPSPlayer::PositionSit);
  t.Field("PositionBed", &TPSPlayer::PositionBed);
  t.Field("ShitaiTrans", &TPSPlayer::ShitaiTrans);
  t.Field("ShitaiLookF", &TPSPlayer::ShitaiLookF);
  t.Field("VendingMachineObj", &TPSPlayer::VendingMachineObj);
  t.Field("CashRegisterObj", &TPSPlayer::CashRegisterObj);
  t.Field("VehicleObj", &TPSPlayer::VehicleObj);
  t.Field("CollisionNo", &TPSPlayer::CollisionNo);
  t.Field("DrinkNo", &TPSPlayer::DrinkNo);
  t.Field("GiftNo", &TPSPlayer::GiftNo);
  t.Field("car", &TPSPlayer::car);
  t.Field("rightHandObj", &TPSPlayer::rightHandObj);
  t.Field("leftHandObj", &TPSPlayer::leftHandObj);
  t.Field("rightFootObj", &TPSPlayer::rightFootObj);
  t.Field("leftFootObj", &TPSPlayer::leftFootObj);

  t.Operation("SetInfiniteJump", &TPSPlayer::SetInfiniteJump);
  t.Operation("SetSuperJump", &TPSPlayer::SetSuperJump);
  t.Operation("SetOutLine", &TPSPlayer::SetOutLine);
  t.Operation("SwitchRender", &TPSPlayer::SwitchRender);
  t.Operation("SwitchFootStep", &TPSPlayer::SwitchFootStep);
  t.Operation("CollisionChange", &TPSPlayer::CollisionChange);
  t.Operation("SetIK", &TPSPlayer::SetIK);
  t.Operation("GrabIKPosition", &TPSPlayer::GrabIKPosition);
  t.Operation("RefreshComponent", &TPSPlayer::RefreshComponent);
  t.Operation("GetOffCar", &TPSPlayer::GetOffCar);
  t.Operation("Warp", &TPSPlayer::Warp);
  t.Operation("SetPosition", [](TPSPlayer& p, const eng::Json& j) -> std::string {
    Vec3 v{0, 0, 0};
    // A value that is not a vector returns its error text and leaves the player in place; an empty
    // text means success.
    if (std::string err = eng::FieldTraits<Vec3>::Set(v, j, nullptr); !err.empty()) return err;
    p.SetPosition(v);
    return {};
  });
  t.Operation("OnDead", &TPSPlayer::OnDead);
  t.Operation("OnRevive", &TPSPlayer::OnRevive);
  t.Operation("OnJump_A", &TPSPlayer::OnJump_A);
  t.Operation("PlaySe", &TPSPlayer::PlaySe);
  t.Operation("OnPush", &TPSPlayer::OnPush);
  t.Operation("OnRelease", &TPSPlayer::OnRelease);
  t.Operation("SetWepon", &TPSPlayer::SetWepon);
  t.Operation("SetWeponThrow", &TPSPlayer::SetWeponThrow);
}

namespace {

// This one test decides the crouch's speed, its capsule and its hop, so the three stay in step.
bool FemaleCrawlCostume() { return SaveData::GenderNo == 0 && SaveData::CostumeNo_Female == TPSPlayer::kCrawlCostume; }

/// Linear interpolation of rotations along the shorter way, renormalised.
eng::Quat NLerp(const eng::Quat& a, eng::Quat b, float t) {
  // The clamp lets a long step land on the goal instead of turning past it.
  t = eng::math::Clamp01(t);
  // A quaternion and its negative are the same rotation; a negative dot product means b is written
  // the long way round, so its sign is turned before mixing.
  if (glm::dot(a, b) < 0) b = -b;
  eng::Quat q{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  return glm::normalize(q);
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------------------

void TPSPlayer::OnCreate() {
  // The model is built here, before OnStart, because RefreshComponent there searches the children
  // for the animator, the hands and the foot triggers.
  if (!m_PlayerModel) m_PlayerModel = GetObject().GetComponentInChildren<PlayerModel>(true);
  if (PlayerModel* model = m_PlayerModel.Get()) {
    int gender = SaveData::GenderNo;
    model->Create(&GetObject(), gender, gender == 1 ? SaveData::CostumeNo_Male : SaveData::CostumeNo_Female);
    if (eng::Transform* head = model->GetHeadTransform()) PositionHead = &head->GetObject();
  }
  // 15 is the NPC layer: the player can stand on people.
  CollisionLayerMask = VariableMgr::MaskOf({13, 17, 20, 23, 15});
}

void TPSPlayer::OnStart() {
  // The collider and the rigid body are taken before RefreshComponent, whose calls to
  // CollisionChange and SetIK expect the player's parts to be in place.
  m_col = GetObject().GetComponent<eng::CapsuleCollider>();
  m_rigidbody = GetObject().GetComponent<eng::Rigidbody>();
  RefreshComponent();
  bGround = true;
  eng::World& world = GetObject().GetWorld();
  cameraObject = world.FindWithTag("MainCamera");
  // Scenes that do not name the camera parts get the ones the main camera carries.
  if (eng::SceneObject* cam = cameraObject.Get(); cam && !m_OrbitCom) m_OrbitCom = cam->GetComponent<OrbitCam>();
  if (!m_CameraMode) m_CameraMode = world.FindComponent<CameraMode>();
  if (!vision) vision = world.FindComponent<PlayerVision>();
  if (!m_JoyStickL) {
    // The movement stick is the one that feeds the input hub's Move.
    for (eng::ui::Joystick* stick : world.FindComponents<eng::ui::Joystick>(true)) {
      for (const eng::ui::UiCall& call : stick->onMove) {
        // The search goes on after a match, so with several such sticks the last one found is
        // used.
        if (call.operation == "Move") m_JoyStickL = stick;
      }
    }
  }
  obj_pad = GetObject().GetComponent<Pad>();
  if (SaveData::WeponNo != 0) {
    // The item held when the last scene was left is equipped by the pick-up animation's end event.
    if (PickPoint* p = pickpont.Get()) p->SetPickUpNo(SaveData::WeponNo);
    if (eng::Animator* a = anim.Get()) a->SetBool("bPickUp", true);
  }
  if (eng::SceneObject* cam = cameraObject.Get()) {
    if (OrbitCam* orbit = cam->GetComponent<OrbitCam>()) orbit->ForceFollowBehind();
  }
  SetOutLine(EditorSwitches::bOutline);
}

void TPSPlayer::OnFrame() {
  // The controls are read last, and not at all by a dead player.
  if (FrameStep(eng::Time::DeltaTime())) Pad::ReadControls(*this);
}

void TPSPlayer::OnPhysicsStep() { PhysicsStep(eng::Time::FixedDeltaTime()); }

// Returns true when the controls may be read. Without an animator it looks the parts up again and
// gives up this frame; for a dead player it clears the axes and stops.
bool TPSPlayer::FrameStep(float dt) {
  eng::Animator* a = anim.Get();
  if (!a) {
    RefreshComponent();
    return false;
  }
  // IsCrouching and the gift test in PhysicsStep read this copy, so they see the state as it was
  // at the last frame.
  animstate = a->GetCurrentStateInfo(0);
  // Megane number 1 doubles the speed of the animations; PhysicsStep gives the same number the
  // fast walking speed, so both change together.
  float speed = GetAccNo_Megane() == 1 ? 2.0f : 1.0f;
  if (a->speed != speed) a->speed = speed;
  if (bDeadFlag) {
    // The controls are no longer read, so a stick held at the moment of death would keep its last
    // value.
    ClearPadAxes();
    return false;
  }
  // A grab that caught nothing within half a second gives up.
  PickPoint* probe = pickpont.Get();
  if (PickFlag) {
    if (!probe || !probe->IsPush()) {
      NoPickCount += dt;
      // OnRelease clears PickFlag, which sends the next frame to the other branch and puts
      // NoPickCount back to 0.
      if (NoPickCount > 0.5f) OnRelease();
    }
  } else {
    NoPickCount = 0;
  }
  switch (WeponThrowNo) {
    case 1:
      VolleyBall();
      break;
    case 2:
      BasketBall();
      break;
    case 3:
      SoccerBall();
      break;
    default:
      break;
  }
  // A throw is a request for one frame: the number is cleared after its call, so it cannot repeat,
  // and a number without a case is dropped too.
  WeponThrowNo = 0;
  if (PickPoint* grabber = pickpont.Get()) {
    // A held body knows it is held, so it does not freeze in the hands.
    for (eng::Transform* t = grabber->heldObj ? &grabber->heldObj->GetTransform() : nullptr; t; t = t->Parent()) {
      // The held object may be a part deep inside the body, so the search climbs its parents and
      // stops at the first one with a DollObj.
      if (DollObj* doll = t->GetObject().GetComponent<DollObj>()) {
        doll->OnPick();
        break;
      }
    }
    eng::SceneObject* held = grabber->heldObj.Get();
    eng::SceneObject* box = grabber->grabBox.Get();
    // A gripped body that has come farther from the grab box than the slack, for example because
    // something holds it back, is let go instead of being pulled on.
    if (held && box && grabber->IsBodyGrip() &&
        eng::math::Distance(held->GetTransform().Position(), box->GetTransform().Position()) >
            PickPoint::kBodyGripSlack) {
      OnRelease();
    }
  }
  if (PlayerWeapon* w = WeaponData.Get()) {
    if (eng::SceneObject* push = w->PushPoint.Get()) {
      eng::SceneObject* hand = w->RightHandObj.Get();
      // While bNageruF is set the anchor rides on the right hand in world space. Otherwise it goes
      // back to a local position each frame: the body grip, or the resting place that
      // RefreshComponent stored.
      if (bNageruF && hand) {
        push->GetTransform().SetPosition(hand->GetTransform().Position());
      } else {
        eng::Vec3 at = PushPointPos;
        if (const PickPoint* grabber = pickpont.Get(); grabber && grabber->IsBodyGrip()) at = grabber->BodyGrip;
        push->GetTransform().SetLocalPosition(at);
      }
    }
  }
  return true;
}

void TPSPlayer::PhysicsStep(float dt) {
  eng::Animator* a = anim.Get();
  if (!a) {
    RefreshComponent();
    return;
  }
  // A rider is carried by the parent vehicle, so gravity, ground and walking are all skipped here,
  // and the count of invulnerable time below waits until the player is on foot.
  if (IsCar()) {
    a->SetFloat("speed", 0);
    if (OrbitCam* orbit = m_OrbitCom.Get()) orbit->bAutoFollow = Pad::bPressY;
    return;
  }
  // OnRevive sets this time and OnDead refuses to kill while it is above 0.
  if (m_MutekiCount > 0) m_MutekiCount -= dt;
  if (bCameraFlag) StudentLook();
  if (bDeadFlag) {
    ClearPadAxes();
    if (TalkUI* ui = talkui.Get(); ui && ui->IsActive()) ui->OffDispUI();
    return;
  }
  if (eng::Rigidbody* rb = m_rigidbody.Get()) {
    // The transform is moved by hand below; speed left over from contacts would be added to that
    // movement, so it is wiped in each step on foot.
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
  }
  eng::Transform& tr = GetTransform();
  // Must come before m_bodyResting is read below, so that sitting down takes effect in this same
  // step.
  RestBody(a->GetBool("bSit") || a->GetBool("bBed"));

  // Jump and gravity are heights per step, not per second. From 0.2 the jump shrinks by 0.3 per
  // second and gravity grows by 0.15 per second, so they are equal, and the player at the top,
  // after 0.2 / 0.45, about 0.44 s.
  float jump = m_jump > 0 ? m_jump - 0.3f * dt : 0;
  if (jump < 0) jump = 0;
  m_jump = jump;
  float g = m_gravity;
  // With bPoolF set the fall no longer speeds up: gravity keeps the value it had, which is 0 after
  // a jump or on the ground.
  if (!bPoolF) g += 0.15f * dt;
  m_gravity = g;

  Vec3 pos = tr.Position();
  float groundY = 0;
  if (m_bodyResting) {
    // Seated or lying, the seat's or bed's placement holds the body; the furniture under it is no
    // ground to stand on.
    m_gravity = 0;
    bGround = true;
  } else {
    // The ray starts 1.1 above the feet and is 1.2 long. Ground up to 1.1 above the feet therefore
    // lifts the player onto it, and a gap of more than 0.1 below them counts as air.
    if (GroundRay(pos + Vec3{0, 1.1f, 0}, 1.2f, groundY)) {
      pos.y = groundY;
      m_gravity = 0;
      bGround = true;
    } else {
      bGround = false;
    }
    // On the ground this sinks the body by one step of gravity; the snap below lifts it back.
    pos.y += jump - g;
    tr.SetPosition(pos);
  }

  eng::Vec2 input{Pad::m_InputX, Pad::m_InputY};
  m_velocity = {input.x, 0, input.y};
  float d = glm::length(input);
  if (Pad::bPressY && bGround && !PickFlag && d > 0.5f && WeponNo == 0) {
    // Shortens the input to length 0.5 and keeps its direction: (0.8, 0.6) has length 1 and
    // becomes (0.4, 0.3).
    input *= 0.5f / d;
    d = 0.5f;
  }
  float e = d;
  if (WeponNo == kItemOverhead) e *= 0.4f;
  a->SetFloat("speed", e);

  int posture = 0;
  // The animator has already received its speed above, so the crouch factors change how fast the
  // player moves but not the "speed" parameter.
  if (IsCrouching()) {
    if (FemaleCrawlCostume()) {
      e *= 1.5f;
      posture = 2;
    } else {
      e *= 0.4f;
      posture = 1;
    }
  }

  a->SetBool("ground", bGround);
  if (e > 0.1f) {
    // Walking off a seat or a bed stands the player up.
    if (a->GetBool("bSit")) {
      a->SetBool("bSit", false);
      // StateWalk has to be cleared as well, because the value 2 makes the walking speed 0 further
      // down.
      StateWalk = 0;
    }
    if (a->GetBool("bBed")) {
      a->SetBool("bBed", false);
      StateWalk = 0;
    }
  }

  camground = cameraObject;
  eng::Quat basis = eng::math::Identity;
  if (eng::SceneObject* cam = camground.Get()) {
    Vec3 euler = cam->GetTransform().EulerAngles();
    // Only the camera's yaw and roll steer: looking down does not slow the walk.
    basis = eng::math::Euler(0, euler.y, euler.z);
  }
  Vec3 vec = (basis * eng::math::Forward) * input.y + (basis * eng::math::Right) * input.x;

  float l = 6;
  PickPoint* probe = pickpont.Get();
  if (probe && probe->IsPush()) {
    // Replaces the posture chosen by the crouch above: while the probe holds something, the
    // capsule is the one for grabbing.
    posture = 2;
    l = 5;
  }
  // Comes after the grab's 5 and overrides it, so these cases stay fast even while something is
  // held.
  if (WeponNo == kItemBicycle || GetAccNo_Megane() == 1 || m_bBigMode) l = bDashF ? 16.0f : 10.0f;
  CollisionChange(posture);
  // With StateWalk at 2 the speed is 0. As vec is multiplied by it below, vec becomes 0 too, so
  // the player neither walks nor turns by the stick.
  g_speed = e * (StateWalk == 2 ? 0.0f : l);

  // vec already has the input's length d, so the planar speed is d * e * l: it grows with the
  // square of the deflection (6 at full, 1.5 at half).
  if (glm::length(vec) > 0.1f) {
    vec.x *= g_speed;
    vec.z *= g_speed;
    // The camera's roll can tilt the sideways direction out of the ground plane; height belongs to
    // the jump, gravity and ground steps alone.
    vec.y = 0;
    MoveClipped(vec * dt);
  }

  // Talk mode lives only as long as a menu can be seen; whatever took the menu away ends it.
  if (bTalkF) {
    if (TalkUI* ui = talkui.Get(); !ui || !ui->IsShown()) bTalkF = false;
  }
  if (bTalkF || animstate.IsName("Base Layer.GiftMain")) {
    PlayerTalk* talk = playerTalk.Get();
    eng::SceneObject* partner = talk ? talk->TalkGirlObj.Get() : nullptr;
    if (partner) {
      Vec3 to = partner->GetTransform().Position() - tr.Position();
      to.y = 0;
      // The walk of this step is already done, so vec is free to carry the direction of facing
      // instead, and the turn below points the player at the partner. The height was removed to
      // keep the body upright.
      vec = eng::math::Normalized(to);
      a->SetFloat("speed", 0);
    } else {
      // The partner has gone while the menu was open: the menu is closed and talk mode ends, since
      // there is no one left to face.
      if (TalkUI* ui = talkui.Get(); ui && ui->IsActive()) ui->OffDispUI();
      bTalkF = false;
    }
  }

  TPSPlayer* self = VariableMgr::PlayerScript.Get();
  if ((self ? self->WeponNo : WeponNo) == kItemGun) {
    float camYaw = 0;
    if (eng::SceneObject* cam = cameraObject.Get()) camYaw = cam->GetTransform().LocalEulerAngles().y;
    // With the gun the walk does not turn the body; the animator gets the direction of movement as
    // an angle in degrees. With camera yaw 0, a vec along +z gives 90 + 0 - 90 = 0 and one along
    // +x gives -90.
    float angle = std::atan2(vec.z, vec.x) * 57.29578f + camYaw - 90;
    a->SetFloat("angle", Common::Global::WrapAngle(angle));
  } else if (glm::length(vec) > 0.1f) {
    // Turns by a share of the remaining angle, so the turn slows towards its end: a rotateSpeed of
    // 10 and a step of 0.02 s cover a fifth of the way.
    tr.SetRotation(NLerp(tr.Rotation(), eng::math::LookRotation(vec, eng::math::Up), rotateSpeed * dt));
  }

  // bGround is still true in the step in which a jump starts, so without the test of m_jump this
  // snap would pull the player straight back down.
  if (bGround && m_jump <= 0 && !m_bodyResting) {
    Vec3 p = tr.Position();
    // Reaches 0.4 below the feet, farther than the first ray, so a player walking down a slope or
    // a low step stays on the ground instead of starting to fall.
    if (GroundRay(p + Vec3{0, 1.0f, 0}, 1.4f, groundY)) {
      p.y = groundY;
      tr.SetPosition(p);
    }
  }
  if (tr.Position().y < kFallOutHeight) {
    // Without this the player would arrive with the falling speed gathered on the way down.
    m_gravity = 0;
    tr.SetPosition(kFallOutPosition);
  }
}

// Both layers are also part of CollisionLayerMask, so props stop the chest sphere and carry the
// ground ray as well as meeting the legs.
eng::LayerMask TPSPlayer::PropLayerMask() { return VariableMgr::MaskOf({20, 23}); }

void TPSPlayer::MoveClipped(const Vec3& delta) {
  eng::Transform& tr = GetTransform();
  Vec3 move = delta;
  // The body's own contacts cannot stop a transform moved by hand: a swept sphere at the chest
  // keeps the player out of walls and lets it slide along them. One slide is enough for a step.
  // A second sphere low at the legs meets furniture below the chest (seats, beds, desks); map
  // geometry stays out of it, so kerbs and decks are still stepped onto.
  for (int pass = 0; pass < 2; ++pass) {
    float len = glm::length(move);
    // Nothing is left to move, and dividing by such a length to get the direction would fail at 0.
    if (len < 1e-6f) return;
    Vec3 dir = move / len;
    eng::CapsuleCollider* c = m_col.Get();
    float radius = c ? c->radius : 0.3f;
    Vec3 chest = tr.Position() + Vec3{0, c ? c->center.y : 1.0f, 0};
    // The lowest point of this sphere is kLegsClearance above the feet, so edges lower than that
    // pass under it.
    Vec3 legs = tr.Position() + Vec3{0, radius + kLegsClearance, 0};
    eng::RaycastHit hit;
    // Looks one skin width beyond the step so the player stops short of contact. A surface counts
    // only when it faces against the movement, so one that is being left does not hold the player.
    bool blocked = eng::Physics::SphereCast(chest, radius, dir, hit, len + kSkin, CollisionLayerMask) &&
                   glm::dot(hit.normal, dir) < 0;
    // Standing up from a seat starts inside it: the legs walk out of what they already touch.
    const eng::LayerMask props = PropLayerMask();
    eng::RaycastHit low;
    if (eng::Physics::OverlapSphere(legs, radius, props).empty() &&
        eng::Physics::SphereCast(legs, radius, dir, low, len + kSkin, props) && glm::dot(low.normal, dir) < 0 &&
        (!blocked || low.distance < hit.distance)) {
      hit = low;
      blocked = true;
    }
    if (!blocked) {
      tr.SetPosition(tr.Position() + move);
      return;
    }
    // A surface already closer than the skin would give a negative distance and push the player
    // backwards, hence the floor at 0.
    float allowed = std::max(0.0f, hit.distance - kSkin);
    tr.SetPosition(tr.Position() + dir * allowed);
    Vec3 rest = dir * (len - allowed);
    // The normal is flattened so that a leaning wall cannot turn the slide into a climb or a dive.
    Vec3 n{hit.normal.x, 0, hit.normal.z};
    // A surface facing straight up or down has no sideways direction to slide along, so the rest
    // of the step is given up.
    if (glm::length(n) < 1e-4f) return;
    n = glm::normalize(n);
    // Removes the part that runs into the wall: a rest of (0.06, 0, 0.08) against the normal (-1,
    // 0, 0) leaves (0, 0, 0.08). What the second pass cannot place is dropped.
    move = rest - n * glm::dot(rest, n);
  }
}

// Writes y only on a hit, so a caller must test the result before using it.
bool TPSPlayer::GroundRay(const Vec3& from, float length, float& y) const {
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(from, eng::math::Down, hit, length, CollisionLayerMask)) return false;
  y = hit.point.y;
  return true;
}

// --- queries -----------------------------------------------------------------------------------

bool TPSPlayer::IsCrouching() const {
  // A controller may split the crouch into standing and moving states; both carry the tag.
  return animstate.IsName("Base Layer.crouch") || animstate.IsTag("crouch");
}

// Being someone's child is the whole test for riding. SetCar parents the player to the vehicle and
// GetOffCar undoes it, so a parent given for another purpose would switch walking off.
bool TPSPlayer::IsCar() const { return GetTransform().Parent() != nullptr; }

bool TPSPlayer::IsGrabHuman() const {
  const PickPoint* p = pickpont.Get();
  return p && p->IsPush();
}

eng::Vec3 TPSPlayer::GetHeadPosition() const {
  if (const eng::SceneObject* head = PositionHead.Get()) return head->GetTransform().Position();
  // Without a head object, a point 1.5 above the feet serves as the start of aim rays.
  return GetTransform().Position() + eng::Vec3{0, 1.5f, 0};
}

PlayerModel* TPSPlayer::GetPlayerModel() const { return m_PlayerModel.Get(); }

int TPSPlayer::GetAccNo_Megane() {
  // Gender 1 reads the male slots and any other value the female ones; the two getters below
  // follow the same rule.
  return SaveData::GenderNo == 1 ? SaveData::MeganeNo_Male : SaveData::MeganeNo_Female;
}
int TPSPlayer::GetAccNo_Hat() { return SaveData::GenderNo == 1 ? SaveData::HatNo_Male : SaveData::HatNo_Female; }
int TPSPlayer::GetAccNo_Body() { return SaveData::GenderNo == 1 ? SaveData::BodyNo_Male : SaveData::BodyNo_Female; }

// --- commands ----------------------------------------------------------------------------------

void TPSPlayer::SetOutLine(bool f) {
  if (FaceTextureChange* face = GetObject().GetComponentInChildren<FaceTextureChange>()) face->SetOutLine(f);
}

void TPSPlayer::SwitchRender(bool f) {
  if (PlayerWeapon* w = WeaponData.Get()) {
    for (auto& r : w->ModelRender) {
      if (eng::MeshRenderer* m = r.Get()) m->SetEnabled(f);
    }
  }
  // The head has its own switch, so it has to be told separately to vanish and return together
  // with the body.
  if (PlayerBoneHead* head = GetObject().GetComponentInChildren<PlayerBoneHead>()) head->DispSwitch(f);
}

bool TPSPlayer::SwitchFootStep(bool f) {
  if (eng::SceneObject* r = rightFootObj.Get()) r->SetActive(f);
  if (eng::SceneObject* l = leftFootObj.Get()) l->SetActive(f);
  return true;
}

void TPSPlayer::CollisionChange(int no) {
  // PhysicsStep asks for a posture in each step on foot; only a change touches the colliders.
  if (no == CollisionNo) return;
  eng::CapsuleCollider* c = m_col.Get();
  if (c) {
    switch (no) {
      case 0:
        c->center = {0, 1, 0};
        c->height = 1.4f;
        break;
      case 1:
        c->center = {0, 0.7f, 0};
        c->height = 0.5f;
        break;
      case 2:
        c->center = {0, 1.2f, 0};
        c->height = 0.8f;
        break;
      default:
        break;
    }
    if (eng::CapsuleCollider* look = LookCollider.Get()) {
      // LookCollider takes over the same shape, so whatever tests against it sees a crouched
      // player as low as the player really is.
      look->center = c->center;
      look->height = c->height;
      look->radius = c->radius;
    }
  }
  // A number without a shape of its own leaves the capsule as it was but is still remembered as
  // the current posture.
  CollisionNo = no;
}

void TPSPlayer::SetHandWeights(float pos, float rot) {
  eng::Animator* k = ik.Get();
  if (!k) return;
  for (AvatarIKGoal g : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand}) {
    k->SetIKPositionWeight(g, pos);
    k->SetIKRotationWeight(g, rot);
  }
}

void TPSPlayer::SetAllIKWeights(float w) {
  eng::Animator* k = ik.Get();
  if (!k) return;
  for (AvatarIKGoal g :
       {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
    k->SetIKPositionWeight(g, w);
    k->SetIKRotationWeight(g, w);
  }
}

// Builds the limb targets and weights from nothing for the present item and grab, so it can be
// called after any change of either. SetWepon, GetOffCar and RefreshComponent rely on that.
void TPSPlayer::SetIK() {
  eng::Animator* k = ik.Get();
  if (!k) return;
  k->SetIKTarget(AvatarIKGoal::RightHand, RightHand_IK.Get());
  k->SetIKTarget(AvatarIKGoal::LeftHand, LeftHand_IK.Get());
  // Has to come before the branches below, which raise only the weights they need; otherwise a
  // weight from the last item would remain.
  SetAllIKWeights(0);
  // Comes before the item branches, so an item that places the hands has the last word over a
  // grab.
  if (IsGrabHuman()) GrabIKPosition();

  auto place = [](const eng::Ref<eng::SceneObject>& target, const Vec3& pos, const Vec3& euler) {
    if (eng::SceneObject* t = target.Get()) {
      t->GetTransform().SetLocalPosition(pos);
      t->GetTransform().SetLocalEulerAngles(euler);
    }
  };
  if (WeponNo == kItemOverhead) {
    SetHandWeights(1, 1);
    place(RightHand_IK, {0.3f, 4.5f, 0}, {-90, 0, -90});
    place(LeftHand_IK, {-0.3f, 4.5f, 0}, {-90, 0, 90});
  } else if (WeponNo == kItemGun) {
    SetHandWeights(1, 0.8f);
    if (SaveData::GenderNo == 1) {
      place(RightHand_IK, {0.5f, 5.61f, 0}, {-90, 0, -90});
      place(LeftHand_IK, {0.09f, 5.09f, -0.27f}, {-90, 0, 90});
    } else {
      place(RightHand_IK, {0.22f, 4.67f, 0}, {-90, 0, -90});
      place(LeftHand_IK, {-0.139f, 4.41f, 0.058f}, {-90, 0, 90});
    }
    // Camera choice is part of this call, so code that wants another camera or follow setting with
    // the gun has to set it after SetIK.
    SetCameraIndex(6);
    SetCameraFollow(true);
  } else if (WeponNo == kItemBicycle) {
    // Only the position of the feet is tied to the pedals; their rotation weight stays 0 and is
    // left to the animation.
    k->SetIKPositionWeight(AvatarIKGoal::RightFoot, 1);
    k->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
    if (PlayerBike* bike = GetObject().GetComponentInChildren<PlayerBike>()) {
      k->SetIKTarget(AvatarIKGoal::LeftFoot, bike->PedalL.Get());
      k->SetIKTarget(AvatarIKGoal::RightFoot, bike->PedalR.Get());
    }
  }
}

void TPSPlayer::GrabIKPosition() {
  eng::Animator* k = ik.Get();
  if (!k) return;
  k->SetIKTarget(AvatarIKGoal::RightHand, RightHand_IK.Get());
  k->SetIKTarget(AvatarIKGoal::LeftHand, LeftHand_IK.Get());
  SetHandWeights(1, 1);
  if (eng::SceneObject* r = RightHand_IK.Get()) {
    r->GetTransform().SetLocalEulerAngles({0, 0, -90});
    r->GetTransform().SetLocalPosition({0.5f, 0, 0});
  }
  if (eng::SceneObject* l = LeftHand_IK.Get()) {
    l->GetTransform().SetLocalEulerAngles({0, 0, 90});
    l->GetTransform().SetLocalPosition({-0.5f, 0, 0});
  }
}

// Returns the player to a neutral state, then finds the parts on the model again. FrameStep and
// PhysicsStep call it when the animator has gone, as after a change of model.
void TPSPlayer::RefreshComponent() {
  // Must come before bCameraFlag is cleared below, because OffShootingMode does nothing once the
  // flag is false.
  if (bCameraFlag) OffShootingMode();
  CashRegisterObj.Reset();
  CashRegisterF = false;
  SetCameraFollow(false);
  VendingMachineObj.Reset();
  VehicleObj.Reset();
  ShitaiLookF = false;
  g_speed = 0;
  IncineratorF = false;
  bDashF = false;
  bCameraFlag = false;
  bBloodF = false;
  DokidokiF = false;
  PickFlag = false;
  bVehicleF = false;
  bPoolF = false;
  bSitF = false;
  bBedF = false;
  // Dropping and releasing use the old references, so they come before the lookups. The item is
  // thrown backwards, away from the facing direction.
  if (WeponNo != 0) RelaseWepon(-GetTransform().Forward());
  OnRelease();
  eng::Log::Info("RefreshComponent");

  eng::SceneObject& self = GetObject();
  if (PlayerModel* model = m_PlayerModel.Get()) {
    if (eng::Transform* head = model->GetHeadTransform()) PositionHead = &head->GetObject();
  }
  anim = self.GetComponentInChildren<eng::Animator>();
  // The animator solves the limbs after the pose: its effectors are the full-body IK.
  ik = anim;
  if (eng::Animator* k = ik.Get()) {
    // A freshly built model's effectors have no targets yet: they get the player's own.
    if (!k->GetIKTarget(AvatarIKGoal::RightHand)) {
      k->SetIKTarget(AvatarIKGoal::RightHand, ComponentExtensions2::FindDeep(*this, "RightHandTarget"));
    }
    if (!k->GetIKTarget(AvatarIKGoal::LeftHand)) {
      k->SetIKTarget(AvatarIKGoal::LeftHand, ComponentExtensions2::FindDeep(*this, "LeftHandTarget"));
    }
    // Reads the targets back from the animator, so a target that was already set there is taken
    // over by the player too.
    RightHand_IK = k->GetIKTarget(AvatarIKGoal::RightHand);
    LeftHand_IK = k->GetIKTarget(AvatarIKGoal::LeftHand);
  }
  WeaponData = self.GetComponentInChildren<PlayerWeapon>();
  if (PlayerWeapon* w = WeaponData.Get()) {
    // This is the resting place to which FrameStep returns the anchor after a throw or a body
    // grip.
    if (eng::SceneObject* push = w->PushPoint.Get()) PushPointPos = push->GetTransform().LocalPosition();
    // A rebuilt model has new renderers; the list follows the model the scene could not name.
    bool stale = std::any_of(w->ModelRender.begin(), w->ModelRender.end(),
                             [](const eng::Ref<eng::MeshRenderer>& r) { return !r; });
    if (w->ModelRender.empty() || stale) {
      w->ModelRender.clear();
      PlayerModel* model = m_PlayerModel.Get();
      if (eng::SceneObject* body = model ? model->model.Get() : nullptr) {
        for (eng::MeshRenderer* m : body->GetComponentsInChildren<eng::MeshRenderer>(true)) {
          w->ModelRender.emplace_back(m);
        }
      }
    }
  }
  pickpont = self.GetComponentInChildren<PickPoint>();
  playerTalk = self.GetComponent<PlayerTalk>();
  rightHandObj = ComponentExtensions2::FindDeep(*this, "RightHand");
  leftHandObj = ComponentExtensions2::FindDeep(*this, "LeftHand");
  rightFootObj = ComponentExtensions2::FindDeep(*this, "rightFoot_trigger");
  leftFootObj = ComponentExtensions2::FindDeep(*this, "leftFoot_trigger");
  if (PlayerWeapon* w = WeaponData.Get()) {
    // The attachment bones belong to the model, which is built after the scene is read.
    PlayerModel* model = m_PlayerModel.Get();
    eng::SceneObject* body = model ? model->model.Get() : nullptr;
    // Only bones that are still empty are filled in, so those named by the scene keep their place.
    if (!w->RightHandObj) w->RightHandObj = rightHandObj;
    if (!w->HeadObj) w->HeadObj = PositionHead;
    if (!w->RootObj) w->RootObj = body;
    if (!w->LShoulderObj && body) w->LShoulderObj = SceneObjectExtensions::FindDeep(*body, "LeftShoulder");
  }
  // The state is read at once from the new animator; otherwise IsCrouching would answer from the
  // old one until the next frame.
  if (eng::Animator* a = anim.Get()) animstate = a->GetCurrentStateInfo(0);
  CollisionChange(0);
  // Comes after the hand targets and the probe have been found, since it places the first and asks
  // the second whether something is held.
  SetIK();
  ClearPadAxes();
}

// Seats the player in a vehicle. The object and its PoliceCar are checked before anything changes,
// so a wrong object leaves the player on foot and only logs an error.
void TPSPlayer::SetCar(eng::SceneObject* obj) {
  if (!obj) {
    eng::Log::Error("TPSPlayer.SetCar: no vehicle given");
    return;
  }
  PoliceCar* pc = obj->GetComponent<PoliceCar>();
  if (!pc) {
    eng::Log::Error("TPSPlayer.SetCar: \"" + obj->Name() + "\" has no PoliceCar");
    return;
  }
  SetCameraIndex(1);
  // The physics must not move the body while the vehicle carries it as a child.
  if (eng::Rigidbody* rb = m_rigidbody.Get()) rb->isKinematic = true;
  eng::Transform& tr = GetTransform();
  tr.SetPositionAndRotation(obj->GetTransform().Position(), obj->GetTransform().Rotation());
  // From here on IsCar is true, and PhysicsStep no longer walks the player.
  tr.SetParent(&obj->GetTransform(), true);
  SetAllIKWeights(1);
  SetJoystickVertical(false);
  car = pc;
  if (eng::SceneObject* seat = pc->Pos.Get()) tr.SetPosition(seat->GetTransform().Position());
  // How far the player is lowered from the seat. The player's origin is at the feet, so the body
  // has to sink to sit; vehicle 2 puts the feet 1.15 below the seat.
  float depth = 1.0f;
  switch (pc->No) {
    case 0:
      depth = 0.3f;
      break;
    case 1:
      depth = 0.5f;
      // The body is hidden in this vehicle, and GetOffCar shows it again for every vehicle number.
      SwitchRender(false);
      SetCameraIndex(4);
      break;
    case 2:
      depth = 1.15f;
      break;
    case 3:
    case 7:
      depth = 1.1f;
      break;
    case 10:
      depth = 0.4f;
      break;
    case 11:
      depth = 0.8f;
      SetJoystickVertical(true);
      SetCameraIndex(5);
      break;
    default:
      break;
  }
  // Lowers along the player's own up axis, so the depth is also right in a vehicle standing on a
  // slope.
  tr.SetPosition(tr.Position() - tr.Up() * depth);
  if (eng::Animator* k = ik.Get()) {
    k->SetIKTarget(AvatarIKGoal::LeftFoot, pc->PedalL.Get());
    k->SetIKTarget(AvatarIKGoal::RightFoot, pc->PedalR.Get());
    k->SetIKTarget(AvatarIKGoal::LeftHand, pc->HandleL.Get());
    k->SetIKTarget(AvatarIKGoal::RightHand, pc->HandleR.Get());
  }
  SetCameraFollow(true);
  SwitchFootStep(false);
  if (bCameraFlag) OffShootingMode();
}

void TPSPlayer::GetOffCar() {
  // The bicycle item keeps the foot triggers off, just as SetWepon left them; with any other item
  // they come back.
  if (WeponNo != kItemBicycle) SwitchFootStep(true);
  eng::Transform& tr = GetTransform();
  Vec3 ahead = tr.Position() + tr.Forward();
  // Looking at a point of equal height takes away the tilt of the vehicle and leaves the player
  // upright, facing the same way.
  ahead.y = tr.Position().y;
  tr.LookAt(ahead);
  // Comes before SetIK, which chooses camera 6 again when the gun is held.
  SetCameraIndex(2);
  if (eng::Rigidbody* rb = m_rigidbody.Get()) rb->isKinematic = false;
  tr.SetParent(nullptr, true);
  // Steps 0.4 to the player's left, out of the seat.
  tr.SetPosition(tr.Position() - tr.Right() * 0.4f);
  car.Reset();
  SetIK();
  SetJoystickVertical(true);
  SetCameraFollow(false);
  SwitchRender(true);
  if (bCameraFlag) OffShootingMode();
  // The line above that ends the camera's following also undoes what SetIK set for the gun, so it
  // is switched on again here.
  if (WeponNo == kItemGun) SetCameraFollow(true);
}

void TPSPlayer::StandUp() {
  eng::Animator* a = anim.Get();
  if (!a || (!a->GetBool("bSit") && !a->GetBool("bBed"))) return;
  a->SetBool("bSit", false);
  a->SetBool("bBed", false);
  StateWalk = 0;
}

void TPSPlayer::Warp(int no) {
  // A held object would otherwise stay tied to the player across the whole distance of the jump.
  if (PickPoint* p = pickpont.Get(); p && p->IsPush()) OnRelease();
  PositionMgr* pm = VariableMgr::posmgr.Get();
  if (!pm) {
    eng::Log::Error("TPSPlayer.Warp: no waypoint registry in the scene");
    return;
  }
  eng::SceneObject* target = pm->WarpObj(no);
  if (!target) return;  // the registry has logged the bad index
  const eng::Transform& t = target->GetTransform();
  if (IsCar()) {
    // The vehicle is moved and the player comes along as its child; moving the player alone would
    // pull it out of the seat. It is set down 2 higher, so it drops onto the ground instead of
    // starting inside it.
    eng::Transform& vehicle = *GetTransform().Parent();
    vehicle.SetPositionAndRotation(t.Position() + GetTransform().Up() * 2.0f, t.Rotation());
  } else {
    // A seat left sitting would be taken again at the next return to idle (after a swing, say),
    // which moves the player back to it.
    StandUp();
    GetTransform().SetPositionAndRotation(t.Position(), t.Rotation());
  }
}

void TPSPlayer::SetPosition(const Vec3& pos) {
  if (IsCar()) {
    GetTransform().Parent()->SetPosition(pos);
  } else {
    StandUp();
    GetTransform().SetPosition(pos);
  }
}

void TPSPlayer::SetPosition(const Vec3& pos, const eng::Quat& rot) {
  StandUp();
  GetTransform().SetPositionAndRotation(pos, rot);
}

// Makes the body kinematic while it sits or lies, so contact with the furniture cannot push it.
// Only a change acts, and a change refused because of death or a vehicle is not stored, so a later
// step tries again.
void TPSPlayer::RestBody(bool resting) {
  if (resting == m_bodyResting) return;
  // Death and vehicles own the body's kinematic flag while they last.
  if (bDeadFlag || IsCar()) return;
  m_bodyResting = resting;
  if (eng::Rigidbody* rb = m_rigidbody.Get()) {
    if (resting) rb->SetVelocity({0, 0, 0});
    rb->isKinematic = resting;
  }
}

void TPSPlayer::SwitchCapsules(bool on) {
  for (eng::CapsuleCollider* c : GetObject().GetComponentsInChildren<eng::CapsuleCollider>(true)) c->SetEnabled(on);
}

// Returns true only when the player really dies. A dead or invulnerable player is refused, and a
// held item takes the hit instead: an armed player loses the item first and dies by the next hit.
bool TPSPlayer::OnDead() {
  if (bDeadFlag || m_MutekiCount > 0) return false;
  // Leaving the vehicle comes first, so the copy of the body and the drop start from an upright
  // player without a parent.
  if (IsCar()) GetOffCar();
  eng::Transform& tr = GetTransform();
  if (WeponNo != 0) {
    // The hit only knocks the item out of the hands.
    RelaseWepon(tr.Up() * 10.0f - tr.Forward());
    return false;
  }
  SwitchCapsules(false);
  if (eng::Rigidbody* rb = m_rigidbody.Get()) rb->isKinematic = true;
  if (ragdoll* copier = GetObject().GetComponent<ragdoll>()) {
    eng::Log::Info("玩家死亡");
    // hook: the ad subsystem's interstitial (ADManager.ShowADOnAnyWhere).
    PlayerModel* model = m_PlayerModel.Get();
    eng::SceneObject* body = model ? model->model.Get() : nullptr;
    eng::Transform& root = body ? body->GetTransform() : tr;
    // The falling copy is made while the model is still shown in its last pose; after that the
    // renderers are switched off and only the copy is seen.
    copier->GenerateRemake(root, {0, 0, 0}, tr.LocalScale());
  }
  OnRelease();
  if (PlayerWeapon* w = WeaponData.Get()) {
    for (auto& r : w->ModelRender) {
      if (eng::MeshRenderer* m = r.Get()) m->SetEnabled(false);
    }
  }
  SoundMgr::Cue("hit", GetTransform().Position());
  if (EffectMgr* fx = VariableMgr::effectMgr.Get()) fx->OnBloodSlash(GetTransform().Position(), eng::math::Identity);
  bDeadFlag = true;
  if (PlayerBoneHead* head = GetObject().GetComponentInChildren<PlayerBoneHead>()) head->DispSwitch(false);
  SwitchFootStep(false);
  return true;
}

// Takes back what OnDead switched off: capsules, renderers, physics, head and foot triggers. It
// does nothing for a living player.
bool TPSPlayer::OnRevive() {
  if (!bDeadFlag) return false;
  m_MutekiCount = kReviveInvulnerability;
  SwitchCapsules(true);
  if (PlayerWeapon* w = WeaponData.Get()) {
    for (auto& r : w->ModelRender) {
      if (eng::MeshRenderer* m = r.Get()) m->SetEnabled(true);
    }
  }
  if (eng::Rigidbody* rb = m_rigidbody.Get()) rb->isKinematic = false;
  if (PlayerWeapon* w = WeaponData.Get()) w->Delete();
  bDeadFlag = false;
  if (PlayerBoneHead* head = GetObject().GetComponentInChildren<PlayerBoneHead>()) head->DispSwitch(true);
  SwitchFootStep(true);
  GameMgr::SetGameTask(0);
  return true;
}

// One button with four uses, tried in order: first choice in a talk menu, jump of the vehicle, hop
// of the crawl, normal jump.
void TPSPlayer::OnJump_A() {
  if (bTalkF) {
    OnTalk(0);
    return;
  }
  if (IsCar()) {
    if (PoliceCar* c = car.Get()) {
      c->OnJump();
      SoundMgr::Cue("jump", GetTransform().Position());
    }
    return;
  }
  eng::Animator* a = anim.Get();
  if (FemaleCrawlCostume() && IsCrouching()) {
    // The crawl's hop comes before the ground test and starts neither the jump animation nor its
    // sound.
    m_jump = 0.25f;
    m_gravity = 0;
    return;
  }
  bool airJump = bInfiniteJump || WeponNo == kItemAirJump || GetAccNo_Body() == 22 || GetAccNo_Body() == 23;
  if (airJump) {
    // An air jump is treated as a jump from the ground, so it can be repeated at any height.
    bGround = true;
  } else if (!bGround) {
    return;
  }
  StateWalk = 0;
  // With an item in the hands the jump animation is left out and only the height changes.
  if (WeponNo == 0 && a) a->SetTrigger("JumpTrigger");
  m_jump = 0.2f;
  // A jump in the air starts afresh; otherwise the speed of the fall so far would eat up the rise.
  m_gravity = 0;
  // Twice the starting rise also doubles the time to the top: 0.4 / 0.45 is about 0.89 s instead
  // of 0.44 s.
  if (bSuperJump || GetAccNo_Hat() == 9 || m_bBigMode) m_jump = 0.4f;
  if (!airJump) SoundMgr::Cue("jump", GetTransform().Position());
}

void TPSPlayer::PlaySe(int no) {
  if (BgmManager* m = VariableMgr::bgmMgr.Get()) m->Se(no);
}

// --- the probe ---------------------------------------------------------------------------------

bool TPSPlayer::OnPush() {
  PickPoint* p = pickpont.Get();
  return p && p->OnPush();
}

// Ends a grab on both sides: flags, hand weights and animator here, the held object in the probe.
// Callers such as OnDead and RefreshComponent use it without asking whether anything is held.
void TPSPlayer::OnRelease() {
  if (eng::Animator* a = anim.Get()) {
    PickFlag = false;
    StateWalk = 0;
    SetHandWeights(0, 0);
    a->SetBool("bPush", false);
    a->SetBool("bPickUp", false);
  }
  if (PickPoint* p = pickpont.Get()) p->OnRelease();
}

// --- the hands ---------------------------------------------------------------------------------

bool TPSPlayer::IsWeaponNo(int no) {
  switch (no) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 12:
    case 13:
      return true;
    default:
      // Every number above kItemPresent counts as a weapon, so a new item added there sets
      // bGrabWeaponFlag unless it gets a case of its own.
      return no > kItemPresent;
  }
}

void TPSPlayer::SetWepon(int no) {
  // Numbers come from the slot file and the probe as well as from code: one the item lists do not
  // hold means empty hands rather than an index past their end.
  const int listed = static_cast<int>(DropWeponList.size());
  // With 20 listed items, 19 is the last one accepted and 20 means empty hands. An empty list
  // switches the upper limit off.
  if (no < 0 || (no > 0 && listed > 0 && no >= listed)) {
    eng::Log::Warning("TPSPlayer: no item " + std::to_string(no) + " in the item lists; the hands stay empty");
    no = 0;
  }
  WeponNo = no;
  if (eng::Animator* a = anim.Get()) a->SetInteger("WeponNo", no);
  SaveData::WeponNo = no;
  if (no != 0) {
    if (PlayerWeapon* w = WeaponData.Get()) w->Create(no);
    if (no == kItemBicycle) SwitchFootStep(false);
    // SetIK chooses its pose by WeponNo, so the number must already be stored.
    SetIK();
    bGrabWeaponFlag = IsWeaponNo(no);
  } else {
    // Number 0 changes only the records; the object in the hand is deleted by RelaseWepon before
    // it comes here.
    bGrabWeaponFlag = false;
  }
}

// Swaps the hand-held form for the loose one at the same place and gives it the speed `velo`, then
// empties the hands. With empty hands it does nothing.
void TPSPlayer::RelaseWepon(const Vec3& velo) {
  if (WeponNo == 0) return;
  PlayerWeapon* w = WeaponData.Get();
  eng::SceneObject* held = w ? w->WeaponObj.Get() : nullptr;
  if (!held) {
    // Nothing to drop, but everything that says "armed" must say empty hands again.
    if (eng::Animator* a = anim.Get()) a->SetBool("bPickUp", false);
    SetWepon(0);
    return;
  }
  // These steps ask which item is being given up, so they stand before SetWepon(0) erases the
  // number.
  if (WeponNo == kItemBicycle) SwitchFootStep(true);
  if (WeponNo == kItemGun) SetCameraIndex(2);
  SetCameraFollow(false);
  const std::size_t index = static_cast<std::size_t>(WeponNo);
  if (WeponNo > 0 && index < DropWeponList.size() && !DropWeponList[index].empty()) {
    eng::SceneObject* loose =
        eng::Instantiate(DropWeponList[index], held->GetTransform().Position(), held->GetTransform().Rotation());
    if (loose) {
      // The loose object gets the same variety as the one in the hand, so a drink or gift does not
      // change when it is dropped.
      if (DrinkModel* drink = loose->GetComponentInChildren<DrinkModel>(true)) drink->Create(DrinkNo);
      if (GiftModel* gift = loose->GetComponentInChildren<GiftModel>(true)) gift->Create(GiftNo);
      if (eng::Rigidbody* rb = loose->GetComponentInChildren<eng::Rigidbody>()) rb->SetVelocity(velo);
    }
  } else {
    eng::Log::Warning("TPSPlayer: no loose form for item " + std::to_string(WeponNo) + "; it is gone");
  }
  // The held object is destroyed only now, because the loose one took its position and rotation
  // from it.
  w->Delete();
  if (eng::Animator* a = anim.Get()) a->SetBool("bPickUp", false);
  SetWepon(0);
  // SetWepon(0) does not call SetIK, so the limbs are freed from the item's pose here.
  SetAllIKWeights(0);
}

// --- other subsystems --------------------------------------------------------------------------

void TPSPlayer::OffShootingMode() {
  if (bCameraFlag) CameraMode::LeaveShootingMode(*this);
}

// The leading :: is needed: inside this class the plain name means this method, not the class that
// does the search.
void TPSPlayer::StudentLook() { ::StudentLook::Run(*this); }

namespace {

/// What a talk menu's choice does: an action number for the animator, a club start, a provocation
/// or a purchase.
enum class TalkChoice { None, Action, ClubStart, Provoke, BuyCheap, BuyDear };
// An entry left empty in the table keeps None, which OnTalk takes as a button without a use.
struct TalkEntry {
  TalkChoice what = TalkChoice::None;
  int action = 0;
};

/// The choices by menu number (rows) and button (A, B, X, Y). Teachers, clerks and the other
/// people answer only the greeting (action 1) and the goodbye (action 2).
TalkEntry TalkTable(int menu, int no) {
  using C = TalkChoice;
  // Menu 3 with button 2 gives action 3, and menu 6 with button 2 buys the cheap present. A new
  // menu needs a row here and a higher limit in the check below.
  static const TalkEntry kTable[7][4] = {
      {{C::Action, 1}, {C::Action, 0}, {C::Action, 3}, {C::Action, 2}},  // student or cat
      {{C::ClubStart}, {C::Action, 2}, {}, {}},                          // club leader
      {{C::Action, 1}, {C::Action, 2}, {}, {}},                          // teacher
      {{C::Action, 5}, {C::Action, 0}, {C::Action, 3}, {C::Action, 2}},  // lover
      {{C::Provoke}, {C::Action, 2}, {}, {}},                            // police officer
      {{C::Action, 1}, {C::Action, 2}, {}, {}},                          // other person
      {{C::Action, 1}, {C::Action, 2}, {C::BuyCheap}, {C::BuyDear}},     // store clerk
  };
  if (menu < 0 || menu > 6 || no < 0 || no > 3) return {};
  return kTable[menu][no];
}

}  // namespace

// Carries out the choice for a button of the partner's menu and closes the menu. A button without
// a choice returns false and leaves the menu and talk mode as they are.
bool TPSPlayer::OnTalk(int no) {
  PlayerTalk* talk = playerTalk.Get();
  const int menu = talk ? talk->GetUIIndex() : 0;
  const TalkEntry choice = TalkTable(menu, no);
  if (choice.what == TalkChoice::None) return false;
  eng::SceneObject* partner = talk ? talk->GetTalkingObj() : nullptr;
  switch (choice.what) {
    case TalkChoice::Action:
      if (eng::Animator* a = anim.Get()) {
        // The number is set before the trigger, so the animation that starts finds the right
        // action.
        a->SetInteger("ActionNo", choice.action);
        a->SetTrigger("AisatsuTrigger");
      }
      break;
    case TalkChoice::ClubStart:
      // hook: the club leader's Start_Club() arrives with the club leaders.
      eng::Log::Info("ClubLeaderAI.Start_Club");
      break;
    case TalkChoice::Provoke:
      if (KeisatsuAI* officer = partner ? partner->GetComponent<KeisatsuAI>() : nullptr) officer->State_FackYou();
      eng::Log::Info("KeisatsuAI.State_FackYou");
      break;
    case TalkChoice::BuyCheap:
    case TalkChoice::BuyDear: {
      const bool cheap = choice.what == TalkChoice::BuyCheap;
      const int price = cheap ? kPresentCheap : kPresentDear;
      const Vec3 at = partner ? partner->GetTransform().Position() : GetTransform().Position();
      if (Pay(price)) {
        EffectMgr::TextEffect(GetObject().GetWorld(), "-" + std::to_string(price) + " YEN", {1, 1, 1}, at);
        // The present's variety is 1 for the cheap one and 0 for the dear one; a refused purchase
        // hands over nothing but still closes the menu below.
        OnGift(cheap ? 1 : 0);
      } else {
        EffectMgr::TextEffect(GetObject().GetWorld(), "NO MONEY", {0.8f, 0, 0}, at);
      }
      break;
    }
    case TalkChoice::None:
      break;
  }
  if (TalkUI* ui = talkui.Get(); ui && ui->IsActive()) ui->OffDispUI();
  bTalkF = false;
  return true;
}

bool TPSPlayer::Pay(int price) {
  // The purse's own rule empties it on a spend it cannot cover, so a refused purchase is decided
  // here, before anything is taken.
  GameMgr* gm = VariableMgr::gameMgr.Get();
  if (!gm) {
    eng::Log::Warning("TPSPlayer: no GameMgr to pay with");
    return false;
  }
  // Without save data the purse counts as empty, so any price above 0 is refused.
  const int money = SaveManager::m_data ? SaveManager::m_data->Money : 0;
  // With 100 in the purse a price of 100 is paid; at 101 the first test fails and AddMoney is not
  // called at all.
  return money >= price && gm->AddMoney(-price);
}

void TPSPlayer::BuyJuice() {
  eng::SceneObject* obj = VendingMachineObj.Get();
  // The remembered object may be a part of the machine, so the machine is looked for among its
  // parents as well.
  VendingMachine* machine = obj ? obj->GetComponentInParent<VendingMachine>() : nullptr;
  if (!machine) return;
  const Vec3 at = machine->GetTransform().Position();
  if (Pay(VendingMachine::kPrice)) {
    EffectMgr::TextEffect(GetObject().GetWorld(), "-" + std::to_string(VendingMachine::kPrice) + " YEN", {1, 1, 1}, at);
    // The can comes out only after the payment has succeeded.
    machine->AddJuice();
  } else {
    EffectMgr::TextEffect(GetObject().GetWorld(), "NO MONEY", {0.8f, 0, 0}, at);
  }
}

void TPSPlayer::OnGift(int No) {
  if (WeponNo != 0) RelaseWepon({0, 0, 0});
  // Stands between the two calls on purpose: the drop above still needs the old number for a
  // present already held, and SetWepon below makes the new one from GiftNo.
  GiftNo = No;
  SetWepon(kItemPresent);
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bPickUp", true);
    // Starting this state directly also keeps the player turned to the partner, because
    // PhysicsStep tests for it after talk mode has ended.
    a->Play("Base Layer.GiftMain");
  }
}

void TPSPlayer::ClearPadAxes() { Pad::m_InputX = Pad::m_InputY = Pad::m_RotationX = Pad::m_RotationY = 0; }

void TPSPlayer::SetCameraIndex(int index) {
  if (CameraMode* mode = m_CameraMode.Get()) mode->SetCameraMode(index);
}

void TPSPlayer::SetCameraFollow(bool behind) {
  if (OrbitCam* orbit = m_OrbitCom.Get()) {
    orbit->FollowBehind = behind;
    // An offset left from an earlier view would turn the camera away from its new place, so each
    // change starts at 0.
    orbit->FollowRotationOffset = 0;
  }
}

void TPSPlayer::SetJoystickVertical(bool on) {
  if (eng::ui::Joystick* stick = m_JoyStickL.Get()) stick->vertical = on;
}
