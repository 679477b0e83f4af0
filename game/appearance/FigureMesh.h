// A character's "skinned mesh": the shaped parts hung on the rig's bones, grouped into numbered
// material slots so that one colour or texture change reaches every part of a slot.
//
// Slots of the body meshes made by the appearance library (the numbers the face, eye and skin
// components are configured with):
//   0 clothes, 1 face (the head's front, textured), 2 skin, 3 shoes and trims, 4 eyes
// The head renderer shows the face texture composed with the skin tint (pixels of alpha 253) and
// the eye colour (pixels of alpha 254), so the texture keeps its own colours elsewhere.
// A hair object carries its own FigureMesh with one slot (0, the hair).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/MeshRenderer.h"

class FigureMesh : public eng::Component {
  KW_COMPONENT(FigureMesh, eng::Component)
 public:
  /// One material of the figure: its colour, main texture and outline strength ("_Outline").
  struct Slot {
    eng::Color color{1, 1, 1, 1};
    std::shared_ptr<const eng::Image> texture;
    bool hasOutline = true;  ///< the slot has an "_Outline" property
    float outline = 0.3f;
    std::vector<eng::Ref<eng::MeshRenderer>> renderers;
  };

  int SlotCount() const { return static_cast<int>(m_slots.size()); }
  /// Makes sure slots 0..n-1 exist.
  void Resize(int n);
  /// Adds a part renderer to slot `slot` and gives it the slot's look.
  void AddRenderer(int slot, eng::MeshRenderer& renderer);
  /// Renderers of every slot, slot by slot.
  std::vector<eng::MeshRenderer*> Renderers() const;
  /// Renderers of one slot; none for a slot outside the slots.
  std::vector<eng::MeshRenderer*> SlotRenderers(int slot) const;

  // Material operations; an index outside the slots does nothing.
  eng::Color GetColor(int slot) const;
  void SetColor(int slot, eng::Color c);
  std::shared_ptr<const eng::Image> GetTexture(int slot) const;
  void SetTexture(int slot, std::shared_ptr<const eng::Image> tex);
  bool HasOutline(int slot) const;
  float GetOutline(int slot) const;
  /// Gives a slot an "_Outline" property (or takes it away: the slot is then never outlined).
  void SetHasOutline(int slot, bool has);
  /// Sets the "_Outline" strength; 0 draws no outline.
  void SetOutline(int slot, float value);

  /// The slots whose colours feed the composed face: the skin tint and the eye colour.
  int faceSlot = 1;
  int skinSlot = 2;
  int eyeSlot = 4;

 private:
  void ApplySlot(int slot);
  void ComposeFace();
  std::vector<Slot> m_slots;
  /// Composed pictures of the face textures shown since the last tint change (a blink swaps between
  /// two), so that swapping back costs nothing.
  std::vector<std::pair<std::shared_ptr<const eng::Image>, std::shared_ptr<const eng::Image>>> m_composed;
};
