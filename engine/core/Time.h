// Game time as the running world sees it: frame time, fixed step, time scale and real time.
#pragma once

namespace eng {

struct Clock {
  double time = 0;              ///< scaled seconds since the world began
  double realTime = 0;          ///< unscaled seconds since the world began
  double fixedTime = 0;         ///< scaled seconds simulated by physics steps
  double sceneStartTime = 0;    ///< `time` when the current scene was loaded
  float deltaTime = 0;          ///< scaled seconds of this frame
  float unscaledDeltaTime = 0;  ///< real seconds of this frame
  float timeScale = 1;          ///< 0 pauses scaled time; menus keep running on real time
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  ///< a longer frame is cut so physics cannot spiral
  long frameCount = 0;
  bool inPhysicsStep = false;
  double accumulator = 0;
};

/// Reads the clock of the current world; all zero when there is none.
class Time {
 public:
  /// Scaled seconds of this frame; inside a physics step, the fixed step.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static float TimeScale();
  /// Sets the global time scale (negative values count as 0).
  static void SetTimeScale(float scale);
  static double Now();
  static double RealNow();
  static double TimeSinceSceneLoad();
  static long FrameCount();
  static bool InPhysicsStep();
};

}  // namespace eng
