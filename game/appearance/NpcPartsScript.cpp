// NPC hair and accessories through the shared part builder.
#include "game/appearance/NpcPartsScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/save/SaveData.h"

// ScriptObj is a plain pointer and not registered, so code has to set it before Create, as
// AddNpcComponents does.
KW_REGISTER_COMPONENT(NpcPartsScript, "NpcPartsScript") {
  t.Field("TransHead", &NpcPartsScript::TransHead);
  t.Field("TransBody", &NpcPartsScript::TransBody);
  t.Field("hairno", &NpcPartsScript::hairno);
  t.Field("colorno", &NpcPartsScript::colorno);
  t.Field("meganeno", &NpcPartsScript::meganeno);
  t.Field("hatno", &NpcPartsScript::hatno);
  t.Field("bodyno", &NpcPartsScript::bodyno);
  t.Field("m_Parts", &NpcPartsScript::m_Parts);
}

// Changes nothing visible by itself; it has to run before Create, as in DressNpcModel.
void NpcPartsScript::SetStyle(int MeganeNo, int HatNo, int BodyNo, int HairNo, int ColorNo) {
  meganeno = MeganeNo;
  hatno = HatNo;
  bodyno = BodyNo;
  hairno = HairNo;
  colorno = ColorNo;
}

void NpcPartsScript::Create(int GirlNo, int GenderNo) {
  (void)GirlNo;
  (void)GenderNo;
  eng::World& world = GetObject().GetWorld();
  if (PlayerBoneHead* old = m_Parts.Get()) {
    // The parts hang on the bones, not under the rig: a second dressing removes them as well.
    for (eng::Ref<eng::SceneObject>* part : {&old->HairObj, &old->MeganeObj, &old->HatObj, &old->BodyObj}) {
      if (*part) world.Destroy(part->Get());
    }
    // The references to the parts are held by the builder on this rig, so the parts are handed
    // over first.
    world.Destroy(&old->GetObject());
  }
  // Cleared before the checks below, so a Create that fails leaves no reference to the removed
  // builder.
  m_Parts = nullptr;
  if (!ScriptObj) {
    eng::Log::Error("NpcPartsScript: " + GetObject().Path() + " has no part rig");
    return;
  }
  const eng::Transform& here = GetTransform();
  eng::SceneObject& rig = ScriptObj->Instantiate(world, here.Position(), eng::Quat{1, 0, 0, 0}, &GetObject());
  // Replaces the pose given to Instantiate with the template's own position, rotation and scale
  // relative to this object.
  ScriptObj->ApplyLocalPose(rig);
  PlayerBoneHead* builder = rig.GetComponentInChildren<PlayerBoneHead>(true);
  if (!builder) {
    eng::Log::Error("NpcPartsScript: the part rig of " + GetObject().Path() + " has no PlayerBoneHead");
    return;
  }
  m_Parts = builder;
  // The order here is hair, colour, glasses, hat, body, unlike SetStyle, which starts with
  // glasses; all five are ints, so a mix-up would still compile. A missing bone is passed as null.
  builder->CreateHair(TransHead ? &TransHead->GetTransform() : nullptr,
                      TransBody ? &TransBody->GetTransform() : nullptr, hairno, colorno, meganeno, hatno, bodyno,
                      SaveData::GraphicsNo == 2);
}
