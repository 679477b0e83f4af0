// The costume models: a humanoid rig dressed in shaped parts, one recipe per outfit.
#include <array>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/World.h"
#include "engine/render/SkinnedMesh.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/AppearanceShapes.h"
#include "game/appearance/EyeColorChange.h"
#include "game/appearance/FaceTextureChange.h"
#include "game/appearance/FigureMesh.h"
#include "game/appearance/PlayerPartsScript.h"
#include "game/appearance/Swap_Tex.h"
#include "game/player/AoiAnimationEvent.h"
#include "game/player/SmoothLookAnim.h"

namespace Appearance {
namespace {
using eng::Color;
using eng::Vec2;
using eng::Vec3;
namespace S = Shapes;

// Turns a table of outfits into ready-to-build character models. BodyRecipe reads one Outfit row
// and gathers tinted primitive shapes by bone and material slot, with skirts and coat hems kept
// apart because SkinToLegs weights them to the legs. MakeModel wraps the finished recipe in a
// PartTemplate whose function builds rig, meshes, animator and, for players, the face and part
// scripts under a given root. The public functions at the end hand out lists of these templates,
// each built on first use and kept. Positions in those lists carry meaning, so the order of the
// outfit tables matters.
Color Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, 1};
}

/// What the figure wears, coarse enough to read at a glance.
enum class Top {
  Sailor,
  Blazer,
  Shirt,
  Gakuran,
  Tee,
  Hoodie,
  Track,
  Dress,
  Swimsuit,
  Kendo,
  Overalls,
  Coat,
  Ninja,
  Maid,
  // The torso is drawn in the skin colour and in the skin slot, and the later switch adds nothing
  // to it.
  Bare
};
enum class Sleeves { Long, Short, None };
// Brief and both skirts leave the legs uncovered in the leg loop. A skirt is added after that loop
// as one piece round both legs, while Brief has no cloth beyond the pelvis, which takes the top's
// colour.
enum class Bottom { Skirt, LongSkirt, Trousers, Shorts, Brief };
// Socks and KneeSocks add a tube over the shin whatever the bottom is. Tights recolour the leg
// itself, and only where the bottom leaves it uncovered.
enum class Legs { Bare, KneeSocks, Tights, Socks };

// Filled by position in the tables below, so a new field belongs at the end with a default, or
// every row must change. Rows without a skirt leave out the last value.
struct Outfit {
  const char* name;
  Top top;
  Sleeves sleeves;
  Bottom bottom;
  Legs legs;
  // Colours are 0xRRGGBB. The top colour also covers sleeves, the inner one a shirt or collar
  // beneath, the accent ties and trim, the bottom one pelvis, trousers or skirt. Each row must
  // give all six, even one that is not drawn: `legColor` has no effect with Legs::Bare.
  unsigned topColor, innerColor, accentColor, bottomColor, legColor, shoeColor;
  float skirtLength = 0.30f;  ///< metres below the waist
};

// clang-format off
const std::vector<Outfit>& FemaleOutfits() {
  // NpcModels picks rows by index, such as f[11] for the swimsuit, and the row number becomes part
  // of the player model's name. Add rows at the end; inserting one shifts both.
  static const std::vector<Outfit> list = {
      {"Sailor uniform", Top::Sailor, Sleeves::Long, Bottom::Skirt, Legs::KneeSocks, 0xf4f4f0, 0x1f2f5a, 0xd0283a, 0x1f2f5a, 0x20222a, 0x3a2418, 0.32f},
      {"Summer sailor", Top::Sailor, Sleeves::Short, Bottom::Skirt, Legs::Socks, 0xffffff, 0x2b4f8c, 0x2b4f8c, 0x2b4f8c, 0xf2f2f2, 0x3a2418, 0.30f},
      {"Navy blazer", Top::Blazer, Sleeves::Long, Bottom::Skirt, Legs::KneeSocks, 0x232b4a, 0xf4f4f4, 0xb3202c, 0x6b6f78, 0x232b4a, 0x2a1a12, 0.30f},
      {"Beige blazer", Top::Blazer, Sleeves::Long, Bottom::Skirt, Legs::Socks, 0xc8b08a, 0xffffff, 0x2c7a4b, 0x6a4a32, 0xf0f0f0, 0x5a3a22, 0.30f},
      {"Pink cardigan", Top::Shirt, Sleeves::Long, Bottom::Skirt, Legs::KneeSocks, 0xf3a7c0, 0xffffff, 0xc42f4f, 0xa8263c, 0x1c1c1c, 0x2a1a12, 0.28f},
      {"Black sailor", Top::Sailor, Sleeves::Long, Bottom::Skirt, Legs::Tights, 0x1b1b20, 0x1b1b20, 0xd8202a, 0x1b1b20, 0x26262c, 0x111111, 0.36f},
      {"Sports kit", Top::Tee, Sleeves::Short, Bottom::Shorts, Legs::Socks, 0xffffff, 0xd43030, 0xd43030, 0xd43030, 0xffffff, 0xe8e8e8},
      {"Track suit", Top::Track, Sleeves::Long, Bottom::Trousers, Legs::Socks, 0x2a58c8, 0xffffff, 0xffffff, 0x2a58c8, 0xffffff, 0xf0f0f0},
      {"Hoodie and shorts", Top::Hoodie, Sleeves::Long, Bottom::Shorts, Legs::Bare, 0xf2c23a, 0xffffff, 0xffffff, 0x4a6ea8, 0xffffff, 0xe04a3a},
      {"Summer dress", Top::Dress, Sleeves::None, Bottom::LongSkirt, Legs::Bare, 0x9fd0f0, 0xffffff, 0xffffff, 0x9fd0f0, 0xffffff, 0xf4f0e8, 0.52f},
      {"Maroon blazer", Top::Blazer, Sleeves::Long, Bottom::Skirt, Legs::Tights, 0x6a1f2c, 0xf4f4f4, 0x1a1a1a, 0x1a1a1a, 0x18181c, 0x111111, 0.30f},
      {"Swimsuit", Top::Swimsuit, Sleeves::None, Bottom::Brief, Legs::Bare, 0x1c2850, 0x1c2850, 0xffffff, 0x1c2850, 0xffffff, 0xffffff},
      {"Kendo gear", Top::Kendo, Sleeves::Long, Bottom::LongSkirt, Legs::Bare, 0x233060, 0xf0f0f0, 0xf0f0f0, 0x1a2040, 0xffffff, 0xffffff, 0.78f},
      {"Ninja suit", Top::Ninja, Sleeves::Long, Bottom::Trousers, Legs::Bare, 0x18181e, 0x2a2a32, 0xc81e28, 0x18181e, 0x18181e, 0x101010},
      {"Shrine maiden", Top::Kendo, Sleeves::Long, Bottom::LongSkirt, Legs::Bare, 0xfafafa, 0xfafafa, 0xd8202a, 0xd01c28, 0xffffff, 0xf4f4f4, 0.74f},
      {"Winter coat", Top::Coat, Sleeves::Long, Bottom::Skirt, Legs::Tights, 0xc0302c, 0xf4f4f4, 0xf4f4f4, 0x3a3a44, 0x22222a, 0x4a2a1a, 0.30f},
      {"Maid dress", Top::Maid, Sleeves::Short, Bottom::Skirt, Legs::KneeSocks, 0x1e1e26, 0xffffff, 0xffffff, 0x1e1e26, 0xf8f8f8, 0x111111, 0.38f},
      {"Cheer outfit", Top::Tee, Sleeves::None, Bottom::Skirt, Legs::Socks, 0xff8a1e, 0xffffff, 0xffffff, 0xff8a1e, 0xffffff, 0xffffff, 0.24f},
      {"Gothic dress", Top::Dress, Sleeves::Long, Bottom::Skirt, Legs::Tights, 0x4a2060, 0x1a1a1a, 0x1a1a1a, 0x2a1038, 0x141414, 0x111111, 0.42f},
  };
  return list;
}

