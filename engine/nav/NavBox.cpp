// Box triangles in world space.
#include "engine/nav/NavBox.h"

#include <cmath>

#include "engine/core/Log.h"

namespace eng {

// Turns one reflected box into eight world-space corners and twelve triangles, appended to arrays
// the caller may already have part filled.
KW_REGISTER_COMPONENT(NavBox, "NavBox") {
  t.Field("center", &NavBox::center);
  t.Field("size", &NavBox::size);
  t.Field("isStatic", &NavBox::isStatic);
}

void NavBox::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  // The negated test also rejects NaN, and the sum catches an infinite side.
  if (!(size.x > 0 && size.y > 0 && size.z > 0) || !std::isfinite(size.x + size.y + size.z)) {
    Log::Error("NavBox on " + GetObject().Path() + ": size must be above 0 on every axis");
    return;
  }
  const Mat4& m = GetTransform().LocalToWorld();
  const Vec3 h = size * 0.5f;
  // Indices must point past vertices already in the array: with 8 present, the first triangle 0,
  // 4, 6 is stored as 8, 12, 14.
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    const Vec3 local = center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    vertices.push_back(Vec3(m * Vec4(local, 1)));
  }
  // Corner bits: 1 = +x, 2 = +y, 4 = +z. Two triangles per face, all wound the same way round.
  static const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (const auto& f : faces) {
    for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices.push_back(base + k);
  }
}

}  // namespace eng
