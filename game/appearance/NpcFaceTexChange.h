// The face of an NPC: the face texture on the head mesh's face material, and the outline of the
// other materials (the editor's outline switch).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Reflect.h"

class FigureMesh;

class NpcFaceTexChange : public eng::Component {
  KW_COMPONENT(NpcFaceTexChange, eng::Component)
 public:
  std::vector<std::shared_ptr<const eng::Image>> TexList;  ///< face textures by face number
  int matno = 1;                                           ///< the face material's index in the mesh
  eng::Ref<FigureMesh> mesh;

  /// Takes the object's own mesh.
  void OnCreate() override;
  /// Puts face `no` on the face material, then applies the editor's outline switch. A number
  /// outside TexList is logged and changes nothing.
  void SetFace(int no);
  /// Outline strength 0.3 (on) or 0 (off) on every material but the face that has one.
  void SetOutLine(bool bline);
};
