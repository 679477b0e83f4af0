// Collider shapes, their registration with the physics system and the triangles they offer to
// navigation.
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

using namespace physics_detail;

KW_REGISTER_COMPONENT(Collider, "Collider") {
  t.Field("isTrigger", &Collider::isTrigger);
  t.Field("layerMask", &Collider::layerMask);
}

KW_REGISTER_COMPONENT(BoxCollider, "BoxCollider") {
  t.Field("center", &BoxCollider::center);
  t.Field("size", &BoxCollider::size);
}

KW_REGISTER_COMPONENT(SphereCollider, "SphereCollider") {
  t.Field("center", &SphereCollider::center);
  t.Field("radius", &SphereCollider::radius);
}

KW_REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider") {
  t.Field("center", &CapsuleCollider::center);
  t.Field("height", &CapsuleCollider::height);
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("direction", &CapsuleCollider::direction);
}

// Its triangles come from code, so no field is read from files.
KW_REGISTER_COMPONENT(MeshCollider, "MeshCollider") {}

namespace {

/// Appends `local` triangles transformed to world space, each wound so that its normal
/// (cross(b - a, c - a)) points away from `inside(centroid)`.
template <class Inside>
void AppendOutward(const Transform& t, const std::vector<Vec3>& local, std::vector<Vec3>& vertices,
                   std::vector<int>& indices, Inside inside) {
  // The outward test runs in local space, before the transform, because `inside` works with local
  // coordinates. Incomplete triples at the end of `local` are skipped by the loop bound.
  const Mat4& m = t.LocalToWorld();
  for (std::size_t i = 0; i + 2 < local.size(); i += 3) {
    Vec3 a = local[i], b = local[i + 1], c = local[i + 2];
    Vec3 centroid = (a + b + c) / 3.0f;
    // `inside` gives a point within the shape, so centroid minus that point leads outward. A
    // negative dot product means the normal points inward, and swapping two corners reverses it.
    // For a face at x = 1 around the origin, a normal of (-1, 0, 0) gives -1 and is flipped.
    if (glm::dot(glm::cross(b - a, c - a), centroid - inside(centroid)) < 0) std::swap(b, c);
    // Taken before the insert, so the indices continue after whatever the caller has already
    // collected. Each triangle gets three vertices of its own; none are shared.
    int base = static_cast<int>(vertices.size());
    Vec3 wa = Vec3(m * Vec4(a, 1)), wb = Vec3(m * Vec4(b, 1)), wc = Vec3(m * Vec4(c, 1));
    // A mirroring scale turns the winding inside out.
    if (glm::determinant(Mat3(m)) < 0) std::swap(wb, wc);
    vertices.insert(vertices.end(), {wa, wb, wc});
    indices.insert(indices.end(), {base, base + 1, base + 2});
  }
}

/// Triangles of a capsule along local axis `axis` (a sphere when `halfLength` is 0).
std::vector<Vec3> CapsuleTriangles(const Vec3& center, float radius, float halfLength, int axis) {
  constexpr int kSides = 12, kRowsPerCap = 4;
  struct Row {
    float along, ring;
  };
  // Rings of points from pole to pole, each with its position along the axis and its distance from
  // it. Both caps add their own equator, so the band between those two rows is the straight side.
  // With `halfLength` 0 the two equators coincide.
  std::vector<Row> rows;
  for (int i = 0; i <= kRowsPerCap; ++i) {  // lower cap, pole to equator
    // With radius 0.5 and `halfLength` 0.5, i = 0 gives the pole at -1 with a ring of about 0, and
    // i = 4 gives the equator at -0.5 with a ring of 0.5.
    float a = -math::Pi / 2 + (math::Pi / 2) * i / kRowsPerCap;
    rows.push_back({-halfLength + radius * std::sin(a), radius * std::cos(a)});
  }
  for (int i = 0; i <= kRowsPerCap; ++i) {  // upper cap, equator to pole
    float a = (math::Pi / 2) * i / kRowsPerCap;
    rows.push_back({halfLength + radius * std::sin(a), radius * std::cos(a)});
  }
  // The two axes across the capsule; for axis 1 they are 2 and 0.
  int d1 = (axis + 1) % 3, d2 = (axis + 2) % 3;
  auto point = [&](const Row& r, int k) {
    float th = 2 * math::Pi * k / kSides;
    Vec3 p{0, 0, 0};
    p[axis] = r.along;
    p[d1] = r.ring * std::cos(th);
    p[d2] = r.ring * std::sin(th);
    return center + p;
  };
  std::vector<Vec3> out;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    for (int k = 0; k < kSides; ++k) {
      Vec3 a = point(rows[i], k), b = point(rows[i], k + 1);
      Vec3 c = point(rows[i + 1], k + 1), d = point(rows[i + 1], k);
      // At a pole the quad's two corners on that row coincide, so only the triangle with a real
      // edge on the other row is kept. The threshold is above zero because the float cosine of a
      // right angle is not exactly 0. Winding is left to AppendOutward.
      if (rows[i].ring > 1e-6f) out.insert(out.end(), {a, b, c});
      if (rows[i + 1].ring > 1e-6f) out.insert(out.end(), {a, c, d});
    }
  }
  return out;
}

}  // namespace

