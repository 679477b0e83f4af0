// Padlock overlays of the creation screens.
#include "game/appearance/LockDisp.h"

#include "engine/core/Log.h"

// Works one way: it can hide the object but does not show it again. The range check comes before
// the list is read; a list of three entries accepts 0 to 2, and 3 is logged.
void HideWhenUnlocked(eng::Component& self, const SaveData::UnlockList& list, int no) {
  if (no < 0 || no >= static_cast<int>(list.size())) {
    eng::Log::Error(self.GetObject().Path() + ": padlock of item " + std::to_string(no) + ", which no list holds");
    return;
  }
  if (list[static_cast<std::size_t>(no)]) self.GetObject().SetActive(false);
}

// The female and male twins carry the same field name and differ only in the SaveData list their
// OnStart passes on.
KW_REGISTER_COMPONENT(HairDisp, "HairDisp") { t.Field("HairNo", &HairDisp::HairNo); }
KW_REGISTER_COMPONENT(HairDispMale, "HairDispMale") { t.Field("HairNo", &HairDispMale::HairNo); }
KW_REGISTER_COMPONENT(MeganeDisp, "MeganeDisp") { t.Field("MeganeNo", &MeganeDisp::MeganeNo); }
KW_REGISTER_COMPONENT(MeganeDispMale, "MeganeDispMale") { t.Field("MeganeNo", &MeganeDispMale::MeganeNo); }
KW_REGISTER_COMPONENT(ClotheDisp, "ClotheDisp") { t.Field("ClothesNo", &ClotheDisp::ClothesNo); }
KW_REGISTER_COMPONENT(ClotheDispMale, "ClotheDispMale") { t.Field("ClothesNo", &ClotheDispMale::ClothesNo); }
