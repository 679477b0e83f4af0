// The one surviving copy of a singleton object.
#include "game/core/SingletonObject.h"

void SingletonObject::OnCreate() {
  if (Instance() != this) {
    // The whole copy goes, not only this component: a second copy of the object would carry a
    // second set of whatever the singleton owns.
    GetObject().GetWorld().Destroy(&GetObject());
    return;
  }
  GetObject().GetWorld().MarkSurvivesLoad(GetObject());
}

KW_REGISTER_COMPONENT(SingletonObject, "SingletonObject") {}
