// Mouse orbit of the follow camera.
#include "game/player/OrbitCamMouse.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/player/OrbitCam.h"
#include "game/player/Pad.h"

KW_REGISTER_COMPONENT(OrbitCamMouse, "OrbitCamMouse") {
  t.Field("MouseOrbitButton", &OrbitCamMouse::MouseOrbitButton);
  t.Field("AlwaysOrbit", &OrbitCamMouse::AlwaysOrbit);
  t.Field("LockCursorOnMouseDown", &OrbitCamMouse::LockCursorOnMouseDown);
  t.Field("AllowRotate", &OrbitCamMouse::AllowRotate);
  t.Field("RotateSpeed", &OrbitCamMouse::RotateSpeed);
  t.Field("AllowTilt", &OrbitCamMouse::AllowTilt);
  t.Field("TiltSpeed", &OrbitCamMouse::TiltSpeed);
  t.Field("AllowZoom", &OrbitCamMouse::AllowZoom);
  t.Field("ZoomSpeed", &OrbitCamMouse::ZoomSpeed);
  t.Field("_orbitCamera", &OrbitCamMouse::_orbitCamera);
}

void OrbitCamMouse::OnStart() {
  if (!_orbitCamera) _orbitCamera = GetObject().GetComponent<OrbitCam>();
}

void OrbitCamMouse::OnFrame() { Step(eng::Time::DeltaTime()); }

void OrbitCamMouse::Step(float dt) {
  OrbitCam* orbit = _orbitCamera.Get();
  if (!orbit) return;
  Zoom(*orbit);
  if (!AlwaysOrbit && !eng::Input::GetMouseButton(MouseOrbitButton)) return;
  if (LockCursorOnMouseDown) {
    eng::Input::SetCursorLocked(true);
    eng::Input::SetCursorVisible(false);
  }
  if (AllowTilt) orbit->Tilt += Pad::m_RotationY * TiltSpeed * dt;
  if (AllowRotate) orbit->Rotation += Pad::m_RotationX * RotateSpeed * dt;
}

void OrbitCamMouse::Zoom(OrbitCam& orbit) {
  if (!AllowZoom) return;
  float notches = eng::Input::MouseScroll().y;
  if (notches == 0) return;
  // A list under the cursor scrolls instead.
  if (eng::ui::EventSystem::Of(GetObject().GetWorld()).TakesScroll(eng::Input::MousePosition())) return;
  // Per notch rather than per second: a wheel turn must zoom alike at any frame rate. The wheel
  // turned away from the player brings the camera in; OrbitCam clamps the distance.
  orbit.Distance -= notches * ZoomSpeed * kZoomPerNotchAndSpeed;
}
