// The model's event relay, and the player's actions that the animation events carry out: seats
// and beds, the dash, picking up, throwing, drinking, the present, greetings, tools and the
// appearance cycles at the costume and hair spots, and the ball throws.
#include "game/player/AoiAnimationEvent.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/physics/Rigidbody.h"
#include "game/appearance/EditorSwitches.h"
#include "game/appearance/PlayerModel.h"
#include "game/audio/SoundMgr.h"
#include "game/core/Global.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherSystem.h"
#include "game/effects/EffectMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/KeisatsuAI.h"
#include "game/npc/SenseiAI.h"
#include "game/player/BigMode.h"
#include "game/player/DrinkModel.h"
#include "game/player/OrbitCam.h"
#include "game/player/PickPoint.h"
#include "game/player/PlayerTalk.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/SmoothLookAnim.h"
#include "game/player/TPSPlayer.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

KW_REGISTER_COMPONENT(AoiAnimationEvent, "AoiAnimationEvent") {
  t.Field("anim", &AoiAnimationEvent::anim);
  t.Field("smoothLook", &AoiAnimationEvent::smoothLook);
  t.Field("bLookF", &AoiAnimationEvent::bLookF);
  t.Operation("AnimationSit", &AoiAnimationEvent::AnimationSit);
  t.Operation("AnimationBed", &AoiAnimationEvent::AnimationBed);
  t.Operation("AnimationDokidoki", &AoiAnimationEvent::AnimationDokidoki);
  t.Operation("AnimDash", &AoiAnimationEvent::AnimDash);
  t.Operation("AnimPickUp", &AoiAnimationEvent::AnimPickUp);
  t.Operation("AnimNageru", &AoiAnimationEvent::AnimNageru);
  t.Operation("AttackAnimation", &AoiAnimationEvent::AttackAnimation);
  t.Operation("PresentAnimation", &AoiAnimationEvent::PresentAnimation);
  t.Operation("GunAnimation", &AoiAnimationEvent::GunAnimation);
  t.Operation("AnimDrink", &AoiAnimationEvent::AnimDrink);
  t.Operation("AnimationAttackPK", &AoiAnimationEvent::AnimationAttackPK);
  t.Operation("AnimKiss", &AoiAnimationEvent::AnimKiss);
  t.Operation("AnimMagic", &AoiAnimationEvent::AnimMagic);
  t.Operation("ShovelAnimation", &AoiAnimationEvent::ShovelAnimation);
  t.Operation("MopAnimation", &AoiAnimationEvent::MopAnimation);
  t.Operation("FollowMeAnimation", &AoiAnimationEvent::FollowMeAnimation);
  t.Operation("ByeByeAnimation", &AoiAnimationEvent::ByeByeAnimation);
  t.Operation("OhayouAnimation", &AoiAnimationEvent::OhayouAnimation);
  t.Operation("CallAnimation", &AoiAnimationEvent::CallAnimation);
  t.Operation("ClubAnimation", &AoiAnimationEvent::ClubAnimation);
  t.Operation("StopAnimation", &AoiAnimationEvent::StopAnimation);
  t.Operation("ThrowAnimation", &AoiAnimationEvent::ThrowAnimation);
  t.Operation("BasketThrowAnimation", &AoiAnimationEvent::BasketThrowAnimation);
  t.Operation("SoccerAnimation", &AoiAnimationEvent::SoccerAnimation);
}

