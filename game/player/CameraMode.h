// The follow camera's distance presets (normal, close, far, very far, photo, gun): the look target
// glides to the preset's offset while the orbit distance moves to the preset's distance. Also the
// player's photo mode, which hides the body and takes "image.png" into the screenshot folder.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class OrbitCam;
class TPSPlayer;

class CameraMode : public eng::Component {
  KW_COMPONENT(CameraMode, eng::Component)
 public:
  /// Units per second at which `distance` approaches a preset's distance.
  static constexpr float kDistanceRate = 4;
  /// File name of photo mode's picture inside the screenshot folder.
  static constexpr const char* kPhotoFile = "image.png";

  eng::Ref<eng::SceneObject> TargetObj;  ///< the look target, whose local position is moved
  eng::Vec3 NormalPos{0, 1.3f, 0};
  eng::Vec3 ShotPos{0, 1.5f, 0};
  eng::Vec3 GunPos{0.35f, 1.6f, 0};
  eng::Ref<OrbitCam> orbitCamera;
  int m_CameraMode = 1;  ///< the cycling preset, 1 to 3
  int m_Index = 0;       ///< the preset being moved to, 0 = none
  float distance = 2.7f;
  float Short_distance = 1;
  float Middle_distance = 2.7f;
  float Long_distance = 5;
  float SuperLong_distance = 16;
  float shooting_distance = 0;  ///< photo mode's distance; a scene value
  float Gun_distance = 1.8f;

  void OnStart() override;
  void OnFrame() override;
  /// One frame of `dt` seconds (OnFrame with the frame time).
  void Step(float dt);

  void SetCameraMode(int index) { m_Index = index; }
  /// Next cycling preset: 1 -> 2 -> 3 -> 1 (the camera-distance button).
  void Add();

  /// Distance, target offset and approach factor per second of preset `index` (1 to 6); false for
  /// any other index.
  bool Preset(int index, float& dist, eng::Vec3& offset, float& rate) const;

  /// Photo mode's exit for `player`: share button hidden, preset 2, flag off, body shown.
  static void LeaveShootingMode(TPSPlayer& player);
  /// Where photo mode writes its picture.
  static std::string PhotoPath();
};
