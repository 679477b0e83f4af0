// The dig site: each stroke of the shovel (an object tagged "ShovelCollision" entering) advances it
// through its three looks, dug, dug deeper, filled in.
#pragma once

#include <vector>

#include "engine/core/Reflect.h"

class EmbedObj : public eng::Component {
  KW_COMPONENT(EmbedObj, eng::Component)
 public:
  std::vector<eng::Ref<eng::SceneObject>> ObjList;  ///< the three looks
  int index = 0;                                    ///< the look shown

  void OnStart() override;
  void OnTriggerEnter(eng::Collider& other) override;
  /// Shows the next look; arriving at 0 plays "Umeru" (filled in), at 1 or 2 "Horu" (digging).
  void SwitchDisp();
};
