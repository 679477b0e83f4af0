// Triangle meshes in memory: the built-in primitives and meshes built by code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
};

/// Vertices in the object's local space. Every triangle is wound so that
/// cross(b - a, c - a) points out of the front face; the renderer culls by that rule.
/// Colours multiply the material colour; an empty colour list means white.
class Mesh {
 public:
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Color> colors;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;

  /// A bone a skinned mesh bends with: found by name below the figure that draws the mesh (see
  /// SkinnedMesh); `inverseBind` takes the mesh's own space into the bone's, in the rest pose.
  struct SkinBone {
    std::string name;
    Mat4 inverseBind{1.0f};
  };
  /// Optional: up to four bones per vertex. Index k names skinBones[k]; whatever weight a vertex
  /// leaves short of 1 stays with the object the mesh is drawn on. Drawn rigidly wherever it is
  /// not part of a skinned figure.
  std::vector<SkinBone> skinBones;
  std::vector<Vec4> skinIndices;
  std::vector<Vec4> skinWeights;
  bool HasSkin() const {
    return !skinBones.empty() && skinIndices.size() == positions.size() && skinWeights.size() == positions.size();
  }

  /// Call after editing the lists so that GPU copies and bounds are rebuilt.
  void Touch() { ++m_version; }
  unsigned long Version() const { return m_version; }
  std::size_t TriangleCount() const { return indices.size() / 3; }
  /// Recomputes smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  Bounds GetBounds() const;
  /// Empty when the mesh is usable; otherwise what is wrong (sizes that disagree, an index out
  /// of range, an index count not a multiple of three).
  std::string Validate() const;
  /// Appends another mesh transformed by `m` (normals by its inverse transpose), each vertex
  /// colour multiplied by `tint`.
  void Append(const Mesh& other, const Mat4& m, Color tint);

  // Built-in shapes, centred on the origin and one unit across unless said otherwise.
  /// Cube of `size`; each face owns a separate cell of the texture, so that paint on one face
  /// does not show on another.
  static Mesh Box(Vec3 size = {1, 1, 1});
  static Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  /// Along Y, total height including the caps.
  static Mesh Capsule(float radius = 0.5f, float height = 2, int segments = 24, int capRings = 8);
  static Mesh Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
  /// Base at y = -height / 2, tip at +height / 2.
  static Mesh Cone(float radius = 0.5f, float height = 1, int segments = 24);
  /// In the XZ plane facing +Y, `size` across, split into `divisions` squares per side.
  static Mesh Plane(Vec2 size = {10, 10}, int divisions = 1);
  /// Ring about Y.
  static Mesh Torus(float radius = 0.5f, float tube = 0.15f, int segments = 32, int sides = 12);

  /// A shared built-in by name: box, sphere, capsule, cylinder, cone, plane, torus, quad; null
  /// for any other name.
  static std::shared_ptr<const Mesh> Primitive(const std::string& name);
  /// The names Primitive knows, for error messages.
  static const std::vector<std::string>& PrimitiveNames();

 private:
  unsigned long m_version = 1;
  mutable unsigned long m_boundsVersion = 0;
  mutable Bounds m_bounds;
};

}  // namespace eng
