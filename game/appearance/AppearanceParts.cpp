// Hair styles, hair colours, accessories, the part rig and the held items.
#include <cmath>

#include "engine/core/World.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/AppearanceShapes.h"
#include "game/appearance/FigureMesh.h"
#include "game/appearance/PlayerBoneHead.h"

namespace Appearance {
namespace {
using eng::Color;
using eng::Mat4;
using eng::Vec2;
using eng::Vec3;
namespace S = Shapes;
constexpr float kPi = eng::math::Pi;

// Takes the colour as 0xRRGGBB and scales each byte to 0..1, with alpha passed apart. For example
// 0x2a50b0 gives 42/255, 80/255 and 176/255, about 0.16, 0.31 and 0.69.
Color Hex(unsigned rgb, float a = 1) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, a};
}

// The head as the body models make it, in the head bone's frame.
const Vec3 kHeadCentre{0, 0.1f, 0.005f};
// OnHead, kCrown and kFaceZ follow this radius, but many part sizes further down, such as the
// 0.135 domes of the hats, are plain numbers fitted to it. Changing the head means refitting those
// by hand.
constexpr float kHeadR = 0.118f;

// Unit direction from the head's centre. `theta` is the angle from the top (+Y) and `phi` runs
// around the head, both in radians: phi 0 is the face (+Z), pi/2 is +X and pi is the back.
Vec3 Outward(float theta, float phi) {
  return {std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
}
// The derivative of Outward by theta: a unit vector at right angles to it that follows the skull
// downwards. At theta pi/2 it points straight down; past that it turns back in under the head.
Vec3 DownAlong(float theta, float phi) {
  return {std::cos(theta) * std::sin(phi), -std::sin(theta), std::cos(theta) * std::cos(phi)};
}
/// A point on the hair's outer surface, `lift` times the head radius from the centre.
Vec3 OnHead(float theta, float phi, float lift) {
  const Vec3 o = Outward(theta, phi);
  // The head is treated as a slightly narrow, tall ellipsoid. At the top with lift 1.1 the point
  // lies at y = 0.1 + 1.04 * 0.118 * 1.1, about 0.235.
  return kHeadCentre + Vec3{o.x * 0.94f, o.y * 1.04f, o.z} * (kHeadR * lift);
}
/// Places a shape hanging along -Y so that it runs down `down` with its front facing `out`.
Mat4 Along(Vec3 at, Vec3 down, Vec3 out) {
  // `down` must not be zero and `out` must not run parallel to it, or the normalising divides by
  // zero. Neither has to be a unit vector.
  down = glm::normalize(down);
  // Removes the part of `out` that lies along `down`, so callers may pass a rough front direction
  // and still get a matrix without shear.
  out = glm::normalize(out - down * glm::dot(out, down));
  // Y cross Z gives X, so the three axes form a right-handed frame and the matrix turns a shape
  // without mirroring it. The columns written next are where the shape's X, Y, Z and origin end
  // up.
  const Vec3 side = glm::cross(-down, out);
  Mat4 m(1.0f);
  m[0] = eng::Vec4(side, 0);
  m[1] = eng::Vec4(-down, 0);
  m[2] = eng::Vec4(out, 0);
  m[3] = eng::Vec4(at, 1);
  return m;
}

/// A lock of hair: flat, widest a third of the way down, ending in a point.
eng::Mesh Lock(float length, float width, float thick = 0.4f) {
  // The outline is {radius, height} pairs from the tip upwards. A lock of length 0.1 has its tip
  // at y -0.1, is widest at -0.03 and closes at +0.005, just above the point it is placed by.
  // `thick` squeezes it front to back.
  return S::Lathe(
      {{0, -length}, {width * 0.55f, -length * 0.7f}, {width, -length * 0.3f}, {width * 0.8f, 0}, {0, length * 0.05f}},
      10, 1, thick);
}

/// The shell over the skull; it reaches down to `front`, `side` and `back` (angles from the top,
/// in units of pi) and puffs out by `bulk`. `spikes` ruffles it (short male cuts).
eng::Mesh Cap(float front, float side, float back, float bulk, float spikes = 0, int spikeCount = 9) {
  // Builds a grid of rings from the crown to the rim. Each column has its own lower limit, so the
  // rim can sit high over the forehead and low at the back while every column keeps the same
  // number of vertices.
  eng::Mesh m;
  const int seg = 32, rings = 12;
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / rings;
    for (int s = 0; s <= seg; ++s) {
      const float phi = 2 * kPi * static_cast<float>(s) / seg;
      const float w = std::cos(phi);
      // Blends from `side` at the ears (w 0) to `front` at the face (w 1) or `back` behind (w -1).
      // With front 0.2 and side 0.47, a column 60 degrees from the face has w 0.5 and ends at
      // 0.335 pi.
      const float limit = (w > 0 ? side + (front - side) * w : side + (back - side) * -w) * kPi;
      const float theta = limit * t;
      float lift = bulk;
      // The absolute sine gives `spikeCount` ridges per turn, and the cube narrows them. It is
      // zero at phi 0 and at 2 pi, so the seam closes, and the factor t leaves the crown smooth
      // while the ridges grow towards the rim.
      if (spikes > 0)
        lift += spikes * t * std::pow(std::abs(std::sin(phi * static_cast<float>(spikeCount) * 0.5f)), 3.0f);
      // The rim tucks in a little towards the head so the edge does not stand off.
      lift -= (bulk - 1.0f) * 0.6f * t * t * t;
      // With bulk 1.1 and no spikes, the lift falls from 1.1 at the crown to 1.04 at the rim.
      m.positions.push_back(OnHead(theta, phi, lift));
      // The plain radial direction serves as the normal, even on ridges. The winding test below
      // also depends on it pointing away from the head.
      m.normals.push_back(Outward(theta, phi));
      m.uvs.push_back({static_cast<float>(s) / seg, t});
      m.colors.push_back(Color{1, 1, 1, 1});
    }
  }
  // One column more than there are segments: the first and last lie at the same place but carry u
  // 0 and u 1, so the texture does not run backwards across the seam.
  const auto cols = static_cast<std::uint32_t>(seg + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
    for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(seg); ++c) {
      const std::uint32_t a = r * cols + c, b = a + 1, d = a + cols;
      for (auto [x, y, z] : {std::array<std::uint32_t, 3>{a, b, d + 1}, std::array<std::uint32_t, 3>{a, d + 1, d}}) {
        const Vec3 n = glm::cross(m.positions[y] - m.positions[x], m.positions[z] - m.positions[x]);
        // In the first row all the upper vertices meet at the crown, so one triangle of each quad
        // has no area. It is dropped here, before its zero normal could be used to choose a
        // winding.
        if (glm::dot(n, n) < 1e-14f) continue;
        // Swaps two corners when the triangle faces inwards, so the winding agrees with the vertex
        // normals whatever order the grid produced. The corners are copies, so the swap changes
        // only this triangle.
        if (glm::dot(n, m.normals[x]) < 0) std::swap(y, z);
        m.indices.insert(m.indices.end(), {x, y, z});
      }
    }
  }
  return m;
}

