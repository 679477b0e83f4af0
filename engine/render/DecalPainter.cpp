// Texture-space painting: the nearest triangle gives the spot's texture coordinates and its
// size in texels; the spot is splatted into the renderer's own copy of the picture.
#include "engine/render/DecalPainter.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace eng {
namespace {
// Copies made here get versions far above any other picture's, so a GPU copy of an earlier
// paint image at the same address is never mistaken for this one.
std::atomic<unsigned long> g_paintVersion{1ul << 32};

// Returns the point of triangle abc nearest to p and puts its weights for a, b and c, which sum to
// 1, into bary. Corners and edges are tried before the interior. The returns use the comma
// operator: bary is assigned first, then the point after the comma is returned.
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c, Vec3& bary) {
  // Real-time collision detection's region test.
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return bary = {1, 0, 0}, a;
  Vec3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return bary = {0, 1, 0}, b;
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    // The fraction of the way from a to b. With a at the origin, b at (4, 0, 0) and p at (1, -1,
    // 0), d1 is 4 and d3 is -12, so v is 4 / 16 = 0.25 and the point is (1, 0, 0).
    float v = d1 / (d1 - d3);
    return bary = {1 - v, v, 0}, a + ab * v;
  }
  Vec3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return bary = {0, 0, 1}, c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    float w = d2 / (d2 - d6);
    return bary = {1 - w, 0, w}, a + ac * w;
  }
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return bary = {0, 1 - w, w}, b + (c - b) * w;
  }
  // Inside, va, vb and vc are in proportion to the weights of a, b and c; dividing by their sum
  // makes them add up to 1.
  float denom = 1 / (va + vb + vc);
  float v = vb * denom, w = vc * denom;
  bary = {1 - v - w, v, w};
  return a + ab * v + ac * w;
}

/// A blood spot: a round core with a ragged rim, 1 inside, 0 outside; u, v in -1..1.
float SpotAlpha(float u, float v) {
  float r = std::sqrt(u * u + v * v);
  float a = std::atan2(v, u);
  // The rim stays between 0.59 and 0.97, so the spot fits its square. The angle's factors are
  // whole numbers, so the outline meets itself where atan2 jumps from pi to -pi.
  float rim = 0.78f + 0.12f * std::sin(a * 5 + 1.3f) + 0.07f * std::sin(a * 11 + 0.4f);
  if (r >= rim) return 0;
  // Fades over the outer 0.08: a point 0.04 inside the rim gets 0.5.
  return std::clamp((rim - r) / 0.08f, 0.0f, 1.0f);
}