// ---- Collider --------------------------------------------------------------------------------

void Collider::OnEnable() { PhysicsSystem::Get(GetObject().GetWorld()).Register(*this); }

void Collider::OnDisable() {
  if (m_system) m_system->Unregister(*this);
}

// The sync comes before `m_proxy` is read, so that pending changes are taken in first. The result
// is null for a collider without a proxy or without a body.
Rigidbody* Collider::AttachedRigidbody() const {
  if (m_system) m_system->SyncIfDirty();
  return m_proxy && m_proxy->body ? m_proxy->body->rb.Get() : nullptr;
}

// A static collider or trigger has a Bullet object whose pose can be used directly. A solid
// collider on a body is only a child of the compound, so its pose is the body's pose times
// `localToBody`. Without a shape or a pose to use, both corners stay at the world origin.
void Collider::GetBounds(Vec3& min, Vec3& max) const {
  min = max = Vec3{0, 0, 0};
  if (m_system) m_system->SyncIfDirty();
  if (!m_proxy || !m_proxy->shape) return;
  btTransform world;
  if (m_proxy->object) {
    world = m_proxy->object->getWorldTransform();
  } else if (m_proxy->body && m_proxy->body->body) {
    world = m_proxy->body->body->getWorldTransform() * m_proxy->localToBody;
  } else {
    return;
  }
  btVector3 lo, hi;
  m_proxy->shape->getAabb(world, lo, hi);
  min = ToEng(lo);
  max = ToEng(hi);
}

// Looks for the rigid body in the hierarchy instead of the proxy, so the answer does not depend on
// registration or a sync. Colliders under a kinematic body are left out too.
bool Collider::IsStaticGeometry() const {
  return !isTrigger && IsActiveAndEnabled() && !GetObject().GetComponentInParent<Rigidbody>();
}

// ---- Box -------------------------------------------------------------------------------------

btCollisionShape* BoxCollider::CreateShape(const Vec3& scale) const {
  // Negative sizes count by their magnitude, and the lower bound keeps a flat box from having zero
  // thickness: size (10, 0, 10) at scale 1 gives half extents (5, 0.0001, 5).
  Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(1e-4f));
  auto* shape = new btBoxShape(ToBt(half));
  // The margin lies inside a box; keep it smaller than thin boxes (floors, walls).
  shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
  return shape;
}

// `center` is listed although CreateShape does not use it, because LocalCenter hands it out to
// place the shape. A new field that affects shape or placement must be added here, or editing it
// will not cause a rebuild.
void BoxCollider::AppendSignature(std::vector<float>& out) const {
  out.insert(out.end(), {center.x, center.y, center.z, size.x, size.y, size.z});
}

void BoxCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  Vec3 h = size * 0.5f;
  std::vector<Vec3> local;
  for (int axis = 0; axis < 3; ++axis) {
    // Both faces of an axis use the same corner order, which faces outward on one side only;
    // AppendOutward turns the other. Six faces of two triangles give 12 triangles.
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n{0, 0, 0}, u{0, 0, 0}, v{0, 0, 0};
      n[axis] = sign * h[axis];
      u[(axis + 1) % 3] = h[(axis + 1) % 3];
      v[(axis + 2) % 3] = h[(axis + 2) % 3];
      Vec3 c = center + n;
      Vec3 a = c - u - v, b = c + u - v, cc = c + u + v, d = c - u + v;
      local.insert(local.end(), {a, b, cc, a, cc, d});
    }
  }
  AppendOutward(GetTransform(), local, vertices, indices, [&](const Vec3&) { return center; });
}

// ---- Sphere ----------------------------------------------------------------------------------

btCollisionShape* SphereCollider::CreateShape(const Vec3& scale) const {
  // A Bullet sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2,
  // 1) becomes 1.
  float s = std::max({scale.x, scale.y, scale.z});
  return new btSphereShape(std::max(1e-4f, std::abs(radius) * s));
}

void SphereCollider::AppendSignature(std::vector<float>& out) const {
  out.insert(out.end(), {center.x, center.y, center.z, radius});
}

void SphereCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  AppendOutward(GetTransform(), CapsuleTriangles(center, radius, 0, 1), vertices, indices,
                [&](const Vec3&) { return center; });
}

// ---- Capsule ---------------------------------------------------------------------------------

void CapsuleCollider::ScaledSize(const Vec3& scale, float& scaledRadius, float& scaledHeight) const {
  // `direction` is a plain int that can be set to anything, so it is clamped before it is used as
  // an index. The height never falls below two radii: height 2 and radius 0.5 along Y at scale (2,
  // 1, 1) give radius 1 and height 2, which is a ball.
  int axis = std::clamp(direction, 0, 2);
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  scaledRadius = std::max(1e-4f, std::abs(radius) * across);
  scaledHeight = std::max(2 * scaledRadius, std::abs(height) * scale[axis]);
}

