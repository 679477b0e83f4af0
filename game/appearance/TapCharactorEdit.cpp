// Tap-to-edit figures.
#include "game/appearance/TapCharactorEdit.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/appearance/MaleSelect.h"
#include "game/core/Global.h"
#include "game/core/SceneFlow.h"

void TapCharactorEdit::Tap() {
  eng::World& world = GetObject().GetWorld();
  Common::Global::PlaySe(1);
  MaleSelect::bCreateMode = false;
  MaleSelect::PrevSceneName = world.SceneName();
  SceneFlow::Go(world, bFemale ? "creategirl" : "createboy");
}

void TapCharactorEdit::OnFrame() {
  bool pressed = eng::Input::GetMouseButtonDown(eng::kMouseLeft);
  eng::Vec2 at = eng::Input::MousePosition();
  for (const eng::Touch& t : eng::Input::Touches()) {
    if (t.phase == eng::TouchPhase::Began) {
      pressed = true;
      at = t.position;
    }
  }
  if (!pressed) return;
  eng::World& world = GetObject().GetWorld();
  auto& ui = eng::ui::UiSystem::Of(world);
  if (ui.Raycast(at) || ui.Events().Selected()) return;  // the interface has it
  eng::Camera* cam = eng::Camera::Main();
  if (!cam) return;
  eng::Ray ray = cam->ScreenPointToRay(at);
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(ray.origin, ray.direction, hit, 500)) return;
  eng::SceneObject* o = hit.Object();
  if (o && o->GetTransform().IsChildOf(GetTransform())) Tap();
}

KW_REGISTER_COMPONENT(TapCharactorEdit, "TapCharactorEdit") {
  t.Field("bFemale", &TapCharactorEdit::bFemale);
  t.Operation("Tap", &TapCharactorEdit::Tap);
}