// The player's action operations, callable by name (scripts, the debug inspector, delayed calls)
// like the rest of TPSPlayer's: added to its type here, beside their definitions.
[[maybe_unused]] static const bool kActionOperationsRegistered = [] {
  eng::TypeBuilder<TPSPlayer> t(const_cast<eng::TypeInfo&>(TPSPlayer::StaticType()));
  t.Operation("AnimSit_Start", &TPSPlayer::AnimSit_Start);
  t.Operation("AnimSit_End", &TPSPlayer::AnimSit_End);
  t.Operation("AnimBed_Start", &TPSPlayer::AnimBed_Start);
  t.Operation("AnimBed_End", &TPSPlayer::AnimBed_End);
  t.Operation("AnimDokidoki_Start", &TPSPlayer::AnimDokidoki_Start);
  t.Operation("AnimDokidoki_End", &TPSPlayer::AnimDokidoki_End);
  t.Operation("AnimDash_Start", &TPSPlayer::AnimDash_Start);
  t.Operation("AnimDash_End", &TPSPlayer::AnimDash_End);
  t.Operation("AnimPickUp_Start", &TPSPlayer::AnimPickUp_Start);
  t.Operation("AnimPickUp_End", &TPSPlayer::AnimPickUp_End);
  t.Operation("AnimNageru_Start", &TPSPlayer::AnimNageru_Start);
  t.Operation("AnimNageru_End", &TPSPlayer::AnimNageru_End);
  t.Operation("Anim_Present_Start", &TPSPlayer::Anim_Present_Start);
  t.Operation("Anim_Present_End", &TPSPlayer::Anim_Present_End);
  t.Operation("AnimDrink_Start", &TPSPlayer::AnimDrink_Start);
  t.Operation("AnimDrink_End", &TPSPlayer::AnimDrink_End);
  t.Operation("AnimKiss", &TPSPlayer::AnimKiss);
  t.Operation("AnimMagic", &TPSPlayer::AnimMagic);
  t.Operation("AnimShovel", &TPSPlayer::AnimShovel);
  t.Operation("AnimMop", &TPSPlayer::AnimMop);
  t.Operation("AnimFollowMe", &TPSPlayer::AnimFollowMe);
  t.Operation("AnimByeBye", &TPSPlayer::AnimByeBye);
  t.Operation("AnimOhayou", &TPSPlayer::AnimOhayou);
  t.Operation("AnimCall", &TPSPlayer::AnimCall);
  t.Operation("AnimClub", &TPSPlayer::AnimClub);
  t.Operation("AnimStop", &TPSPlayer::AnimStop);
  t.Operation("VolleyBall", &TPSPlayer::VolleyBall);
  t.Operation("BasketBall", &TPSPlayer::BasketBall);
  t.Operation("SoccerBall", &TPSPlayer::SoccerBall);
  t.Operation("ChangeDress", &TPSPlayer::ChangeDress);
  t.Operation("ChangeHair", &TPSPlayer::ChangeHair);
  t.Operation("ChangeHairColor", &TPSPlayer::ChangeHairColor);
  t.Operation("ChangeFace", &TPSPlayer::ChangeFace);
  return true;
}();

const std::vector<std::string>& AoiAnimationEvent::EventNames() {
  static const std::vector<std::string> names = {
      "AnimationSit",    "AnimationBed",    "AnimationDokidoki",    "AnimDash",
      "AnimPickUp",      "AnimNageru",      "AttackAnimation",      "PresentAnimation",
      "GunAnimation",    "AnimDrink",       "AnimationAttackPK",    "AnimKiss",
      "AnimMagic",       "ShovelAnimation", "MopAnimation",         "FollowMeAnimation",
      "ByeByeAnimation", "OhayouAnimation", "CallAnimation",        "ClubAnimation",
      "StopAnimation",   "ThrowAnimation",  "BasketThrowAnimation", "SoccerAnimation"};
  return names;
}

namespace {

/// The sound manager's cue `name` ("go", "Player_Pick", "ohayou", ...) at the player's position.
void PlayCue(const TPSPlayer& player, const char* name) { SoundMgr::Cue(name, player.GetTransform().Position()); }

/// The talk partner's object, when there is one.
eng::SceneObject* Partner(const TPSPlayer& p) {
  PlayerTalk* talk = p.playerTalk.Get();
  return talk ? talk->TalkGirlObj.Get() : nullptr;
}

/// Operation `op` on the partner's behaviour of kind `type`: the cat, the club leaders, the town's
/// people and the officers answer through these names once their behaviours exist.
void Tell(eng::SceneObject& partner, const char* type, const char* op) {
  for (const auto& c : partner.Components()) {
    if (c->GetType().name == type) c->CallOperation(op);
  }
}

/// `n` stepped by one and wrapped into 0..count-1 (stored numbers are never negative, but a bad
/// preference must not produce one).
int Next(int n, int count) { return ((n + 1) % count + count) % count; }

void TakePlacement(eng::Transform& who, const eng::SceneObject* anchor) {
  if (!anchor) return;
  const eng::Transform& a = anchor->GetTransform();
  who.SetPositionAndRotation(a.Position(), a.Rotation());
}

}  // namespace

// ---- The relay ----

TPSPlayer* AoiAnimationEvent::Player() { return VariableMgr::PlayerScript.Get(); }