// Chooses the layout of the forehead locks in HairRecipe. Short and Spiky also raise how far down
// the shell's front edge reaches, and Spiky gives the shell more ridges.
enum class Fringe { Straight, Swept, Parted, Short, Spiky, Long };
// Chooses what HairRecipe hangs behind the shell. Bob, Bun and ManBun are fixed shapes that never
// swing, TwinBuns joins fixed buns with a short chain, None adds nothing, and the others are made
// of chains alone.
enum class Back {
  None,
  Bob,
  Medium,
  Long,
  VeryLong,
  PonyHigh,
  PonyLow,
  PonySide,
  Twin,
  TwinLow,
  Bun,
  TwinBuns,
  Braid,
  TwinBraids,
  Drills,
  Hime,
  ManBun
};

// One hair style as data. The lists below fill it by position, so a new field belongs at the end
// with a default, or every entry has to be rewritten.
struct HairDef {
  Fringe fringe;
  Back back;
  bool sideLocks;
  bool ahoge;
  float capBack = 0.62f;  ///< how far down the back the shell reaches, units of pi, above the nape
  // Extra lift of the shell's ridges at the rim, in head radii; 0 keeps the shell smooth.
  float spikes = 0;
};

// clang-format off
const std::vector<HairDef>& FemaleHair() {
  // An entry's position is its style number: MakeHair names and orders the templates by it.
  // Inserting an entry in the middle would renumber every style after it, so new ones go last.
  static const std::vector<HairDef> list = {
      {Fringe::Straight, Back::Long, true, false},       {Fringe::Swept, Back::Bob, false, false, 0.58f},
      {Fringe::Straight, Back::PonyHigh, true, false},   {Fringe::Parted, Back::Twin, true, false},
      {Fringe::Straight, Back::Bob, true, false, 0.6f},  {Fringe::Swept, Back::Medium, true, false},
      {Fringe::Parted, Back::VeryLong, true, false},     {Fringe::Straight, Back::TwinBuns, false, false},
      {Fringe::Swept, Back::PonyLow, true, false},       {Fringe::Straight, Back::Hime, true, false},
      {Fringe::Parted, Back::Braid, true, false},        {Fringe::Straight, Back::TwinBraids, false, false},
      {Fringe::Swept, Back::Drills, true, false},        {Fringe::Short, Back::Bun, true, false},
      {Fringe::Straight, Back::TwinLow, true, false},    {Fringe::Parted, Back::PonySide, true, false},
      {Fringe::Straight, Back::Medium, false, true},     {Fringe::Short, Back::TwinLow, false, false},
      {Fringe::Swept, Back::Long, false, true},          {Fringe::Straight, Back::PonyHigh, false, true},
      {Fringe::Parted, Back::Bob, true, false, 0.6f},    {Fringe::Long, Back::Hime, false, false},
      {Fringe::Straight, Back::Twin, false, true},       {Fringe::Swept, Back::TwinBuns, true, false},
      {Fringe::Parted, Back::Medium, false, false},      {Fringe::Short, Back::PonySide, false, true},
      {Fringe::Straight, Back::VeryLong, false, true},   {Fringe::Swept, Back::Braid, false, false},
      {Fringe::Long, Back::Braid, true, false},      {Fringe::Parted, Back::Drills, false, false},
      {Fringe::Short, Back::None, false, true, 0.55f},   {Fringe::Straight, Back::Bun, false, false},
      {Fringe::Swept, Back::Hime, false, true},
  };
  return list;
}

// Numbered by position like the female list. Only style 4, with its side locks, and style 7, with
// its tail, hang any chains; for the others the versions with and without bones have the same
// nodes.
const std::vector<HairDef>& MaleHair() {
  static const std::vector<HairDef> list = {
      {Fringe::Short, Back::None, false, false, 0.55f, 0.05f},  {Fringe::Swept, Back::None, false, false, 0.56f, 0.02f},
      {Fringe::Spiky, Back::None, false, false, 0.56f, 0.16f},  {Fringe::Straight, Back::None, false, false, 0.58f},
      {Fringe::Long, Back::None, true, false, 0.6f},            {Fringe::Parted, Back::None, false, true, 0.56f, 0.04f},
      {Fringe::Short, Back::ManBun, false, false, 0.55f},       {Fringe::Spiky, Back::PonyLow, false, false, 0.58f, 0.1f},
  };
  return list;
}
// clang-format on

struct Chain {
  // Name of the root node; the links add their number to it, such as "Hair Back 1".
  std::string name;
  Vec3 at;     ///< root position in the hair's frame
  Vec3 euler;  ///< root turn; the chain hangs along the root's -Y
  // At least 1, since the length is divided by it.
  int links;
  float length;         ///< whole chain
  float r0, r1;         ///< radius at the root and the tip
  float flat = 1;       ///< squeeze along Z (1 round, below 1 flat panels)
  float widen = 1;      ///< extra width along X
  bool beads = false;   ///< a braid: each link a pair of beads
  bool spiral = false;  ///< drills: bulging links
};

