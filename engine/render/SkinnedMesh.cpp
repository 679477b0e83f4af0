// Merging a figure's parts into one skinned mesh, and what the renderer reads of it each frame.
#include "engine/render/SkinnedMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"

namespace eng {
namespace {

// Turns the separate renderers under a figure into one skinned mesh and keeps it in step with
// them. Refresh is the entry point: it asks StillCurrent whether the merged parts are as they
// were, partly by comparing LookKey's packed bits, and runs Merge if they are not or m_dirty is
// set. Merge claims its renderers through SetDrawnBy, and ReleaseParts gives them back on the next
// merge or on disable. BoneRows, PartLooks and WorldBounds read live transforms or materials, so
// movement and colour changes need no merge. They rely on the slots and part numbers Merge handed
// out, so Refresh comes first.
std::uint64_t LookKey(const MeshRenderer& r) {
  const Material& m = r.material;
  std::uint32_t width = 0;
  std::memcpy(&width, &m.outlineWidth, sizeof width);
  // Flags take bits 0 to 2, the layer bits 3 to 7 and the outline width's raw bits the upper half.
  // An outlined, mergeable part on layer 4 has 1 + 4 + 32 = 37 in the lower half.
  std::uint64_t bits = (m.outline ? 1u : 0u) | (m.doubleSided ? 2u : 0u) | (SkinnedMesh::Mergeable(r) ? 4u : 0u) |
                       (static_cast<std::uint64_t>(r.GetObject().Layer() & 31) << 3);
  return bits | static_cast<std::uint64_t>(width) << 32;
}

// Exact comparison is deliberate in effect: a near miss merely costs another bone slot, while a
// tolerance would bend vertices with a slightly wrong bind matrix.
bool SameMatrix(const Mat4& a, const Mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (a[c][r] != b[c][r]) return false;
  return true;
}

}  // namespace

KW_REGISTER_COMPONENT(SkinnedMesh, "SkinnedMesh") {}

// A merged figure varies per part only in colour, texture use and outline width, so a renderer
// that needs any other draw state has to stay out and draw itself.
bool SkinnedMesh::Mergeable(const MeshRenderer& r) {
  const Material& m = r.material;
  return !r.isStatic && !m.transparent && m.lit && r.receiveShadows && r.castShadows && !r.PaintImage();
}

void SkinnedMesh::OnEnable() {
  RenderScene::Add(RenderScene::Of(*this).skins, this);
  m_dirty = true;
}

void SkinnedMesh::OnDisable() {
  if (RenderScene* s = RenderScene::Find(*this)) RenderScene::Remove(s->skins, this);
  // Must run before the parts are cleared, since it finds the claimed renderers through them.
  ReleaseParts();
  m_parts.clear();
  m_dirty = true;
}

void SkinnedMesh::ReleaseParts() {
  for (const Part& p : m_parts) {
    MeshRenderer* r = p.renderer.Get();
    // A renderer that another figure has claimed meanwhile keeps its new owner.
    if (r && r->DrawnBy() == this) r->SetDrawnBy(nullptr);
  }
}

// False means there is nothing to draw. The check covers parts and bones already merged; a newly
// added renderer is picked up at the next merge, which m_dirty forces.
bool SkinnedMesh::Refresh() {
  if (m_dirty || !StillCurrent()) Merge();
  return !m_indices.empty();
}

bool SkinnedMesh::StillCurrent() const {
  const Transform& root = GetTransform();
  for (const Bone& b : m_bones) {
    if (!b.object) return false;
  }
  for (const Part& p : m_parts) {
    const MeshRenderer* r = p.renderer.Get();
    if (!r || !r->IsActiveAndEnabled() || r->DrawnBy() != this) return false;
    // The version catches a mesh edited in place, which the pointer comparison alone would miss.
    if (r->GetMesh() != p.mesh || p.mesh->Version() != p.meshVersion) return false;
    if (LookKey(*r) != p.look) return false;
    // Only gaining or losing a picture counts here, because that changes the part's group and
    // texture flag. A swap is judged below.
    if ((r->DrawImage() != nullptr) != (p.image != nullptr)) return false;
    if (!r->GetTransform().IsChildOf(root)) return false;  // dropped, thrown or handed over
  }
  // Parts that share a picture must still share it (a blink swaps the picture of every part
  // of its slot at once).
  for (const Range& range : m_ranges) {
    if (range.imagePart < 0) continue;
    // The lookup is sound without a null check because the loop above has already returned for a
    // lost renderer or picture. If three parts shared a picture and all three now show another,
    // the merge stands; if two do, it is redone.
    const Image* shown = m_parts[static_cast<std::size_t>(range.imagePart)].renderer->DrawImage().get();
    for (const Part& p : m_parts) {
      if (p.image == m_parts[static_cast<std::size_t>(range.imagePart)].image && p.renderer->DrawImage().get() != shown)
        return false;
    }
  }
  return true;
}

void SkinnedMesh::Merge() {
  ReleaseParts();
  m_parts.clear();
  m_bones.clear();
  m_vertices.clear();
  m_indices.clear();
  m_ranges.clear();
  m_dirty = false;
  // Changes with each rebuild, so a holder of copied buffers can tell that they are out of date.
  ++m_version;
  m_castShadows = false;
  Transform& root = GetTransform();

  std::vector<std::uint32_t> block;  // per vertex: which part and side it belongs to
  std::vector<MeshRenderer*> found;
  // The lambda receives itself as an argument because it cannot name itself. An inactive object or
  // a nested figure ends its whole branch, while an object on another layer is passed over and its
  // children are still visited.
  auto gather = [&](auto&& self, Transform& t) -> void {
    SceneObject& o = t.GetObject();
    if (!o.ActiveInHierarchy()) return;
    if (&t != &root && o.GetComponent<SkinnedMesh>()) return;  // a figure of its own (carried, held)
    for (MeshRenderer* r : o.GetComponents<MeshRenderer>()) {
      if (r->IsActiveAndEnabled() && Mergeable(*r) && o.Layer() == GetObject().Layer()) found.push_back(r);
    }
    for (Transform* c : t.Children()) self(self, *c);
  };
  gather(gather, root);

  // A slot is an object together with a bind matrix, so one object may hold several. Returns -1
  // when full; kSkinnedVs has 192 rows, room for 64 bones, and kMaxBones must not exceed that.
  auto slotOf = [&](SceneObject& o, const Mat4& inverseBind) -> int {
    for (std::size_t i = 0; i < m_bones.size(); ++i) {
      if (m_bones[i].object.Get() == &o && SameMatrix(m_bones[i].inverseBind, inverseBind)) return static_cast<int>(i);
    }
    if (static_cast<int>(m_bones.size()) >= kMaxBones) return -1;
    m_bones.push_back({Ref<SceneObject>(&o), inverseBind, 0});
    return static_cast<int>(m_bones.size()) - 1;
  };

  // Triangles by picture: outlined, plain, and the turned-round copies of two-sided shapes.
  struct Group {
    const Image* image = nullptr;
    int imagePart = -1;
    std::vector<std::uint32_t> outlined, plain, back;
  };
  std::vector<Group> groups;
  auto groupOf = [&](const Image* image, int part) -> Group& {
    for (Group& g : groups) {
      if (g.image == image) return g;
    }
    groups.push_back({image, image ? part : -1, {}, {}, {}});
    return groups.back();
  };

  for (MeshRenderer* r : found) {
    // Renderers left over are never claimed, so they go on drawing themselves. kSkinnedVs holds 48
    // parts, which bounds kMaxParts.
    if (static_cast<int>(m_parts.size()) >= kMaxParts) break;
    std::shared_ptr<const Mesh> mesh = r->GetMesh();
    if (!mesh || mesh->indices.empty() || !mesh->Validate().empty()) continue;
    const std::size_t bonesBefore = m_bones.size();
    // The identity bind matrix makes this slot carry vertices in the renderer's own local space,
    // which is how unskinned meshes follow their object.
    const int own = slotOf(r->GetObject(), Mat4(1.0f));
    std::vector<int> skinSlots;
    bool fits = own >= 0;
    if (fits && mesh->HasSkin()) {
      for (const Mesh::SkinBone& b : mesh->skinBones) {
        Transform* t = root.FindDeep(b.name);
        // A bone name not found under the figure falls back to the part's own slot. Entries keep
        // the mesh's bone order, so skin indices can address this list directly.
        int slot = t ? slotOf(t->GetObject(), b.inverseBind) : own;
        if (slot < 0) fits = false;
        skinSlots.push_back(slot);
      }
    }
    if (!fits) {
      // Drops just the slots this mesh added; those it shared with earlier parts lie below the
      // mark and stay.
      m_bones.resize(bonesBefore);
      continue;  // no room left: it draws itself
    }
    const int partIndex = static_cast<int>(m_parts.size());
    std::shared_ptr<const Image> image = r->DrawImage();
    m_parts.push_back({Ref<MeshRenderer>(r), mesh, mesh->Version(), LookKey(*r), image.get()});
    r->SetDrawnBy(this);
    m_castShadows = true;
    if (r->material.outline && m_parts.size() == 1) m_outlineColor = r->material.outlineColor;

    const bool hasNormals = mesh->normals.size() == mesh->positions.size();
    const bool hasColors = mesh->colors.size() == mesh->positions.size();
    const bool hasUvs = mesh->uvs.size() == mesh->positions.size();
    const bool skinned = mesh->HasSkin();
    auto base = static_cast<std::uint32_t>(m_vertices.size());
    // Even numbers mark the front side and odd ones the turned copy, so part 3 uses 6 and 7 and
    // clustering never joins the two sides.
    block.resize(base + mesh->positions.size(), static_cast<std::uint32_t>(2 * partIndex));
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
      Vertex v;
      v.position = mesh->positions[i];
      v.normal = hasNormals ? mesh->normals[i] : Vec3{0, 1, 0};
      v.color = hasColors ? mesh->colors[i] : Color{1, 1, 1, 1};
      v.uv = hasUvs ? mesh->uvs[i] : Vec2{0, 0};
      v.part = static_cast<float>(partIndex);
      // Five places: up to four skin influences and the part's own bone for the weight they leave
      // over.
      std::array<std::pair<float, int>, 5> inf{};
      int n = 0;
      float rest = 1;
      if (skinned) {
        for (int k = 0; k < 4; ++k) {
          float w = std::clamp(mesh->skinWeights[i][k], 0.0f, 1.0f);
          auto bone = static_cast<std::size_t>(std::max(0.0f, mesh->skinIndices[i][k] + 0.5f));
          if (w <= 0 || bone >= skinSlots.size()) continue;
          // Capping at what is left keeps the sum at 1 or below: weights 0.7 and 0.5 become 0.7
          // and 0.3.
          w = std::min(w, rest);
          rest -= w;
          inf[static_cast<std::size_t>(n++)] = {w, skinSlots[bone]};
        }
      }
      // Weights 0.6 and 0.3 leave 0.1 to the part's own slot; a vertex without usable influences
      // hangs on it entirely.
      if (rest > 1e-4f || n == 0) inf[static_cast<std::size_t>(n++)] = {std::max(rest, 1e-4f), own};
      // Heaviest first, so that a fifth influence is the one to go.
      for (int k = 1; k < n; ++k) {
        for (int j = k; j > 0 && inf[static_cast<std::size_t>(j)].first > inf[static_cast<std::size_t>(j - 1)].first;
             --j)
          std::swap(inf[static_cast<std::size_t>(j)], inf[static_cast<std::size_t>(j - 1)]);
      }
      n = std::min(n, 4);
      float sum = 0;
      for (int k = 0; k < n; ++k) sum += inf[static_cast<std::size_t>(k)].first;
      for (int k = 0; k < n; ++k) {
        const auto& [w, slot] = inf[static_cast<std::size_t>(k)];
        v.bones[k] = static_cast<float>(slot);
        // Rescales after a dropped influence: 0.3, 0.25, 0.2 and 0.15 sum to 0.9, so the first
        // becomes 0.333. kSkinnedVs depends on the order too, as it ignores the rest once the
        // first weight reaches 0.999.
        v.weights[k] = w / sum;
        Bone& b = m_bones[static_cast<std::size_t>(slot)];
        // Tracks the farthest vertex in the bone's space, which WorldBounds later uses as a
        // sphere.
        b.radius = std::max(b.radius, glm::length(Vec3(b.inverseBind * Vec4(v.position, 1))));
      }
      m_vertices.push_back(v);
    }
    Group& g = groupOf(image.get(), partIndex);
    auto& tris = r->material.outline ? g.outlined : g.plain;
    for (std::uint32_t i : mesh->indices) tris.push_back(base + i);
    if (r->material.doubleSided) {
      // Two-sided shapes (skirts, brims) as a second, turned-round copy facing the other way, so
      // that the figure keeps back faces culled in one draw.
      auto flipped = static_cast<std::uint32_t>(m_vertices.size());
      block.resize(flipped + mesh->positions.size(), static_cast<std::uint32_t>(2 * partIndex + 1));
      for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        Vertex v = m_vertices[base + i];
        v.normal = -v.normal;
        m_vertices.push_back(v);
      }
      for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        // Swapping the last two corners reverses the winding, so (0,1,2) becomes (0,2,1) and
        // survives back-face culling from the other side.
        g.back.insert(g.back.end(),
                      {flipped + mesh->indices[i], flipped + mesh->indices[i + 2], flipped + mesh->indices[i + 1]});
      }
    }
  }
  // Untextured parts join the first picture's draw (they do not sample it): one draw a figure.
  if (groups.size() > 1) {
    auto plainGroup = std::find_if(groups.begin(), groups.end(), [](const Group& g) { return !g.image; });
    if (plainGroup != groups.end()) {
      Group loose = std::move(*plainGroup);
      // Erased before front() is taken, so that the target is a textured group even when the
      // untextured one came first.
      groups.erase(plainGroup);
      Group& into = groups.front();
      into.outlined.insert(into.outlined.end(), loose.outlined.begin(), loose.outlined.end());
      into.plain.insert(into.plain.end(), loose.plain.begin(), loose.plain.end());
      into.back.insert(into.back.end(), loose.back.begin(), loose.back.end());
    }
  }
  for (const Group& g : groups) {
    Range range;
    range.imagePart = g.imagePart;
    for (int l = 0; l < kLevels; ++l) {
      Span& span = range.level[l];
      span.first = static_cast<std::uint32_t>(m_indices.size());
      AppendLevel(g.outlined, block, kLevelCell[l]);
      // Outlined triangles lead each span so that they can be drawn alone as a prefix. With 30
      // outlined, 60 plain and 12 turned indices, outlined is 30 and count 102.
      span.outlined = static_cast<std::uint32_t>(m_indices.size()) - span.first;
      AppendLevel(g.plain, block, kLevelCell[l]);
      AppendLevel(g.back, block, kLevelCell[l]);
      span.count = static_cast<std::uint32_t>(m_indices.size()) - span.first;
    }
    if (range.level[0].count > 0) m_ranges.push_back(range);
  }
}

