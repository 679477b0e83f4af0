// Preview-model controllers.
#include "game/appearance/ModelCustomize.h"

#include "game/appearance/PlayerBoneHead.h"
#include "game/save/SaveData.h"

namespace {
// Returns a reference, so one call serves for reading and for assigning: with gender 0, SetHair(3)
// writes 3 into HairNo_Female. Any other gender selects the male number.
int& Pick(int gender, int& female, int& male) { return gender == 0 ? female : male; }
}  // namespace

void ModelCustomize::OnStart() {
  // A model assigned beforehand is kept; otherwise the one on this object is taken. With neither,
  // nothing is built.
  if (!m_PlayerModel) m_PlayerModel = GetObject().GetComponent<PlayerModel>();
  if (PlayerModel* pm = m_PlayerModel.Get())
    pm->Create(&GetObject(), Gender(), Pick(Gender(), SaveData::CostumeNo_Female, SaveData::CostumeNo_Male));
}

void ModelCustomize::SetHair(int no) {
  // The choice is stored before the builder is looked up, so it is kept even when no
  // PlayerBoneHead is found.
  Pick(Gender(), SaveData::HairNo_Female, SaveData::HairNo_Male) = no;
  if (auto* h = GetObject().GetComponentInChildren<PlayerBoneHead>(true)) {
    h->SetHair(no, true);  // the preview's hair always swings
    // Comes after SetHair, so that the new hair takes the stored colour.
    h->SetMaterial(Pick(Gender(), SaveData::HairColorNo_Female, SaveData::HairColorNo_Male));
  }
}

void ModelCustomize::SetHairColor(int no) {
  Pick(Gender(), SaveData::HairColorNo_Female, SaveData::HairColorNo_Male) = no;
  if (auto* h = GetObject().GetComponentInChildren<PlayerBoneHead>(true)) h->SetMaterial(no);
}

void ModelCustomize::ChangeMegane(int no) {
  Pick(Gender(), SaveData::MeganeNo_Female, SaveData::MeganeNo_Male) = no;
  if (auto* h = GetObject().GetComponentInChildren<PlayerBoneHead>(true)) h->SetMegane(no);
}

void ModelCustomize::ChangeDress(int no) {
  Pick(Gender(), SaveData::CostumeNo_Female, SaveData::CostumeNo_Male) = no;
  // The costume is changed by running the same Create as OnStart, with the new number.
  if (PlayerModel* pm = m_PlayerModel.Get()) pm->Create(&GetObject(), Gender(), no);
}

KW_REGISTER_COMPONENT(ModelCustomize, "ModelCustomize") {
  t.Field("m_PlayerModel", &ModelCustomize::m_PlayerModel);
  t.Operation("SetHair", &ModelCustomize::SetHair);
  t.Operation("SetHairColor", &ModelCustomize::SetHairColor);
  t.Operation("ChangeMegane", &ModelCustomize::ChangeMegane);
  t.Operation("ChangeDress", &ModelCustomize::ChangeDress);
}
// The twins add no operations; overriding Gender() is enough to make Pick choose the male numbers.
KW_REGISTER_COMPONENT(ModelCustomizeMale, "ModelCustomizeMale") {}
KW_REGISTER_COMPONENT(MaleModelCustomize, "MaleModelCustomize") {}
