// NPC perception.
#include "game/npc/HumanAI.h"

#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/MakerMgr.h"
#include "game/core/VariableMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/KeisatsuAI.h"
#include "game/npc/SenseiAI.h"
#include "game/player/Shitai.h"
#include "game/player/TPSPlayer.h"

// Gives an NPC its sight: a direct test for the player and a gaze that swings from side to side
// looking for bodies. Cal has to run before IsLockPlayer, which relies on the stored distance,
// while the body test keeps its sweep and its last find in the object between calls. DeadCount is
// shared by all NPCs and switches the body test off at 0.
int HumanAI::DeadCount = 0;

KW_REGISTER_STATICS("HumanAI") { s.Field("DeadCount", &HumanAI::DeadCount); }

void HumanAI::Cal(const eng::Transform& t) {
  // Without a player the last distance stays as it was.
  if (eng::SceneObject* p = VariableMgr::PlayerObj.Get()) {
    PlayerDistance = eng::math::Distance(p->GetTransform().Position(), t.Position());
  }
}

bool HumanAI::IsLockPlayer(const eng::Transform* head, float eye) {
  TPSPlayer* player = VariableMgr::PlayerScript.Get();
  // The cheap distance test spares the ray. The ray must then end on the tagged collider, so
  // another collider of the mask in between hides the player.
  if (!VariableMgr::PlayerObj || !head || PlayerDistance >= eye) return false;
  eng::Vec3 target = player ? player->GetHeadPosition() : VariableMgr::PlayerObj->GetTransform().Position();
  eng::Vec3 dir = eng::math::Normalized(target - head->Position());
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(head->Position(), dir, hit, eye, VariableMgr::LayerMaskPlayer,
                             eng::QueryTriggers::Collide)) {
    return false;
  }
  if (eng::math::Angle(dir, head->Forward()) >= 45) return false;
  eng::SceneObject* o = hit.Object();
  return o && o->CompareTag("LookPlayer");
}

bool HumanAI::IsLockShitai(const eng::Transform* head, float eye) {
  if (DeadCount == 0 || !head) return false;
  bool right;
  // Each call advances the sweep by a frame's time, so more than one call per frame would speed it
  // up.
  LookCount += eng::Time::DeltaTime();
  if (LookCount > 0.6f) {
    LookCount = 0;
    // The timer is back at 0 here, so the gaze points ahead and the side does not matter yet; the
    // flipped flag gives the other side from the next call on.
    right = bLookFlag;
    bLookFlag = !bLookFlag;
  } else {
    right = !bLookFlag;
  }
  eng::Vec3 ahead = head->Forward() - 0.2f * head->Up();
  eng::Vec3 side = right ? head->Right() : -head->Right();
  // The gaze starts ahead and slightly down, then moves at most 0.6 of the way to the side, about
  // 56 degrees off, before it jumps back. Both sides together take about 1.2 s.
  float f = eng::math::Clamp01(LookCount);
  eng::Vec3 gaze = ahead + (side - ahead) * f;
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(head->Position(), gaze, hit, eye, VariableMgr::LayerMaskShitai,
                             eng::QueryTriggers::Collide)) {
    return false;
  }
  eng::SceneObject* o = hit.Object();
  if (!o || !o->CompareTag("LookShitai")) return false;
  ShitaiPos = hit.point;
  if (Shitai* body = o->GetComponent<Shitai>()) {
    ShitaiObj = o;
    ShitaiNo = body->GetNo();
  }
  return true;
}

void HumanAI::SetShitaiInfo(eng::SceneObject* obj) {
  // Null forgets the object but keeps the last position and number.
  ShitaiObj = obj;
  if (!obj) return;
  ShitaiPos = obj->GetTransform().Position();
  Shitai* body = obj->GetComponent<Shitai>();
  ShitaiNo = body ? body->GetNo() : kNoBody;
}

bool HumanAI::IsPlayerThreat() {
  const TPSPlayer* p = VariableMgr::PlayerScript.Get();
  return p && (p->IsBlood() || p->IsGrabWepon() || p->IsGrabGun() || p->IsGrabHuman());
}

void HumanAI::ShowMarker(int no, eng::SceneObject* head) {
  MakerMgr* m = VariableMgr::makerMgr.Get();
  if (m && head) m->Add(no, head->GetTransform(), 0.5f);
}

bool HumanAI::KillPerson(eng::SceneObject& person) {
  const eng::Vec3 still{0, 0, 0};
  // Only components on the object itself are looked up, so callers must pass the person's root and
  // not a limb; anything else gives false.
  if (GirlAI* g = person.GetComponent<GirlAI>()) return g->OnDead(still);
  if (SenseiAI* s = person.GetComponent<SenseiAI>()) return s->OnDead(still);
  if (KeisatsuAI* k = person.GetComponent<KeisatsuAI>()) return k->OnDead(still);
  return false;
}
