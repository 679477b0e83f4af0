// Face textures drawn by code: eyes, brows, mouth and blush on skin, each face with its blink.
// Skin pixels carry alpha 253 and iris pixels alpha 254, so the figure can tint them with the
// skin and eye colours (see FigureMesh); everything else is drawn in its own colour.
#include <algorithm>
#include <cmath>
#include <functional>

#include "game/appearance/AppearanceLibrary.h"

namespace Appearance {
namespace {
using eng::Color;
using eng::Image;

// Feature positions in DrawFace are fixed pixels chosen for this size, such as eyes at y 148 and
// mouth at y 212. Only the horizontal centre follows kSize, so a new size needs those numbers
// reworked.
constexpr int kSize = 256;
constexpr std::uint8_t kSkinCode = 253;
constexpr std::uint8_t kIrisCode = 254;
constexpr std::uint8_t kPlain = 255;

// Used both for the base fill and for the sleepy eyelid, so the lid merges with the skin around
// it.
const Color kSkin{0.97f, 0.84f, 0.75f};
const Color kLash{0.16f, 0.1f, 0.12f};

/// Paints `c` where `coverage(x, y)` (0..1) is positive, blending the edge.
void Paint(Image& img, int x0, int y0, int x1, int y1, const std::function<float(float, float)>& coverage, Color c,
           std::uint8_t code) {
  // The box is inclusive at both ends. One that lies wholly outside the image ends up with its
  // start past its end, and the loops do nothing.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, img.width - 1);
  y1 = std::min(y1, img.height - 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Coverage is sampled at the pixel's centre, hence the half. Callers may return values
      // outside 0..1, as the shapes below do, and rely on this clamp.
      const float k = std::clamp(coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
      if (k <= 0) continue;
      std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
      // Moves each channel towards the colour by k: a 200 painted with 1.0 at k = 0.5 gives 227.5,
      // stored as 228.
      p[0] = static_cast<std::uint8_t>(std::lround(p[0] + (c.r * 255 - p[0]) * k));
      p[1] = static_cast<std::uint8_t>(std::lround(p[1] + (c.g * 255 - p[1]) * k));
      p[2] = static_cast<std::uint8_t>(std::lround(p[2] + (c.b * 255 - p[2]) * k));
      // Alpha is a code, so it switches whole at half coverage instead of blending. Mixing 253
      // with 255 half and half would give 254, and a skin edge would turn into iris.
      if (k >= 0.5f) p[3] = code;
    }
  }
}

/// A filled ellipse, turned by `deg`.
void Ellipse(Image& img, float cx, float cy, float rx, float ry, Color c, std::uint8_t code = kPlain, float deg = 0,
             float soft = 1) {
  // The pixel offset is rotated into the ellipse's own axes below, so u and v are 1 at the rim
  // along each axis. With y growing downwards, a positive `deg` turns the shape clockwise.
  const float a = deg * eng::math::Deg2Rad, ca = std::cos(a), sa = std::sin(a);
  // The box uses the larger radius in both directions so that it holds the ellipse at any angle,
  // plus room for the soft edge.
  const float r = std::max(rx, ry) + soft + 1;
  Paint(
      img, static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r), static_cast<int>(cy + r),
      [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float u = (dx * ca + dy * sa) / rx, v = (-dx * sa + dy * ca) / ry;
        // d is 1 on the rim, where coverage is 0.5. For radii 20 and 9 with soft 9, coverage is
        // full at d = 0.5 and gone at d = 1.5.
        const float d = std::sqrt(u * u + v * v);
        // Distance outside the rim in pixels, roughly.
        return 0.5f - (d - 1) * std::min(rx, ry) / soft;
      },
      c, code);
}

/// A stroke along a quadratic curve from p0 over control p1 to p2, `w0` wide at the ends and `w1`
/// in the middle.
void Curve(Image& img, float x0, float y0, float x1, float y1, float x2, float y2, float w0, float w1, Color c,
           std::uint8_t code = kPlain) {
  // The stroke is 49 round dabs. On the widest upper lash, about 60 pixels across, they sit a
  // little over a pixel apart and overlap into a line; much longer strokes would need more steps.
  const int steps = 48;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps, u = 1 - t;
    const float x = u * u * x0 + 2 * u * t * x1 + t * t * x2;
    const float y = u * u * y0 + 2 * u * t * y1 + t * t * y2;
    // Width rises linearly to the middle and falls again: from 1.5 to 3, it is 2.25 at t = 0.25
    // and 3 at t = 0.5.
    const float w = w0 + (w1 - w0) * (1 - std::abs(2 * t - 1));
    Ellipse(img, x, y, w * 0.5f, w * 0.5f, c, code, 0, 0.8f);
  }
}

