// Angle wrapping and button sounds.
#include "game/core/Global.h"

#include <cmath>

#include "engine/core/World.h"
#include "game/audio/BgmManager.h"

namespace Common {

float Global::WrapAngle(float angle) {
  if (!std::isfinite(angle)) return angle;
  // Whole turns at once, so a huge angle does not loop; the loops only mend rounding.
  if (angle > 180) angle -= 360.0f * std::ceil((angle - 180.0f) / 360.0f);
  if (angle < -180) angle += 360.0f * std::ceil((-180.0f - angle) / 360.0f);
  while (angle > 180) angle -= 360;
  while (angle < -180) angle += 360;
  return angle;
}

void Global::PlaySe(int no) {
  eng::World* world = eng::World::CurrentOrNull();
  eng::SceneObject* o = world ? world->Find(BgmManager::kObjectName) : nullptr;
  if (!o) return;
  if (BgmManager* bgm = o->GetComponent<BgmManager>()) bgm->Se(no);
}

}  // namespace Common