const std::vector<Outfit>& MaleOutfits() {
  // Indexed by NpcModels in the same way: the sweater vest at 7 and swim trunks at 8 are moved to
  // places 4 and 5 of the boys' list, so this order must hold too.
  static const std::vector<Outfit> list = {
      {"Gakuran", Top::Gakuran, Sleeves::Long, Bottom::Trousers, Legs::Bare, 0x16161c, 0x16161c, 0xd8b040, 0x16161c, 0x111111, 0x111111},
      {"Navy blazer", Top::Blazer, Sleeves::Long, Bottom::Trousers, Legs::Bare, 0x232b4a, 0xf4f4f4, 0xb3202c, 0x5c606a, 0x111111, 0x2a1a12},
      {"Summer shirt", Top::Shirt, Sleeves::Short, Bottom::Trousers, Legs::Bare, 0xffffff, 0xffffff, 0x2a3a6a, 0x22242c, 0x111111, 0x2a1a12},
      {"Beige blazer", Top::Blazer, Sleeves::Long, Bottom::Trousers, Legs::Bare, 0xc8b08a, 0xffffff, 0x2c7a4b, 0x6a4a32, 0x111111, 0x5a3a22},
      {"Sports kit", Top::Tee, Sleeves::Short, Bottom::Shorts, Legs::Socks, 0xffffff, 0x2850c0, 0x2850c0, 0x2850c0, 0xffffff, 0xe8e8e8},
      {"Track suit", Top::Track, Sleeves::Long, Bottom::Trousers, Legs::Bare, 0xc82a2a, 0xffffff, 0xffffff, 0xc82a2a, 0xffffff, 0xf0f0f0},
      {"Hoodie and jeans", Top::Hoodie, Sleeves::Long, Bottom::Trousers, Legs::Bare, 0x3a8a4a, 0xffffff, 0xffffff, 0x34507a, 0xffffff, 0xf0f0f0},
      {"Sweater vest", Top::Shirt, Sleeves::Long, Bottom::Trousers, Legs::Bare, 0x7a7a82, 0xffffff, 0x8a1c2a, 0x2a2c34, 0x111111, 0x2a1a12},
      {"Swim trunks", Top::Bare, Sleeves::None, Bottom::Shorts, Legs::Bare, 0xffffff, 0xffffff, 0xffffff, 0x1c3a8a, 0xffffff, 0xffffff},
  };
  return list;
}