enum class EyeShape { Round, Big, Sharp, Droopy, Sleepy, Wide, Narrow };
enum class Mouth { Smile, Open, Flat, SmallSmile, Cat, Small, Smirk, Grin };
// Only Tinted leaves iris pixels open to the figure's eye colour. Happy draws no iris, and the
// rest bring fixed colours.
enum class Iris { Tinted, Hetero, Red, Heart, Star, Happy, Dark };

// A row's position in kFaces is its face number, so reordering rows changes which face a stored
// number shows. `iris` comes last with a default so that ordinary rows can omit it.
struct FaceDef {
  EyeShape eye;
  Mouth mouth;
  bool blush;
  float browTilt;  ///< degrees, positive raises the outer ends
  Iris iris = Iris::Tinted;
};

// clang-format off
const FaceDef kFaces[14] = {
    {EyeShape::Round, Mouth::Smile, false, 0},      {EyeShape::Big, Mouth::Open, true, 4},
    {EyeShape::Sharp, Mouth::Flat, false, 14},      {EyeShape::Droopy, Mouth::SmallSmile, true, -8},
    {EyeShape::Round, Mouth::Cat, true, 2},         {EyeShape::Sleepy, Mouth::Small, false, -4},
    {EyeShape::Wide, Mouth::Small, false, 6},       {EyeShape::Narrow, Mouth::Smirk, false, 10},
    {EyeShape::Round, Mouth::Smile, false, 2, Iris::Hetero}, {EyeShape::Sharp, Mouth::Grin, false, 16, Iris::Red},
    {EyeShape::Big, Mouth::Open, true, 2, Iris::Heart},  {EyeShape::Big, Mouth::Smile, true, 4, Iris::Star},
    {EyeShape::Round, Mouth::Open, true, 0, Iris::Happy}, {EyeShape::Sleepy, Mouth::Flat, false, -6, Iris::Dark},
};
// clang-format on

struct EyeGeom {
  // w and h are radii, not full sizes; lash is the stroke width at the middle of the upper lash.
  float w, h, tilt, lash;
};

EyeGeom BaseGeom(EyeShape s) {
  switch (s) {
    case EyeShape::Round:
      return {17, 21, 0, 4.5f};
    case EyeShape::Big:
      return {19, 25, 0, 5};
    case EyeShape::Sharp:
      return {18, 16, 10, 5};
    case EyeShape::Droopy:
      return {17, 19, -8, 4.5f};
    case EyeShape::Sleepy:
      return {18, 18, -2, 5};
    case EyeShape::Wide:
      return {16, 23, 0, 3.5f};
    case EyeShape::Narrow:
      return {18, 12, 4, 5};
  }
  // Reached only by a value outside the enum; it repeats the Round sizes.
  return {17, 21, 0, 4.5f};
}

/// Eye sizes above are for a small face; the drawn face is this much larger.
constexpr float kEyeScale = 1.45f;

// Lashes grow by 1.25 rather than by the full eye scale, and the tilt, being an angle, is not
// scaled. Round goes from 17 by 21 with lash 4.5 to 24.65 by 30.45 with lash 5.625.
EyeGeom Geom(EyeShape s) {
  EyeGeom g = BaseGeom(s);
  return {g.w * kEyeScale, g.h * kEyeScale, g.tilt, g.lash * 1.25f};
}

// Two circles form the lobes and a downward triangle the point. The circles reach 0.5 + 0.55 =
// 1.05 times s from the centre, the same half width the triangle starts with.
void Heart(Image& img, float cx, float cy, float s, Color c) {
  Ellipse(img, cx - s * 0.5f, cy - s * 0.2f, s * 0.55f, s * 0.55f, c);
  Ellipse(img, cx + s * 0.5f, cy - s * 0.2f, s * 0.55f, s * 0.55f, c);
  Paint(
      img, static_cast<int>(cx - s * 1.2f), static_cast<int>(cy - s * 0.2f), static_cast<int>(cx + s * 1.2f),
      static_cast<int>(cy + s * 1.3f),
      [=](float x, float y) {
        // t runs from 0 at the triangle's top edge to 1 at its tip, which lies 1.2 times s below
        // cy.
        const float t = (y - (cy - s * 0.1f)) / (s * 1.3f);
        if (t < 0 || t > 1) return 0.0f;
        const float half = s * 1.05f * (1 - t);
        return half - std::abs(x - cx) + 0.5f;
      },
      c, kPlain);
}

