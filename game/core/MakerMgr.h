// The markers shown above NPC heads (0 the exclamation mark, 2 the heart).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

class MakerMgr : public eng::Component {
  KW_COMPONENT(MakerMgr, eng::Component)
 public:
  std::vector<std::string> MakerList;  ///< marker templates

  /// A copy of marker `no` at `trans` raised by `y`, turned like it and parented to it; null (with
  /// the reason logged) for an unknown number.
  eng::SceneObject* Add(int no, eng::Transform& trans, float y);
};
