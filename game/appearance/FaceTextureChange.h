// Puts the face texture on a figure's face slot and switches the outline of its other slots.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/appearance/FigureMesh.h"

class FaceTextureChange : public eng::Component {
  KW_COMPONENT(FaceTextureChange, eng::Component)
 public:
  std::vector<std::shared_ptr<const eng::Image>> TexList;  ///< face textures by face number
  /// Closed-eye partners of TexList; a blinker on the object follows the face set here.
  std::vector<std::shared_ptr<const eng::Image>> BlinkList;
  int matno = 1;
  int gender = 0;
  eng::Ref<FigureMesh> mesh;

  void OnCreate() override;
  void OnStart() override;
  /// A number outside TexList logs and changes nothing.
  void SetFace(int no);
  /// "_Outline" 0.3 (on) or 0 on every slot but the face that has one.
  void SetOutLine(bool bline);
};
