// Draws a mesh (a built-in shape by name, or one built by code) with a material.
#pragma once

#include <memory>

#include "engine/core/Geometry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMesh.h"

namespace eng {

/// A built-in mesh by name, checked when a scene names it; empty for a mesh set by code.
struct MeshName {
  std::string name;
};

template <>
struct FieldTraits<MeshName> {
  static const char* Name() { return "mesh"; }
  static Json Get(const MeshName& m) { return m.name; }
  /// Fails for a name that is not a built-in shape, listing the ones there are.
  static std::string Set(MeshName& m, const Json& j, const RefResolver*);
};

class MeshRenderer : public Component, public GeometryProvider {
  KW_COMPONENT(MeshRenderer, Component)
 public:
  MeshName mesh{"box"};
  Material material;
  /// Never moves: merged with other static meshes into few draw calls, and baked into the
  /// navigation mesh.
  bool isStatic = false;
  bool castShadows = true;
  bool receiveShadows = true;

  void OnEnable() override;
  void OnDisable() override;

  /// A mesh built by code; replaces the named one. Null goes back to the named mesh.
  void SetMesh(std::shared_ptr<const Mesh> m);
  /// The mesh drawn: the one set by code, else the built-in by name; null when neither exists.
  std::shared_ptr<const Mesh> GetMesh() const;
  /// World-space box around the drawn mesh.
  Bounds WorldBounds() const;

  /// Paint on this renderer, which wins over the material's own picture; see DecalPainter.
  const std::shared_ptr<Image>& PaintImage() const { return m_paint; }
  void SetPaintImage(std::shared_ptr<Image> img) { m_paint = std::move(img); }
  /// The picture sampled when drawing: the paint, else the material's picture.
  std::shared_ptr<const Image> DrawImage() const;

  /// The figure that draws this renderer as part of its merged mesh; null when it draws itself.
  SkinnedMesh* DrawnBy() const { return m_drawnBy.Get(); }
  /// Set by the figure that merges it.
  void SetDrawnBy(SkinnedMesh* skin) { m_drawnBy = skin; }

  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  bool IsStaticGeometry() const override { return isStatic; }

 private:
  std::shared_ptr<const Mesh> m_codeMesh;
  std::shared_ptr<Image> m_paint;
  Ref<SkinnedMesh> m_drawnBy;
};

}  // namespace eng
