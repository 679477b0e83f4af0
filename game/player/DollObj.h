// The root of a dead body; for now only its data, which the save reads; dragging, throwing and
// disposal arrive later.
#pragma once

#include "engine/core/Reflect.h"

class DollObj : public eng::Component {
  KW_COMPONENT(DollObj, eng::Component)
 public:
  int GenderNo = 0;     ///< gender of the body template
  int No = 0;           ///< the dead person's roster number, below 128
  float count = 0;      ///< reset when picked
  float DragCount = 0;  ///< seconds since the player last held the body

  /// The body counts itself among the bodies the NPCs look for while it exists.
  void OnCreate() override;
  void OnDestroy() override;
  int GetNo() const { return No; }
};