// Appends indices only: coarser levels reuse the full vertex list, so skinning and part data stay
// valid. A cell of zero or less copies the triangles unchanged.
void SkinnedMesh::AppendLevel(const std::vector<std::uint32_t>& tris, const std::vector<std::uint32_t>& block,
                              float cell) {
  if (cell <= 0) {
    m_indices.insert(m_indices.end(), tris.begin(), tris.end());
    return;
  }
  // Vertex clustering: the vertices of one part (and side) that fall into one cell of the grid
  // become the first of them; triangles left with fewer than three corners go.
  std::unordered_map<std::uint64_t, std::uint32_t> cells;
  std::unordered_map<std::uint32_t, std::uint32_t> rep;
  auto representative = [&](std::uint32_t v) {
    auto known = rep.find(v);
    if (known != rep.end()) return known->second;
    const Vec3 p = m_vertices[v].position / cell;
    auto q = [](float x) {
      // Floor keeps cells equally wide across zero, where truncation would double the middle one.
      // With a cell of 0.02, x = 0.05 gives 2 and is stored as 32770, while x = -0.01 gives -1 and
      // 32767. Cells outside -32768 to 32767 wrap round.
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(x)) + 32768) & 0xffff;
    };
    const std::uint64_t key = static_cast<std::uint64_t>(block[v]) << 48 | q(p.x) << 32 | q(p.y) << 16 | q(p.z);
    std::uint32_t r = cells.emplace(key, v).first->second;
    rep.emplace(v, r);
    return r;
  };
  std::unordered_set<std::uint64_t> seen;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    std::uint32_t a = representative(tris[i]), b = representative(tris[i + 1]), c = representative(tris[i + 2]);
    if (a == b || b == c || a == c) continue;
    // The same three corners in the same turn, once.
    std::uint32_t lo = std::min({a, b, c});
    // Rotating the smallest corner to the front keeps the winding: (7,2,5) becomes (2,5,7), while
    // the opposite face (7,5,2) becomes (2,7,5) and is kept as well.
    std::array<std::uint32_t, 3> t = lo == a   ? std::array{a, b, c}
                                     : lo == b ? std::array{b, c, a}
                                               : std::array{c, a, b};
    // Each corner gets 21 bits, so keys are distinct while vertex numbers stay below 2097152.
    const std::uint64_t key = static_cast<std::uint64_t>(t[0]) << 42 ^ static_cast<std::uint64_t>(t[1]) << 21 ^ t[2];
    if (!seen.insert(key).second) continue;
    m_indices.insert(m_indices.end(), {a, b, c});
  }
}

