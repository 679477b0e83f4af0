// Building and re-dressing the main character's costume model.
#include "game/appearance/PlayerModel.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/EditorSwitches.h"
#include "game/appearance/EyeColorChange.h"
#include "game/appearance/FaceTextureChange.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/save/SaveData.h"

namespace {
// The parts live in the current model. The replaced model waits for its end-of-frame removal
// under the same root, so the search starts at the model and falls back to the root.
template <class T>
T* FindParts(const PlayerModel& pm) {
  if (eng::SceneObject* m = pm.model.Get()) {
    if (T* t = m->GetComponentInChildren<T>(true)) return t;
  }
  // Reached without a model and also when the model holds no T. With no root either the result is
  // null, and the setters below then do nothing.
  eng::SceneObject* root = pm.ParrentObj.Get();
  return root ? root->GetComponentInChildren<T>(true) : nullptr;
}
}  // namespace

// Create checks costume numbers against these lists, so they have to be filled before its first
// call. Each is filled on its own: a preset female list does not keep the male one from loading.
void PlayerModel::OnCreate() {
  if (FemaleModel.empty()) FemaleModel = Appearance::FemaleModels();
  if (MaleModel.empty()) MaleModel = Appearance::MaleModels();
}

// Checks the number, removes the old model, stores the costume, builds the new model and readies
// its animator. `obj` gives only the position and rotation; the parent is this component's object
// even when `obj` is another one.
eng::SceneObject* PlayerModel::Create(eng::SceneObject* obj, int gender, int no) {
  if (!obj) obj = &GetObject();
  eng::World& world = GetObject().GetWorld();
  const std::vector<PartTemplate>& list = gender != 0 ? MaleModel : FemaleModel;
  // Costume numbers are not wrapped: with 5 costumes only 0..4 pass. Any gender other than 0 uses
  // the male list.
  if (no < 0 || no >= static_cast<int>(list.size())) {
    // Refused before anything is torn down: the character keeps the clothes it has.
    eng::Log::Error(std::string(gender != 0 ? "male" : "female") + " costume " + std::to_string(no) +
                    " does not exist (there are " + std::to_string(list.size()) + ")");
    return nullptr;
  }
  if (model) world.Destroy(model.Get());
  model = nullptr;
  const eng::Transform& at = obj->GetTransform();
  (gender != 0 ? SaveData::CostumeNo_Male : SaveData::CostumeNo_Female) = no;
  ParrentObj = obj;
  eng::SceneObject& m =
      list[static_cast<std::size_t>(no)].Instantiate(world, at.Position(), at.Rotation(), &GetObject());
  // With local scale 1 the model follows this object's scale. The template's local pose is not
  // applied, so the model stays at the placement of `obj`.
  m.GetTransform().SetLocalScale({1, 1, 1});
  // Has to be set before GetAnimator below, which searches inside `model`.
  model = &m;
  // Callers set the animator's parameters right after building; they exist once the controller is in.
  if (eng::Animator* a = GetAnimator(); a && !a->Controller() && !a->controller.empty())
    a->SetController(a->controller);
  return &m;
}

// The part holder is looked up on each call because Create swaps the model it lives in; a pointer
// kept from before would go stale. The other setters do the same.
void PlayerModel::SetHair(int no) {
  if (PlayerBoneHead* h = FindParts<PlayerBoneHead>(*this)) h->SetHair(no, EditorSwitches::bHairPhysics);
}
void PlayerModel::SetHairColor(int no) {
  if (PlayerBoneHead* h = FindParts<PlayerBoneHead>(*this)) h->SetMaterial(no);
}
void PlayerModel::SetMegane(int no) {
  if (PlayerBoneHead* h = FindParts<PlayerBoneHead>(*this)) h->SetMegane(no);
}
void PlayerModel::SetHat(int no) {
  if (PlayerBoneHead* h = FindParts<PlayerBoneHead>(*this)) h->SetHat(no);
}
void PlayerModel::SetBody(int no) {
  if (PlayerBoneHead* h = FindParts<PlayerBoneHead>(*this)) h->SetBody(no);
}
// The same number goes to two components that are looked up separately, so one still gets it when
// the other is absent.
void PlayerModel::SetFace(int no) {
  if (FaceTextureChange* f = FindParts<FaceTextureChange>(*this)) f->SetFace(no);
  if (EyeColorChange* e = FindParts<EyeColorChange>(*this)) e->SetEyeColor(no);
}
void PlayerModel::SetSkin(int no) {
  if (EyeColorChange* e = FindParts<EyeColorChange>(*this)) e->SetSkinColor(no);
}

// The bone belongs to the current model, so callers must ask again after each Create and not keep
// the pointer.
eng::Transform* PlayerModel::GetHeadTransform() const {
  return model ? model->GetTransform().FindDeep("Head", true) : nullptr;
}

eng::Animator* PlayerModel::GetAnimator() const {
  return model ? model->GetComponentInChildren<eng::Animator>(true) : nullptr;
}

KW_REGISTER_COMPONENT(PlayerModel, "PlayerModel") {
  t.Field("model", &PlayerModel::model);
  t.Field("ParrentObj", &PlayerModel::ParrentObj);
  t.Operation("SetHair", &PlayerModel::SetHair);
  t.Operation("SetHairColor", &PlayerModel::SetHairColor);
  t.Operation("SetMegane", &PlayerModel::SetMegane);
  t.Operation("SetHat", &PlayerModel::SetHat);
  t.Operation("SetBody", &PlayerModel::SetBody);
  t.Operation("SetFace", &PlayerModel::SetFace);
  t.Operation("SetSkin", &PlayerModel::SetSkin);
  // `call PATH Create [gender, costume]` builds on this object.
  t.Operation("Create", [](PlayerModel& m, const eng::Json& j) -> std::string {
    // Gender stays 0 when only a number is given, so `3` builds female costume 3 and `[1, 3]` male
    // costume 3.
    int gender = 0, no = 0;
    std::string err;
    if (j.is_array() && j.size() == 2) {
      err = eng::FieldTraits<int>::Set(gender, j[0], nullptr);
      if (!err.empty()) return "gender: " + err;
      err = eng::FieldTraits<int>::Set(no, j[1], nullptr);
      if (!err.empty()) return "costume: " + err;
    } else if (j.is_number()) {
      err = eng::FieldTraits<int>::Set(no, j, nullptr);
      if (!err.empty()) return "costume: " + err;
    } else {
      return "expected [gender, costume] or a costume number";
    }
    // The texts returned above cover arguments of the wrong form; a costume number outside the
    // list is logged by Create itself.
    m.Create(&m.GetObject(), gender, no);
    return {};
  });
}
