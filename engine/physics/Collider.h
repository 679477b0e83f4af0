// Collider shapes: box, sphere, capsule and static triangle mesh. A collider without a rigid body
// in its object or a parent is static; with one, it becomes part of that body.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Reflect.h"

class btCollisionShape;

namespace eng {

class Rigidbody;
class PhysicsSystem;
namespace physics_detail {
struct Impl;
struct ColliderProxy;
}  // namespace physics_detail

class Collider : public Component, public GeometryProvider {
  KW_COMPONENT(Collider, Component)
 public:
  /// A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and never pushes anything.
  bool isTrigger = false;
  /// The layers this collider is tested against, on top of the world's layer matrix: a pair is
  /// tested only when each side's layer is in the other's mask. A trigger that only one kind of
  /// collider reads costs nothing beside the others. On a rigid body's solid colliders the body
  /// is tested against the layers of any of them.
  LayerMask layerMask = ~0u;

  /// The rigid body this collider belongs to, or null when it is static. Valid after the next
  /// physics step or query once the hierarchy changed.
  Rigidbody* AttachedRigidbody() const;
  /// World-space box around the shape as physics sees it (zero size before it is registered).
  void GetBounds(Vec3& min, Vec3& max) const;

  void OnEnable() override;
  void OnDisable() override;

  bool IsStaticGeometry() const override;

  // Used by the physics system.
  /// The shape at the given world scale, centred at the shape's own origin; null when it
  /// cannot be built (a mesh with no triangles).
  virtual btCollisionShape* CreateShape(const Vec3& scale) const = 0;
  /// Centre of the shape in the object's local (scaled) space.
  virtual Vec3 LocalCenter() const = 0;
  /// Everything that changes the shape; a change rebuilds it at the next sync.
  virtual void AppendSignature(std::vector<float>& out) const = 0;

 private:
  friend class PhysicsSystem;
  friend struct physics_detail::Impl;
  PhysicsSystem* m_system = nullptr;
  physics_detail::ColliderProxy* m_proxy = nullptr;
};

class BoxCollider : public Collider {
  KW_COMPONENT(BoxCollider, Collider)
 public:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  Vec3 LocalCenter() const override { return center; }
  void AppendSignature(std::vector<float>& out) const override;
};

class SphereCollider : public Collider {
  KW_COMPONENT(SphereCollider, Collider)
 public:
  Vec3 center{0, 0, 0};
  float radius = 0.5f;
  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  Vec3 LocalCenter() const override { return center; }
  void AppendSignature(std::vector<float>& out) const override;
};

/// A capsule along one of the object's axes; `height` is the full length, caps included.
class CapsuleCollider : public Collider {
  KW_COMPONENT(CapsuleCollider, Collider)
 public:
  Vec3 center{0, 0, 0};
  float height = 2;
  float radius = 0.5f;
  int direction = 1;  ///< 0 = X, 1 = Y, 2 = Z axis of the object
  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  Vec3 LocalCenter() const override { return center; }
  void AppendSignature(std::vector<float>& out) const override;
  /// Radius and full height after scaling, as physics uses them.
  void ScaledSize(const Vec3& scale, float& scaledRadius, float& scaledHeight) const;
};

/// Triangles given by code, in the object's local space. Meant for static geometry; on a rigid
/// body it only works while the body is kinematic.
class MeshCollider : public Collider {
  KW_COMPONENT(MeshCollider, Collider)
 public:
  /// Replaces the triangles; every index must point into `vertices` and the count be a multiple
  /// of 3, else the mesh is refused (false, with a logged error) and the old one kept.
  bool SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
  const std::vector<Vec3>& Vertices() const { return m_vertices; }
  const std::vector<int>& Indices() const { return m_indices; }
  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  Vec3 LocalCenter() const override { return {0, 0, 0}; }
  void AppendSignature(std::vector<float>& out) const override;

 private:
  std::vector<Vec3> m_vertices;
  std::vector<int> m_indices;
  unsigned m_meshVersion = 0;
};

}  // namespace eng