/// Adds a chain of links, each hanging from the end of the one before; the root carries the
/// spring when `bones` is set.
void AddChain(S::Recipe& r, const Chain& c, bool bones) {
  // The root holds no mesh. It gives the whole chain its place and turn, so each link only needs
  // an offset along its parent's -Y.
  S::Node root;
  root.name = c.name;
  root.position = c.at;
  root.euler = c.euler;
  root.spring = bones;
  int parent = r.Add(root);
  // A tail 0.3 long with 4 links gets links of 0.075, each hung that far below the one before.
  const float step = c.length / static_cast<float>(c.links);
  for (int i = 0; i < c.links; ++i) {
    const float t0 = static_cast<float>(i) / static_cast<float>(c.links);
    const float t1 = static_cast<float>(i + 1) / static_cast<float>(c.links);
    // Radii at the top and bottom of this link. The bottom of one equals the top of the next, so
    // the taper has no steps: from 0.035 to 0.012 over 4 links, the first runs from 0.035 to
    // 0.02925.
    const float ra = c.r0 + (c.r1 - c.r0) * t0, rb = c.r0 + (c.r1 - c.r0) * t1;
    S::MeshSum sum;
    if (c.beads) {
      for (int k = 0; k < 2; ++k) {
        // The beads sit at a quarter and three quarters of the link, which keeps their spacing
        // even across the joints as well. With a step of 0.072 they lie at -0.018 and -0.054, and
        // their opposite tilts give the woven look.
        const float rr = ra + (rb - ra) * (0.25f + 0.5f * static_cast<float>(k));
        sum.Add(S::Ellipsoid({rr * 1.1f, step * 0.34f, rr}, 10, 6),
                {0, -step * (0.25f + 0.5f * static_cast<float>(k)), 0}, Color{1, 1, 1, 1}, {0, 0, k ? 12.0f : -12.0f});
      }
    } else if (c.spiral) {
      // Each link narrows at both ends and swells a little above its middle. Only the top radius
      // `ra` is used, so the curl steps down in size from link to link, and the ripple shifts with
      // height to suggest a twist.
      sum.Add(S::Lathe({{ra * 0.7f, -step}, {ra * 1.15f, -step * 0.45f}, {ra * 0.75f, 0.0f}}, 12, 1, 1,
                       [](float a, float t) { return 1.0f + 0.12f * std::sin(a * 2 + t * 6); }),
              {0, 0, 0}, Color{1, 1, 1, 1});
    } else {
      // The outline runs past both ends, by half the radius there, so neighbouring links overlap
      // and no gap opens when the chain bends at a joint.
      sum.Add(S::Lathe({{rb * 0.6f, -step - rb * 0.5f}, {rb, -step}, {ra, 0}, {ra * 0.6f, ra * 0.5f}}, 12, c.widen,
                       c.flat, [](float a, float) { return 1.0f + 0.05f * std::abs(std::sin(a * 5)); }),
              {0, 0, 0}, Color{1, 1, 1, 1});
    }
    S::Node link;
    link.name = c.name + " " + std::to_string(i + 1);
    link.parent = parent;
    // The first link starts at the root itself. Each later one is a child of the link before it,
    // so it only moves down by one step.
    link.position = i == 0 ? Vec3{0, 0, 0} : Vec3{0, -step, 0};
    link.mesh = sum.Take();
    link.doubleSided = false;
    // Makes the new link the parent of the next. Turning one link therefore carries all the links
    // below it.
    parent = r.Add(link);
  }
}