// Club wear shared by the NPC lists.
const Outfit kOveralls = {"Overalls", Top::Overalls, Sleeves::Short, Bottom::Trousers, Legs::Bare, 0x4a6a3a, 0xf4f0e0, 0x4a6a3a, 0x4a6a3a, 0x111111, 0x5a3a22};
// Same values as the girls' kendo row; what makes it the boys' version is the `male` flag that
// NpcModels passes when it builds this list.
const Outfit kBoyKendo = {"Kendo gear", Top::Kendo, Sleeves::Long, Bottom::LongSkirt, Legs::Bare, 0x233060, 0xf0f0f0, 0xf0f0f0, 0x1a2040, 0xffffff, 0xffffff, 0.78f};
const Outfit kLabCoat = {"Lab coat", Top::Coat, Sleeves::Long, Bottom::Trousers, Legs::Bare, 0xf4f4f4, 0x3a5a8a, 0x3a5a8a, 0x2a2c34, 0x111111, 0x2a1a12};
const Outfit kVolley = {"Volleyball kit", Top::Tee, Sleeves::Short, Bottom::Shorts, Legs::KneeSocks, 0xf0d030, 0x2040a0, 0x2040a0, 0x2040a0, 0xf0f0f0, 0xf0f0f0};
const Outfit kBasket = {"Basketball kit", Top::Tee, Sleeves::None, Bottom::Shorts, Legs::Socks, 0xe86a20, 0xffffff, 0xffffff, 0xe86a20, 0xffffff, 0x202020};
const Outfit kTennis = {"Tennis wear", Top::Tee, Sleeves::Short, Bottom::Skirt, Legs::Socks, 0xffffff, 0x2a9a50, 0x2a9a50, 0x2a9a50, 0xffffff, 0xffffff, 0.24f};
const Outfit kArtApron = {"Painter's apron", Top::Overalls, Sleeves::Long, Bottom::Trousers, Legs::Bare, 0xc8a878, 0xe8e0f0, 0xc8a878, 0x8a6a48, 0x111111, 0x5a3a22};
const Outfit kTeacherF = {"Teacher suit", Top::Blazer, Sleeves::Long, Bottom::Skirt, Legs::Tights, 0x3a3c44, 0xf4f4f4, 0xf4f4f4, 0x3a3c44, 0x2a2a30, 0x111111, 0.42f};
const Outfit kTeacherM = {"Teacher suit", Top::Blazer, Sleeves::Long, Bottom::Trousers, Legs::Bare, 0x4a4a52, 0xf4f4f4, 0x2a4a8a, 0x4a4a52, 0x111111, 0x111111};
const Outfit kPoliceM = {"Police uniform", Top::Blazer, Sleeves::Long, Bottom::Trousers, Legs::Bare, 0x17213f, 0xb8c8e0, 0xd8b040, 0x141b33, 0x111111, 0x0c0c0c};
const Outfit kPoliceF = {"Police uniform", Top::Blazer, Sleeves::Long, Bottom::Skirt, Legs::Tights, 0x17213f, 0xb8c8e0, 0xd8b040, 0x141b33, 0x1a1a20, 0x0c0c0c, 0.40f};
// clang-format on

Color Skin() { return Hex(0xf7d6c0); }
// Scales the colour and leaves alpha alone; a `k` below 1 darkens, as with the hoodie's pocket at
// 0.85.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

/// Lets a skirt or a coat's hem (made on the hips, between heights `top` and `bottom`) follow the
/// thighs instead of standing round them like a cone the legs cut through: the lower a point
/// hangs, the more it goes with the leg on its side; the waistband stays with the hips. The
/// middle of the front and back goes half with each leg.
void SkinToLegs(eng::Mesh& m, float top, float bottom) {
  // Rest places of the thighs and shins in the hips' frame.
  auto rest = [](const std::string& bone) {
    // Walks from the bone up its parents, adding each offset, and stops before Hips because the
    // mesh is already in the hips' frame. `parent` stays empty when a name is not in the rig,
    // which also ends the walk.
    Vec3 at{0, 0, 0};
    for (std::string b = bone; !b.empty() && b != "Hips";) {
      std::string parent;
      for (const eng::RigBoneDef& d : eng::HumanoidRig::Bones()) {
        if (d.name == b) {
          at += d.offset;
          parent = d.parent;
        }
      }
      b = parent;
    }
    return at;
  };
  m.skinBones.clear();
  // The order of these four bones is the meaning of indices 0 to 3 below and of the four weight
  // components; change them together. Each matrix moves a point from the hips' frame to the bone's
  // by translation alone, which counts on the rest pose having no turned leg bones.
  for (const char* bone : {"LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg"})
    m.skinBones.push_back({bone, glm::translate(eng::Mat4(1.0f), -rest(bone))});
  const float knee = rest("LeftLowerLeg").y;
  m.skinIndices.assign(m.positions.size(), eng::Vec4(0, 1, 2, 3));
  // The four weights of a point add up to its `w`, at most 0.9, not to 1. The remainder is the
  // share that stays with the hips.
  m.skinWeights.assign(m.positions.size(), eng::Vec4(0));
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    const Vec3& p = m.positions[i];
    // 0 at `top` and above, 1 at `bottom` and below; the max keeps equal heights from dividing by
    // zero. For a 0.30 skirt (top 0.02, bottom -0.26), a point at -0.12 has t = 0.14 / 0.28 = 0.5.
    const float t = std::clamp((top - p.y) / std::max(top - bottom, 1e-3f), 0.0f, 1.0f);
    // A smooth step, so the pull of the legs starts and ends without a crease. At t = 0.5 it gives
    // 0.9 * 0.25 * 2 = 0.45, and at the hem 0.9.
    const float w = 0.9f * t * t * (3 - 2 * t);
    // Blends across 12 cm either side of the middle: x = -0.12 gives 1, x = 0 gives 0.5 and x =
    // 0.06 gives 0.25.
    const float left = 0.5f - 0.5f * std::clamp(p.x / 0.12f, -1.0f, 1.0f);  // the left leg is at -X
    // A long skirt's hem below the knees goes partly with the shins, so a bent knee stays inside.
    const float k = 0.6f * std::clamp((knee - p.y) / 0.25f, 0.0f, 1.0f);
    // Splits `w` first between left and right and then between thigh and shin, in the order of
    // `skinBones`. Above the knee `k` is 0 and the thighs take it all; from 25 cm below the knee
    // the shins take 60 percent.
    m.skinWeights[i] = eng::Vec4(w * left * (1 - k), w * (1 - left) * (1 - k), w * left * k, w * (1 - left) * k);
  }
}

