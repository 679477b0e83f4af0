// The desktop cursor switch.
#include "game/player/HideMouse.h"

#include "engine/input/Input.h"

// Locks and hides the cursor when play starts and flips both on each Escape press, reading the
// current state from Input instead of keeping its own.
KW_REGISTER_COMPONENT(HideMouse, "HideMouse") {}

void HideMouse::SetHidden(bool hidden) {
  eng::Input::SetCursorLocked(hidden);
  eng::Input::SetCursorVisible(!hidden);
}

void HideMouse::OnStart() { SetHidden(true); }

void HideMouse::OnFrame() {
  if (eng::Input::GetKeyDown("Escape")) SetHidden(!eng::Input::CursorLocked());
}
