// Shaped meshes for the characters (limbs, torsos, skirts, heads, hair locks, hat brims) and the
// recipes that hang them on bones; used by the appearance library only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"

namespace Appearance::Shapes {

/// A surface of revolution about Y through the (radius, y) points, bottom to top, squeezed by
/// `sx` along X and `sz` along Z. `ripple`, when given, scales the radius by the angle (radians,
/// 0 at +Z) and the height fraction 0..1: pleats, strands. Ends with radius 0 close the shape.
eng::Mesh Lathe(const std::vector<eng::Vec2>& profile, int segments, float sx = 1, float sz = 1,
                const std::function<float(float angle, float t)>& ripple = {});
/// A tapered limb hanging from y = 0 down to y = -length with rounded ends.
eng::Mesh Limb(float length, float r0, float r1, int segments = 14);
/// An ellipsoid of these radii about the origin.
eng::Mesh Ellipsoid(eng::Vec3 radii, int segments = 18, int rings = 12);
/// A head of radius `r` whose front (+Z) carries the whole texture as a picture; the back samples
/// the texture's left edge.
eng::Mesh Head(float r, int segments = 28, int rings = 20);

/// Accumulates shapes, each transformed and tinted, into one mesh.
class MeshSum {
 public:
  MeshSum& Add(const eng::Mesh& m, eng::Vec3 pos, eng::Color tint, eng::Vec3 euler = {0, 0, 0},
               eng::Vec3 scale = {1, 1, 1});
  /// As Add, placed by a whole matrix (shapes laid along a surface).
  MeshSum& AddMatrix(const eng::Mesh& m, const eng::Mat4& place, eng::Color tint);
  bool Empty() const { return m_mesh.positions.empty(); }
  std::shared_ptr<const eng::Mesh> Take();

 private:
  eng::Mesh m_mesh;
};

/// One object of a part recipe: a child of an earlier node, of the root or of a rig bone. A shape
/// at its parent's very place (no offset, no turn) with no node below it makes no object of its
/// own: its renderer goes on the parent.
struct Node {
  std::string name;
  int parent = -1;   ///< index of an earlier node; -1 the root (or `bone`)
  std::string bone;  ///< when set, the node hangs from the rig bone of this name
  eng::Vec3 position{0, 0, 0};
  eng::Vec3 euler{0, 0, 0};
  std::shared_ptr<const eng::Mesh> mesh;
  int slot = 0;              ///< material slot of the figure's FigureMesh
  bool doubleSided = false;  ///< open shapes seen from inside (skirts, brims)
  bool spring = false;       ///< a SpringBone hangs the nodes below this one
  bool shadows = true;
  bool transparent = false;  ///< glass, blended by the slot colour's alpha
};

/// Objects, meshes and material slots of a part; built once, copied per character.
struct Recipe {
  std::vector<Node> nodes;
  std::vector<eng::Color> slotColors;  ///< starting colour per slot
  std::vector<bool> slotOutline;       ///< slot has an outline ("_Outline")
  eng::Vec3 springGravity{0, -0.35f, 0};
  float springStiffness = 1.2f;
  /// Index of the node created so far with this name, or -1.
  int Find(const std::string& name) const;
  int Add(Node n) {
    nodes.push_back(std::move(n));
    return static_cast<int>(nodes.size()) - 1;
  }
};

/// Creates the recipe's objects under `root` (and its rig bones) and a FigureMesh on `meshHolder`
/// (the root when null) holding every renderer in its slot.
void Build(eng::SceneObject& root, const Recipe& recipe, eng::SceneObject* meshHolder = nullptr);

}  // namespace Appearance::Shapes
