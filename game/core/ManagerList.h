// The object holding the managers that live for the whole run; it survives scene loads.
#pragma once

#include "engine/core/Reflect.h"

class ManagerList : public eng::Component {
  KW_COMPONENT(ManagerList, eng::Component)
 public:
  void OnStart() override;
};
