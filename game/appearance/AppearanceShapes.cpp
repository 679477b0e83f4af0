// Character shapes and part recipes.
#include "game/appearance/AppearanceShapes.h"

#include <cmath>

#include "engine/anim/HumanoidRig.h"
#include "engine/anim/SpringBone.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/appearance/FigureMesh.h"

namespace Appearance::Shapes {
namespace {
constexpr float kTau = 2 * eng::math::Pi;

// Adds one triangle of a Lathe grid, whose vertices must already have their positions and normals.
// The order in which the corners are passed doesn't matter, since the winding is settled here.
void Triangle(eng::Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const eng::Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
  const eng::Vec3 n = glm::cross(pb - pa, pc - pa);
  // Drops a triangle without area, the cross product being shorter than 1e-7. Where a profile ends
  // at radius 0 the whole end row falls on one point, so one of the two triangles in each quad
  // there collapses.
  if (glm::dot(n, n) < 1e-14f) return;
  // Turn each triangle to face along its vertex normals, which point out of the shape.
  if (glm::dot(n, m.normals[a] + m.normals[b] + m.normals[c]) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}
}  // namespace

eng::Mesh Lathe(const std::vector<eng::Vec2>& profile, int segments, float sx, float sz,
                const std::function<float(float, float)>& ripple) {
  // Builds a grid of profile rows by segments + 1 columns, then joins neighbouring rows. With
  // fewer than two points or three segments there is no surface, and the mesh comes back empty.
  eng::Mesh m;
  const int rows = static_cast<int>(profile.size());
  if (rows < 2 || segments < 3) return m;
  for (int i = 0; i < rows; ++i) {
    // The tangent at a point runs from the point before to the point after, which smooths the
    // shading; the first and last points stand in for their own missing neighbour.
    const eng::Vec2 prev = profile[static_cast<std::size_t>(i > 0 ? i - 1 : i)];
    const eng::Vec2 next = profile[static_cast<std::size_t>(i + 1 < rows ? i + 1 : i)];
    // Outward normal in the (radius, y) plane: the profile's tangent turned a quarter clockwise.
    eng::Vec2 tangent = next - prev;
    // For a wall going straight up the tangent (0, 1) gives the normal (1, 0), away from the axis.
    // A profile listed top to bottom would turn the normals inward, and the triangles with them.
    eng::Vec2 nrm{tangent.y, -tangent.x};
    // Coinciding neighbours leave no direction to normalize, so the normal falls back to pointing
    // straight out from the axis.
    if (glm::length(nrm) < 1e-6f) nrm = {1, 0};
    nrm = glm::normalize(nrm);
    const float t = static_cast<float>(i) / static_cast<float>(rows - 1);
    // The column at s == segments repeats the place of column 0 but has u = 1 instead of 0, so the
    // texture doesn't run backwards across the last segment.
    for (int s = 0; s <= segments; ++s) {
      const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
      // The ripple moves positions only; the normals below stay those of the plain profile.
      const float k = ripple ? ripple(a, t) : 1.0f;
      const float r = profile[static_cast<std::size_t>(i)].x * k;
      const float sa = std::sin(a), ca = std::cos(a);
      m.positions.push_back({r * sa * sx, profile[static_cast<std::size_t>(i)].y, r * ca * sz});
      // Normals are divided by the squeeze that multiplies the positions, which keeps them at
      // right angles to a flattened surface. sx and sz must therefore not be 0.
      m.normals.push_back(glm::normalize(eng::Vec3{nrm.x * sa / sx, nrm.y, nrm.x * ca / sz}));
      m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), 1 - t});
    }
  }
  const auto cols = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r + 1 < static_cast<std::uint32_t>(rows); ++r) {
    for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(segments); ++c) {
      // Corners of one quad: a and b side by side in row r, d and d + 1 above them. With 14
      // segments a row holds 15 vertices, so r = 1, c = 2 gives a = 17, b = 18, d = 32.
      const std::uint32_t a = r * cols + c, b = a + 1, d = a + cols;
      Triangle(m, a, b, d + 1);
      Triangle(m, a, d + 1, d);
    }
  }
  m.colors.assign(m.positions.size(), eng::Color{1, 1, 1, 1});
  return m;
}

