// Grows (or shrinks) its object from one local scale to another over a time, from each spawn: a
// blood pool spreading, ice shards breaking out of the ground.
#pragma once

#include "engine/core/Reflect.h"

class ScaleOverTime : public eng::Component {
  KW_COMPONENT(ScaleOverTime, eng::Component)
 public:
  eng::Vec3 from{0, 0, 0};
  eng::Vec3 to{1, 1, 1};
  float seconds = 0.5f;  ///< game time from `from` to `to`; 0 or less jumps to `to`
  /// Eases out (fast at first) instead of a steady change.
  bool easeOut = true;
  float elapsed = 0;

  /// Starts again from `from`.
  void OnSpawn();
  void OnEnable() override { OnSpawn(); }
  void OnFrame() override;

 private:
  void Apply();
};
