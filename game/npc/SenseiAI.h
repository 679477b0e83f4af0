// A teacher NPC; for now only its roster index, which the save reads; the teacher's behaviour
// arrives later.
#pragma once

#include "engine/core/Reflect.h"

class SenseiAI : public eng::Component {
  KW_COMPONENT(SenseiAI, eng::Component)
 public:
  int m_Index = 0;  ///< roster index
  int GetIndex() const { return m_Index; }
};
