// The part builder of every character, player and NPC alike: it creates and replaces the hair and
// the three accessories on the head and body bones and colours the hair.
//
// Dressing a character, the way PlayerModel and the NPC models do it:
//
//   #include "game/appearance/AppearanceLibrary.h"
//   // 1. A body for a costume number: a model with the humanoid rig, an Animator and a FigureMesh.
//   const PartTemplate& body = Appearance::NpcModels(Appearance::Wearer::Girl)[costumeNo];
//   eng::SceneObject& model = body.Instantiate(world, root.Position(), root.Rotation(), &rootObject);
//   body.ApplyLocalPose(model);
//   // 2. The part rig (ScriptObj) carrying this builder, then hair and accessories by number.
//   const PartTemplate& rig = Appearance::PartRig(genderNo);   // 0 female hair list, 1 male
//   eng::SceneObject& parts = rig.Instantiate(world, root.Position(), eng::Quat{1, 0, 0, 0}, &rootObject);
//   rig.ApplyLocalPose(parts);
//   eng::Transform* head = model.GetTransform().FindDeep("Head");   // hair, glasses, hats
//   eng::Transform* chest = model.GetTransform().FindDeep("Chest");  // body accessories
//   parts.GetComponent<PlayerBoneHead>()->CreateHair(head, chest, hair, colour, megane, hat, bodyAcc, physics);
//   // 3. A face: the FigureMesh of the model holds the face texture in slot Appearance::kFaceSlot.
//   FigureMesh* mesh = Appearance::BodyMesh(model);
//   mesh->SetTexture(Appearance::kFaceSlot, Appearance::FaceTextures()[faceNo]);
//
// Player costume models (Appearance::FemaleModels/MaleModels) already carry PlayerPartsScript,
// FaceTextureChange, EyeColorChange and Swap_Tex and dress themselves from SaveData on their first
// run; NPC models carry none of these, the NPC side adds its own.
#pragma once

#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "game/appearance/PartTemplate.h"

class PlayerBoneHead : public eng::Component {
  KW_COMPONENT(PlayerBoneHead, eng::Component)
 public:
  std::vector<PartTemplate> HairList;        ///< hair styles with swinging bones, by hair number
  std::vector<PartTemplate> NoBoneHairList;  ///< the same styles without bones, same numbers
  std::vector<eng::Material> HairColor;      ///< only each material's colour is used
  std::vector<PartTemplate> MeganeList;      ///< glasses 0..7, hats 8..20, body accessories 21..23
  eng::Ref<eng::SceneObject> MeganeObj, HatObj, BodyObj, HairObj;
  eng::Ref<eng::SceneObject> TransHead, TransBody;
  int GenderNo = 0;
  int HairNo = 0, ColorNo = 0, MeganeNo = 0, HatNo = 8, BodyNo = 21;

  /// Stores the bones, then applies hair, glasses, body accessory, hat and hair colour in that order.
  void CreateHair(eng::Transform* transhead, eng::Transform* transbody, int hair, int color, int megane, int hat,
                  int body, bool pysicF);
  /// Replaces the hair by style `no` (wrapped); with bones unless the scene is "world" and `flag`
  /// is false. The new hair has its template's colour.
  void SetHair(int no, bool flag);
  /// Each replaces its slot's object by accessory `no` (wrapped); 0, 8 and 21 leave it empty and
  /// keep the stored number.
  void SetMegane(int no);
  void SetHat(int no);
  void SetBody(int no);
  /// Colours the hair with HairColor[no]; a number outside the list logs and changes nothing.
  void SetMaterial(int no);
  static bool IsNone(int no) { return no == 0 || no == 8 || no == 21; }
  int GetHairLength() const { return static_cast<int>(HairList.size()); }
  int GetMeganeLength() const { return static_cast<int>(MeganeList.size()); }
  int GetColorLength() const { return static_cast<int>(HairColor.size()); }
  /// Shows or hides every part object that exists.
  void DispSwitch(bool f);

 private:
  eng::SceneObject* Replace(eng::Ref<eng::SceneObject>& slot, const PartTemplate& tmpl, eng::Transform* bone);
};