// Fixed shapes are merged into as few meshes as possible, while hanging hair becomes chains of
// nodes that can move. `bones` reaches only the roots of those chains, so both versions of a style
// have the same shapes and node names.
S::Recipe HairRecipe(const HairDef& h, bool bones) {
  S::Recipe r;
  // Slot 0 the shell and the hanging hair, slot 1 the fringe: both take the hair colour, only the
  // outer shapes get an outline (on the fine locks of a fringe it would only draw noise).
  r.slotColors = {Hex(0x3a2a22), Hex(0x3a2a22)};
  r.slotOutline = {true, false};
  S::MeshSum shell, fringe;
  // The shell's front edge in units of pi. Every fringe below roots its locks a little above this
  // edge (0.16 to 0.2), so they cover the rim. Lowering these values could bare the gap between
  // shell and locks.
  const float front = h.fringe == Fringe::Short || h.fringe == Fringe::Spiky ? 0.22f : 0.2f;
  // The default capBack of 0.62 becomes 0.78 pi here, about 140 degrees from the top. The ridge
  // count has no effect on a style whose `spikes` is 0.
  shell.Add(Cap(front, 0.47f, h.capBack + 0.16f, 1.1f, h.spikes, h.fringe == Fringe::Spiky ? 13 : 9), {0, 0, 0},
            Color{1, 1, 1, 1});
  // Fringe: locks laid along the forehead, fanned across it.
  struct Placed {
    // Mixed units: `phi` is in radians, but `theta` is in units of pi and is multiplied out when
    // the locks are placed.
    float phi, len, width, theta;
  };
  std::vector<Placed> locks;
  switch (h.fringe) {
    // Seven locks spread to 0.57 radians on either side, from 0.105 long in the middle to 0.09 at
    // the edges, which gives a nearly level cut.
    case Fringe::Straight:
      for (int i = -3; i <= 3; ++i)
        locks.push_back({static_cast<float>(i) * 0.19f, 0.105f - 0.005f * std::abs(i), 0.03f, 0.17f});
      break;
    // The fan is shifted by 0.12 radians towards +X and the locks grow from 0.075 to 0.135 that
    // way, so the hair seems combed to one side. The tilt below leans them the same way.
    case Fringe::Swept:
      for (int i = -3; i <= 3; ++i)
        locks.push_back(
            {static_cast<float>(i) * 0.2f + 0.12f, 0.075f + 0.01f * static_cast<float>(i + 3), 0.032f, 0.16f});
      break;
    // Leaving out 0 opens a gap of 0.42 radians between the middle pair. The locks lengthen
    // outwards, from 0.077 to 0.101.
    case Fringe::Parted:
      for (int i : {-3, -2, -1, 1, 2, 3})
        locks.push_back({static_cast<float>(i) * 0.21f, 0.065f + 0.012f * std::abs(i), 0.032f, 0.17f});
      break;
    case Fringe::Short:
      for (int i = -3; i <= 3; ++i) locks.push_back({static_cast<float>(i) * 0.19f, 0.045f, 0.03f, 0.2f});
      break;
    case Fringe::Spiky:
      for (int i = -3; i <= 3; ++i) locks.push_back({static_cast<float>(i) * 0.2f, 0.06f, 0.024f, 0.19f});
      break;
    case Fringe::Long:
      for (int i = -3; i <= 3; ++i)
        locks.push_back({static_cast<float>(i) * 0.2f, 0.12f + 0.006f * std::abs(i), 0.032f, 0.17f});
      break;
  }
  for (const Placed& p : locks) {
    const float theta = p.theta * kPi;
    const float tilt = h.fringe == Fringe::Swept ? 0.35f : 0.0f;
    // A lock is straight but the forehead curves, so it aims along the slope 0.15 radians further
    // down. The added vector points towards growing phi and leans swept locks sideways; Along
    // normalises the sum.
    Vec3 down = DownAlong(theta + 0.15f, p.phi) + Vec3{std::cos(p.phi) * tilt, 0, -std::sin(p.phi) * tilt};
    fringe.AddMatrix(Lock(p.len, p.width, 0.35f), Along(OnHead(theta, p.phi, 1.1f), down, Outward(theta, p.phi)),
                     Color{0.96f, 0.96f, 0.96f, 1});
  }
  if (h.ahoge) {
    shell.AddMatrix(Lock(0.07f, 0.012f, 0.5f), Along(OnHead(0.02f, 0, 1.08f), Vec3{0, -1.2f, 0.6f}, Vec3{1, 0, 0}),
                    Color{1, 1, 1, 1});
  }
  S::Node shellNode;
  shellNode.name = "Hair Shell";
  shellNode.mesh = shell.Take();
  // The shell is an open bowl, so its inner face can be seen below the rim.
  shellNode.doubleSided = true;
  r.Add(shellNode);
  if (!fringe.Empty()) {
    S::Node fringeNode;
    fringeNode.name = "Hair Fringe";
    fringeNode.mesh = fringe.Take();
    fringeNode.slot = 1;
    r.Add(fringeNode);
  }

  // At (0, 0.09, -0.113), just inside the shell, which stands out about 1.1 head radii. Chains
  // rooted here come out from under it without a visible start.
  const Vec3 nape = kHeadCentre + Vec3{0, -0.01f, -kHeadR * 1.0f};
  // Binds the recipe and the bone choice, so the cases below give only the chain's data. The
  // braces fill Chain in field order: after the two radii comes `flat`, then `widen`, then the
  // braid and drill switches.
  auto chain = [&](Chain c) { AddChain(r, c, bones); };
  switch (h.back) {
    case Back::None:
      break;
    case Back::Bob: {
      S::MeshSum bob;
      for (int i = 0; i < 9; ++i) {
        // Nine locks from one ear to the other; i = 4 gives phi pi, the middle of the back. They
        // aim along the slope at 0.62 pi, past the widest point, so the ends curl in towards the
        // neck.
        const float phi = kPi * (0.5f + static_cast<float>(i) / 8.0f);  // side, round the back, to the other side
        bob.AddMatrix(Lock(0.11f, 0.045f, 0.45f),
                      Along(OnHead(0.5f * kPi, phi, 1.06f), DownAlong(0.62f * kPi, phi), Outward(0.5f * kPi, phi)),
                      Color{1, 1, 1, 1});
      }
      S::Node n;
      n.name = "Hair Bob";
      n.mesh = bob.Take();
      r.Add(n);
      break;
    }
    case Back::Medium:
      // Flat 0.4 and widen 1.5 turn the round link into a panel: a radius of 0.06 becomes 0.09
      // sideways and 0.024 in depth. The turn about X leans the panel back, away from the neck.
      chain({"Hair Back", nape, {8, 0, 0}, 3, 0.2f, 0.06f, 0.045f, 0.4f, 1.5f});
      break;
    case Back::Long:
      chain({"Hair Back", nape, {10, 0, 0}, 4, 0.36f, 0.062f, 0.042f, 0.35f, 1.5f});
      break;
    case Back::VeryLong:
      chain({"Hair Back", nape, {12, 0, 0}, 5, 0.58f, 0.065f, 0.04f, 0.35f, 1.45f});
      break;
    case Back::Hime:
      // The tip radius stays close to the root's, so the hair ends in a blunt edge instead of
      // tapering. This style also gets longer side locks at the end.
      chain({"Hair Back", nape, {10, 0, 0}, 4, 0.42f, 0.062f, 0.055f, 0.35f, 1.5f});
      break;
    case Back::PonyHigh:
      chain({"Hair Tail", kHeadCentre + Vec3{0, 0.07f, -0.12f}, {28, 0, 0}, 4, 0.3f, 0.035f, 0.012f});
      break;
    case Back::PonyLow:
      chain({"Hair Tail", nape + Vec3{0, 0.01f, -0.01f}, {15, 0, 0}, 3, 0.22f, 0.03f, 0.012f});
      break;
    case Back::PonySide:
      chain({"Hair Tail", kHeadCentre + Vec3{0.1f, 0.04f, -0.06f}, {20, 0, 20}, 4, 0.3f, 0.032f, 0.012f});
      break;
    case Back::Twin:
    case Back::TwinLow: {
      const float y = h.back == Back::Twin ? 0.07f : -0.02f;
      // Mirrors the tail: s is -1 for the left (-X) and 1 for the right. Multiplying the Z turn by
      // s as well splays both tails outwards.
      for (float s : {-1.0f, 1.0f}) {
        chain({s < 0 ? "Hair Tail L" : "Hair Tail R",
               kHeadCentre + Vec3{s * 0.11f, y, -0.05f},
               {10, 0, s * 25},
               4,
               h.back == Back::Twin ? 0.34f : 0.26f,
               0.03f,
               0.01f});
      }
      break;
    }
    case Back::Bun:
    // Shares the code of the larger bun, but the knot is smaller (0.035 against 0.05) and sits
    // lower and further back.
    case Back::ManBun: {
      S::MeshSum bun;
      const Vec3 at = h.back == Back::Bun ? kHeadCentre + Vec3{0, 0.1f, -0.1f} : kHeadCentre + Vec3{0, 0.04f, -0.13f};
      const float size = h.back == Back::Bun ? 0.05f : 0.035f;
      bun.Add(S::Ellipsoid({size, size * 0.9f, size}, 14, 10), at, Color{1, 1, 1, 1});
      S::Node n;
      n.name = "Hair Bun";
      n.mesh = bun.Take();
      r.Add(n);
      break;
    }
    case Back::TwinBuns: {
      S::MeshSum buns;
      for (float s : {-1.0f, 1.0f})
        buns.Add(S::Ellipsoid({0.042f, 0.04f, 0.042f}, 14, 10), kHeadCentre + Vec3{s * 0.085f, 0.1f, -0.04f},
                 Color{1, 1, 1, 1});
      S::Node n;
      n.name = "Hair Buns";
      n.mesh = buns.Take();
      r.Add(n);
      // Two short links of 0.05 that cover the nape, which the buns leave bare.
      chain({"Hair Back", nape, {8, 0, 0}, 2, 0.1f, 0.055f, 0.05f, 0.4f, 1.8f});
      break;
    }
    case Back::Braid:
      // The two 1s repeat the defaults of `flat` and `widen`; they are there only to reach the
      // braid switch after them.
      chain({"Hair Braid", nape + Vec3{0, 0.01f, 0}, {12, 0, 0}, 5, 0.36f, 0.03f, 0.018f, 1, 1, true});
      break;
    case Back::TwinBraids:
      for (float s : {-1.0f, 1.0f}) {
        chain({s < 0 ? "Hair Braid L" : "Hair Braid R",
               kHeadCentre + Vec3{s * 0.1f, -0.04f, -0.03f},
               {0, 0, s * 8},
               4,
               0.26f,
               0.025f,
               0.015f,
               1,
               1,
               true});
      }
      break;
    // The braid switch is passed as false to reach the drill switch. It has to stay false, because
    // AddChain tests beads first and would ignore the spiral.
    case Back::Drills:
      for (float s : {-1.0f, 1.0f}) {
        chain({s < 0 ? "Hair Drill L" : "Hair Drill R",
               kHeadCentre + Vec3{s * 0.11f, 0.04f, -0.04f},
               {0, 0, s * 12},
               4,
               0.28f,
               0.04f,
               0.02f,
               1,
               1,
               false,
               true});
      }
      break;
  }
  // Added to any back style, also to None. The offset 0.122 is the shell's half width at the ears,
  // 0.118 * 0.94 * 1.1. Here `flat` is above 1 and `widen` below it, so the lock is a panel seen
  // edge-on from the front: 0.036 deep and 0.0144 wide at the root.
  if (h.sideLocks) {
    for (float s : {-1.0f, 1.0f}) {
      // In front of the ears but outside the cheeks and behind the face's plane: seen in profile
      // they frame the face instead of lying on it as a dark bar.
      chain({s < 0 ? "Hair Lock L" : "Hair Lock R",
             kHeadCentre + Vec3{s * 0.122f, 0.03f, -0.01f},
             {0, 0, s * 8},
             2,
             h.back == Back::Hime ? 0.16f : 0.12f,
             0.024f,
             0.012f,
             1.5f,
             0.6f});
    }
  }
  return r;
}

