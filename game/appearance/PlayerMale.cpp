// Stand-alone male model.
#include "game/appearance/PlayerMale.h"

#include "engine/core/World.h"
#include "game/appearance/AppearanceLibrary.h"

// Takes the male costume models when its list is empty; CreateObj then places an unparented copy
// of the first one at this object's position, with no rotation.
void PlayerMale::OnCreate() {
  if (modelList.empty()) modelList = Appearance::MaleModels();
}

eng::SceneObject* PlayerMale::CreateObj() {
  if (modelList.empty()) return nullptr;
  return &modelList.front().Instantiate(GetObject().GetWorld(), GetTransform().Position(), eng::Quat{1, 0, 0, 0});
}

KW_REGISTER_COMPONENT(PlayerMale, "PlayerMale") {
  t.Operation("CreateObj", [](PlayerMale& p, const eng::Json&) { p.CreateObj(); });
}
