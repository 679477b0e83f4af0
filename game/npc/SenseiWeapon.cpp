// The teacher's phone and the relay of its model's events.
#include "game/npc/SenseiWeapon.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/npc/SenseiAI.h"

// Keeps the one item a teacher holds and relays the model's animation events to the teacher.
// OnCreate finds the bones, Create links the SenseiAI and swaps the item, and the event methods
// pass on through that link, so events are dropped while no teacher is linked. The teacher drives
// the swaps in return: PhoneAppearAnimation comes back as a Create with the phone, AnimationPhone
// as a Create with 0.
KW_REGISTER_COMPONENT(SenseiWeapon, "SenseiWeapon") {
  t.Field("anim", &SenseiWeapon::anim);
  t.Field("WeaponObj", &SenseiWeapon::WeaponObj);
  t.Field("EyeTrans", &SenseiWeapon::EyeTrans);
  t.Field("RightHandTrans", &SenseiWeapon::RightHandTrans);
  t.Field("ai", &SenseiWeapon::ai);
  t.Operation("Delete", &SenseiWeapon::Delete);
  t.Operation("PhoneAppearAnimation", &SenseiWeapon::PhoneAppearAnimation);
  t.Operation("AnimationPhone", &SenseiWeapon::AnimationPhone);
  t.Operation("AttackAnimation", &SenseiWeapon::AttackAnimation);
  t.Operation("OhayouAnimation", &SenseiWeapon::OhayouAnimation);
  t.Operation("ByeByeAnimation", &SenseiWeapon::ByeByeAnimation);
  t.Operation("TackleAnimation", &SenseiWeapon::TackleAnimation);
}

void SenseiWeapon::OnCreate() {
  eng::SceneObject& self = GetObject();
  if (!anim) anim = self.GetComponentInChildren<eng::Animator>(true);
  if (!EyeTrans) {
    if (eng::Transform* t = self.GetTransform().FindDeep("RightEye", true)) EyeTrans = &t->GetObject();
  }
  if (!RightHandTrans) {
    if (eng::Transform* t = self.GetTransform().FindDeep("RightHand", true)) RightHandTrans = &t->GetObject();
  }
}

void SenseiWeapon::Delete() {
  if (WeaponObj) GetObject().GetWorld().Destroy(WeaponObj.Get());
  WeaponObj = nullptr;
}

void SenseiWeapon::Create(SenseiAI* test, int WeaponNo) {
  ai = test;
  // The link is set and the old item removed before any check, so 0 and an unknown number both end
  // with an empty hand and events that still reach the teacher.
  Delete();
  if (WeaponNo == 0) return;
  // With two templates, 1 can be built and 2 is logged; an entry whose `build` is empty counts as
  // absent too.
  if (WeaponNo < 0 || WeaponNo >= static_cast<int>(WeponList.size()) ||
      !WeponList[static_cast<std::size_t>(WeaponNo)].build) {
    eng::Log::Warning("SenseiWeapon: no item template " + std::to_string(WeaponNo) + "; the hand stays empty");
    return;
  }
  // Without a hand bone the item hangs on this object instead.
  eng::SceneObject* hand = RightHandTrans ? RightHandTrans.Get() : &GetObject();
  const PartTemplate& item = WeponList[static_cast<std::size_t>(WeaponNo)];
  const eng::Transform& at = hand->GetTransform();
  eng::SceneObject& obj = item.Instantiate(GetObject().GetWorld(), at.Position(), at.Rotation(), hand);
  item.ApplyLocalPose(obj);
  WeaponObj = &obj;
}

void SenseiWeapon::PhoneAppearAnimation() {
  if (SenseiAI* s = ai.Get()) s->PhoneAppearAnimation();
}

void SenseiWeapon::AnimationPhone() {
  if (SenseiAI* s = ai.Get()) s->AnimationPhone();
}

void SenseiWeapon::AttackAnimation(const std::string& str) {
  if (SenseiAI* s = ai.Get()) s->AttackAnimation(str);
}
