// Transform hierarchy and the world matrix cache.
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "engine/core/SceneObject.h"

namespace eng {

namespace {

/// Shared by every world: the stamps of one chain of parents must all come from one counter.
std::atomic<unsigned long> g_lastStamp{0};

}  // namespace

// Stamps the change, then marks the subtree. The stamp is renewed even when this transform is
// already dirty, so Version still differs after two moves with no read between them. Descendants
// get only the mark, no stamp; they find this one by walking up.
void Transform::MarkDirty() {
  m_stamp = g_lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  MarkSubtree();
}

void Transform::MarkSubtree() {
  if (m_dirty) return;
  m_dirty = true;
  for (Transform* c : m_children) c->MarkSubtree();
}

// While dirty, the version is worked out without touching the matrix. With stamp 5 here, a dirty
// parent stamped 9 and a clean grandparent at version 7, v goes 5, 9, 9 and the walk ends at the
// grandparent.
unsigned long Transform::Version() const {
  if (!m_dirty) return m_version;
  // The first clean transform above holds the newest stamp of everything above it.
  unsigned long v = m_stamp;
  for (const Transform* p = m_parent; p; p = p->m_parent) {
    if (!p->m_dirty) return std::max(v, p->m_version);
    v = std::max(v, p->m_stamp);
  }
  return v;
}

void Transform::SetLocalPosition(const Vec3& p) {
  m_localPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& r) {
  m_localRotation = glm::normalize(r);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  m_localScale = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& r) {
  m_localPosition = p;
  m_localRotation = glm::normalize(r);
  MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
  if (m_dirty) {
    Mat4 local = math::TRS(m_localPosition, m_localRotation, m_localScale);
    if (m_parent) {
      // This call leaves the parent clean, so its m_worldRotation and m_version can be read
      // directly below; read before it, they could be stale.
      m_world = m_parent->LocalToWorld() * local;
      m_worldRotation = glm::normalize(m_parent->m_worldRotation * m_localRotation);
      m_version = std::max(m_stamp, m_parent->m_version);
    } else {
      m_world = local;
      m_worldRotation = m_localRotation;
      m_version = m_stamp;
    }
    m_dirty = false;
  }
  return m_world;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
  if (m_dirty) LocalToWorld();
  return m_worldRotation;
}

Vec3 Transform::LossyScale() const {
  const Mat4& m = LocalToWorld();
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::SetPosition(const Vec3& p) {
  // The target is brought into the parent's space: under an unrotated, unscaled parent at x = 10,
  // world x = 12 gives local x = 2.
  m_localPosition = m_parent ? Vec3(m_parent->WorldToLocal() * Vec4(p, 1)) : p;
  MarkDirty();
}

void Transform::SetRotation(const Quat& r) {
  m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->Rotation()) * r) : glm::normalize(r);
  MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
  if (m_parent) {
    m_localPosition = Vec3(m_parent->WorldToLocal() * Vec4(p, 1));
    m_localRotation = glm::normalize(glm::inverse(m_parent->Rotation()) * r);
  } else {
    m_localPosition = p;
    m_localRotation = glm::normalize(r);
  }
  MarkDirty();
}

void Transform::LookAt(const Vec3& point, const Vec3& up) {
  Vec3 d = point - Position();
  if (glm::length(d) > 1e-6f) SetRotation(math::LookRotation(d, up));
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == m_parent) return;
  if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
  // The world values must be read before m_parent changes, as they are derived from the old
  // parent.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = LossyScale();
  if (m_parent) {
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  m_parent = parent;
  if (parent) parent->m_children.push_back(this);
  if (keepWorld) {
    Vec3 parentScale = parent ? parent->LossyScale() : Vec3{1, 1, 1};
    // World scale 2 under a parent of scale 4 gives local scale 0.5. The floor of 1e-6 avoids a
    // division by zero under a parent flattened to nothing.
    m_localScale = worldScale / glm::max(parentScale, Vec3{1e-6f});
    SetRotation(worldRot);
    SetPosition(worldPos);
  }
  MarkDirty();
  // Comes last because it can run component callbacks, which should see the final parent and
  // placement.
  m_owner.OnParentChanged();
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return *t;
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  std::string_view rest = path;
  // Each round takes one name off the front: "Arm/Hand" looks for a child Arm, then for Hand below
  // it. The first child with a matching name is followed, without turning back to a namesake. An
  // empty path returns this transform.
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : cur->m_children) {
      if (c->m_owner.Name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(const std::string& name, bool includeInactive) {
  // An inactive object hides its whole subtree, as nothing below it can be active.
  if (!includeInactive && !m_owner.ActiveInHierarchy()) return nullptr;
  if (m_owner.Name() == name) return this;
  for (Transform* c : m_children) {
    if (Transform* found = c->FindDeep(name, includeInactive)) return found;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->m_parent) {
    if (t == &other) return true;
  }
  return false;
}

int Transform::SiblingIndex() const {
  if (!m_parent) return 0;
  auto& s = m_parent->m_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!m_parent) return;
  auto& s = m_parent->m_children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal, so the end slot is valid: with three siblings, index 5 becomes 2,
  // the last place.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

}  // namespace eng