void AoiAnimationEvent::Phase(const std::string& phase, void (TPSPlayer::*start)(), void (TPSPlayer::*end)()) {
  TPSPlayer* p = Player();
  if (!p) return;
  if (phase == "start") {
    (p->*start)();
  } else if (phase == "end") {
    (p->*end)();
  }
}

void AoiAnimationEvent::OnEnable() {
  anim = GetObject().GetComponent<eng::Animator>();
  smoothLook = GetObject().GetComponent<SmoothLookAnim>();
  bLookF = false;
}

void AoiAnimationEvent::AnimationSit(const std::string& phase) {
  Phase(phase, &TPSPlayer::AnimSit_Start, &TPSPlayer::AnimSit_End);
}
void AoiAnimationEvent::AnimationBed(const std::string& phase) {
  Phase(phase, &TPSPlayer::AnimBed_Start, &TPSPlayer::AnimBed_End);
}
void AoiAnimationEvent::AnimationDokidoki(const std::string& phase) {
  Phase(phase, &TPSPlayer::AnimDokidoki_Start, &TPSPlayer::AnimDokidoki_End);
}
void AoiAnimationEvent::AnimDash(const std::string& phase) {
  Phase(phase, &TPSPlayer::AnimDash_Start, &TPSPlayer::AnimDash_End);
}
void AoiAnimationEvent::AnimPickUp(const std::string& phase) {
  Phase(phase, &TPSPlayer::AnimPickUp_Start, &TPSPlayer::AnimPickUp_End);
}
void AoiAnimationEvent::AnimNageru(const std::string& phase) {
  Phase(phase, &TPSPlayer::AnimNageru_Start, &TPSPlayer::AnimNageru_End);
}
void AoiAnimationEvent::AttackAnimation(const std::string& phase) {
  Phase(phase, &TPSPlayer::AttackAnimation_Start, &TPSPlayer::AttackAnimation_End);
}
void AoiAnimationEvent::PresentAnimation(const std::string& phase) {
  Phase(phase, &TPSPlayer::Anim_Present_Start, &TPSPlayer::Anim_Present_End);
}
void AoiAnimationEvent::GunAnimation(const std::string& phase) {
  Phase(phase, &TPSPlayer::AnimGun_Start, &TPSPlayer::AnimGun_End);
}
void AoiAnimationEvent::AnimDrink(const std::string& phase) {
  Phase(phase, &TPSPlayer::AnimDrink_Start, &TPSPlayer::AnimDrink_End);
}
void AoiAnimationEvent::AnimationAttackPK(const std::string& limb) {
  if (TPSPlayer* p = Player()) p->Anim_AttackPK(limb);
}
void AoiAnimationEvent::AnimKiss(const std::string& str) {
  if (TPSPlayer* p = Player()) p->AnimKiss(str);
}
void AoiAnimationEvent::AnimMagic(const std::string&) {
  if (TPSPlayer* p = Player()) p->AnimMagic();
}
void AoiAnimationEvent::ShovelAnimation() {
  if (TPSPlayer* p = Player()) p->AnimShovel();
}
void AoiAnimationEvent::MopAnimation() {
  if (TPSPlayer* p = Player()) p->AnimMop();
}
void AoiAnimationEvent::FollowMeAnimation() {
  if (TPSPlayer* p = Player()) p->AnimFollowMe();
}
void AoiAnimationEvent::ByeByeAnimation() {
  if (TPSPlayer* p = Player()) p->AnimByeBye();
}
void AoiAnimationEvent::OhayouAnimation() {
  if (TPSPlayer* p = Player()) p->AnimOhayou();
}
void AoiAnimationEvent::CallAnimation() {
  if (TPSPlayer* p = Player()) p->AnimCall();
}
void AoiAnimationEvent::ClubAnimation() {
  if (TPSPlayer* p = Player()) p->AnimClub();
}
void AoiAnimationEvent::StopAnimation() {
  if (TPSPlayer* p = Player()) p->AnimStop();
}
void AoiAnimationEvent::ThrowAnimation() {
  if (TPSPlayer* p = Player()) p->SetWeponThrow(1);
}
void AoiAnimationEvent::BasketThrowAnimation() {
  if (TPSPlayer* p = Player()) p->SetWeponThrow(2);
}
void AoiAnimationEvent::SoccerAnimation() {
  if (TPSPlayer* p = Player()) p->SetWeponThrow(3);
}