// The build function holds its own shared_ptr, so the meshes are made once, stay alive with the
// template and are read again for each object built. The recipe must not be null, as it is
// dereferenced without a test.
PartTemplate FromRecipe(std::string name, std::shared_ptr<const S::Recipe> recipe) {
  return PartTemplate(std::move(name), [recipe](eng::SceneObject& root) { S::Build(root, *recipe); });
}

// Makes one template per definition in the same order, so the index, the number in the name and
// the style number agree, as in "Hair F0". The shapes are computed here, not when the hair is put
// on.
std::vector<PartTemplate> MakeHair(const std::vector<HairDef>& defs, bool bones, const char* prefix) {
  std::vector<PartTemplate> out;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    out.push_back(
        FromRecipe(std::string(prefix) + std::to_string(i), std::make_shared<S::Recipe>(HairRecipe(defs[i], bones))));
  }
  return out;
}

// ---- Accessories -----------------------------------------------------------------------------

/// One-slot or two-slot part: shapes in slot 0 and, for glasses, lenses in slot 1.
struct Accessory {
  S::MeshSum main, glass;
  // mainColor stays white because each shape brings its own colour when it is added. The lenses
  // are added white instead and take their tint and alpha from glassColor, which a case may change
  // before Finish.
  Color mainColor{1, 1, 1, 1}, glassColor{0.7f, 0.85f, 1.0f, 0.35f};
  std::shared_ptr<const S::Recipe> Finish(const std::string& name) {
    auto r = std::make_shared<S::Recipe>();
    r->slotColors = {mainColor, glassColor};
    r->slotOutline = {true, false};
    // The main node goes in first: Accessories() names the template after the first node, so an
    // accessory has to have at least one shape.
    if (!main.Empty()) {
      S::Node n;
      n.name = name;
      n.mesh = main.Take();
      n.doubleSided = true;
      r->nodes.push_back(n);
    }
    if (!glass.Empty()) {
      S::Node n;
      n.name = name + " Lenses";
      n.mesh = glass.Take();
      n.slot = 1;
      // Lenses are a node of their own because they need blending, which the solid frame must not
      // get; they also cast no shadow on the face.
      n.transparent = true;
      n.shadows = false;
      r->nodes.push_back(n);
    }
    return r;
  }
};

// These values are computed from kHeadCentre, so they must stay below it: constants in one source
// file are initialised in the order they are written. The results are 0.092 for the eye height and
// 0.123 for the front of the face.
const float kEyeY = kHeadCentre.y - 0.008f;
const float kFaceZ = kHeadCentre.z + kHeadR;

// `rx` and `ry` are the half width and half height of a lens. `tube` is a share of the ring's
// radius, because the ring is made with radius 1 and then scaled: 0.16 with rx 0.026 gives a rim
// about 0.004 thick.
void Glasses(Accessory& a, float rx, float ry, float tube, Color frame, bool lenses = true) {
  eng::Mesh ring = eng::Mesh::Torus(1, tube, 24, 8);
  for (float s : {-1.0f, 1.0f}) {
    // The ring lies flat when made, and the 90 degree turn stands it up. Its Z then becomes the
    // vertical, which is why `ry` is the third scale and not the second.
    a.main.Add(ring, {s * 0.045f, kEyeY, kFaceZ + 0.012f}, frame, {90, 0, 0}, {rx, rx, ry});
    if (lenses)
      a.glass.Add(S::Ellipsoid({rx, ry, 0.003f}, 16, 6), {s * 0.045f, kEyeY, kFaceZ + 0.012f}, Color{1, 1, 1, 1});
    // The arm of the glasses: a limb hangs along -Y, and the turn about X lays it backwards. From
    // z 0.133 its length of 0.13 brings it to 0.003, level with the middle of the head, where the
    // ears are.
    a.main.Add(S::Limb(0.13f, 0.004f, 0.004f, 6), {s * (0.045f + rx), kEyeY + 0.006f, kFaceZ + 0.01f}, frame,
               {90, 0, 0});
  }
  a.main.Add(S::Limb(0.02f, 0.004f, 0.004f, 6), {0.01f, kEyeY + 0.006f, kFaceZ + 0.014f}, frame, {0, 0, 90});
  a.mainColor = Color{1, 1, 1, 1};
}

/// A band over the head from ear to ear: a half ring in the XY plane about `centre`.
void Band(S::MeshSum& sum, Vec3 centre, float rx, float ry, float tube, Color c, float zTilt = 0) {
  // The half ring is made of 14 straight limbs from +X over the top to -X. `zTilt` pushes the
  // middle forwards or back while both ends stay in place.
  const int steps = 14;
  Vec3 prev = centre + Vec3{rx, 0, 0};
  for (int i = 1; i <= steps; ++i) {
    const float a = kPi * static_cast<float>(i) / steps;
    const Vec3 p = centre + Vec3{rx * std::cos(a), ry * std::sin(a), zTilt * std::sin(a)};
    const float len = glm::length(p - prev);
    // Each limb hangs from the previous point to this one. The radii must be above zero, so that
    // no step has zero length and none runs straight along Z, the front direction given to Along.
    sum.AddMatrix(S::Limb(len, tube, tube, 6), Along(prev, p - prev, Vec3{0, 0, 1}), c);
    prev = p;
  }
}

/// A dome over the hair: from the rim at `y0` up, `r` across.
eng::Mesh Dome(float r, float h, int seg = 28) {
  // A quarter ellipse in nine points, from {r, 0} at the rim to {0, h} at the top. The dome is
  // open below, and it is narrowed to 0.95 across X to follow the narrow head.
  std::vector<Vec2> p;
  for (int i = 0; i <= 8; ++i) {
    const float a = kPi * 0.5f * static_cast<float>(i) / 8;
    p.push_back({r * std::cos(a), h * std::sin(a)});
  }
  return S::Lathe(p, seg, 0.95f, 1.0f);
}
eng::Mesh Disc(float r, float thick, int seg = 32) {
  // The outline starts and ends on the axis, so the plate is closed above and below, with its
  // middle at height 0.
  return S::Lathe({{0, -thick * 0.5f}, {r, -thick * 0.5f}, {r, thick * 0.5f}, {0, thick * 0.5f}}, seg, 0.95f, 1);
}