// Paints one spot on one renderer. Each false return comes before a pixel is written, so a refused
// spot leaves existing paint as it was.
bool PaintRenderer(MeshRenderer& mr, const Vec3& worldPoint, const Quat& rotation, float size, Color color,
                   const Image* decal) {
  auto mesh = mr.GetMesh();
  // The indices address positions and uvs alike, so there must be one uv per position.
  if (!mesh || mesh->uvs.size() != mesh->positions.size() || mesh->indices.empty()) return false;
  const Mat4& toWorld = mr.GetTransform().LocalToWorld();
  // Search in world space so that scaled objects measure distance in metres.
  float best = 1e30f;
  std::size_t bestTri = 0;
  Vec3 bestBary{1, 0, 0};
  Vec3 bestPoint{0, 0, 0};
  auto world = [&](std::uint32_t i) { return Vec3(toWorld * Vec4(mesh->positions[i], 1)); };
  // Every triangle is transformed and tested, so the cost grows with the mesh. Adding 2 to t skips
  // an incomplete last triple and avoids subtracting from an unsigned size.
  for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
    Vec3 a = world(mesh->indices[t]), b = world(mesh->indices[t + 1]), c = world(mesh->indices[t + 2]);
    Vec3 bary;
    Vec3 q = ClosestOnTriangle(worldPoint, a, b, c, bary);
    float d = glm::distance(q, worldPoint);
    if (d < best) {
      best = d, bestTri = t, bestBary = bary, bestPoint = q;
    }
  }
  // The reach is the full size, while the spot's radius is half of it.
  if (best > size) return false;
  std::uint32_t i0 = mesh->indices[bestTri], i1 = mesh->indices[bestTri + 1], i2 = mesh->indices[bestTri + 2];
  Vec3 p0 = world(i0), p1 = world(i1), p2 = world(i2);
  Vec2 t0 = mesh->uvs[i0], t1 = mesh->uvs[i1], t2 = mesh->uvs[i2];
  Vec2 uv = t0 * bestBary.x + t1 * bestBary.y + t2 * bestBary.z;
  Vec3 e1 = p1 - p0, e2 = p2 - p0;
  Vec2 d1 = t1 - t0, d2 = t2 - t0;
  // Both this and uvArea are twice the triangle's area; the factor cancels in their ratio.
  float worldArea = glm::length(glm::cross(e1, e2));
  float uvArea = std::abs(d1.x * d2.y - d1.y * d2.x);
  // Rejects triangles without area in the world or in the texture, which would put a zero under
  // the divisions below.
  if (worldArea < 1e-12f || uvArea < 1e-12f) return false;
  // An average scale for the triangle. Legs of 2 m mapped to 0.5 of the texture give areas 4 and
  // 0.25, so 4 m per unit of uv. A spot of size 0.4 then has radius 0.05, or 25.6 texels in a 512
  // wide picture.
  float metresPerUv = std::sqrt(worldArea / uvArea);
  // Surface directions of growing u and v, to lay the decal's right axis into texture space.
  float det = d1.x * d2.y - d1.y * d2.x;
  Vec3 dPdu = (e1 * d2.y - e2 * d1.y) / det;
  Vec3 dPdv = (e2 * d1.x - e1 * d2.x) / det;
  Vec3 right = rotation * math::Right;
  Vec2 axis{glm::dot(right, math::Normalized(dPdu)), glm::dot(right, math::Normalized(dPdv))};
  // Happens when the decal's right axis points straight out of the surface; texture u is used
  // instead.
  if (glm::length(axis) < 1e-4f) axis = {1, 0};
  axis = glm::normalize(axis);

  std::shared_ptr<Image> paint = mr.PaintImage();
  // Existing paint is drawn on again, so spots add up. The first spot copies the material's
  // picture, leaving the original untouched for others that use it.
  if (!paint) {
    auto base = mr.material.ResolveImage();
    paint = base ? std::make_shared<Image>(*base)
                 : std::make_shared<Image>(DecalPainter::kBlankSize, DecalPainter::kBlankSize);
  }
  float radiusUv = size * 0.5f / metresPerUv;
  float rx = radiusUv * static_cast<float>(paint->width), ry = radiusUv * static_cast<float>(paint->height);
  float cx = uv.x * static_cast<float>(paint->width), cy = uv.y * static_cast<float>(paint->height);
  // A turned square reaches about 1.41 radii at its corners, so 1.5 covers it at any angle. The
  // limits cut the spot at the picture's edge; it does not wrap round.
  int x0 = std::max(0, static_cast<int>(std::floor(cx - std::max(rx, ry) * 1.5f)));
  int x1 = std::min(paint->width - 1, static_cast<int>(std::ceil(cx + std::max(rx, ry) * 1.5f)));
  int y0 = std::max(0, static_cast<int>(std::floor(cy - std::max(rx, ry) * 1.5f)));
  int y1 = std::min(paint->height - 1, static_cast<int>(std::ceil(cy + std::max(rx, ry) * 1.5f)));
  if (rx < 1e-3f || ry < 1e-3f) return false;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Offset of the texel's centre from the spot's, in radii, so the spot covers -1..1.
      Vec2 o{(static_cast<float>(x) + 0.5f - cx) / rx, (static_cast<float>(y) + 0.5f - cy) / ry};
      // Into the decal's own axes.
      float u = o.x * axis.x + o.y * axis.y;
      float v = -o.x * axis.y + o.y * axis.x;
      if (std::abs(u) > 1 || std::abs(v) > 1) continue;
      // Without a decal the spot is white and takes its tint from color; a decal's pixel replaces
      // both colour and alpha.
      Color s{1, 1, 1, SpotAlpha(u, v)};
      if (decal && decal->width > 0 && decal->height > 0) {
        // Maps -1..1 to a pixel: in a 64 wide decal u = 0 gives 32, and u = 1 gives 64, which the
        // clamp brings back to 63.
        int dx = std::clamp(static_cast<int>((u * 0.5f + 0.5f) * decal->width), 0, decal->width - 1);
        int dy = std::clamp(static_cast<int>((v * 0.5f + 0.5f) * decal->height), 0, decal->height - 1);
        s = decal->GetPixel(dx, dy);
      }
      float a = s.a * color.a;
      if (a <= 0) continue;
      Color d = paint->GetPixel(x, y);
      // Blends the colour towards the tinted spot by a, and the alpha towards 1: 0.5 painted with
      // a = 0.5 becomes 0.75.
      paint->SetPixel(x, y,
                      {d.r + (s.r * color.r - d.r) * a, d.g + (s.g * color.g - d.g) * a,
                       d.b + (s.b * color.b - d.b) * a, d.a + (1 - d.a) * a});
    }
  }
  // A new number for each spot, also when the same image is painted again, marks the picture as
  // changed.
  paint->version = g_paintVersion.fetch_add(1);
  mr.SetPaintImage(std::move(paint));
  return true;
}
}  // namespace

int DecalPainter::Paint(SceneObject& target, const Vec3& point, const Quat& rotation, float size, Color color,
                        const Image* decal) {
  if (size <= 0) return 0;
  int n = 0;
  for (MeshRenderer* mr : target.GetComponentsInChildren<MeshRenderer>(true)) {
    // Each renderer is tested on its own, so one spot can mark several neighbouring parts; the
    // result counts those painted.
    if (PaintRenderer(*mr, point, rotation, size, color, decal)) ++n;
  }
  return n;
}

bool DecalPainter::Restore(SceneObject& target) {
  bool any = false;
  for (MeshRenderer* mr : target.GetComponentsInChildren<MeshRenderer>(true)) {
    if (mr->PaintImage()) {
      // Drops the painted copy, so a later Paint starts again from the material's picture.
      mr->SetPaintImage(nullptr);
      any = true;
    }
  }
  return any;
}

bool DecalPainter::HasPaint(const SceneObject& target) {
  for (MeshRenderer* mr : target.GetComponentsInChildren<MeshRenderer>(true)) {
    if (mr->PaintImage()) return true;
  }
  return false;
}

}  // namespace eng
