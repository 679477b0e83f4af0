// Taps on figures and props of the world.
#include "game/ui/WorldTap.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

bool TappedInWorld(const eng::Component& self, bool notWhileFocused) {
  bool pressed = eng::Input::GetMouseButtonDown(eng::kMouseLeft);
  eng::Vec2 at = eng::Input::MousePosition();
  // A touch that began this frame replaces the mouse position; with several, the last in the list
  // decides.
  for (const eng::Touch& t : eng::Input::Touches()) {
    if (t.phase == eng::TouchPhase::Began) {
      pressed = true;
      at = t.position;
    }
  }
  if (!pressed) return false;
  auto& ui = eng::ui::UiSystem::Of(self.GetObject().GetWorld());
  // The interface is asked before the world, so a press on a button never also taps the figure
  // behind it.
  if (ui.Raycast(at)) return false;  // the interface takes it
  if (notWhileFocused && ui.Events().Selected()) return false;
  eng::Camera* cam = eng::Camera::Main();
  if (!cam) return false;
  eng::Ray ray = cam->ScreenPointToRay(at);
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(ray.origin, ray.direction, hit, 500)) return false;
  eng::SceneObject* o = hit.Object();
  // Only the object the ray reports is compared, so a hit on something unrelated to self is no
  // tap.
  return o && o->GetTransform().IsChildOf(self.GetTransform());
}