// Makes a 13-point profile for Lathe, bottom to top. The caps are flattened to 0.6 of their radius
// and stick out past the nominal length: with length 1 and both radii 0.1 the shape spans y =
// -1.06 to 0.06.
eng::Mesh Limb(float length, float r0, float r1, int segments) {
  std::vector<eng::Vec2> p;
  const int cap = 4;
  // Bottom cap (radius r1 around y = -length), the taper, then the top cap around y = 0.
  for (int i = 0; i <= cap; ++i) {
    const float a = eng::math::Pi * 0.5f * static_cast<float>(i) / cap;
    p.push_back({r1 * std::sin(a), -length - r1 * 0.6f * std::cos(a)});
  }
  // Only the three inner points of the taper; the caps already supply its ends at y = -length and
  // y = 0. At i = 1 the radius is a quarter of the way from r1 to r0, at y = -0.75 * length.
  for (int i = 1; i < 4; ++i) {
    const float t = static_cast<float>(i) / 4;
    p.push_back({r1 + (r0 - r1) * t, -length * (1 - t)});
  }
  for (int i = 0; i <= cap; ++i) {
    const float a = eng::math::Pi * 0.5f * static_cast<float>(i) / cap;
    p.push_back({r0 * std::cos(a), r0 * 0.6f * std::sin(a)});
  }
  return Lathe(p, segments);
}

eng::Mesh Ellipsoid(eng::Vec3 radii, int segments, int rings) {
  std::vector<eng::Vec2> p;
  for (int i = 0; i <= rings; ++i) {
    const float a = eng::math::Pi * static_cast<float>(i) / static_cast<float>(rings);
    // A half circle of radius 1 from the south pole (0, -1) to the north pole, in the
    // bottom-to-top order Lathe needs for outward normals.
    p.push_back({std::sin(a), -std::cos(a)});
  }
  eng::Mesh m = Lathe(p, segments);
  for (auto& v : m.positions) v *= radii;
  // Normals take the inverse of the stretch given to the positions, then go back to length 1. No
  // radius may be 0.
  for (auto& n : m.normals) n = glm::normalize(n / radii);
  return m;
}

eng::Mesh Head(float r, int segments, int rings) {
  // Slightly narrower and taller than a ball. The picture below is still scaled by the plain r, so
  // a front point at x = 0.5 * r gets u = 0.25.
  eng::Mesh m = Ellipsoid({r * 0.94f, r * 1.04f, r}, segments, rings);
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    const eng::Vec3 p = m.positions[i];
    // A picture projected from the front: the viewer's left (the figure's right, +X) is the left edge.
    m.uvs[i] = p.z > 0 ? eng::Vec2{0.5f - p.x / (2 * r), 0.5f - p.y / (2 * r)} : eng::Vec2{0.01f, 0.5f};
  }
  return m;
}

MeshSum& MeshSum::Add(const eng::Mesh& m, eng::Vec3 pos, eng::Color tint, eng::Vec3 euler, eng::Vec3 scale) {
  m_mesh.Append(m, eng::math::TRS(pos, eng::math::Euler(euler), scale), tint);
  return *this;
}

MeshSum& MeshSum::AddMatrix(const eng::Mesh& m, const eng::Mat4& place, eng::Color tint) {
  m_mesh.Append(m, place, tint);
  return *this;
}

std::shared_ptr<const eng::Mesh> MeshSum::Take() {
  // Hands the arrays over without copying them. The sum is then given a fresh mesh, so Empty() is
  // true again and the same object can gather another shape.
  auto out = std::make_shared<eng::Mesh>(std::move(m_mesh));
  m_mesh = eng::Mesh{};
  out->Touch();
  return out;
}

