// Padlock overlays that follow the SaveData unlock lists: each hides its own object when its
// entry is already true as it first runs.
#pragma once

#include "engine/core/Reflect.h"
#include "game/save/SaveData.h"

/// Shared rule: hide when entry `no` of `list` is true; a number outside the list leaves the
/// padlock shown (logged).
void HideWhenUnlocked(eng::Component& self, const SaveData::UnlockList& list, int no);

class HairDisp : public eng::Component {
  KW_COMPONENT(HairDisp, eng::Component)
 public:
  int HairNo = 0;
  void OnStart() override { HideWhenUnlocked(*this, SaveData::bUnlockFemaleHair, HairNo); }
};

class HairDispMale : public eng::Component {
  KW_COMPONENT(HairDispMale, eng::Component)
 public:
  int HairNo = 0;
  void OnStart() override { HideWhenUnlocked(*this, SaveData::bUnlockMaleHair, HairNo); }
};

class MeganeDisp : public eng::Component {
  KW_COMPONENT(MeganeDisp, eng::Component)
 public:
  int MeganeNo = 0;
  void OnStart() override { HideWhenUnlocked(*this, SaveData::bUnlockFemaleMegane, MeganeNo); }
};

class MeganeDispMale : public eng::Component {
  KW_COMPONENT(MeganeDispMale, eng::Component)
 public:
  int MeganeNo = 0;
  void OnStart() override { HideWhenUnlocked(*this, SaveData::bUnlockMaleMegane, MeganeNo); }
};

class ClotheDisp : public eng::Component {
  KW_COMPONENT(ClotheDisp, eng::Component)
 public:
  int ClothesNo = 0;
  void OnStart() override { HideWhenUnlocked(*this, SaveData::bUnlockFemaleUniform, ClothesNo); }
};

class ClotheDispMale : public eng::Component {
  KW_COMPONENT(ClotheDispMale, eng::Component)
 public:
  int ClothesNo = 0;
  void OnStart() override { HideWhenUnlocked(*this, SaveData::bUnlockMaleUniform, ClothesNo); }
};
