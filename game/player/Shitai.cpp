// Body sight target.
#include "game/player/Shitai.h"

#include "game/player/DollObj.h"

KW_REGISTER_COMPONENT(Shitai, "Shitai") {
  t.Field("dollobj", &Shitai::dollobj);
  t.Field("count", &Shitai::count);
  t.Field("bCollision", &Shitai::bCollision);
}

int Shitai::GetNo() const {
  const DollObj* d = dollobj.Get();
  return d ? d->No : 0;
}
