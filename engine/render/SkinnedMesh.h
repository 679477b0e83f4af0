// One figure drawn as one mesh. Every mesh renderer below the object (a body's parts, its hair,
// what it wears and holds) is merged into one vertex list when they change, and bent on the GPU
// by the objects the parts hang on: one draw, one outline, one shadow and one occlusion box per
// figure, however many parts it has. The objects stay as they are: bones still move, parts are
// still found by name, shown, hidden and recoloured, and the renderers keep their materials;
// only their drawing moves here. Colours and pictures are read every frame, so a tint or a
// blink costs no merge.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"

namespace eng {

class Image;
class MeshRenderer;
class SceneObject;
class Transform;

class SkinnedMesh : public Component {
  KW_COMPONENT(SkinnedMesh, Component)
 public:
  /// What one draw can bend and colour; parts past these are drawn on their own.
  static constexpr int kMaxBones = 64;
  static constexpr int kMaxParts = 48;

  struct Vertex {
    Vec3 position;
    Vec3 normal;
    Color color;
    Vec2 uv;
    Vec4 bones{0.0f};    ///< bone slots
    Vec4 weights{0.0f};  ///< summing to 1
    float part = 0;
  };
  /// Levels of detail: the figure as made, and coarser copies for the distance whose vertices
  /// are merged on a grid of this many metres (a figure far away costs a fraction of one near).
  static constexpr int kLevels = 3;
  static constexpr float kLevelCell[kLevels] = {0, 0.04f, 0.08f};
  /// The level to draw at this distance from the camera, in metres.
  static int LevelAt(float distance) { return distance < 4 ? 0 : distance < 14 ? 1 : 2; }

  /// Indices of one level; the first `outlined` belong to parts with an outline.
  struct Span {
    std::uint32_t first = 0, outlined = 0, count = 0;
  };
  /// The triangles that share one picture, at each level.
  struct Range {
    int imagePart = -1;  ///< the part whose picture is bound; -1 none
    Span level[kLevels];
  };
  struct Part {
    Ref<MeshRenderer> renderer;
    std::shared_ptr<const Mesh> mesh;
    unsigned long meshVersion = 0;
    std::uint64_t look = 0;  ///< the material switches a merge depends on
    const Image* image = nullptr;
  };
  struct Bone {
    Ref<SceneObject> object;
    Mat4 inverseBind{1.0f};
    float radius = 0;  ///< how far the vertices it moves reach from it
  };

  void OnEnable() override;
  void OnDisable() override;

  /// Merges again at the next frame drawn.
  void MarkDirty() { m_dirty = true; }
  /// Merges when the parts changed since the last merge; false when there is nothing to draw.
  /// Called by the renderer once a frame.
  bool Refresh();
  /// Grows with each merge.
  unsigned long Version() const { return m_version; }

  const std::vector<Vertex>& Vertices() const { return m_vertices; }
  const std::vector<std::uint32_t>& Indices() const { return m_indices; }
  const std::vector<Range>& Ranges() const { return m_ranges; }
  const std::vector<Part>& Parts() const { return m_parts; }
  const std::vector<Bone>& Bones() const { return m_bones; }
  bool CastsShadows() const { return m_castShadows; }
  Color OutlineColor() const { return m_outlineColor; }

  /// The bones' current transforms as three rows of each affine matrix.
  void BoneRows(std::vector<Vec4>& out) const;
  /// Each part's colour, and (use picture, outline width in metres, 0, 0).
  void PartLooks(std::vector<Vec4>& colors, std::vector<Vec4>& flags) const;
  /// A world box around the figure as it stands now, from its bones.
  Bounds WorldBounds() const;

  /// Whether this renderer can be merged into a figure at all (not static, transparent, unlit,
  /// painted, ...).
  static bool Mergeable(const MeshRenderer& r);

 private:
  bool StillCurrent() const;
  void Merge();
  void ReleaseParts();
  void AppendLevel(const std::vector<std::uint32_t>& tris, const std::vector<std::uint32_t>& block, float cell);

  bool m_dirty = true;
  bool m_castShadows = true;
  unsigned long m_version = 0;
  Color m_outlineColor{0.05f, 0.05f, 0.05f, 1};
  std::vector<Vertex> m_vertices;
  std::vector<std::uint32_t> m_indices;
  std::vector<Range> m_ranges;
  std::vector<Part> m_parts;
  std::vector<Bone> m_bones;
};

}  // namespace eng