/// The body's parts and clothes for one outfit.
S::Recipe BodyRecipe(const Outfit& o, bool male) {
  S::Recipe r;
  // The slots start white because the colours come in as a tint on each shape added. Both lists
  // are read by slot number, so they must grow together with the slot constants.
  r.slotColors = {Color{1, 1, 1, 1}, Color{1, 1, 1, 1}, Color{1, 1, 1, 1}, Color{1, 1, 1, 1}, Color{1, 1, 1, 1}};
  r.slotOutline = {true, false, true, true, false};
  const Color top = Hex(o.topColor), inner = Hex(o.innerColor), accent = Hex(o.accentColor);
  const Color bottom = Hex(o.bottomColor), legc = Hex(o.legColor), shoe = Hex(o.shoeColor), skin = Skin();
  const bool bareTorso = o.top == Top::Bare;
  const Color torsoColor = bareTorso ? skin : top;
  const bool swim = o.top == Top::Swimsuit;
  // Shapes that share a bone and a slot are merged into one mesh, which keeps the node count down.
  // A std::map keeps references valid as entries are added and gives the nodes a fixed order.
  std::map<std::pair<std::string, int>, S::MeshSum> parts;
  std::vector<S::Node> skinned;  // parts that bend with more than one bone
  // Makes a node bound to Hips whose points also follow the legs. The mesh must be in the hips'
  // frame, and `from` and `to` are the heights between which the legs gradually take over. The
  // cast lets SkinToLegs write its weights into the mesh that Take returned.
  auto addSkinned = [&](const std::string& name, eng::Mesh mesh, float from, float to, Color tint) {
    S::MeshSum sum;
    sum.Add(mesh, {0, 0, 0}, tint);
    auto shape = std::const_pointer_cast<eng::Mesh>(sum.Take());
    SkinToLegs(*shape, from, to);
    S::Node n;
    n.name = name;
    n.bone = "Hips";
    n.slot = kClothSlot;
    n.mesh = shape;
    // Skirts and hems are open tubes, so their inner side can be seen.
    n.doubleSided = true;
    skinned.push_back(std::move(n));
  };
  auto add = [&](const std::string& bone, int slot) -> S::MeshSum& { return parts[{bone, slot}]; };
  // A bare chest goes in the skin slot with the arms and face parts, so that a change to that
  // slot's colour reaches it as well.
  const int torsoSlot = bareTorso ? kSkinSlot : kClothSlot;
  // Widens the chest sideways only; the depth factor of 0.72 is the same for both bodies.
  const float shoulder = male ? 1.22f : 1.1f;

  // Pelvis and waist.
  {
    const float hip = male ? 0.135f : 0.15f;
    eng::Mesh pelvis = S::Lathe({{0, -0.11f}, {hip * 0.8f, -0.1f}, {hip, -0.04f}, {hip * 0.96f, 0.04f}, {0.12f, 0.12f}},
                                18, 1.08f, 0.72f);
    const bool skinPelvis = false;
    // With Brief the pelvis takes the top's colour, so a swimsuit reads as one piece from chest to
    // hips.
    add("Hips", skinPelvis ? kSkinSlot : kClothSlot).Add(pelvis, {0, 0, 0}, o.bottom == Bottom::Brief ? top : bottom);
    eng::Mesh waist = S::Lathe({{0.12f, -0.02f}, {male ? 0.13f : 0.115f, 0.08f}, {0.13f, 0.18f}}, 18, 1.1f, 0.72f);
    // Overalls carry the trousers' colour up over the waist, while the chest above shows the shirt
    // in the inner colour.
    add("Spine", torsoSlot).Add(waist, {0, 0, 0}, swim ? top : (o.top == Top::Overalls ? bottom : torsoColor));
  }
  // Chest and shoulders.
  {
    // Profile points are radius, then height above the bone. The last two factors stretch the
    // round shape sideways and flatten it front to back.
    eng::Mesh chest = S::Lathe({{0.13f, -0.03f}, {0.145f, 0.06f}, {0.15f, 0.12f}, {0.12f, 0.17f}, {0.05f, 0.2f}}, 20,
                               shoulder, 0.72f);
    add("Chest", torsoSlot).Add(chest, {0, 0, 0}, o.top == Top::Overalls ? inner : torsoColor);
    if (!male && !bareTorso) {
      // A soft swell of the chest rather than separate shapes.
      add("Chest", kClothSlot).Add(S::Ellipsoid({0.11f, 0.06f, 0.05f}, 16, 8), {0, 0.07f, 0.06f}, torsoColor);
    }
    // Necks and heads are skin; the neck reaches into the chest so no gap shows when the head nods.
    add("Neck", kSkinSlot).Add(S::Limb(0.1f, 0.042f, 0.045f, 12), {0, 0.1f, 0}, skin);
    // Tinted white so that the face texture MakeModel puts on this slot keeps its own colours. The
    // ears use the skin slot and stay clear of that texture.
    add("Head", kFaceSlot).Add(S::Head(0.118f), {0, 0.1f, 0.005f}, Color{1, 1, 1, 1});
    // Ears.
    eng::Mesh ear = S::Ellipsoid({0.016f, 0.03f, 0.02f}, 8, 6);
    for (float x : {-0.112f, 0.112f}) add("Head", kSkinSlot).Add(ear, {x, 0.09f, 0}, skin);
  }
  // Tops: collars, ties, buttons, hoods.
  switch (o.top) {
    case Top::Sailor: {
      // The callback pulls the radius in to 0.82 where cos(a) is above 0.55, about 57 degrees
      // either side of a = 0, so the collar is not an even ring.
      eng::Mesh collar = S::Lathe({{0.16f, 0.1f}, {0.1f, 0.19f}, {0.06f, 0.2f}}, 20, shoulder, 0.75f,
                                  [](float a, float) { return std::cos(a) > 0.55f ? 0.82f : 1.0f; });
      add("Chest", kClothSlot).Add(collar, {0, 0.005f, -0.004f}, inner);
      // A bow: two loops, the knot and two short tails.
      eng::Mesh loop = S::Ellipsoid({0.032f, 0.018f, 0.012f}, 10, 6);
      // `x` is only a sign here: it mirrors both the offset and the tilt, so the two halves of the
      // bow match.
      for (float x : {-1.0f, 1.0f}) {
        add("Chest", kTrimSlot).Add(loop, {x * 0.03f, 0.125f, 0.112f}, accent, {0, 0, x * -15});
        add("Chest", kTrimSlot)
            .Add(S::Limb(0.05f, 0.011f, 0.008f, 6), {x * 0.008f, 0.118f, 0.114f}, accent, {0, 0, x * 14});
      }
      add("Chest", kTrimSlot).Add(S::Ellipsoid({0.012f, 0.012f, 0.012f}, 8, 6), {0, 0.125f, 0.118f}, accent);
      break;
    }
    case Top::Blazer:
    case Top::Coat: {
      // The shirt shows in a V at the front, with the tie over it.
      add("Chest", kClothSlot).Add(S::Ellipsoid({0.05f, 0.09f, 0.02f}, 12, 8), {0, 0.1f, 0.1f}, inner, {-12, 0, 0});
      // The tie sits at z = 0.117, in front of the shirt patch at 0.1, and shares its tilt of -12
      // degrees so the two stay parallel.
      add("Chest", kTrimSlot)
          .Add(S::Ellipsoid({0.016f, 0.075f, 0.012f}, 8, 6), {0, 0.085f, 0.117f}, accent, {-12, 0, 0});
      eng::Mesh button = S::Ellipsoid({0.01f, 0.01f, 0.006f}, 6, 4);
      for (float y : {-0.01f, 0.04f}) add("Chest", kTrimSlot).Add(button, {0.03f, y, 0.108f}, Hex(0xd8c060));
      if (o.top == Top::Coat) {
        // A coat hangs below the waist over whatever is worn there.
        eng::Mesh hem = S::Lathe({{0.2f, -0.34f}, {0.155f, -0.02f}, {0.135f, 0.1f}}, 20, 1.05f, 0.78f);
        // The heights are those of the lathe's lower two points. What lies above -0.02 gets no leg
        // weight and stays with the hips.
        addSkinned("Geo Coat Hem", hem, -0.02f, -0.34f, top);
      }
      break;
    }
    case Top::Gakuran: {
      add("Neck", kClothSlot).Add(S::Lathe({{0.055f, 0.0f}, {0.052f, 0.05f}}, 14, 1, 1), {0, 0, 0}, top);
      eng::Mesh button = S::Ellipsoid({0.011f, 0.011f, 0.007f}, 6, 4);
      // The row moves back slightly as it rises, from z = 0.109 at the lowest button to 0.1015 at
      // the highest, because the chest narrows towards the neck. Two more buttons on the Spine
      // bone carry the row downwards.
      for (float y : {-0.02f, 0.03f, 0.08f, 0.13f})
        add("Chest", kTrimSlot).Add(button, {0, y, 0.108f - y * 0.05f}, accent);
      for (float y : {0.0f, 0.08f}) add("Spine", kTrimSlot).Add(button, {0, y, 0.097f}, accent);
      break;
    }
    case Top::Shirt: {
      add("Chest", kClothSlot).Add(S::Ellipsoid({0.04f, 0.03f, 0.02f}, 10, 6), {0, 0.16f, 0.08f}, inner);
      add("Chest", kTrimSlot).Add(S::Ellipsoid({0.015f, 0.07f, 0.012f}, 8, 6), {0, 0.09f, 0.114f}, accent, {-10, 0, 0});
      break;
    }
    case Top::Hoodie: {
      // Negative z is the back: the hood lies behind the neck, while the pocket and cords are at
      // positive z.
      add("Chest", kClothSlot).Add(S::Ellipsoid({0.1f, 0.07f, 0.06f}, 14, 8), {0, 0.19f, -0.08f}, top);
      add("Spine", kClothSlot).Add(S::Ellipsoid({0.08f, 0.04f, 0.02f}, 12, 6), {0, 0.05f, 0.085f}, Shade(top, 0.85f));
      for (float x : {-0.03f, 0.03f})
        add("Chest", kTrimSlot).Add(S::Limb(0.09f, 0.006f, 0.006f, 6), {x, 0.17f, 0.1f}, inner);
      break;
    }
    case Top::Track: {
      add("Neck", kClothSlot).Add(S::Lathe({{0.058f, 0.0f}, {0.054f, 0.04f}}, 14, 1, 1), {0, 0, 0}, top);
      add("Chest", kTrimSlot).Add(S::Limb(0.2f, 0.006f, 0.006f, 6), {0, 0.18f, 0.108f}, accent);
      break;
    }
    case Top::Kendo: {
      // A wrapped top: the white under-collar crossing in a V.
      for (float s : {-1.0f, 1.0f})
        add("Chest", kClothSlot)
            .Add(S::Limb(0.17f, 0.018f, 0.018f, 8), {s * 0.045f, 0.19f, 0.09f}, inner, {0, 0, s * 28});
      add("Hips", kTrimSlot).Add(S::Lathe({{0.16f, 0.02f}, {0.16f, 0.07f}}, 18, 1.08f, 0.74f), {0, 0, 0}, accent);
      break;
    }
    case Top::Overalls: {
      add("Chest", kClothSlot).Add(S::Ellipsoid({0.09f, 0.1f, 0.03f}, 12, 8), {0, 0.02f, 0.085f}, bottom);
      for (float x : {-0.07f, 0.07f})
        add("Chest", kClothSlot).Add(S::Limb(0.2f, 0.014f, 0.014f, 6), {x, 0.2f, 0.02f}, bottom, {12, 0, 0});
      break;
    }
    case Top::Ninja: {
      add("Head", kClothSlot)
          .Add(S::Lathe({{0.125f, -0.02f}, {0.122f, 0.05f}}, 20, 0.94f, 1.0f), {0, 0.06f, 0.005f}, inner);
      add("Neck", kTrimSlot).Add(S::Lathe({{0.07f, 0.0f}, {0.068f, 0.05f}}, 14, 1, 1), {0, 0.01f, 0}, accent);
      add("Neck", kTrimSlot).Add(S::Limb(0.25f, 0.025f, 0.02f, 8), {0.02f, 0.03f, -0.06f}, accent, {25, 0, -15});
      break;
    }
    case Top::Maid: {
      add("Chest", kClothSlot).Add(S::Ellipsoid({0.085f, 0.09f, 0.02f}, 12, 8), {0, 0.03f, 0.1f}, inner);
      add("Spine", kClothSlot).Add(S::Ellipsoid({0.09f, 0.1f, 0.02f}, 12, 8), {0, 0.04f, 0.09f}, inner);
      add("Chest", kTrimSlot).Add(S::Ellipsoid({0.04f, 0.02f, 0.02f}, 10, 6), {0, 0.17f, 0.085f}, accent);
      break;
    }
    // These tops need no extra pieces. Naming them instead of using a default lets a compiler warn
    // when a new Top is not handled here.
    case Top::Swimsuit:
    case Top::Tee:
    case Top::Dress:
    case Top::Bare:
      break;
  }
  // Arms.
  const Color sleeve = o.top == Top::Overalls ? inner : top;
  const float armScale = male ? 1.1f : 1.0f;
  for (const char* side : {"Left", "Right"}) {
    const std::string s = side;
    // A limb hangs down from where it is placed: length, then the radius at its upper and lower
    // end. Its origin is the joint, so it turns with the bone without an offset.
    eng::Mesh upper = S::Limb(0.27f, 0.047f * armScale, 0.04f * armScale);
    eng::Mesh lower = S::Limb(0.24f, 0.038f * armScale, 0.03f * armScale);
    switch (o.sleeves) {
      case Sleeves::Long:
        // A long sleeve is the arm itself, widened and put in the cloth slot. No skin arm is added
        // beneath it, so nothing can poke through when the elbow bends.
        add(s + "UpperArm", kClothSlot).Add(upper, {0, 0, 0}, sleeve, {0, 0, 0}, {1.08f, 1, 1.08f});
        add(s + "LowerArm", kClothSlot).Add(lower, {0, 0, 0}, sleeve, {0, 0, 0}, {1.1f, 0.92f, 1.1f});
        break;
      case Sleeves::Short:
        // The sleeve's radius of 0.056 stands clear of the arm's 0.047, and the full skin arm runs
        // inside it and on below.
        add(s + "UpperArm", kClothSlot).Add(S::Limb(0.12f, 0.056f * armScale, 0.052f * armScale), {0, 0, 0}, sleeve);
        add(s + "UpperArm", kSkinSlot).Add(upper, {0, 0, 0}, skin);
        add(s + "LowerArm", kSkinSlot).Add(lower, {0, 0, 0}, skin);
        break;
      case Sleeves::None:
        add(s + "UpperArm", kSkinSlot).Add(upper, {0, 0, 0}, skin, {0, 0, 0}, {0.95f, 1, 0.95f});
        add(s + "LowerArm", kSkinSlot).Add(lower, {0, 0, 0}, skin);
        break;
    }
    // A hand: palm and thumb.
    const float hs = s == "Left" ? 1.0f : -1.0f;
    // `hs` mirrors the thumb, so it is on the matching side of each hand.
    add(s + "Hand", kSkinSlot)
        .Add(S::Ellipsoid({0.03f, 0.05f, 0.018f}, 10, 8), {0, -0.04f, 0}, skin)
        .Add(S::Ellipsoid({0.01f, 0.025f, 0.01f}, 6, 4), {hs * 0.012f, -0.03f, 0.02f}, skin, {0, 0, 0});
  }
  // Legs, skirts and shoes.
  const float legScale = male ? 1.05f : 1.0f;
  for (const char* side : {"Left", "Right"}) {
    const std::string s = side;
    eng::Mesh upper = S::Limb(0.41f, 0.075f * legScale, 0.052f * legScale);
    eng::Mesh lower = S::Limb(0.4f, 0.053f * legScale, 0.036f * legScale);
    const Color bare = o.legs == Legs::Tights ? legc : skin;
    // Tights go in the cloth slot, so a change of skin colour leaves them alone.
    const int bareSlot = o.legs == Legs::Tights ? kClothSlot : kSkinSlot;
    switch (o.bottom) {
      case Bottom::Trousers:
        add(s + "UpperLeg", kClothSlot).Add(upper, {0, 0, 0}, bottom, {0, 0, 0}, {1.12f, 1, 1.12f});
        // The shin is widened more than the thigh so that trousers fall straight: at the knee
        // 0.053 * 1.25 = 0.066 meets 0.052 * 1.12 = 0.058.
        add(s + "LowerLeg", kClothSlot).Add(lower, {0, 0, 0}, bottom, {0, 0, 0}, {1.25f, 0.95f, 1.25f});
        break;
      case Bottom::Shorts:
        add(s + "UpperLeg", kClothSlot).Add(S::Limb(0.17f, 0.085f * legScale, 0.078f * legScale), {0, 0, 0}, bottom);
        add(s + "UpperLeg", kSkinSlot).Add(upper, {0, 0, 0}, skin);
        add(s + "LowerLeg", kSkinSlot).Add(lower, {0, 0, 0}, skin);
        break;
      case Bottom::Brief:
      // The same bare or tights-coloured leg serves all three, since a skirt hangs free of the
      // individual leg meshes.
      case Bottom::Skirt:
      case Bottom::LongSkirt:
        add(s + "UpperLeg", bareSlot).Add(upper, {0, 0, 0}, bare);
        add(s + "LowerLeg", bareSlot).Add(lower, {0, 0, 0}, bare);
        break;
    }
    if (o.legs == Legs::KneeSocks || o.legs == Legs::Socks) {
      // Both kinds end at the ankle, 0.4 below the knee, and differ in where they start: -0.4 +
      // 0.3 = -0.1 for knee socks, -0.4 + 0.1 = -0.3 for short ones.
      const float len = o.legs == Legs::KneeSocks ? 0.3f : 0.1f;
      add(s + "LowerLeg", kClothSlot)
          .Add(S::Limb(len, 0.047f * legScale, 0.039f * legScale), {0, -0.4f + len, 0}, legc, {0, 0, 0},
               {1.04f, 1, 1.04f});
    }
    eng::Mesh shoeMesh = S::Ellipsoid({0.046f, 0.04f, 0.11f}, 12, 8);
    add(s + "Foot", kTrimSlot).Add(shoeMesh, {0, -0.035f, 0.045f}, shoe);
  }
  if (o.bottom == Bottom::Skirt || o.bottom == Bottom::LongSkirt) {
    const float len = o.skirtLength;
    const bool pleats = o.bottom == Bottom::Skirt && o.top != Top::Dress && o.top != Top::Maid;
    // Radius at the hem. A longer short skirt spreads a little more: length 0.30 gives 0.25 +
    // 0.045 = 0.295. Long skirts keep 0.27 so that they hang narrower.
    const float flare = o.bottom == Bottom::LongSkirt ? 0.27f : 0.25f + len * 0.15f;
    // The profile runs from hem to waistband, and the pleats fade out along it through (1 - t).
    // |sin(8a)| makes 16 ridges, two of the 32 segments for each; with fewer segments the folds
    // would be lost.
    eng::Mesh skirt = S::Lathe(
        {{flare, 0.04f - len}, {0.175f, 0.04f - len * 0.45f}, {0.152f, 0.02f}, {0.14f, 0.09f}}, 32, 1.08f, 0.85f,
        [pleats](float a, float t) { return pleats ? 1.0f + 0.045f * (1 - t) * std::abs(std::sin(a * 8)) : 1.0f; });
    // Weighting starts at 0.02, so the waistband between 0.02 and 0.09 stays fixed to the hips.
    // The hem is at 0.04 - `len`, the same value as in the profile.
    addSkinned("Geo Skirt", skirt, 0.02f, 0.04f - len, bottom);
    if (o.top == Top::Maid) {
      S::MeshSum apron;
      apron.Add(S::Ellipsoid({0.13f, 0.16f, 0.02f}, 12, 8), {0, -0.11f, 0.175f}, Color{1, 1, 1, 1}, {-12, 0, 0});
      // Uses the skirt's own heights. Weights depend only on a point's x and y, so the apron moves
      // with the cloth behind it instead of sinking into it. Its colour is given here, which is
      // why the shape was added in white.
      addSkinned("Geo Apron", *apron.Take(), 0.02f, 0.04f - len, inner);
    }
  }
  if (o.top == Top::Dress) {
    add("Spine", kTrimSlot)
        .Add(S::Lathe({{0.122f, 0.09f}, {0.126f, 0.12f}}, 18, 1.1f, 0.74f), {0, 0, 0}, Hex(0xffffff));
  }

  for (auto& [key, sum] : parts) {
    // Taking a reference through `add` is enough to create an entry, so one without any shape is
    // passed over.
    if (sum.Empty()) continue;
    S::Node n;
    n.name = "Geo " + key.first + " " + std::to_string(key.second);
    n.bone = key.first;
    n.slot = key.second;
    n.mesh = sum.Take();
    // Skirts, hems and collars are open shapes seen from inside as well.
    n.doubleSided = key.second == kClothSlot && (key.first == "Hips" || key.first == "Chest");
    r.nodes.push_back(std::move(n));
  }
  // Leg-following parts come after the rigid ones in the recipe.
  for (S::Node& n : skinned) r.nodes.push_back(std::move(n));
  return r;
}

