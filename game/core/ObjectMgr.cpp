// Editor objects.
#include "game/core/ObjectMgr.h"

#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"

// Creates a copy of a template chosen by its number in a registered list.
KW_REGISTER_COMPONENT(ObjectMgr, "ObjectMgr") { t.Field("ObjectList", &ObjectMgr::ObjectList); }

eng::SceneObject* ObjectMgr::Add(int no, const eng::Vec3& pos, const eng::Quat& rot) {
  // Tested before the cast below, where a negative number would become a huge index.
  if (no < 0 || no >= GetNum()) {
    eng::Log::Error("ObjectMgr: no object " + std::to_string(no));
    return nullptr;
  }
  return eng::Instantiate(ObjectList[static_cast<std::size_t>(no)], pos, rot);
}
