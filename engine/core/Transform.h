// Position, rotation and scale of a scene object, local to its parent, with the world values
// derived on demand.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : m_owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& GetObject() const { return m_owner; }

  const Vec3& LocalPosition() const { return m_localPosition; }
  const Quat& LocalRotation() const { return m_localRotation; }
  const Vec3& LocalScale() const { return m_localScale; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& r);
  void SetLocalScale(const Vec3& s);
  /// Both at once, relative to the parent: one change instead of two.
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& r);
  Vec3 LocalEulerAngles() const { return math::ToEuler(m_localRotation); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

  Vec3 Position() const;
  Quat Rotation() const;
  /// World scale as far as a scale can be read off a matrix (exact without skewed parents).
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& r);
  /// Both at once: one change for the object and everything below it instead of two.
  void SetPositionAndRotation(const Vec3& p, const Quat& r);
  Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }

  Vec3 Forward() const { return Rotation() * math::Forward; }
  Vec3 Right() const { return Rotation() * math::Right; }
  Vec3 Up() const { return Rotation() * math::Up; }

  /// Moves by `delta`, in world axes.
  void Translate(const Vec3& delta) { SetPosition(Position() + delta); }
  /// Turns by Euler degrees about the object's own axes.
  void Rotate(const Vec3& degrees) { SetLocalRotation(m_localRotation * math::Euler(degrees)); }
  /// Turns so that forward points at `point`.
  void LookAt(const Vec3& point, const Vec3& up = math::Up);

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }

  Transform* Parent() const { return m_parent; }
  /// Re-parents; with `keepWorld` the world position, rotation and scale stay as they are.
  void SetParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& Children() const { return m_children; }
  std::size_t ChildCount() const { return m_children.size(); }
  Transform* GetChild(std::size_t i) const { return i < m_children.size() ? m_children[i] : nullptr; }
  Transform& Root();
  /// Descendant by a path of names below this one ("Arm/Hand"), or null.
  Transform* Find(const std::string& path) const;
  /// The first transform, this one included, whose object's name is `name`, searched depth first.
  Transform* FindDeep(const std::string& name, bool includeInactive = false);
  bool IsChildOf(const Transform& other) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);

  /// Grows whenever the world placement of this transform changes; physics reads it to notice
  /// transforms moved by code. Only ever compared for change.
  unsigned long Version() const;

 private:
  /// Records a change of this transform's own placement and marks it and its subtree for
  /// recomputation. A subtree already marked is left alone: it is marked all through.
  void MarkDirty();
  void MarkSubtree();

  SceneObject& m_owner;
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;
  Vec3 m_localPosition{0, 0, 0};
  Quat m_localRotation{1, 0, 0, 0};
  Vec3 m_localScale{1, 1, 1};
  // World matrix and rotation, recomputed together on the first read after a change here or
  // above; children are marked when a parent changes, so a clean cache is always current. A
  // dirty transform has only dirty transforms below it, a clean one only clean ones above it.
  mutable Mat4 m_world{1.0f};
  mutable Quat m_worldRotation{1, 0, 0, 0};
  mutable bool m_dirty = true;
  // Changes are stamped from one counter that only grows, so the newest stamp on the way to the
  // root is the version: a change here or above always gives a larger one, without visiting
  // the subtree below. `m_version` caches it while the matrix is clean.
  unsigned long m_stamp = 0;
  mutable unsigned long m_version = 0;
};

}  // namespace eng
