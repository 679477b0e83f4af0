// Mouse orbit: while the orbit button is held (or always, when set) the camera axes of the input
// hub swing and tilt the follow camera, with the cursor locked and hidden. The wheel zooms.
#pragma once

#include "engine/core/Reflect.h"

class OrbitCam;

class OrbitCamMouse : public eng::Component {
  KW_COMPONENT(OrbitCamMouse, eng::Component)
 public:
  int MouseOrbitButton = 1;  ///< right mouse button
  bool AlwaysOrbit = false;
  bool LockCursorOnMouseDown = true;
  bool AllowRotate = true;
  float RotateSpeed = 200;
  bool AllowTilt = true;
  float TiltSpeed = 100;
  bool AllowZoom = true;
  float ZoomSpeed = 500;  ///< with the default a wheel notch moves the camera one unit
  eng::Ref<OrbitCam> _orbitCamera;

  void OnStart() override;
  void OnFrame() override;
  /// One frame of `dt` seconds (OnFrame with the frame time).
  void Step(float dt);

 private:
  static constexpr float kZoomPerNotchAndSpeed = 0.002f;
  void Zoom(OrbitCam& orbit);
};