// Decides the name prefix, an option of the rig, the animator's controller and whether the face,
// eye and part scripts are added.
enum class ModelKind { Player, Npc };

PartTemplate MakeModel(const Outfit& o, bool male, ModelKind kind, int index) {
  // The recipe is made once, here, and shared by each figure the template builds. The function
  // keeps the recipe and two plain values but not the Outfit, so `o` need only last for this call.
  auto recipe = std::make_shared<S::Recipe>(BodyRecipe(o, male));
  // Gives names such as "Female 0 Sailor uniform" or "Npc 5 Swimsuit".
  std::string name = std::string(kind == ModelKind::Player ? (male ? "Male " : "Female ") : "Npc ") +
                     std::to_string(index) + " " + o.name;
  return PartTemplate(name, [recipe, male, kind](eng::SceneObject& root) {
    eng::World& world = root.GetWorld();
    // The mesh holder comes first among the children, so a search from the model finds the body's
    // materials before those of any part worn on the bones.
    eng::SceneObject& body = world.CreateObject("Body", &root);
    // The rig must stand before S::Build, whose nodes name the bones they hang on.
    eng::HumanoidRig::Build(root, {1.6f, kind == ModelKind::Player});
    S::Build(root, *recipe, &body);
    // Drawn as one mesh, whatever the parts, hair and items hung on its bones.
    root.AddComponent<eng::SkinnedMesh>();
    // Read without a null check: S::Build, given `body`, has to have put the FigureMesh there.
    FigureMesh& fm = *body.GetComponent<FigureMesh>();
    fm.SetColor(kSkinSlot, {1, 1, 1, 1});
    // Entry 0 is the female face and entry 2 the male one, so the list must hold at least three.
    fm.SetTexture(kFaceSlot, FaceTextures()[male ? 2 : 0]);
    auto& anim = root.AddComponent<eng::Animator>();
    anim.controller = kind == ModelKind::Player ? "player" : "npc";
    // An NPC is complete here; the scripts below change face, eyes and worn parts, which only
    // player models do.
    if (kind != ModelKind::Player) return;
    const int gender = male ? 1 : 0;
    auto& face = body.AddComponent<FaceTextureChange>();
    face.TexList = FaceTextures();
    face.BlinkList = BlinkTextures();
    // The scripts address materials by slot number, so these must be the same constants that
    // BodyRecipe sorts its shapes by.
    face.matno = kFaceSlot;
    face.gender = gender;
    auto& eye = body.AddComponent<EyeColorChange>();
    eye.EyeMatNo = kEyeSlot;
    eye.SkinMatNo = kSkinSlot;
    eye.gender = gender;
    auto& blink = body.AddComponent<Swap_Tex>();
    blink.Face1 = FaceTextures()[0];
    blink.Face2 = BlinkTextures()[0];
    auto& parts = root.AddComponent<PlayerPartsScript>();
    parts.GenderNo = gender;
    parts.ScriptObj = PartRig(gender);
    // Found by bone name under this root, which works only because the rig was built above.
    parts.TransHead = eng::HumanoidRig::Find(root, "Head");
    parts.TransBody = eng::HumanoidRig::Find(root, "Chest");
    // The animator's events reach the controller through the relay beside it, which also turns
    // the head (SmoothLookAnim) while something is dragged or a body is near.
    root.AddComponent<SmoothLookAnim>();
    root.AddComponent<AoiAnimationEvent>();
  });
}

