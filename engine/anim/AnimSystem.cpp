// The animation system's frame steps and the level of detail of the figures.
#include "engine/anim/AnimSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/SpringBone.h"
#include "engine/core/Statics.h"

namespace eng {

bool AnimSystem::LevelOfDetail = true;

KW_REGISTER_STATICS("AnimSystem") { s.Field("LevelOfDetail", &AnimSystem::LevelOfDetail); }

namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  Ref<T> r(&item);
  if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}
template <class T>
void RemoveRef(std::vector<Ref<T>>& list, T& item) {
  Ref<T> r(&item);
  list.erase(std::remove(list.begin(), list.end(), r), list.end());
}

// A standing figure seen from the camera: the point tested is its chest, the sphere holds it whole.
constexpr float kFigureCentre = 0.9f;
constexpr float kFigureRadius = 1.1f;
// A lost camera is looked for again this often, not every frame: the search walks the scene.
constexpr long kCameraSearchFrames = 30;
}  // namespace

void AnimSystem::Add(Animator& a) { AddOnce(m_animators, a); }
void AnimSystem::Remove(Animator& a) { RemoveRef(m_animators, a); }
void AnimSystem::Add(SpringBone& s) { AddOnce(m_springs, s); }
void AnimSystem::Remove(SpringBone& s) { RemoveRef(m_springs, s); }

int AnimSystem::PoseInterval(float distance, bool inView) {
  if (distance < kNearDistance) return inView ? 1 : 2;
  if (!inView) return 4;
  if (distance < 28) return 2;
  if (distance < 45) return 3;
  return 4;
}

bool AnimSystem::InView(const AnimViewer& viewer, const Vec3& point, float radius) {
  const Vec3 d = point - viewer.position;
  const float dist = glm::length(d);
  if (dist <= radius) return true;
  const float cosAngle = std::clamp(glm::dot(d / dist, glm::normalize(viewer.forward)), -1.0f, 1.0f);
  // The sphere widens the cone by the angle it covers as seen from the viewer.
  const float slack = std::asin(std::min(radius / dist, 1.0f));
  return std::acos(cosAngle) <= glm::radians(viewer.halfAngle) + slack;
}

void AnimSystem::SetViewer(const AnimViewer& viewer) {
  m_viewer = viewer;
  m_viewerSet = m_hasViewer = true;
}

void AnimSystem::ClearViewer() {
  m_viewerSet = m_hasViewer = false;
  m_cameraSearch = -1000;
}

void AnimSystem::UpdateViewer(World& world) {
  if (m_viewerSet) return;
  SceneObject* cam = m_camera.Get();
  if (cam && (!cam->ActiveInHierarchy() || cam->IsDestroyPending() || !cam->CompareTag("MainCamera"))) cam = nullptr;
  if (!cam && m_frame - m_cameraSearch >= kCameraSearchFrames) {
    m_cameraSearch = m_frame;
    cam = world.FindWithTag("MainCamera");
    m_camera = cam;
  }
  m_hasViewer = cam != nullptr;
  if (!cam) return;
  const Transform& t = cam->GetTransform();
  m_viewer.position = t.Position();
  m_viewer.forward = t.Forward();
  // Wide enough for the corners of a 16:9 picture at the game's 60 degree vertical view.
  m_viewer.halfAngle = 70;
}

void AnimSystem::OnFrame(float dt) {
  ++m_frame;
  const bool lod = LevelOfDetail;
  // Event handlers may enable, disable or destroy animators; walk a copy.
  m_animatorsCopy = m_animators;
  if (lod) {
    for (const Ref<Animator>& r : m_animatorsCopy) {
      if (Animator* a = r.Get()) {
        UpdateViewer(a->GetObject().GetWorld());
        break;
      }
    }
  }
  const float unscaled = Time::UnscaledDeltaTime();
  m_posed = 0;
  for (const Ref<Animator>& r : m_animatorsCopy) {
    Animator* a = r.Get();
    if (!a || a->IsDestroyPending() || !a->IsActiveAndEnabled()) continue;
    bool pose = true;
    if (lod && m_hasViewer) {
      const Vec3 at = a->GetTransform().Position() + Vec3{0, kFigureCentre, 0};
      const int interval = PoseInterval(glm::length(at - m_viewer.position), InView(m_viewer, at, kFigureRadius));
      pose = a->TakePoseTurn(interval);
    }
    if (pose) ++m_posed;
    a->Step(a->unscaledTime ? unscaled : dt, pose);
  }
}

void AnimSystem::OnLateFrame(float dt) {
  m_springsCopy = m_springs;
  const bool on = SpringBone::Enabled;
  const bool lod = LevelOfDetail && m_hasViewer;
  for (const Ref<SpringBone>& r : m_springsCopy) {
    SpringBone* s = r.Get();
    if (!s || s->IsDestroyPending() || !s->IsActiveAndEnabled()) continue;
    bool swing = on;
    if (swing && lod) {
      const Vec3 at = s->GetTransform().Position();
      swing = glm::length(at - m_viewer.position) < kSpringDistance && InView(m_viewer, at, 0.5f);
    }
    if (swing) {
      s->Step(dt);
    } else {
      s->Rest();
    }
  }
}

}  // namespace eng
