// Giant mode's scaler: grows the player to BigScale or shrinks it back, one unit of scale per
// second.
#pragma once

#include "engine/core/Reflect.h"

class BigMode : public eng::Component {
  KW_COMPONENT(BigMode, eng::Component)
 public:
  int m_Index = 0;  ///< 0 idle, 1 shrinking, 2 growing
  float m_Scale = 1;
  float BigScale = 1.62f;
  float NormalScale = 1;

  void OnFrame() override;
  void SetNormalScale() { m_Index = 1; }
  void SetBigScale() { m_Index = 2; }
};
