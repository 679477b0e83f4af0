// Scale over time for effects.
#include "game/effects/ScaleOverTime.h"

#include <algorithm>

#include "engine/core/Time.h"

// Restarts at each spawn, adds up frame time and blends the local scale between two values.
KW_REGISTER_COMPONENT(ScaleOverTime, "ScaleOverTime") {
  t.Field("from", &ScaleOverTime::from)
      .Field("to", &ScaleOverTime::to)
      .Field("seconds", &ScaleOverTime::seconds)
      .Field("easeOut", &ScaleOverTime::easeOut)
      .Field("elapsed", &ScaleOverTime::elapsed);
  t.Operation("OnSpawn", &ScaleOverTime::OnSpawn);
}

void ScaleOverTime::OnSpawn() {
  elapsed = 0;
  Apply();
}

void ScaleOverTime::OnFrame() {
  // The last Apply already clamped to the end scale; with seconds at 0 or less this never returns
  // early.
  if (seconds > 0 && elapsed >= seconds) return;
  elapsed += eng::Time::DeltaTime();
  Apply();
}

void ScaleOverTime::Apply() {
  float k = seconds > 0 ? std::clamp(elapsed / seconds, 0.0f, 1.0f) : 1.0f;
  // Halfway through, k = 0.5 becomes 0.75.
  if (easeOut) k = 1 - (1 - k) * (1 - k);
  GetTransform().SetLocalScale(from + (to - from) * k);
}
