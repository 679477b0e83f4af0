// Eye colour by face number and skin tint by skin number, on a figure's eye and skin slots.
#pragma once

#include <optional>

#include "engine/core/Reflect.h"
#include "game/appearance/FigureMesh.h"

class EyeColorChange : public eng::Component {
  KW_COMPONENT(EyeColorChange, eng::Component)
 public:
  int EyeMatNo = 4;
  int SkinMatNo = 2;
  int gender = 0;
  eng::Ref<FigureMesh> mesh;

  /// The eye colour of faces 0..7; none for other numbers.
  static std::optional<eng::Color> EyeColor(int no);
  /// The skin tint of skins 0..7; none for other numbers.
  static std::optional<eng::Color> SkinColor(int no);

  void OnCreate() override;
  void OnStart() override;
  void SetEyeColor(int no);
  void SetSkinColor(int no);
};
