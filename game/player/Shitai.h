// The sight target of a dead body: the body part tagged "LookShitai" that NPC gazes hit. Contact
// with the probe and disposal arrive with the body handling itself.
#pragma once

#include "engine/core/Reflect.h"

class DollObj;

class Shitai : public eng::Component {
  KW_COMPONENT(Shitai, eng::Component)
 public:
  eng::Ref<DollObj> dollobj;  ///< the body's root
  float count = 0;            ///< seconds without contact
  bool bCollision = true;     ///< the body's physics is awake

  /// The dead person's number, from the body's root; 0 when it has none.
  int GetNo() const;
};
