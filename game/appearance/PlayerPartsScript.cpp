// Dressing a fresh costume model from SaveData.
#include "game/appearance/PlayerPartsScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/appearance/EditorSwitches.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/save/SaveData.h"

// Dresses a costume model once, on its first run. The part rig is created under the model and
// takes its template's local pose, then the PlayerBoneHead on it receives the two bones and the
// saved numbers. SaveData is read only at this moment, so its values must be in place before; a
// later change has to go to the PlayerBoneHead.
void PlayerPartsScript::OnStart() {
  const eng::Transform& here = GetTransform();
  eng::SceneObject& rig =
      ScriptObj.Instantiate(GetObject().GetWorld(), here.Position(), eng::Quat{1, 0, 0, 0}, &GetObject());
  ScriptObj.ApplyLocalPose(rig);
  PlayerBoneHead* holder = rig.GetComponent<PlayerBoneHead>();
  if (!holder) {
    eng::Log::Error("the part rig \"" + ScriptObj.name + "\" has no PlayerBoneHead; the model stays undressed");
    return;
  }
  // Only 1 reads the male values; any other number reads the female ones.
  const bool male = GenderNo == 1;
  holder->CreateHair(TransHead ? &TransHead->GetTransform() : nullptr, TransBody ? &TransBody->GetTransform() : nullptr,
                     male ? SaveData::HairNo_Male : SaveData::HairNo_Female,
                     male ? SaveData::HairColorNo_Male : SaveData::HairColorNo_Female,
                     male ? SaveData::MeganeNo_Male : SaveData::MeganeNo_Female,
                     male ? SaveData::HatNo_Male : SaveData::HatNo_Female,
                     male ? SaveData::BodyNo_Male : SaveData::BodyNo_Female, EditorSwitches::bHairPhysics);
}

KW_REGISTER_COMPONENT(PlayerPartsScript, "PlayerPartsScript") {
  t.Field("GenderNo", &PlayerPartsScript::GenderNo);
  t.Field("TransHead", &PlayerPartsScript::TransHead);
  t.Field("TransBody", &PlayerPartsScript::TransBody);
}
