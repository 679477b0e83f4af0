// Tap-to-edit figures.
#include "game/appearance/TapCharactorEdit.h"

#include "engine/core/World.h"
#include "game/appearance/MaleSelect.h"
#include "game/core/Global.h"
#include "game/core/SceneFlow.h"
#include "game/ui/WorldTap.h"

// Watches each frame for a tap on the figure and answers with a sound and a scene change; the
// create mode and the scene to return to are set before the change is requested.
void TapCharactorEdit::Tap() {
  eng::World& world = GetObject().GetWorld();
  Common::Global::PlaySe(1);
  MaleSelect::bCreateMode = false;
  MaleSelect::PrevSceneName = world.SceneName();
  SceneFlow::Go(world, bFemale ? "creategirl" : "createboy");
}

void TapCharactorEdit::OnFrame() {
  if (TappedInWorld(*this, true)) Tap();
}

KW_REGISTER_COMPONENT(TapCharactorEdit, "TapCharactorEdit") {
  t.Field("bFemale", &TapCharactorEdit::bFemale);
  t.Operation("Tap", &TapCharactorEdit::Tap);
}
