// Photo mode's look at the student in aim.
#include "game/player/StudentLook.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/VariableMgr.h"
#include "game/npc/GirlAI.h"
#include "game/player/TPSPlayer.h"

GirlAI* StudentLook::Find(const TPSPlayer& player) {
  const eng::SceneObject* camObj = player.cameraObject.Get();
  const eng::Camera* cam = camObj ? camObj->GetComponent<eng::Camera>() : eng::Camera::Main();
  if (!cam) return nullptr;
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(player.GetHeadPosition(), cam->GetTransform().Forward(), hit, kRange,
                             VariableMgr::LayerMaskEnemy)) {
    return nullptr;
  }
  eng::SceneObject* obj = hit.Object();
  if (!obj || obj->Tag() != "Enemy") return nullptr;
  return obj->GetComponent<GirlAI>();
}

void StudentLook::Run(TPSPlayer& player) {
  // The student refuses by itself while it is already posing, following, shocked or staring.
  if (GirlAI* girl = Find(player)) girl->State_CameraPose();
}