// About 0.165, a little over halfway from the head's centre to its top.
const float kCrown = kHeadCentre.y + kHeadR * 0.55f;  // where a hat's rim sits on the hair

// Builds the recipe of accessory `no`, or returns null when there is nothing to show. The numbers
// are positions in the list from Accessories(), so a case must not be renumbered.
std::shared_ptr<const S::Recipe> MakeAccessory(int no) {
  Accessory a;
  const Color white{1, 1, 1, 1};
  const std::string name = "Accessory " + std::to_string(no);
  switch (no) {
    case 1:
      Glasses(a, 0.026f, 0.02f, 0.16f, Hex(0x202028));
      // Glasses leaves the lens colour alone, so the default pale tint is replaced here by a dark
      // one that lets less through (alpha 0.75 against 0.35).
      a.glassColor = Hex(0x202830, 0.75f);
      break;  // shades
    case 2:
      Glasses(a, 0.027f, 0.018f, 0.1f, Hex(0xb8bcc4));
      break;  // thin silver rims
    case 3:
      Glasses(a, 0.03f, 0.026f, 0.2f, Hex(0xe0a020));
      a.glassColor = Hex(0xffb020, 0.45f);
      break;  // goggles
    case 4:
      Glasses(a, 0.029f, 0.022f, 0.14f, Hex(0xc02030));
      break;  // red frames
    case 5:
      Glasses(a, 0.034f, 0.032f, 0.12f, Hex(0xf080b0));
      break;  // big round pink
    case 6:
      Glasses(a, 0.025f, 0.025f, 0.12f, Hex(0x5a3a20));
      break;  // round tortoiseshell
    case 7:
      Glasses(a, 0.03f, 0.016f, 0.14f, Hex(0x2040a0));
      a.glassColor = Hex(0x60a0ff, 0.3f);
      break;   // screen glasses
    case 9: {  // propeller beanie
      a.main.Add(Dome(0.135f, 0.1f), {0, kCrown, -0.005f}, Hex(0xe03030));
      // Stripes made of four domes squeezed to 0.35 across and turned in steps of 45 degrees. Each
      // is 0.001 larger than the base, so it shows only towards its two ends and does not flicker
      // against the red dome.
      for (int i = 0; i < 4; ++i)
        a.main.Add(Dome(0.136f, 0.101f, 28), {0, kCrown, -0.005f}, i % 2 ? Hex(0xf0d020) : Hex(0x2060e0),
                   {0, 45.0f * i, 0}, {0.35f, 1, 1});
      a.main.Add(S::Limb(0.04f, 0.006f, 0.006f, 6), {0, kCrown + 0.14f, -0.005f}, Hex(0x404040));
      for (float s : {-1.0f, 1.0f})
        a.main.Add(S::Ellipsoid({0.07f, 0.004f, 0.018f}, 10, 4), {s * 0.065f, kCrown + 0.14f, -0.005f}, Hex(0x30c040),
                   {0, 0, s * 8});
      break;
    }
    case 10: {  // baseball cap
      a.main.Add(Dome(0.135f, 0.09f), {0, kCrown, -0.005f}, Hex(0x2a50b0));
      a.main.Add(S::Ellipsoid({0.1f, 0.006f, 0.08f}, 16, 4), {0, kCrown + 0.005f, 0.14f}, Hex(0x2a50b0), {-8, 0, 0});
      a.main.Add(S::Ellipsoid({0.012f, 0.008f, 0.012f}, 8, 4), {0, kCrown + 0.09f, -0.005f}, white);
      break;
    }
    case 11: {  // witch hat
      // The brim stays level, while the cone and its band share one position and one backward
      // tilt. Change those together, or the band comes off the cone.
      a.main.Add(Disc(0.24f, 0.008f), {0, kCrown, 0}, Hex(0x30204a));
      a.main.Add(S::Lathe({{0.12f, 0}, {0.08f, 0.12f}, {0.02f, 0.26f}, {0, 0.3f}}, 24), {0, kCrown, -0.01f},
                 Hex(0x30204a), {-14, 0, 0});
      a.main.Add(S::Lathe({{0.123f, 0.005f}, {0.115f, 0.035f}}, 24), {0, kCrown, -0.01f}, Hex(0xd0a020), {-14, 0, 0});
      break;
    }
    case 12: {  // top hat
      a.main.Add(Disc(0.18f, 0.01f), {0, kCrown + 0.02f, 0}, Hex(0x18181c));
      a.main.Add(S::Lathe({{0.11f, 0}, {0.115f, 0.2f}, {0, 0.2f}}, 24), {0, kCrown + 0.02f, 0}, Hex(0x18181c));
      // The ribbon follows the crown's slight flare about 0.002 outside it; at equal radii the two
      // surfaces would flicker.
      a.main.Add(S::Lathe({{0.112f, 0.01f}, {0.113f, 0.045f}}, 24), {0, kCrown + 0.02f, 0}, Hex(0xa01828));
      break;
    }
    case 13: {  // straw hat
      a.main.Add(Disc(0.27f, 0.01f), {0, kCrown, 0}, Hex(0xe8cf80));
      a.main.Add(Dome(0.13f, 0.1f), {0, kCrown, 0}, Hex(0xe8cf80));
      a.main.Add(S::Lathe({{0.131f, 0.0f}, {0.127f, 0.03f}}, 24), {0, kCrown + 0.005f, 0}, Hex(0xc02828));
      break;
    }
    case 14: {  // headphones
      Band(a.main, {0, kHeadCentre.y - 0.005f, 0}, 0.13f, 0.15f, 0.012f, Hex(0x202024));
      for (float s : {-1.0f, 1.0f})
        a.main.Add(S::Ellipsoid({0.03f, 0.045f, 0.045f}, 14, 8), {s * 0.125f, kHeadCentre.y - 0.01f, 0}, Hex(0xe04060));
      break;
    }
    case 15: {  // cat ears
      Band(a.main, {0, kHeadCentre.y, 0.02f}, 0.125f, 0.145f, 0.006f, Hex(0x202024));
      for (float s : {-1.0f, 1.0f}) {
        // Three segments turn the lathe into a three-sided cone, and the squeeze to 0.4 makes it a
        // flat ear. The smaller pink one sits 0.012 further forward to show as the inside, and
        // both lean outwards.
        a.main.Add(S::Lathe({{0.045f, 0}, {0.0f, 0.08f}}, 3, 1, 0.4f), {s * 0.08f, kCrown + 0.06f, 0.0f}, Hex(0x303034),
                   {0, 0, s * -18});
        a.main.Add(S::Lathe({{0.028f, 0}, {0.0f, 0.055f}}, 3, 1, 0.4f), {s * 0.078f, kCrown + 0.065f, 0.012f},
                   Hex(0xf0a0b0), {0, 0, s * -18});
      }
      break;
    }
    case 16: {  // big ribbon
      for (float s : {-1.0f, 1.0f})
        a.main.Add(S::Ellipsoid({0.07f, 0.045f, 0.025f}, 14, 8), {s * 0.065f, kCrown + 0.07f, -0.07f}, Hex(0xe03050),
                   {0, 0, s * -20});
      a.main.Add(S::Ellipsoid({0.025f, 0.028f, 0.025f}, 10, 6), {0, kCrown + 0.07f, -0.07f}, Hex(0xc02040));
      break;
    }
    case 17: {  // painter's beret
      a.main.Add(S::Ellipsoid({0.15f, 0.045f, 0.15f}, 24, 10), {0.02f, kCrown + 0.06f, -0.01f}, Hex(0xa02040),
                 {0, 0, -12});
      a.main.Add(S::Limb(0.02f, 0.006f, 0.004f, 6), {0.0f, kCrown + 0.12f, -0.01f}, Hex(0xa02040), {180, 0, 0});
      break;
    }
    case 18: {  // tiara
      a.main.Add(S::Lathe({{0.12f, 0}, {0.12f, 0.045f}}, 40, 0.95f, 1), {0, kCrown, 0.0f}, Hex(0xe8c040), {-10, 0, 0});
      // Five points along the front, the middle one tallest: 0.04, then 0.034, then 0.028 at the
      // ends.
      for (int i = -2; i <= 2; ++i)
        a.main.Add(S::Lathe({{0.012f, 0}, {0, 0.04f - 0.006f * std::abs(i)}}, 4),
                   OnHead(0.28f * kPi, static_cast<float>(i) * 0.3f, 1.06f) + Vec3{0, 0.015f, 0}, Hex(0xe8c040));
      a.main.Add(S::Ellipsoid({0.012f, 0.012f, 0.008f}, 8, 6), OnHead(0.3f * kPi, 0, 1.14f), Hex(0xd02060));
      break;
    }
    case 19: {  // bunny ears
      Band(a.main, {0, kHeadCentre.y, 0.02f}, 0.125f, 0.145f, 0.006f, Hex(0xf4f4f4));
      for (float s : {-1.0f, 1.0f}) {
        a.main.Add(S::Ellipsoid({0.03f, 0.12f, 0.012f}, 12, 8), {s * 0.05f, kCrown + 0.15f, 0}, Hex(0xf8f8f8),
                   {0, 0, s * -10});
        a.main.Add(S::Ellipsoid({0.016f, 0.09f, 0.008f}, 10, 6), {s * 0.05f, kCrown + 0.15f, 0.007f}, Hex(0xf0a0b0),
                   {0, 0, s * -10});
      }
      break;
    }
    case 20: {  // knit beanie with a pompom
      a.main.Add(Dome(0.136f, 0.13f), {0, kCrown - 0.03f, -0.005f}, Hex(0x30a080));
      a.main.Add(S::Lathe({{0.138f, 0.0f}, {0.138f, 0.04f}}, 28, 0.95f, 1), {0, kCrown - 0.035f, -0.005f},
                 Hex(0xf0f0f0));
      a.main.Add(S::Ellipsoid({0.035f, 0.035f, 0.035f}, 12, 8), {0, kCrown + 0.11f, -0.005f}, Hex(0xf0f0f0));
      break;
    }
    case 22:    // angel wings
    case 23: {  // bat wings
      // Both pairs of wings share their shapes and differ only in colour. Each wing has three
      // feathers that get shorter (0.12, 0.10, 0.08) and sit further out and lower, with the tilt
      // falling from 35 to -1 degrees so that they fan.
      const Color c = no == 22 ? Hex(0xfafafa) : Hex(0x402050);
      for (float s : {-1.0f, 1.0f}) {
        for (int k = 0; k < 3; ++k) {
          a.main.Add(S::Ellipsoid({0.12f - 0.02f * k, 0.035f, 0.01f}, 14, 6),
                     {s * (0.12f + 0.04f * k), 0.12f - 0.05f * k, -0.14f}, c, {0, s * 20.0f, s * (35.0f - 18.0f * k)});
        }
      }
      break;
    }
    default:
      return nullptr;  // 0, 8 and 21: nothing worn
  }
  return a.Finish(name);
}

}  // namespace