// ---- Head look ----

void AoiAnimationEvent::OnFrame() {
  TPSPlayer* p = Player();
  if (!p) return;
  if (!smoothLook) smoothLook = GetObject().GetComponent<SmoothLookAnim>();
  SmoothLookAnim* look = smoothLook.Get();
  const bool emptyHands = p->WeponNo == 0;
  if (p->IsGrabHuman()) {
    // Dragging: the head turns to the camera, towards the player watching it.
    eng::SceneObject* cam = p->cameraObject.Get();
    if (!cam) cam = GetObject().GetWorld().FindWithTag("MainCamera");
    if (look) look->Look(cam, kLookTime);
    bLookF = true;
  } else if (p->ShitaiLookF && emptyHands && p->ShitaiTrans) {
    if (look) look->Look(p->ShitaiTrans.Get(), kLookTime);
    bLookF = true;
  } else if (bLookF || (p->ShitaiLookF && emptyHands)) {
    bLookF = false;
    if (look) look->EndLook(kLookTime);
  }
}

// ---- The player's side: seats and beds ----

void TPSPlayer::AnimSit_Start() { TakePlacement(GetTransform(), PositionSit.Get()); }

void TPSPlayer::AnimSit_End() { PlayCue(*this, "Player_Pick"); }

void TPSPlayer::AnimBed_Start() {
  // Time runs very fast while lying; leaving the bed's trigger sets the lengths back.
  if (WeatherSystem* w = VariableMgr::weatherSystem.Get()) {
    w->DayLength = 1;
    w->NightLength = 0.5f;
  }
  TakePlacement(GetTransform(), PositionBed.Get());
}

void TPSPlayer::AnimBed_End() { PlayCue(*this, "Player_Pick"); }

// ---- Heart-pounding and dash ----

void TPSPlayer::AnimDokidoki_Start() { DokidokiF = true; }

void TPSPlayer::AnimDokidoki_End() {
  DokidokiF = false;
  if (anim) anim->SetBool("bDokidoki", false);
}

void TPSPlayer::AnimDash_Start() {
  PlayCue(*this, "go");
  bDashF = true;
}

void TPSPlayer::AnimDash_End() { bDashF = false; }

// ---- Picking up ----

void TPSPlayer::AnimPickUp_Start() {
  StateWalk = 2;
  if (pickpont && pickpont->PickUpNo == kItemGun) {
    // The camera glides round behind the player, who will aim along its view.
    if (OrbitCam* cam = m_OrbitCom.Get()) {
      eng::Vec3 back = -GetTransform().Forward();
      back.y = 0;
      cam->Rotation = eng::math::SignedAngle(eng::math::Forward, eng::math::Normalized(back), eng::math::Up) + 180;
      cam->Smoothing = true;
    }
  }
}

void TPSPlayer::AnimPickUp_End() {
  StateWalk = 0;
  PlayCue(*this, "Player_Pick");
  PickPoint* probe = pickpont.Get();
  if (!probe) return;
  // Only an item still recorded as in reach is taken from the ground. An item merely remembered
  // from earlier (the probe keeps ItemObj after leaving it) must not vanish when the item button
  // or the saved item equips a number.
  eng::SceneObject* item = probe->PickUpFlag ? probe->ItemObj.Get() : nullptr;
  if (item) {
    if (DrinkModel* d = item->GetComponentInChildren<DrinkModel>(true)) DrinkNo = d->m_No;
    if (GiftModel* g = item->GetComponentInChildren<GiftModel>(true)) GiftNo = g->m_No;
  }
  if (probe->PickUpNo == kItemGun) {
    SetCameraFollow(true);
    if (OrbitCam* cam = m_OrbitCom.Get()) cam->Smoothing = false;
  }
  SetWepon(probe->PickUpNo);
  if (item) probe->DeleteItem();
}

// ---- Throwing what is held ----

namespace {
/// The rigid bodies that fly when `held` is thrown: those of the thing it belongs to. A grabbed
/// limb belongs to its body, so the climb goes up through parents that are rigid bodies
/// themselves (the bones of a body) and stops at the first that is not: a folder of props such
/// as "Props/Pushables" is no part of the crate held.
std::vector<eng::Rigidbody*> ThrownBodies(eng::SceneObject& held) {
  eng::Transform* top = &held.GetTransform();
  while (eng::Transform* up = top->Parent()) {
    if (!up->GetObject().GetComponent<eng::Rigidbody>()) break;
    top = up;
  }
  return top->GetObject().GetComponentsInChildren<eng::Rigidbody>(true);
}
}  // namespace