/// One eye centred at (cx, cy); `side` -1 for the eye on the picture's left.
void DrawEye(Image& img, const FaceDef& f, float cx, float cy, float side, bool closed) {
  // Layers are painted back to front: white, iris, pupil, highlights, lid, lashes. Each one covers
  // what lies beneath, so their order is part of the drawing.
  const EyeGeom g = Geom(f.eye);
  const float tilt = g.tilt * side;
  // Happy eyes take this branch for the open texture as well, so a blink only flips the direction
  // of the bow.
  if (closed || f.iris == Iris::Happy) {
    // Closed: a lash line bowed down (asleep, blinking) or up (a happy squint).
    const float bow = f.iris == Iris::Happy && !closed ? -10.0f : 7.0f;
    // The curve goes half of the way to its control point: a bow of -10 puts the middle at cy - 4,
    // and 7 puts it at cy + 4.5.
    Curve(img, cx - g.w * side, cy + 2 + tilt * 0.3f, cx, cy + bow, cx + g.w * side, cy + 2 - tilt * 0.3f, 3, g.lash,
          kLash);
    return;
  }
  Ellipse(img, cx, cy, g.w, g.h, Color{1, 1, 1}, kPlain, tilt * 0.5f);
  // The iris fills most of the eye: a light ramp the eye colour multiplies.
  const float ir = g.w * 0.78f, ih = g.h * 0.86f;
  Color irisTop{0.5f, 0.5f, 0.52f}, irisBottom{0.95f, 0.95f, 0.97f};
  std::uint8_t code = kIrisCode;
  // Cases with their own colours also switch the code to kPlain; otherwise the figure's eye colour
  // would tint them too.
  switch (f.iris) {
    case Iris::Hetero:
      irisTop = side < 0 ? Color{0.1f, 0.3f, 0.7f} : Color{0.65f, 0.45f, 0.05f};
      irisBottom = side < 0 ? Color{0.45f, 0.75f, 1.0f} : Color{1.0f, 0.85f, 0.3f};
      code = kPlain;
      break;
    case Iris::Red:
      irisTop = {0.45f, 0.02f, 0.05f};
      irisBottom = {1.0f, 0.3f, 0.25f};
      code = kPlain;
      break;
    case Iris::Heart:
      irisTop = {0.7f, 0.15f, 0.45f};
      irisBottom = {1.0f, 0.6f, 0.8f};
      code = kPlain;
      break;
    case Iris::Star:
      irisTop = {0.3f, 0.15f, 0.55f};
      irisBottom = {0.75f, 0.6f, 1.0f};
      code = kPlain;
      break;
    case Iris::Dark:
      irisTop = {0.12f, 0.08f, 0.08f};
      irisBottom = {0.4f, 0.28f, 0.22f};
      code = kPlain;
      break;
    case Iris::Tinted:
    case Iris::Happy:
      break;
  }
  const float top = cy - ih, span = 2 * ih;
  // Every band is painted from its own top down to the bottom of the iris, and the next one
  // overwrites the lower part, so no gaps can open between them. Band 3 starts at cy with the
  // halfway colour.
  for (int band = 0; band < 6; ++band) {
    // Bands from the top down, each a little lighter, clipped to the iris ellipse.
    const float t0 = static_cast<float>(band) / 6;
    const Color c = Color::Lerp(irisTop, irisBottom, t0);
    const float yb = top + span * t0;
    Paint(
        img, static_cast<int>(cx - ir - 2), static_cast<int>(yb), static_cast<int>(cx + ir + 2),
        static_cast<int>(cy + ih + 2),
        [=](float x, float y) {
          const float u = (x - cx) / ir, v = (y - cy) / ih;
          // Scaled by the smaller radius to give roughly pixels, so the rim gets 0.5 and a soft
          // edge.
          return (1 - std::sqrt(u * u + v * v)) * std::min(ir, ih) + 0.5f;
        },
        c, code);
  }
  if (f.iris == Iris::Heart) {
    // The heart takes the pupil's place.
    Heart(img, cx, cy + 1, g.w * 0.32f, Color{0.85f, 0.1f, 0.35f});
  } else {
    Ellipse(img, cx, cy + 1, ir * 0.45f, ih * 0.5f, Color{0.1f, 0.07f, 0.1f});
  }
  // Highlights.
  Ellipse(img, cx - side * ir * 0.35f - ir * 0.05f, cy - ih * 0.42f, ir * 0.3f, ir * 0.3f, Color{1, 1, 1});
  // The small highlight sits low on the outer side, opposite the large one; `side` mirrors both.
  Ellipse(img, cx + side * ir * 0.3f, cy + ih * 0.42f, ir * 0.14f, ir * 0.14f, Color{1, 1, 1});
  if (f.iris == Iris::Star) {
    // Two crossed strokes centred near the large highlight make the sparkle. Each control point is
    // the stroke's midpoint, which keeps it straight.
    const float sx = cx - side * ir * 0.35f, sy = cy - ih * 0.42f, s = ir * 0.55f;
    Curve(img, sx - s, sy, sx, sy, sx + s, sy, 1, 2.5f, Color{1, 1, 1});
    Curve(img, sx, sy - s, sx, sy, sx, sy + s, 1, 2.5f, Color{1, 1, 1});
  }
  // A sleepy lid covers the top of the eye with skin.
  if (f.eye == EyeShape::Sleepy) {
    // Coverage is the height above the lid line in pixels, giving a straight edge instead of a
    // curved one. The skin code lets the lid take the figure's skin tint with the rest of the
    // face.
    Paint(
        img, static_cast<int>(cx - g.w - 3), static_cast<int>(cy - g.h - 3), static_cast<int>(cx + g.w + 3),
        static_cast<int>(cy - g.h * 0.15f), [=](float, float y) { return (cy - g.h * 0.2f) - y; }, kSkin, kSkinCode);
  }
  // Upper lash with a flick at the outer corner, lower lash thin.
  const float lidY = f.eye == EyeShape::Sleepy ? cy - g.h * 0.2f : cy - g.h * 0.92f;
  Curve(img, cx - g.w * 1.05f * side, lidY + g.h * 0.45f + tilt * 0.6f, cx - g.w * 0.1f * side, lidY - 3,
        cx + g.w * 1.15f * side, lidY + g.h * 0.2f - tilt * 0.6f, 2.5f, g.lash, kLash);
  // Starts just inside the end of the upper lash, so the two strokes join without a break.
  Curve(img, cx + g.w * 1.1f * side, lidY + g.h * 0.2f - tilt * 0.6f, cx + g.w * 1.35f * side, lidY - 2,
        cx + g.w * 1.45f * side, lidY - 5, 3, 2, kLash);
  Curve(img, cx - g.w * 0.6f * side, cy + g.h * 0.95f, cx, cy + g.h * 1.05f, cx + g.w * 0.75f * side, cy + g.h * 0.9f,
        1, 1.8f, Color{0.45f, 0.28f, 0.26f});
}

