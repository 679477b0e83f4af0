// The student's held item and the animation events of its model.
#include "game/npc/StudentWeapon.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/npc/GirlAI.h"

// Holds a student's item and hands the model's animation events to the student. CreateItem links
// the GirlAI, replaces the visible object and records the number; Forward then calls the student's
// operation by name, so events go nowhere while no student is linked. Number and object are kept
// apart: m_WeaponNo can be set while WeaponObj is empty, as for an item that has no template.
KW_REGISTER_COMPONENT(StudentWeapon, "StudentWeapon") {
  t.Field("anim", &StudentWeapon::anim);
  t.Field("WeaponObj", &StudentWeapon::WeaponObj);
  t.Field("HeadTrans", &StudentWeapon::HeadTrans);
  t.Field("LeftShoulderTrans", &StudentWeapon::LeftShoulderTrans);
  t.Field("RightHandTrans", &StudentWeapon::RightHandTrans);
  t.Field("RightFootTrans", &StudentWeapon::RightFootTrans);
  t.Field("m_WeaponNo", &StudentWeapon::m_WeaponNo);
  t.Field("ai", &StudentWeapon::ai);
  t.Operation("DeleteItem", &StudentWeapon::DeleteItem);
  t.Operation("Delete", &StudentWeapon::Delete);
  t.Operation("GotGiftAnimation", &StudentWeapon::GotGiftAnimation);
  t.Operation("PhoneAppearAnimation", &StudentWeapon::PhoneAppearAnimation);
  t.Operation("AnimationPhone", &StudentWeapon::AnimationPhone);
  t.Operation("TackleAnimation", &StudentWeapon::TackleAnimation);
  t.Operation("AttackAnimation", &StudentWeapon::AttackAnimation);
  t.Operation("AnimKiss", &StudentWeapon::AnimKiss);
  t.Operation("TalkAnim", &StudentWeapon::TalkAnim);
  t.Operation("FollowMeAnimation", &StudentWeapon::FollowMeAnimation);
  t.Operation("OhayouAnimation", &StudentWeapon::OhayouAnimation);
  t.Operation("ByeByeAnimation", &StudentWeapon::ByeByeAnimation);
  t.Operation("AnimAttack", &StudentWeapon::AnimAttack);
}

namespace {
void FindBone(eng::Ref<eng::SceneObject>& slot, eng::SceneObject& model, const char* bone) {
  // A bone set beforehand is kept. One that is not found leaves the slot empty, and CreateItem
  // then falls back to this component's own object.
  if (slot) return;
  if (eng::Transform* t = model.GetTransform().FindDeep(bone, true)) slot = &t->GetObject();
}
}  // namespace

void StudentWeapon::OnCreate() {
  eng::SceneObject& self = GetObject();
  if (!anim) anim = self.GetComponentInChildren<eng::Animator>(true);
  FindBone(HeadTrans, self, "Head");
  FindBone(LeftShoulderTrans, self, "LeftShoulder");
  FindBone(RightHandTrans, self, "RightHand");
  FindBone(RightFootTrans, self, "RightFoot");
}

// Removes only the object. m_WeaponNo stays, so a caller that wants the item gone for good needs
// DeleteItem.
void StudentWeapon::Delete() {
  if (WeaponObj) GetObject().GetWorld().Destroy(WeaponObj.Get());
  WeaponObj = nullptr;
}

void StudentWeapon::DeleteItem() {
  Delete();
  m_WeaponNo = 0;
}

void StudentWeapon::CreateItem(GirlAI* test, int WeaponNo) {
  ai = test;
  if (WeaponNo == 0) {
    DeleteItem();
    return;
  }
  // A negative number is dropped altogether and m_WeaponNo becomes 0, unlike a number beyond the
  // list, which is kept.
  if (WeaponNo < 0) {
    eng::Log::Warning("StudentWeapon: no item number " + std::to_string(WeaponNo) + "; the hands stay empty");
    DeleteItem();
    return;
  }
  Delete();
  m_WeaponNo = WeaponNo;
  // The range is tested before the list is read: with 3 templates, number 2 is looked up, while
  // number 3 stops at the first test and is held unseen.
  const bool known =
      WeaponNo < static_cast<int>(WeponList.size()) && WeponList[static_cast<std::size_t>(WeaponNo)].build;
  if (!known) {
    // Items from the save record whose models do not exist yet are kept by number only, so that
    // the next save still gives the student its item.
    eng::Log::Warning("StudentWeapon: no item template " + std::to_string(WeaponNo) + "; the item is held unseen");
    return;
  }
  // The bag hangs on the left shoulder and other items go to the right hand; a missing bone is
  // replaced by this object.
  eng::SceneObject* holder = (WeaponNo == kBag ? LeftShoulderTrans : RightHandTrans).Get();
  if (!holder) holder = &GetObject();
  const PartTemplate& item = WeponList[static_cast<std::size_t>(WeaponNo)];
  const eng::Transform& at = holder->GetTransform();
  eng::SceneObject& obj = item.Instantiate(GetObject().GetWorld(), at.Position(), at.Rotation(), holder);
  item.ApplyLocalPose(obj);
  WeaponObj = &obj;
}

// Null for empty hands and also for an item held unseen, so a null here does not mean that
// m_WeaponNo is 0.
eng::Transform* StudentWeapon::GetTransformObj() const { return WeaponObj ? &WeaponObj->GetTransform() : nullptr; }

// The operation is a plain string, so the compiler does not notice when it no longer matches a
// name the student offers.
void StudentWeapon::Forward(const char* operation, const eng::Json& arg) {
  // The student's operations of the same names (GirlAIReactions.cpp) carry the events out.
  if (GirlAI* g = ai.Get()) g->CallOperation(operation, arg);
}

void StudentWeapon::GotGiftAnimation() { Forward("GotGiftAnimation"); }
void StudentWeapon::PhoneAppearAnimation() { Forward("PhoneAppearAnimation"); }
void StudentWeapon::AnimationPhone() { Forward("AnimationPhone"); }
void StudentWeapon::TackleAnimation() { Forward("TackleAnimation"); }
// Strings other than "start" stop here, while AnimKiss passes on whatever string it gets.
void StudentWeapon::AttackAnimation(const std::string& str) {
  if (str == "start") Forward("AttackAnimation", str);
}
void StudentWeapon::AnimKiss(const std::string& str) { Forward("AnimKiss", str); }
void StudentWeapon::TalkAnim() { Forward("TalkAnim"); }
void StudentWeapon::FollowMeAnimation() { Forward("FollowMeAnimation"); }
void StudentWeapon::OhayouAnimation() { Forward("OhayouAnimation"); }
void StudentWeapon::ByeByeAnimation() { Forward("ByeByeAnimation"); }
