// Mesh renderer fields and its world geometry.
#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderScene.h"
#include "engine/render/SkinnedMesh.h"

namespace eng {

// Lists a renderer in its world's RenderScene while it is enabled and works out which mesh it
// draws and where. A mesh name read from a scene is checked before it is stored, so a bad one
// returns an error text and leaves the old name in place. GetMesh prefers the mesh set by code,
// and both the bounds and the triangle export go through it. Changes raise staticVersion or mark
// the merging figure dirty, so that merged copies are rebuilt.
std::string FieldTraits<MeshName>::Set(MeshName& m, const Json& j, const RefResolver*) {
  if (!j.is_string()) return "expected the name of a built-in mesh";
  std::string n = j.get<std::string>();
  if (!n.empty() && !Mesh::Primitive(n)) {
    std::string known;
    for (const std::string& k : Mesh::PrimitiveNames()) known += (known.empty() ? "" : ", ") + k;
    return "unknown mesh \"" + n + "\" (built-in meshes: " + known + ")";
  }
  m.name = n;
  return {};
}

KW_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer") {
  t.Field("mesh", &MeshRenderer::mesh)
      .Field("material", &MeshRenderer::material)
      .Field("isStatic", &MeshRenderer::isStatic)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::OnEnable() {
  RenderScene& s = RenderScene::Of(*this);
  RenderScene::Add(s.meshes, this);
  if (isStatic) ++s.staticVersion;
  // A part shown, worn or picked up: the figure it belongs to merges again.
  if (SkinnedMesh* skin = GetObject().GetComponentInParent<SkinnedMesh>()) skin->MarkDirty();
}

void MeshRenderer::OnDisable() {
  if (RenderScene* s = RenderScene::Find(*this)) {
    RenderScene::Remove(s->meshes, this);
    if (isStatic) ++s->staticVersion;
  }
  // Uses the figure recorded through SetDrawnBy, not a parent search as in OnEnable, because that
  // one merged this part.
  if (SkinnedMesh* skin = m_drawnBy.Get()) skin->MarkDirty();
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> m) {
  m_codeMesh = std::move(m);
  if (SkinnedMesh* skin = m_drawnBy.Get()) skin->MarkDirty();
  // A disabled renderer needs no bump here, since OnEnable makes one.
  if (isStatic && IsActiveAndEnabled()) ++RenderScene::Of(*this).staticVersion;
}

std::shared_ptr<const Mesh> MeshRenderer::GetMesh() const {
  if (m_codeMesh) return m_codeMesh;
  return mesh.name.empty() ? nullptr : Mesh::Primitive(mesh.name);
}

std::shared_ptr<const Image> MeshRenderer::DrawImage() const {
  if (m_paint) return m_paint;
  return material.ResolveImage();
}

Bounds MeshRenderer::WorldBounds() const {
  auto m = GetMesh();
  Bounds local = m ? m->GetBounds() : Bounds{};
  const Mat4& w = GetTransform().LocalToWorld();
  Bounds out;
  // The first corner starts the box; growing it from zero would stretch it to the world origin.
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // Bits of i pick the corner: 5 gives max x, min y, max z.
    Vec3 c{(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
           (i & 4) ? local.max.z : local.min.z};
    Vec3 p = Vec3(w * Vec4(c, 1));
    if (first) {
      out.min = out.max = p;
      first = false;
    } else {
      out.min = glm::min(out.min, p);
      out.max = glm::max(out.max, p);
    }
  }
  return out;
}

void MeshRenderer::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  auto m = GetMesh();
  if (!m) return;
  const Mat4& w = GetTransform().LocalToWorld();
  // Taken before the vertices are added: with 24 already there, mesh index 0 becomes 24.
  int base = static_cast<int>(vertices.size());
  for (const Vec3& p : m->positions) vertices.push_back(Vec3(w * Vec4(p, 1)));
  for (std::uint32_t i : m->indices) indices.push_back(base + static_cast<int>(i));
}

}  // namespace eng
