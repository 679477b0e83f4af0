// The visible model of an NPC: every human NPC is an empty body object, and NpcModel puts the
// model of a costume number under it. The NPC model lists come with what the NPC side needs on
// each model: the part builder's script (NpcPartsScript), the face changer (NpcFaceTexChange) on
// the head mesh and, where the animation events arrive, the item holder of the NPC's kind.
#pragma once

#include <vector>

#include "engine/core/Reflect.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/PartTemplate.h"

namespace eng {
class Animator;
}

class NpcModel : public eng::Component {
  KW_COMPONENT(NpcModel, eng::Component)
 public:
  /// Whose model list fills ModelList when it is empty at creation: girls, boys, teachers, others.
  Appearance::Wearer wearer = Appearance::Wearer::Girl;
  std::vector<PartTemplate> ModelList;    ///< model templates by costume number
  eng::Ref<eng::SceneObject> model;       ///< the current model, or none
  eng::Ref<eng::SceneObject> ParrentObj;  ///< the NPC's body object
  int m_CostumeNo = 0;                    ///< index into ModelList of the current model (a body copies it)

  void OnCreate() override;

  /// Replaces the model by a copy of costume `costumeno` (1 when the number is not in the list)
  /// under `obj`, at its position and rotation; returns the new model, null with an empty list.
  /// The old model leaves the body at once, so searches below the body find only the new one.
  eng::SceneObject* Create(eng::SceneObject* obj, int costumeno);
  /// The model's "Head" bone, or null.
  eng::Transform* GetHeadTransform() const;
  /// The first animator of the model, or null.
  eng::Animator* GetAnimator() const;

  /// The models of a wearer with the NPC components on them, by costume number; built once.
  static const std::vector<PartTemplate>& Models(Appearance::Wearer wearer);

 private:
  /// Gives the model's animator this person's phase, pace and club action.
  void Vary(eng::Animator& a);
  int m_clubAction = 0;
};

/// Dresses an NPC model by the numbers of its record: glasses, hat, body accessory, hair style and
/// colour (NpcPartsScript.SetStyle then Create), and the face (NpcFaceTexChange.SetFace); each only
/// when the model has that component.
void DressNpcModel(eng::SceneObject& model, int meganeno, int hatno, int bodyno, int hairno, int colorno, int faceno);