int Recipe::Find(const std::string& name) const {
  // Names need not be unique; the earliest node with the name wins.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void Build(eng::SceneObject& root, const Recipe& recipe, eng::SceneObject* meshHolder) {
  eng::World& world = root.GetWorld();
  eng::SceneObject& holder = meshHolder ? *meshHolder : root;
  // Reuses a FigureMesh already on the holder, so building there again resizes and recolours it
  // instead of adding a second one.
  FigureMesh* fm = holder.GetComponent<FigureMesh>();
  if (!fm) fm = &holder.AddComponent<FigureMesh>();
  const int slots = static_cast<int>(recipe.slotColors.size());
  fm->Resize(slots);
  for (int i = 0; i < slots; ++i) fm->SetColor(i, recipe.slotColors[static_cast<std::size_t>(i)]);
  std::vector<eng::SceneObject*> made;
  made.reserve(recipe.nodes.size());
  std::vector<eng::MeshRenderer*> renderers;
  std::vector<int> rendererSlots;
  // Marks nodes that others hang from. A node with a bone is not counted for its parent index,
  // because the bone decides its place and the index is ignored.
  std::vector<char> hasChildren(recipe.nodes.size(), 0);
  for (const Node& n : recipe.nodes) {
    if (n.bone.empty() && n.parent >= 0 && n.parent < static_cast<int>(hasChildren.size()))
      hasChildren[static_cast<std::size_t>(n.parent)] = 1;
  }
  for (std::size_t i = 0; i < recipe.nodes.size(); ++i) {
    const Node& n = recipe.nodes[i];
    eng::SceneObject* parent = &root;
    if (!n.bone.empty()) {
      // A bone the rig lacks leaves the node on the root; its parent index is not tried instead.
      if (eng::SceneObject* b = eng::HumanoidRig::Find(root, n.bone)) parent = b;
    } else if (n.parent >= 0 && n.parent < static_cast<int>(made.size())) {
      parent = made[static_cast<std::size_t>(n.parent)];
    }
    // A shape that sits exactly where its parent is, with nothing hanging from it, is drawn by a
    // renderer on the parent itself: a whole school of figures then has thousands fewer objects
    // to place whenever a bone turns, and to walk over in every search of the scene.
    const bool onParent =
        n.mesh && !n.spring && !hasChildren[i] && n.position == eng::Vec3{0, 0, 0} && n.euler == eng::Vec3{0, 0, 0};
    // A spring node gets its own object even at zero offset; otherwise its SpringBone would land
    // on the parent and swing that.
    eng::SceneObject& o = onParent ? *parent : world.CreateObject(n.name, parent);
    if (!onParent) {
      o.GetTransform().SetLocalPosition(n.position);
      o.GetTransform().SetLocalEulerAngles(n.euler);
    }
    if (n.mesh) {
      auto& r = o.AddComponent<eng::MeshRenderer>();
      r.SetMesh(n.mesh);
      r.mesh.name.clear();
      r.material.doubleSided = n.doubleSided;
      r.material.transparent = n.transparent;
      r.castShadows = n.shadows;
      renderers.push_back(&r);
      rendererSlots.push_back(n.slot);
    }
    // One entry per node, even when it is the parent's object, so that made[i] matches nodes[i]
    // for the parent indexes and the spring pass.
    made.push_back(&o);
  }
  // Springs are added in a second pass, when the nodes below them already exist.
  for (std::size_t i = 0; i < recipe.nodes.size(); ++i) {
    if (!recipe.nodes[i].spring) continue;
    auto& sb = made[i]->AddComponent<eng::SpringBone>();
    sb.gravity = recipe.springGravity;
    sb.stiffness = recipe.springStiffness;
  }
  for (std::size_t i = 0; i < renderers.size(); ++i) fm->AddRenderer(rendererSlots[i], *renderers[i]);
  // Only slots marked false are changed. Slots past the end of slotOutline keep what the
  // FigureMesh has.
  for (int i = 0; i < slots && i < static_cast<int>(recipe.slotOutline.size()); ++i) {
    if (!recipe.slotOutline[static_cast<std::size_t>(i)]) fm->SetHasOutline(i, false);
  }
}

}  // namespace Appearance::Shapes
