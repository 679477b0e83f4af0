// The removal timers.
#include "game/effects/AutoDelete.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/effects/PoolManager.h"

// Each frame a component adds the frame's time to its own counter and, once that passes the limit,
// destroys its object or hands it to PoolManager. OnSpawn is registered as an operation on the two
// timers that can start over on reuse; AutoDestroy and TimeDelete have none and count on from
// creation.
KW_REGISTER_COMPONENT(AutoDelete, "AutoDelete") {
  t.Field("deltime", &AutoDelete::deltime).Field("nowtime", &AutoDelete::nowtime);
  t.Operation("OnSpawn", &AutoDelete::OnSpawn);
}

KW_REGISTER_COMPONENT(AutoDespawn, "AutoDespawn") {
  t.Field("deltime", &AutoDespawn::deltime).Field("nowtime", &AutoDespawn::nowtime);
  t.Operation("OnSpawn", &AutoDespawn::OnSpawn);
}

KW_REGISTER_COMPONENT(AutoDestroy, "AutoDestroy") {
  t.Field("Time_To_Destroy", &AutoDestroy::Time_To_Destroy).Field("time", &AutoDestroy::time);
}

KW_REGISTER_COMPONENT(TimeDelete, "TimeDelete") { t.Field("timer", &TimeDelete::timer).Field("now", &TimeDelete::now); }

void AutoDelete::OnFrame() {
  nowtime += eng::Time::DeltaTime();
  // The comparison is strict: with deltime 3, a count of exactly 3 leaves the object for another
  // frame.
  if (nowtime > deltime) GetObject().GetWorld().Destroy(&GetObject());
}

void AutoDespawn::OnFrame() {
  nowtime += eng::Time::DeltaTime();
  if (nowtime > deltime) {
    // Counted again from the next spawn; until then the object waits in its pool.
    nowtime = 0;
    PoolManager::Despawn(&GetObject());
  }
}

void AutoDestroy::OnFrame() {
  time += eng::Time::DeltaTime();
  if (time > Time_To_Destroy) GetObject().GetWorld().Destroy(&GetObject());
}

void TimeDelete::OnFrame() {
  now += eng::Time::DeltaTime();
  if (now > timer) GetObject().GetWorld().Destroy(&GetObject());
}
