// The player's side of combat: hits, blood, the melee window, unarmed blows and the shot.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/appearance/EditorSwitches.h"
#include "game/audio/SoundMgr.h"
#include "game/core/VariableMgr.h"
#include "game/effects/EffectMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/SenseiAI.h"
#include "game/player/BloodCollision.h"
#include "game/player/PlayerAttack.h"
#include "game/player/PlayerGun.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/TPSPlayer.h"

// Carries an attack from its animation call to its result. AttackAnimation_Start and
// AttackAnimation_End switch the PlayerAttack collider and AttackFlag together; AttackHit refuses
// a blow without that flag but lets a bullet through. A death raises KillCount and goes on to the
// blood effects. Unarmed blows take another way, handing a limb and a power to EffectMgr.
bool TPSPlayer::AttackHit(eng::SceneObject* obj, const eng::Vec3& pos, bool bBullet) {
  if (!bBullet && !AttackFlag) return false;
  if (!obj || obj == &GetObject()) return false;
  bool died = false;
  // Every kind of person refuses a second death (its OnDead answers false), so two hits in one
  // frame make one body and one splash.
  if (GirlAI* g = obj->GetComponent<GirlAI>(); g && g->OnDead({0, 0, 0})) died = true;
  // Both kinds feed the same flag, so one call adds at most one kill.
  if (SenseiAI* s = obj->GetComponent<SenseiAI>(); s && s->OnDead({0, 0, 0})) died = true;
  // Officers, club leaders, other people and zombies join this list as their behaviours arrive.
  if (died) {
    ++KillCount;
    OnBloodEffcet(pos);
  }
  if (obj->CompareTag("VendingMachine")) obj->SendMessage("AddJuice");
  return died;
}

void TPSPlayer::OnBloodEffcet(const eng::Vec3& pos) {
  eng::World& world = GetObject().GetWorld();
  EffectMgr* fx = VariableMgr::effectMgr.Get();
  // With an effect manager the slash is passed on whatever the Blood switch says; here the switch
  // gates the fallback spray and the steps after the sound.
  if (fx) {
    fx->OnBloodSlash(pos, GetTransform().Rotation());
  } else if (EditorSwitches::Blood) {
    BloodCollision::Spray(world, pos, GetTransform().Rotation());
  }
  SoundMgr::Cue("hit", pos);
  if (!EditorSwitches::Blood) return;
  BloodCollision::Spawn(world, pos);
  // A pool on the floor below the hit.
  eng::RaycastHit hit;
  // Starting 0.5 above the hit lets a hit at floor level still find the floor. The ray is 4 long,
  // so it reaches 3.5 below the hit: from a hit at height 1.2 it runs from 1.7 down to -2.3.
  if (eng::Physics::Raycast(pos + eng::Vec3{0, 0.5f, 0}, {0, -1, 0}, hit, 4, VariableMgr::LayerMaskMap)) {
    if (eng::SceneObject* floor = hit.Object()) {
      BloodCollision::PaintAt(*floor, hit.point, GetTransform().Rotation(), {0.5f, 0.02f, 0.02f, 1}, 1.0f);
    }
  }
}

void TPSPlayer::AttackAnimation_Start() {
  SoundMgr::Cue("attack", GetTransform().Position());
  if (PlayerAttack* a = GetObject().GetComponentInChildren<PlayerAttack>(true)) a->OnCollider();
  AttackFlag = true;
  if (eng::Animator* an = anim.Get()) an->SetBool("bAttackFlag", false);
}

void TPSPlayer::AttackAnimation_End() {
  if (PlayerAttack* a = GetObject().GetComponentInChildren<PlayerAttack>(true)) a->OffCollider();
  AttackFlag = false;
}

void TPSPlayer::AnimGun_Start() {
  AttackFlag = true;
  SoundMgr::Cue("gun", GetTransform().Position());
  PlayerWeapon* w = WeaponData.Get();
  eng::SceneObject* held = w ? w->WeaponObj.Get() : nullptr;
  // A missing link, be it weapon data, held object or PlayerGun, leaves the sound and AttackFlag
  // in place but fires no shot.
  if (PlayerGun* gun = held ? held->GetComponentInChildren<PlayerGun>(true) : nullptr) gun->OnAttack();
}

void TPSPlayer::AnimGun_End() { AttackFlag = false; }

void TPSPlayer::Anim_AttackPK(const std::string& str) {
  SoundMgr::Cue("attack", GetTransform().Position());
  // The two conditions do not add up: either one or both give 5.
  const float power = (GetAccNo_Megane() == 3 || m_bBigMode) ? 5.0f : 1.0f;
  eng::SceneObject* limb = nullptr;
  if (str == "righthand")
    limb = rightHandObj.Get();
  else if (str == "lefthand")
    limb = leftHandObj.Get();
  else if (str == "rightfoot")
    limb = rightFootObj.Get();
  else if (str == "leftfoot")
    limb = leftFootObj.Get();
  else
    return;
  // By now the sound has played, so an unset limb, like an unknown name above, costs just the
  // blow.
  if (!limb) return;
  if (EffectMgr* fx = VariableMgr::effectMgr.Get()) fx->OnBlowCollision(&GetObject(), &limb->GetTransform(), power);
}
