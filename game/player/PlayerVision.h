// Vision mode: while the vision control is held, the main camera's see-through effect fades in
// (people show through walls, the picture dims); on release it fades out and switches off.
#pragma once

#include "engine/core/Reflect.h"

namespace eng {
class Camera;
class SeeThroughEffect;
}  // namespace eng

class PlayerVision : public eng::Component {
  KW_COMPONENT(PlayerVision, eng::Component)
 public:
  /// Transparency change per second while fading.
  static constexpr float kFadeRate = 3;

  eng::Ref<eng::Camera> camera;                  ///< the main camera
  eng::Ref<eng::SeeThroughEffect> visionsystem;  ///< the see-through effect on it
  int TaskIndex = 0;                             ///< 0 idle, 1 fading in, 2 fading out
  float TaskCount = 0;                           ///< seconds in the current task

  /// Occlusion culling on and the effect off.
  void OnStart() override;
  void OnFrame() override;
  /// One frame of `dt` seconds of the fade (OnFrame with the frame time).
  void Step(float dt);

  /// Starts fading in (the effect is switched on at once).
  void OnVision();
  /// Starts fading out from the transparency reached so far.
  void OffVision();
  void SetTask(int no);
};
