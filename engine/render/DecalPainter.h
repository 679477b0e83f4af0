// Paints spots (blood) into the textures of an object's meshes, and takes them all off again.
#pragma once

#include "engine/core/Image.h"
#include "engine/core/Math.h"

namespace eng {

class SceneObject;

class DecalPainter {
 public:
  /// Paints `decal` (null: a round blood spot) tinted by `color`, `size` metres across, onto
  /// every mesh of `target` and its children whose surface passes within `size` of the world
  /// `point`. The decal's right axis follows `rotation`'s right laid onto the surface. The paint
  /// goes into a copy of each mesh's picture (a blank one when it has none), so the material
  /// itself is untouched. Returns how many meshes took paint; 0 when none is near enough or
  /// they have no texture coordinates.
  static int Paint(SceneObject& target, const Vec3& point, const Quat& rotation, float size, Color color,
                   const Image* decal = nullptr);
  /// Removes every decal from `target` and its children; true when there was any.
  static bool Restore(SceneObject& target);
  /// Whether `target` or a child carries paint.
  static bool HasPaint(const SceneObject& target);
  /// Side in pixels of the blank picture painted on meshes without a texture.
  static constexpr int kBlankSize = 256;
};

}  // namespace eng