// A template's place in the result is also the number in its name.
std::vector<PartTemplate> MakeList(const std::vector<const Outfit*>& outfits, bool male, ModelKind kind) {
  std::vector<PartTemplate> out;
  for (std::size_t i = 0; i < outfits.size(); ++i)
    out.push_back(MakeModel(*outfits[i], male, kind, static_cast<int>(i)));
  return out;
}

// The pointers refer to rows in a static vector that is not changed after it is filled, so they
// stay good.
std::vector<const Outfit*> All(const std::vector<Outfit>& v) {
  std::vector<const Outfit*> out;
  for (const Outfit& o : v) out.push_back(&o);
  return out;
}
}  // namespace

// Depends on the child name "Body" that MakeModel gives the mesh holder. Null when the model has
// no such child or the child has no FigureMesh.
FigureMesh* BodyMesh(eng::SceneObject& model) {
  eng::Transform* body = model.GetTransform().Find("Body");
  return body ? body->GetObject().GetComponent<FigureMesh>() : nullptr;
}

const std::vector<PartTemplate>& FemaleModels() {
  // The first call builds a recipe with its meshes for each row, and later calls return the same
  // list. References to it stay valid for the rest of the run.
  static const std::vector<PartTemplate> list = MakeList(All(FemaleOutfits()), false, ModelKind::Player);
  return list;
}

