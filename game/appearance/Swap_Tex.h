// Makes a face blink: every `change` seconds it draws 0..99 and shows the closed-eye texture for
// one interval when the draw is above `eStab`.
#pragma once

#include <memory>

#include "engine/core/Reflect.h"
#include "game/appearance/FigureMesh.h"

class Swap_Tex : public eng::Component {
  KW_COMPONENT(Swap_Tex, eng::Component)
 public:
  std::shared_ptr<const eng::Image> Face1, Face2;
  int swp = 0;
  float ctime = 0;
  float change = 0.1f;  ///< seconds of scaled time
  int eStab = 95;

  void OnFrame() override;
};
