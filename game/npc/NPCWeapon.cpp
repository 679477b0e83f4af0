// The held item of club leaders and town NPCs.
#include "game/npc/NPCWeapon.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

// Keeps one item in an NPC's right hand and forwards the model's attack event. OnCreate finds the
// bones, Create swaps the item using a template from WeponList, and AttackAnimation hands the
// event to the behaviour that Create was given.
KW_REGISTER_COMPONENT(NPCWeapon, "NPCWeapon") {
  t.Field("anim", &NPCWeapon::anim);
  t.Field("WeaponObj", &NPCWeapon::WeaponObj);
  t.Field("EyeTrans", &NPCWeapon::EyeTrans);
  t.Field("RightHandTrans", &NPCWeapon::RightHandTrans);
  t.Field("ai", &NPCWeapon::ai);
  t.Operation("Delete", &NPCWeapon::Delete);
  t.Operation("AttackAnimation", &NPCWeapon::AttackAnimation);
  t.Operation("OhayouAnimation", &NPCWeapon::OhayouAnimation);
  t.Operation("ByeByeAnimation", &NPCWeapon::ByeByeAnimation);
}

void NPCWeapon::OnCreate() {
  eng::SceneObject& self = GetObject();
  if (!anim) anim = self.GetComponentInChildren<eng::Animator>(true);
  // References that are already set are kept; only empty ones are looked up by bone name.
  if (!EyeTrans) {
    if (eng::Transform* t = self.GetTransform().FindDeep("RightEye", true)) EyeTrans = &t->GetObject();
  }
  if (!RightHandTrans) {
    if (eng::Transform* t = self.GetTransform().FindDeep("RightHand", true)) RightHandTrans = &t->GetObject();
  }
}

void NPCWeapon::Delete() {
  if (WeaponObj) GetObject().GetWorld().Destroy(WeaponObj.Get());
  WeaponObj = nullptr;
}

void NPCWeapon::Create(eng::Component* test, int WeaponNo) {
  // Stored before the early returns, so an NPC with an empty hand still gets its attack events.
  ai = test;
  Delete();
  if (WeaponNo == 0) return;
  // With 5 templates, numbers 1 to 4 can be held; 5 or -1 is logged. The old item is already gone
  // by then.
  if (WeaponNo < 0 || WeaponNo >= static_cast<int>(WeponList.size()) ||
      !WeponList[static_cast<std::size_t>(WeaponNo)].build) {
    eng::Log::Warning("NPCWeapon: no item template " + std::to_string(WeaponNo) + "; the hand stays empty");
    return;
  }
  // Without a hand bone the item hangs on this object itself.
  eng::SceneObject* hand = RightHandTrans ? RightHandTrans.Get() : &GetObject();
  const PartTemplate& item = WeponList[static_cast<std::size_t>(WeaponNo)];
  const eng::Transform& at = hand->GetTransform();
  eng::SceneObject& obj = item.Instantiate(GetObject().GetWorld(), at.Position(), at.Rotation(), hand);
  item.ApplyLocalPose(obj);
  WeaponObj = &obj;
}

void NPCWeapon::AttackAnimation(const std::string& str) {
  // Called by name, so the behaviour can be of any component type.
  if (eng::Component* c = ai.Get()) c->CallOperation("AttackAnimation", str);
}