// Offsets are pixels around (cx, cy), with larger y lower. A control point below the ends makes a
// smile: for Smile the ends are at cy - 2 and the middle comes to cy + 2.5.
void DrawMouth(Image& img, Mouth m, float cx, float cy) {
  const Color line{0.45f, 0.18f, 0.18f};
  const Color inside{0.55f, 0.12f, 0.16f};
  switch (m) {
    case Mouth::Smile:
      Curve(img, cx - 12, cy - 2, cx, cy + 7, cx + 12, cy - 2, 1.5f, 3, line);
      break;
    case Mouth::SmallSmile:
      Curve(img, cx - 7, cy - 1, cx, cy + 4, cx + 7, cy - 1, 1.2f, 2.5f, line);
      break;
    case Mouth::Flat:
      Curve(img, cx - 9, cy + 1, cx, cy + 2, cx + 9, cy + 1, 1.5f, 2.5f, line);
      break;
    case Mouth::Small:
      Ellipse(img, cx, cy + 2, 4.5f, 5.5f, inside);
      break;
    case Mouth::Open:
      Paint(
          img, static_cast<int>(cx - 15), static_cast<int>(cy - 4), static_cast<int>(cx + 15),
          static_cast<int>(cy + 16),
          [=](float x, float y) {
            // Cutting the ellipse at its centre line leaves a flat upper lip above a rounded lower
            // half that is 14 pixels deep.
            if (y < cy - 2) return 0.0f;
            const float u = (x - cx) / 13, v = (y - (cy - 2)) / 14;
            return (1 - std::sqrt(u * u + v * v)) * 12 + 0.5f;
          },
          inside, kPlain);
      // The tongue goes on after the mouth's inside, which would otherwise cover it.
      Ellipse(img, cx, cy + 8, 7, 4, Color{0.95f, 0.5f, 0.55f});
      break;
    case Mouth::Cat:
      // The two arcs meet at (cx, cy), forming the raised point in the middle.
      Curve(img, cx - 12, cy - 2, cx - 7, cy + 7, cx, cy, 1.5f, 2.5f, line);
      Curve(img, cx, cy, cx + 7, cy + 7, cx + 12, cy - 2, 1.5f, 2.5f, line);
      break;
    case Mouth::Smirk:
      // Lopsided on purpose of shape: the picture's right end finishes 6 pixels higher than the
      // left.
      Curve(img, cx - 9, cy + 2, cx + 2, cy + 4, cx + 11, cy - 4, 1.5f, 2.8f, line);
      break;
    case Mouth::Grin:
      Curve(img, cx - 13, cy - 3, cx, cy + 8, cx + 13, cy - 3, 2, 3, line);
      Ellipse(img, cx + 7, cy + 2, 2, 3, Color{1, 1, 1});
      break;
  }
}

