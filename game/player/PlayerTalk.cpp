// The conversation probe's partner state.
#include "game/player/PlayerTalk.h"

#include "engine/core/World.h"

KW_REGISTER_COMPONENT(PlayerTalk, "PlayerTalk") {
  t.Field("StudentArrowObj", &PlayerTalk::StudentArrowObj);
  t.Field("TalkGirlObj", &PlayerTalk::TalkGirlObj);
  t.Field("TalkCollisionF", &PlayerTalk::TalkCollisionF);
  t.Field("UIIndex", &PlayerTalk::UIIndex);
  t.Operation("DeleteArrow", &PlayerTalk::DeleteArrow);
  t.Operation("RemoveArrow", &PlayerTalk::RemoveArrow);
}

void PlayerTalk::DeleteArrow() {
  if (eng::SceneObject* a = StudentArrowObj.Get()) a->GetWorld().Destroy(a);
  StudentArrowObj.Reset();
}

void PlayerTalk::RemoveArrow() {
  DeleteArrow();
  TalkGirlObj.Reset();
  TalkCollisionF = false;
}