const std::vector<PartTemplate>& MaleModels() {
  static const std::vector<PartTemplate> list = MakeList(All(MaleOutfits()), true, ModelKind::Player);
  return list;
}

const std::vector<PartTemplate>& NpcModels(Wearer wearer) {
  const auto& f = FemaleOutfits();
  const auto& m = MaleOutfits();
  switch (wearer) {
    case Wearer::Girl: {
      // Everyday clothes around the club wear at 5 (swimsuit), 6 (sports kit), 7 (overalls), 11 (kendo).
      static const std::vector<PartTemplate> list =
          MakeList({&f[0], &f[1], &f[2], &f[3], &f[4], &f[11], &f[6], &kOveralls, &f[8], &f[9], &f[10], &f[12], &f[5],
                    &f[7], &f[14], &f[15], &f[16], &f[17]},
                   false, ModelKind::Npc);
      return list;
    }
    case Wearer::Boy: {
      // Keeps the club wear at the same numbers as the girls' list: 5 is swim trunks, 6 the sports
      // kit, 7 overalls and 11 kendo. Reordering either list would put members in the wrong club's
      // clothes.
      static const std::vector<PartTemplate> list =
          MakeList({&m[0], &m[1], &m[2], &m[3], &m[7], &m[8], &m[4], &kOveralls, &m[5], &m[6], &kTeacherM, &kBoyKendo},
                   true, ModelKind::Npc);
      return list;
    }
    case Wearer::Teacher: {
      // Index 0 is the woman and 1 the man, the reverse of PoliceModels.
      static const std::vector<PartTemplate> list = {MakeModel(kTeacherF, false, ModelKind::Npc, 0),
                                                     MakeModel(kTeacherM, true, ModelKind::Npc, 1)};
      return list;
    }
    case Wearer::Other:
      // Leaves the switch for the shared list below, which is built on the female body throughout.
      break;
  }
  // Club leaders by club number (swimming, soccer, volleyball, computer, basketball, tennis, music,
  // and so on), town people by their type number.
  static const std::vector<PartTemplate> list = MakeList(
      {&f[11], &f[6], &kVolley, &f[2], &kBasket, &kTennis, &f[10], &f[0], &kLabCoat, &f[12], &kArtApron, &kOveralls},
      false, ModelKind::Npc);
  return list;
}

const std::vector<PartTemplate>& PoliceModels() {
  // Index 0 is the man and 1 the woman; callers that pick by position depend on this order.
  static const std::vector<PartTemplate> list = {MakeModel(kPoliceM, true, ModelKind::Npc, 0),
                                                 MakeModel(kPoliceF, false, ModelKind::Npc, 1)};
  return list;
}

}  // namespace Appearance
