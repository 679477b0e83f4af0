// Keeps its object (its root, with everything under it) through scene loads.
#pragma once

#include "engine/core/Reflect.h"

class DontDestory : public eng::Component {
  KW_COMPONENT(DontDestory, eng::Component)
 public:
  void OnStart() override;
};
