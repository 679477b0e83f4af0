// The camera stick's swing and tilt of the follow camera.
#include "game/player/OrbitCamKeys.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/core/VariableMgr.h"
#include "game/player/OrbitCam.h"
#include "game/player/Pad.h"
#include "game/player/TPSPlayer.h"

// Each frame adds the shared camera axes, plus gyroscope rates, to OrbitCam's wanted yaw and tilt,
// which its late pass wraps, clamps and applies.
KW_REGISTER_COMPONENT(OrbitCamKeys, "OrbitCamKeys") {
  t.Field("Target", &OrbitCamKeys::Target);
  t.Field("AllowRotate", &OrbitCamKeys::AllowRotate);
  t.Field("RotateSpeed", &OrbitCamKeys::RotateSpeed);
  t.Field("AllowZoom", &OrbitCamKeys::AllowZoom);
  t.Field("ZoomSpeed", &OrbitCamKeys::ZoomSpeed);
  t.Field("AllowTilt", &OrbitCamKeys::AllowTilt);
  t.Field("TiltSpeed", &OrbitCamKeys::TiltSpeed);
  t.Field("_orbitCamera", &OrbitCamKeys::_orbitCamera);
}

void OrbitCamKeys::OnStart() {
  if (!_orbitCamera) _orbitCamera = GetObject().GetComponent<OrbitCam>();
}

void OrbitCamKeys::OnFrame() { Step(eng::Time::DeltaTime()); }

void OrbitCamKeys::Step(float dt) {
  OrbitCam* orbit = _orbitCamera.Get();
  if (!Target || !orbit || orbit->Smoothing) return;
  const eng::Gyroscope& gyro = eng::Input::Gyro();
  float x = Pad::m_RotationX;
  float y = Pad::m_RotationY;
  // The rates go into local copies, so the Pad axes that OrbitCam reads for its follow offset stay
  // free of them.
  if (gyro.enabled) {
    x -= gyro.rotationRateUnbiased.y;
    y -= 2 * gyro.rotationRateUnbiased.x;
  }
  if (AllowRotate && std::fabs(x) > 0.001f) {
    TPSPlayer* p = VariableMgr::PlayerScript.Get();
    // OrbitCam freezes its stick-driven follow offset under this same condition; if the two
    // differed, one push could turn both player and offset.
    if (p && p->IsGrabGun() && !p->IsCar()) {
      p->GetTransform().Rotate({0, x * RotateSpeed * dt, 0});
    } else {
      orbit->Rotation += x * RotateSpeed * dt;
    }
  }
  // A full push (y = 1) for 0.02 s at speed 50 adds 1 degree; LateStep keeps the sum within
  // MinTilt..MaxTilt.
  if (AllowTilt && std::fabs(y) > 0.001f) orbit->Tilt += y * TiltSpeed * dt;
}