void TPSPlayer::AnimNageru_Start() {
  SetHandWeights(0, 0);
  bNageruF = true;
}

void TPSPlayer::AnimNageru_End() {
  PickPoint* probe = pickpont.Get();
  eng::SceneObject* held = probe ? probe->GetPushObject() : nullptr;
  if (held) {
    // Over the shoulder, behind the player.
    eng::Vec3 v = eng::math::Normalized(-GetTransform().Forward()) + eng::Vec3{0, 0.5f, 0};
    if (GetAccNo_Megane() == 3 || m_bBigMode) v *= 5.0f;
    for (eng::Rigidbody* rb : ThrownBodies(*held)) rb->AddForce(v * 10.0f, eng::ForceMode::VelocityChange);
    PlayCue(*this, "go");
  }
  bNageruF = false;
  OnRelease();
}

// ---- Drinking ----

void TPSPlayer::AnimDrink_Start() {
  if (DrinkNo == 2) {
    SetCameraIndex(m_bBigMode ? 2 : 1);
    BigMode* big = GetObject().GetComponent<BigMode>();
    if (m_bBigMode) {
      if (big) big->SetNormalScale();
      m_bBigMode = false;
    } else {
      if (big) big->SetBigScale();
      m_bBigMode = true;
    }
  }
  PlayCue(*this, "Drink");
}

// The drink stays in the hands and can be drunk again.
void TPSPlayer::AnimDrink_End() {}

// ---- The present ----

void TPSPlayer::Anim_Present_Start() {
  eng::SceneObject* partner = Partner(*this);
  if (GirlAI* girl = partner ? partner->GetComponent<GirlAI>() : nullptr) girl->State_Talk();
}

void TPSPlayer::Anim_Present_End() {
  eng::SceneObject* partner = Partner(*this);
  GirlAI* girl = partner ? partner->GetComponent<GirlAI>() : nullptr;
  if (!girl) return;  // no student to take it: the present stays in the hands
  girl->State_GotGift();
  girl->SetGiftObj(WeaponData ? WeaponData->WeaponObj.Get() : nullptr);
  if (SaveManager::m_data) SaveManager::m_data->LoverNo = girl->m_Index;
  if (PlayerWeapon* w = WeaponData.Get()) w->Delete();
  if (anim) anim->SetBool("bPickUp", false);
  SetWepon(0);
}

// ---- Greetings and requests ----

void TPSPlayer::AnimOhayou() {
  PlayCue(*this, "ohayou");
  if (eng::SceneObject* partner = Partner(*this)) {
    // The cat and the town's people answer through the same operation once they exist.
    if (GirlAI* girl = partner->GetComponent<GirlAI>()) girl->State_ToOhayou();
    if (SenseiAI* sensei = partner->GetComponent<SenseiAI>()) sensei->State_ToOhayou();
    for (const char* other : {"CatAI", "NpcAI"}) Tell(*partner, other, "State_ToOhayou");
  }
}

void TPSPlayer::AnimFollowMe() {
  PlayCue(*this, "fllowMe");
  if (eng::SceneObject* partner = Partner(*this)) {
    if (GirlAI* girl = partner->GetComponent<GirlAI>()) girl->State_FollowMe();
    Tell(*partner, "CatAI", "State_FollowMe");
  }
}

void TPSPlayer::AnimByeBye() {
  PlayCue(*this, "bye");
  if (eng::SceneObject* partner = Partner(*this)) {
    if (GirlAI* girl = partner->GetComponent<GirlAI>()) girl->State_ByeBye();
    if (SenseiAI* sensei = partner->GetComponent<SenseiAI>()) sensei->State_ByeBye();
    if (KeisatsuAI* officer = partner->GetComponent<KeisatsuAI>()) officer->State_ByeBye();
    for (const char* other : {"CatAI", "ClubLeaderAI", "NpcAI"}) Tell(*partner, other, "State_ByeBye");
  }
}

void TPSPlayer::AnimStop() {
  PlayCue(*this, "stop");
  if (eng::SceneObject* partner = Partner(*this)) {
    if (GirlAI* girl = partner->GetComponent<GirlAI>()) girl->State_Stop();
    Tell(*partner, "CatAI", "State_Stop");
  }
}

