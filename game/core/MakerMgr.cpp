// Head markers.
#include "game/core/MakerMgr.h"

#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"

// Copies a marker template chosen by number and attaches the copy to a target's transform.
KW_REGISTER_COMPONENT(MakerMgr, "MakerMgr") { t.Field("MakerList", &MakerMgr::MakerList); }

eng::SceneObject* MakerMgr::Add(int no, eng::Transform& trans, float y) {
  if (no < 0 || no >= static_cast<int>(MakerList.size())) {
    eng::Log::Error("MakerMgr: no marker " + std::to_string(no));
    return nullptr;
  }
  // The height is added without turning it by the target's rotation, so a tilted target does not
  // shift it sideways.
  eng::SceneObject* m = eng::Instantiate(MakerList[static_cast<std::size_t>(no)], trans.Position() + eng::Vec3{0, y, 0},
                                         trans.Rotation());
  if (m) m->GetTransform().SetParent(&trans, true);
  return m;
}