btCollisionShape* CapsuleCollider::CreateShape(const Vec3& scale) const {
  float r = 0, h = 0;
  ScaledSize(scale, r, h);
  // Cannot be negative, since ScaledSize keeps the height at two radii or more.
  float cylinder = h - 2 * r;  // the shape below counts the straight part only
  switch (std::clamp(direction, 0, 2)) {
    case 0:
      return new btCapsuleShapeX(r, cylinder);
    case 2:
      return new btCapsuleShapeZ(r, cylinder);
    default:
      return new btCapsuleShape(r, cylinder);
  }
}

void CapsuleCollider::AppendSignature(std::vector<float>& out) const {
  out.insert(out.end(), {center.x, center.y, center.z, height, radius, static_cast<float>(direction)});
}

void CapsuleCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  int axis = std::clamp(direction, 0, 2);
  // Half the straight part, before scaling: height 2 and radius 0.5 give 0.5. A capsule too short
  // for its caps gets 0 and becomes a sphere.
  float half = std::max(0.0f, height * 0.5f - radius);
  AppendOutward(GetTransform(), CapsuleTriangles(center, radius, half, axis), vertices, indices, [&](const Vec3& p) {
    Vec3 q = center;
    // The nearest point on the core segment, so the outward direction is radial on the side and
    // leads away from the cap's centre at the ends.
    q[axis] += std::clamp(p[axis] - center[axis], -half, half);
    return q;
  });
}

// ---- Mesh ------------------------------------------------------------------------------------

namespace {
// A separate base listed first, because bases are constructed in order and destroyed in reverse.
// The triangles therefore exist before the Bullet shape reads them and outlive it; the shape
// itself keeps only a raw pointer.
struct MeshHolder {
  std::unique_ptr<btTriangleMesh> mesh;
};
/// A triangle-mesh shape that owns its triangles.
struct OwnedMeshShape : MeshHolder, btBvhTriangleMeshShape {
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
      : MeshHolder{std::move(m)}, btBvhTriangleMeshShape(MeshHolder::mesh.get(), true) {}
};
}  // namespace

// Everything is checked before anything is assigned, so a refused mesh changes neither the
// triangles nor the version. Empty lists are accepted, and CreateShape then returns null.
bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  if (indices.size() % 3 != 0) {
    Log::Error("MeshCollider on " + GetObject().Path() + ": index count " + std::to_string(indices.size()) +
               " is not a multiple of 3");
    return false;
  }
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size()) {
      Log::Error("MeshCollider on " + GetObject().Path() + ": index " + std::to_string(i) + " (" +
                 std::to_string(indices[i]) + ") is outside the " + std::to_string(vertices.size()) + " vertices");
      return false;
    }
  }
  m_vertices = std::move(vertices);
  m_indices = std::move(indices);
  // Stands for the mesh in AppendSignature, so the triangles need not be compared; setting an
  // identical mesh also counts as a change.
  ++m_meshVersion;
  return true;
}

btCollisionShape* MeshCollider::CreateShape(const Vec3& scale) const {
  if (m_indices.empty()) return nullptr;
  auto mesh = std::make_unique<btTriangleMesh>();
  // Scale sign matters for a mesh (mirroring), so take it from the transform, not `scale`.
  Vec3 s = GetTransform().LossyScale();
  (void)scale;
  // Only the scale goes into the vertices; position and rotation are left to the pose. With s =
  // (-1, 1, 1), the vertex (2, 0, 0) becomes (-2, 0, 0).
  for (std::size_t i = 0; i + 2 < m_indices.size(); i += 3) {
    mesh->addTriangle(ToBt(m_vertices[m_indices[i]] * s), ToBt(m_vertices[m_indices[i + 1]] * s),
                      ToBt(m_vertices[m_indices[i + 2]] * s));
  }
  return new OwnedMeshShape(std::move(mesh));
}

// Lists the signed scale because CreateShape reads it from the transform, so a flip from 1 to -1
// shows up as a change.
void MeshCollider::AppendSignature(std::vector<float>& out) const {
  Vec3 s = GetTransform().LossyScale();
  out.insert(out.end(), {static_cast<float>(m_meshVersion), s.x, s.y, s.z});
}

void MeshCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const Mat4& m = GetTransform().LocalToWorld();
  // Must be read before the vertices are appended: with 8 already in the list, mesh index 2
  // becomes 10. Unlike the other shapes, vertices stay shared and triangles keep the order given
  // to SetMesh.
  int base = static_cast<int>(vertices.size());
  for (const Vec3& v : m_vertices) vertices.push_back(Vec3(m * Vec4(v, 1)));
  for (int i : m_indices) indices.push_back(base + i);
}

}  // namespace eng