// `closed` reaches only DrawEye. Skin, blush, brows, nose and mouth come out the same in both
// textures, so swapping them for a blink moves nothing but the eyes.
std::shared_ptr<const Image> DrawFace(const FaceDef& f, bool closed) {
  auto img = std::make_shared<Image>(kSize, kSize, kSkin);
  // Every pixel starts as skin; features painted later replace the code where they cover at least
  // half a pixel.
  for (std::size_t i = 3; i < img->rgba.size(); i += 4) img->rgba[i] = kSkinCode;
  const float eyeY = 148, eyeDx = 50, c = kSize * 0.5f;
  if (f.blush) {
    // Blush keeps the skin code, so it is tinted along with the skin, and the wide soft edge fades
    // it out.
    for (float s : {-1.0f, 1.0f}) Ellipse(*img, c + s * 66, 190, 20, 9, Color{1.0f, 0.62f, 0.62f}, kSkinCode, 0, 9);
  }
  for (float s : {-1.0f, 1.0f}) {
    DrawEye(*img, f, c + s * eyeDx, eyeY, s, closed);
    // Brows: thin arcs, the outer end raised by the face's tilt.
    const EyeGeom g = Geom(f.eye);
    // Brows follow the eye's height: y is 104.55 above a Round eye and 98.75 above a Big one.
    const float by = eyeY - g.h - 13;
    // Each unit of browTilt lifts the outer end by 0.7 pixels, so 14 raises it 9.8. The lift is
    // not multiplied by `s`, so both brows rise together.
    Curve(*img, c + s * (eyeDx - 20), by + 2, c + s * eyeDx, by - 5, c + s * (eyeDx + 22), by + 3 - f.browTilt * 0.7f,
          2.2f, 4.0f, Color{0.3f, 0.2f, 0.16f});
  }
  // A hint of a nose.
  Curve(*img, c + 1, 184, c + 3, 188, c, 190, 1, 2.2f, Color{0.85f, 0.62f, 0.56f}, kSkinCode);
  DrawMouth(*img, f.mouth, c, 212);
  img->Touch();
  return img;
}

// The same index in both lists is the same face.
struct FaceSet {
  std::vector<std::shared_ptr<const Image>> open, closed;
};

// The first call draws all 28 images, about 7 MB of pixels, and later calls return the same set. A
// local static is initialised once even if several threads arrive together.
const FaceSet& Faces() {
  static const FaceSet set = [] {
    FaceSet s;
    for (const FaceDef& f : kFaces) {
      s.open.push_back(DrawFace(f, false));
      s.closed.push_back(DrawFace(f, true));
    }
    return s;
  }();
  return set;
}
}  // namespace

// Whichever of these two is called first pays for drawing both lists. The references stay valid
// until static objects are destroyed at exit.
const std::vector<std::shared_ptr<const eng::Image>>& FaceTextures() { return Faces().open; }
const std::vector<std::shared_ptr<const eng::Image>>& BlinkTextures() { return Faces().closed; }

}  // namespace Appearance