const std::vector<PartTemplate>& HairStyles(int genderNo, bool withBones) {
  // The first call builds all four lists, whichever one is asked for; later calls only pick one.
  // They live until the program ends, so the returned references stay valid. Any gender number
  // other than 0 counts as male.
  static const std::vector<PartTemplate> fBones = MakeHair(FemaleHair(), true, "Hair F");
  static const std::vector<PartTemplate> fPlain = MakeHair(FemaleHair(), false, "Hair F");
  static const std::vector<PartTemplate> mBones = MakeHair(MaleHair(), true, "Hair M");
  static const std::vector<PartTemplate> mPlain = MakeHair(MaleHair(), false, "Hair M");
  if (genderNo != 0) return withBones ? mBones : mPlain;
  return withBones ? fBones : fPlain;
}

const std::vector<eng::Material>& HairColors() {
  static const std::vector<eng::Material> list = [] {
    const unsigned rgb[15] = {0x1c1820, 0x3a2a22, 0x6a4228, 0x8a4a2a, 0xe8c870, 0xf0e4c8, 0xc03028, 0xe87830,
                              0xf090b0, 0x7a48a8, 0x2848a0, 0x70b8e8, 0x389858, 0x9a9aa4, 0xf4f4f8};
    std::vector<eng::Material> out;
    // The position in the array is the hair colour's number. Only the colour is set; all else
    // keeps the material's defaults.
    for (unsigned c : rgb) {
      eng::Material m;
      m.color = Hex(c);
      out.push_back(m);
    }
    return out;
  }();
  return list;
}

const std::vector<PartTemplate>& Accessories() {
  static const std::vector<PartTemplate> list = [] {
    std::vector<PartTemplate> out;
    for (int i = 0; i < 24; ++i) {
      auto recipe = MakeAccessory(i);
      if (!recipe) {
        // Numbers with nothing to wear still take a place in the list, so an index stays equal to
        // the accessory number.
        out.emplace_back("No accessory", nullptr);
        continue;
      }
      out.push_back(FromRecipe(recipe->nodes.front().name, recipe));
    }
    return out;
  }();
  return list;
}

