// Preview-model controllers of the creation screens: each builds its character's model on its
// own object when it first runs and re-dresses it by number.
#pragma once

#include "engine/core/Reflect.h"
#include "game/appearance/PlayerModel.h"

class ModelCustomize : public eng::Component {
  KW_COMPONENT(ModelCustomize, eng::Component)
 public:
  eng::Ref<PlayerModel> m_PlayerModel;

  /// 0 for the female character (this class), 1 for the male twins.
  virtual int Gender() const { return 0; }
  void OnStart() override;
  void SetHair(int no);
  void SetHairColor(int no);
  void ChangeMegane(int no);
  void ChangeDress(int no);
};

class ModelCustomizeMale : public ModelCustomize {
  KW_COMPONENT(ModelCustomizeMale, ModelCustomize)
 public:
  int Gender() const override { return 1; }
};

class MaleModelCustomize : public ModelCustomize {
  KW_COMPONENT(MaleModelCustomize, ModelCustomize)
 public:
  int Gender() const override { return 1; }
};