void TPSPlayer::AnimKiss(const std::string& str) {
  if (str != "start") return;
  eng::SceneObject* partner = Partner(*this);
  if (GirlAI* girl = partner ? partner->GetComponent<GirlAI>() : nullptr) girl->State_ToKiss();
}

// The phone call, the club dance and the mop are only played.
void TPSPlayer::AnimCall() {}
void TPSPlayer::AnimClub() {}
void TPSPlayer::AnimMop() {}

// ---- Tools ----

void TPSPlayer::AnimShovel() {
  if (ShovelCollision.empty()) return;
  const eng::Transform& t = GetTransform();
  eng::Instantiate(ShovelCollision, t.Position() + t.Forward(), eng::math::Identity);
}

void TPSPlayer::AnimMagic() {
  if (EffectMgr* fx = VariableMgr::effectMgr.Get()) {
    // Without its spawn point the strike lands a step in front of the player.
    const eng::Transform& t = GetTransform();
    const eng::Vec3 at = EffectPoint ? EffectPoint->GetTransform().Position() : t.Position() + t.Forward();
    fx->OnIceStrike(at, t.Rotation());
  }
  PlayCue(*this, "fire");
}

// ---- Ball sports ----
// Requested by the throw events through WeponThrowNo and carried out by the next frame, so that the
// ball leaves the hand where the animation has put it.

void TPSPlayer::VolleyBall() {
  PlayCue(*this, "go");
  const eng::Transform& t = GetTransform();
  RelaseWepon(t.Forward() * 12.0f + t.Up());
}

void TPSPlayer::BasketBall() {
  PlayCue(*this, "go");
  const eng::Transform& t = GetTransform();
  RelaseWepon(t.Forward() * 3.0f + t.Up() * 7.5f);
}

void TPSPlayer::SoccerBall() {
  PlayCue(*this, "hit");
  const eng::Transform& t = GetTransform();
  RelaseWepon(t.Forward() * 16.0f + t.Up() * 7.0f);
}

// ---- Appearance cycles at the spots ----

void TPSPlayer::ChangeDress() {
  OffShootingMode();
  const int gender = SaveData::GenderNo;
  int n;
  if (gender == 1) {
    n = SaveData::CostumeNo_Male = Next(SaveData::CostumeNo_Male, 9);
  } else {
    // Costumes 13 and 16 are never reached here: the cycle skips them.
    n = SaveData::CostumeNo_Female + 1;
    if (n == 13 || n == 16) ++n;
    n = SaveData::CostumeNo_Female = ((n % 19) + 19) % 19;
  }
  if (PlayerModel* pm = m_PlayerModel.Get()) pm->SetCostume(&GetObject(), gender, n);
  Common::Global::PlaySe(0);
  RefreshComponent();
  SetOutLine(EditorSwitches::bOutline);
  SetIK();
}

void TPSPlayer::ChangeHair() {
  const bool male = SaveData::GenderNo == 1;
  int& hair = male ? SaveData::HairNo_Male : SaveData::HairNo_Female;
  hair = Next(hair, male ? 8 : 33);
  if (PlayerModel* pm = m_PlayerModel.Get()) {
    pm->SetHair(hair);
    pm->SetHairColor(male ? SaveData::HairColorNo_Male : SaveData::HairColorNo_Female);
  }
  Common::Global::PlaySe(0);
  RefreshComponent();
}

void TPSPlayer::ChangeHairColor() {
  const bool male = SaveData::GenderNo == 1;
  int& colour = male ? SaveData::HairColorNo_Male : SaveData::HairColorNo_Female;
  colour = Next(colour, 15);
  if (PlayerModel* pm = m_PlayerModel.Get()) {
    pm->SetHair(male ? SaveData::HairNo_Male : SaveData::HairNo_Female);
    pm->SetHairColor(colour);
  }
  Common::Global::PlaySe(0);
  RefreshComponent();
}

void TPSPlayer::ChangeFace() {
  const bool male = SaveData::GenderNo == 1;
  int& face = male ? SaveData::FaceNo_Male : SaveData::FaceNo_Female;
  face = Next(face, 14);
  if (PlayerModel* pm = m_PlayerModel.Get()) pm->SetFace(face);
  Common::Global::PlaySe(0);
  RefreshComponent();
}