const PartTemplate& PartRig(int genderNo) {
  auto make = [](int gender) {
    // `gender` is captured by value because the function outlives this call. The lists are asked
    // for inside it, so they are built when a rig is first made, not when the template is fetched.
    // Both hair lists share one numbering, so a style number finds the same hair with or without
    // springs.
    return PartTemplate(gender ? "PartsRig Male" : "PartsRig Female", [gender](eng::SceneObject& root) {
      auto& h = root.AddComponent<PlayerBoneHead>();
      h.GenderNo = gender;
      h.HairList = HairStyles(gender, true);
      h.NoBoneHairList = HairStyles(gender, false);
      h.HairColor = HairColors();
      h.MeganeList = Accessories();
    });
  };
  static const PartTemplate female = make(0), male = make(1);
  return genderNo != 0 ? male : female;
}

const PartTemplate& SchoolBag() {
  static const PartTemplate bag = [] {
    auto r = std::make_shared<S::Recipe>();
    // White, since each box brings its own colour; this lets leather, flap and clasp share one
    // slot and one mesh.
    r->slotColors = {Color{1, 1, 1, 1}};
    r->slotOutline = {true};
    S::MeshSum m;
    // Hangs from the left shoulder by its strap down to the hip, outside the arm and clear of the
    // widest skirt's flare at that height, so that neither cuts into the other.
    m.Add(eng::Mesh::Box({0.08f, 0.26f, 0.34f}), {-0.27f, -0.41f, -0.03f}, Hex(0x2a1c14));
    // The flap is slightly larger than the body, 0.0025 further out on each side and 0.01 higher,
    // so it covers the top edge and no two faces lie in the same plane.
    m.Add(eng::Mesh::Box({0.085f, 0.12f, 0.342f}), {-0.27f, -0.33f, -0.03f}, Hex(0x3a2a1c));
    m.Add(eng::Mesh::Box({0.02f, 0.03f, 0.04f}), {-0.315f, -0.37f, -0.03f}, Hex(0xc8a840));
    // The strap starts at the shoulder and leans out by 41 degrees. Its end lies at x -0.249, y
    // -0.267, just at the top of the flap. Moving the bag means working out this length and angle
    // again.
    m.Add(S::Limb(0.38f, 0.01f, 0.01f, 6), {0.0f, 0.02f, 0}, Hex(0x2a1c14), {0, 0, -41});
    S::Node n;
    n.name = "Bag Shape";
    n.mesh = m.Take();
    r->nodes.push_back(n);
    PartTemplate t("SchoolBag", [r](eng::SceneObject& root) { S::Build(root, *r); });
    return t;
  }();
  return bag;
}

const PartTemplate& Phone() {
  static const PartTemplate phone = [] {
    auto r = std::make_shared<S::Recipe>();
    r->slotColors = {Color{1, 1, 1, 1}};
    r->slotOutline = {false};
    S::MeshSum m;
    m.Add(eng::Mesh::Box({0.045f, 0.09f, 0.008f}), {0, 0, 0}, Hex(0x202028));
    // The screen's back touches the front of the body at z 0.004 and its face stands at 0.006, so
    // it is never hidden in the body.
    m.Add(eng::Mesh::Box({0.04f, 0.078f, 0.002f}), {0, 0.002f, 0.005f}, Hex(0x5aa0e0));
    S::Node n;
    n.name = "Phone Shape";
    n.mesh = m.Take();
    r->nodes.push_back(n);
    PartTemplate t("Phone", [r](eng::SceneObject& root) { S::Build(root, *r); });
    // In the right hand, screen towards the face.
    t.localPosition = {0, -0.08f, 0.025f};
    t.localRotation = eng::math::Euler(-20, 0, 0);
    return t;
  }();
  return phone;
}

const PartTemplate& PoliceCap() {
  static const PartTemplate cap = [] {
    auto r = std::make_shared<S::Recipe>();
    r->slotColors = {Color{1, 1, 1, 1}};
    r->slotOutline = {true};
    S::MeshSum m;
    // A peaked cap: a flat-topped crown, a black band with a gold badge and a glossy visor.
    m.Add(S::Lathe({{0.128f, 0}, {0.132f, 0.05f}, {0.15f, 0.085f}, {0.148f, 0.1f}, {0, 0.105f}}, 28, 0.95f, 1),
          {0, kCrown - 0.01f, -0.005f}, Hex(0x17213f));
    // The band starts 0.002 below the crown and is about 0.002 wider, so it hides the crown's
    // lower edge.
    m.Add(S::Lathe({{0.13f, 0}, {0.132f, 0.028f}, {0, 0.028f}}, 28, 0.95f, 1), {0, kCrown - 0.012f, -0.005f},
          Hex(0x0c0c10));
    m.Add(eng::Mesh::Box({0.03f, 0.034f, 0.01f}), {0, kCrown + 0.045f, 0.142f}, Hex(0xd8b040));
    // The positive turn about X dips the front edge, so the visor slopes down over the eyes.
    m.Add(S::Ellipsoid({0.1f, 0.007f, 0.065f}, 16, 4), {0, kCrown - 0.006f, 0.135f}, Hex(0x0a0a0e), {14, 0, 0});
    S::Node n;
    n.name = "PoliceCap Shape";
    n.mesh = m.Take();
    r->nodes.push_back(n);
    return PartTemplate("PoliceCap", [r](eng::SceneObject& root) { S::Build(root, *r); });
  }();
  return cap;
}

const PartTemplate& Pistol() {
  static const PartTemplate gun = [] {
    auto r = std::make_shared<S::Recipe>();
    r->slotColors = {Color{1, 1, 1, 1}};
    r->slotOutline = {true};
    S::MeshSum m;
    // Grip down the palm, barrel forward along +Z from the hand.
    m.Add(eng::Mesh::Box({0.028f, 0.09f, 0.035f}), {0, -0.03f, 0}, Hex(0x2a2620), {-12, 0, 0});
    m.Add(eng::Mesh::Box({0.03f, 0.035f, 0.16f}), {0, 0.025f, 0.055f}, Hex(0x1c1c20));
    // The barrel ends at z 0.135 and this small block reaches 0.14, so it stands out just past the
    // muzzle on the top edge.
    m.Add(eng::Mesh::Box({0.012f, 0.012f, 0.02f}), {0, 0.045f, 0.13f}, Hex(0x3a3a40));
    S::Node n;
    n.name = "Pistol Shape";
    n.mesh = m.Take();
    r->nodes.push_back(n);
    PartTemplate t("Pistol", [r](eng::SceneObject& root) { S::Build(root, *r); });
    // Shifts the finished pistol as a whole, so the shapes above can keep simple coordinates
    // around the grip.
    t.localPosition = {0, -0.06f, 0.04f};
    return t;
  }();
  return gun;
}

}  // namespace Appearance
