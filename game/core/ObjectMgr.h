// The objects the editor panel can throw into the world.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

class ObjectMgr : public eng::Component {
  KW_COMPONENT(ObjectMgr, eng::Component)
 public:
  std::vector<std::string> ObjectList;  ///< templates

  /// A copy of object `no` at `pos` turned by `rot`; null (with the reason logged) for an unknown one.
  eng::SceneObject* Add(int no, const eng::Vec3& pos, const eng::Quat& rot);
  int GetNum() const { return static_cast<int>(ObjectList.size()); }
};
