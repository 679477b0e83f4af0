// The main character's model holder: builds the costume model for a gender and costume number and
// forwards hair, accessory, face and skin changes to the parts inside it.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Reflect.h"
#include "game/appearance/PartTemplate.h"

class PlayerModel : public eng::Component {
  KW_COMPONENT(PlayerModel, eng::Component)
 public:
  /// Filled from the appearance library when left empty.
  std::vector<PartTemplate> FemaleModel;
  std::vector<PartTemplate> MaleModel;
  eng::Ref<eng::SceneObject> model;       ///< the costume model now built, or none
  eng::Ref<eng::SceneObject> ParrentObj;  ///< root given to the last Create

  void OnCreate() override;

  /// Replaces the model by costume `no` of `gender` (0 female) under this object, placed at `obj`,
  /// and stores `no` as that gender's costume in SaveData. A number outside the list is the
  /// caller's error: it is logged, nothing is built and the current model stays (null).
  eng::SceneObject* Create(eng::SceneObject* obj, int gender, int no);
  eng::SceneObject* SetCostume(eng::SceneObject* obj, int gender, int no) { return Create(obj, gender, no); }
  /// Rebuilds the hair with the editor's hair-physics switch; the colour is the caller's to re-apply.
  void SetHair(int no);
  void SetHairColor(int no);
  void SetMegane(int no);
  void SetHat(int no);
  void SetBody(int no);
  /// Face texture and, for faces 0..7, the eye colour.
  void SetFace(int no);
  void SetSkin(int no);
  /// The model's "Head" bone, or null without a model.
  eng::Transform* GetHeadTransform() const;
  eng::Animator* GetAnimator() const;
};
