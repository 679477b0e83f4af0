// The camera stick: the input hub's camera axes (and the gyroscope when it is switched on) swing
// and tilt the follow camera, or turn the player while the gun is aimed on foot.
#pragma once

#include "engine/core/Reflect.h"

class OrbitCam;

class OrbitCamKeys : public eng::Component {
  KW_COMPONENT(OrbitCamKeys, eng::Component)
 public:
  eng::Ref<eng::SceneObject> Target;
  bool AllowRotate = true;
  float RotateSpeed = 100;  ///< degrees per second at full deflection
  bool AllowZoom = true;
  float ZoomSpeed = 10;
  bool AllowTilt = true;
  float TiltSpeed = 50;  ///< degrees per second at full deflection
  eng::Ref<OrbitCam> _orbitCamera;

  void OnStart() override;
  void OnFrame() override;
  /// One frame of `dt` seconds (OnFrame with the frame time).
  void Step(float dt);
};
