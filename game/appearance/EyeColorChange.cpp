// Eye colour and skin tint tables.
#include "game/appearance/EyeColorChange.h"

#include <array>

#include "game/save/SaveData.h"

namespace {
// Turns a face or skin number into a fixed tint and writes it to one material slot of the figure's
// mesh. Both setters take the same path: a lookup in an eight-entry table, which gives no value
// for a number outside it, then SetColor on the slot in EyeMatNo or SkinMatNo. On start the eye
// colour follows the saved face number for the gender, while the skin begins at entry 0.
struct Rgb {
  int r, g, b;
};
// 8-bit channels; alpha is 1.
constexpr std::array<Rgb, 8> kEye = {{{100, 100, 100},
                                      {0, 180, 255},
                                      {255, 0, 0},
                                      {0, 255, 0},
                                      {255, 255, 0},
                                      {255, 255, 255},
                                      {255, 0, 255},
                                      {255, 128, 0}}};
constexpr std::array<Rgb, 8> kSkin = {{{255, 255, 255},
                                       {255, 218, 162},
                                       {255, 180, 0},
                                       {150, 150, 150},
                                       {64, 64, 64},
                                       {0, 190, 255},
                                       {16, 255, 16},
                                       {255, 100, 100}}};

std::optional<eng::Color> Lookup(const std::array<Rgb, 8>& table, int no) {
  // The negative test must come before the cast, since -1 as size_t would become a huge index.
  if (no < 0 || no >= static_cast<int>(table.size())) return std::nullopt;
  const Rgb& c = table[static_cast<std::size_t>(no)];
  // Dividing by a float keeps the fraction: eye 7 (255, 128, 0) becomes about (1.0, 0.502, 0.0).
  return eng::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}
}  // namespace

std::optional<eng::Color> EyeColorChange::EyeColor(int no) { return Lookup(kEye, no); }
std::optional<eng::Color> EyeColorChange::SkinColor(int no) { return Lookup(kSkin, no); }

void EyeColorChange::OnCreate() { mesh = GetObject().GetComponent<FigureMesh>(); }

void EyeColorChange::OnStart() {
  SetEyeColor(gender != 0 ? SaveData::FaceNo_Male : SaveData::FaceNo_Female);
  SetSkinColor(0);
}

void EyeColorChange::SetEyeColor(int no) {
  if (!mesh) mesh = GetObject().GetComponent<FigureMesh>();
  auto c = EyeColor(no);
  // An unknown number or a missing mesh leaves the slot's present colour alone.
  if (c && mesh) mesh->SetColor(EyeMatNo, *c);
}

void EyeColorChange::SetSkinColor(int no) {
  if (!mesh) mesh = GetObject().GetComponent<FigureMesh>();
  auto c = SkinColor(no);
  if (c && mesh) mesh->SetColor(SkinMatNo, *c);
}

KW_REGISTER_COMPONENT(EyeColorChange, "EyeColorChange") {
  t.Field("EyeMatNo", &EyeColorChange::EyeMatNo);
  t.Field("SkinMatNo", &EyeColorChange::SkinMatNo);
  t.Field("gender", &EyeColorChange::gender);
  t.Field("mesh", &EyeColorChange::mesh);
  t.Operation("SetEyeColor", &EyeColorChange::SetEyeColor);
  t.Operation("SetSkinColor", &EyeColorChange::SetSkinColor);
}
