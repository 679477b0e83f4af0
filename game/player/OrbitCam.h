// The follow camera: orbits its target at a distance, yaw and pitch, approaches the wanted values
// smoothly, can keep itself behind the target, and pulls in when something blocks the view.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/physics/Physics.h"

class OrbitCam : public eng::Component {
  KW_COMPONENT(OrbitCam, eng::Component)
 public:
  /// Degrees per second at which the follow offset returns to 0 while bAutoFollow is set.
  static constexpr float kAutoFollowRate = 80;
  /// How far in front of a blocking hit the camera stays.
  static constexpr float kWallGap = 0.05f;

  bool bAutoFollow = false;
  eng::Ref<eng::SceneObject> Target;  ///< the look target (a child point of the player)
  float Distance = 16;
  float Rotation = 0;  ///< wanted yaw, degrees
  float Tilt = 45;     ///< wanted pitch, degrees
  bool Smoothing = true;
  float ZoomDampening = 5, RotationDampening = 5, TiltDampening = 5;
  float MinDistance = 2, MaxDistance = 32;
  float MinRotation = -180, MaxRotation = 180;
  float MinTilt = -15, MaxTilt = 85;
  bool CollisionDetection = true;
  float CameraRadius = 0.5f;
  /// Take the ignore mask from the target's layer while the mask is empty.
  bool AutoSetIgnoreLayers = false;
  eng::LayerMask CollisionIgnoreLayerMask = 0;  ///< layers that never block
  bool FollowBehind = false;
  float FollowRotationOffset = 0;  ///< yaw offset from straight behind, degrees
  float _currDistance = 0, _currRotation = 0, _currTilt = 0;

  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;
  /// The late pass for a frame of `dt` seconds (OnLateFrame with the frame time).
  void LateStep(float dt);

  /// Yaw straight behind the target plus the follow offset; nothing while Smoothing is set.
  void ForceFollowBehind();
  /// Wanted and current distance, yaw and pitch at once.
  void SnapTo(float distance, float rotation, float tilt);

  /// The sphere sweep from the target along the orbit towards the camera; pulls _currDistance in
  /// on a hit, so that the camera's near plane stays out of every solid not on an ignored layer.
  void CheckBlocking();
  /// Radius of the sphere around the eye that holds the camera's near plane; 0 without a camera.
  float NearPlaneRadius() const;
  /// Puts the camera on its orbit from the current values.
  void Place();

 private:
  void FollowBehindStep(float dt);
};
