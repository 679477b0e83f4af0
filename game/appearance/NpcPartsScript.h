// Hair, glasses, hat and body accessory of an NPC model, made by the part builder every character
// uses (PlayerBoneHead) from the numbers stored here.
#pragma once

#include "engine/core/Reflect.h"
#include "game/appearance/PartTemplate.h"

class PlayerBoneHead;

class NpcPartsScript : public eng::Component {
  KW_COMPONENT(NpcPartsScript, eng::Component)
 public:
  /// The part rig carrying the part builder (its hair list is the NPC's gender's); not owned.
  const PartTemplate* ScriptObj = nullptr;
  eng::Ref<eng::SceneObject> TransHead;  ///< hair, glasses and hats attach here
  eng::Ref<eng::SceneObject> TransBody;  ///< body accessories attach here
  int hairno = 0, colorno = 0, meganeno = 0, hatno = 8, bodyno = 21;
  eng::Ref<PlayerBoneHead> m_Parts;  ///< the builder of the rig made by the last Create

  /// Stores the numbers the next Create uses.
  void SetStyle(int MeganeNo, int HatNo, int BodyNo, int HairNo, int ColorNo);
  /// Makes the part rig under this object (replacing one made before) and builds the parts from the
  /// stored numbers; hair swings only with the graphics setting "High". The arguments are not used.
  void Create(int GirlNo, int GenderNo);
};
