// Stand-alone female model.
#include "game/appearance/PlayerFemale.h"

#include "engine/core/World.h"
#include "game/appearance/AppearanceLibrary.h"

// Fills the model list from the appearance library unless it already has entries, then CreateObj
// copies its first model to this object's position, without a parent or a local pose.
void PlayerFemale::OnCreate() {
  if (modelList.empty()) modelList = Appearance::FemaleModels();
}

eng::SceneObject* PlayerFemale::CreateObj() {
  if (modelList.empty()) return nullptr;
  return &modelList.front().Instantiate(GetObject().GetWorld(), GetTransform().Position(), eng::Quat{1, 0, 0, 0});
}

KW_REGISTER_COMPONENT(PlayerFemale, "PlayerFemale") {
  t.Operation("CreateObj", [](PlayerFemale& p, const eng::Json&) { p.CreateObj(); });
}
