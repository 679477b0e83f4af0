// An object that exists once across scene loads: the first one survives loads, later copies
// (brought by a scene loaded again) remove themselves.
#pragma once

#include "game/core/SingletonComponent.h"

class SingletonObject : public SingletonComponent<SingletonObject> {
  KW_COMPONENT(SingletonObject, SingletonComponent<SingletonObject>)
 public:
  void OnCreate() override;
};