// Writes three rows per slot, the layout kSkinnedVs reads at three times the bone number. A lost
// object gets the identity so that later slots keep their places.
void SkinnedMesh::BoneRows(std::vector<Vec4>& out) const {
  out.resize(m_bones.size() * 3);
  for (std::size_t i = 0; i < m_bones.size(); ++i) {
    const SceneObject* o = m_bones[i].object.Get();
    Mat4 m = o ? o->GetTransform().LocalToWorld() * m_bones[i].inverseBind : Mat4(1.0f);
    // GLM indexes by column first, so a row is gathered across the four columns.
    for (int r = 0; r < 3; ++r) out[i * 3 + static_cast<std::size_t>(r)] = Vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
  }
}

void SkinnedMesh::PartLooks(std::vector<Vec4>& colors, std::vector<Vec4>& flags) const {
  colors.resize(m_parts.size());
  flags.resize(m_parts.size());
  for (std::size_t i = 0; i < m_parts.size(); ++i) {
    const MeshRenderer* r = m_parts[i].renderer.Get();
    if (!r) {
      // Zero alpha makes kStandardFs discard the part's fragments until the next merge drops it.
      colors[i] = Vec4(0);
      flags[i] = Vec4(0);
      continue;
    }
    const Material& m = r->material;
    colors[i] = Vec4(m.color.r, m.color.g, m.color.b, m.color.a);
    flags[i] = Vec4(m_parts[i].image ? 1.0f : 0.0f, m.outline ? m.outlineWidth : 0.0f, 0, 0);
  }
}

// Boxes a sphere around each bone, with its radius stretched by the longest axis: radius 0.5 at
// scale 2 reaches 1 unit. A blended vertex lies between the positions its bones give it, so it
// stays inside the joint box.
Bounds SkinnedMesh::WorldBounds() const {
  Bounds out;
  bool first = true;
  for (const Bone& b : m_bones) {
    const SceneObject* o = b.object.Get();
    if (!o) continue;
    Mat4 m = o->GetTransform().LocalToWorld() * b.inverseBind;
    float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    Vec3 c(m[3]), e(b.radius * scale);
    if (first) {
      out.min = c - e;
      out.max = c + e;
      first = false;
    } else {
      out.min = glm::min(out.min, c - e);
      out.max = glm::max(out.max, c + e);
    }
  }
  // Without a live bone the bounds shrink to a point at the figure's position.
  if (first) out.min = out.max = GetTransform().Position();
  return out;
}

}  // namespace eng
