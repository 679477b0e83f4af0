// The limp body left where a person died: a rigid body the player can see and the NPC gazes can
// find. The jointed body with the dead person's pose and looks comes with the body handling.
#pragma once

#include "engine/core/Math.h"

namespace eng {
class SceneObject;
}

namespace NpcBody {
/// Creates a body at the person's place under number `no`, moving with `velocity`; returns it.
eng::SceneObject* Spawn(const eng::SceneObject& person, int no, int genderNo, const eng::Vec3& velocity);
}  // namespace NpcBody
