// The animation system's frame steps.
#include "engine/anim/AnimSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/SpringBone.h"

namespace eng {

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
}  // namespace

void AnimSystem::Add(Animator& a) { AddOnce(m_animators, a); }
void AnimSystem::Remove(Animator& a) { RemoveRef(m_animators, a); }
void AnimSystem::Add(SpringBone& s) { AddOnce(m_springs, s); }
void AnimSystem::Remove(SpringBone& s) { RemoveRef(m_springs, s); }

void AnimSystem::OnFrame(float dt) {
  // Event handlers may enable, disable or destroy animators; walk a copy.
  m_animatorsCopy = m_animators;
  const float unscaled = Time::UnscaledDeltaTime();
  for (const Ref<Animator>& r : m_animatorsCopy) {
    Animator* a = r.Get();
    if (!a || a->IsDestroyPending() || !a->IsActiveAndEnabled()) continue;
    a->Step(a->unscaledTime ? unscaled : dt);
  }
}

void AnimSystem::OnLateFrame(float dt) {
  m_springsCopy = m_springs;
  const bool on = SpringBone::Enabled;
  for (const Ref<SpringBone>& r : m_springsCopy) {
    SpringBone* s = r.Get();
    if (!s || s->IsDestroyPending() || !s->IsActiveAndEnabled()) continue;
    if (on) {
      s->Step(dt);
    } else {
      s->Rest();
    }
  }
}

}  // namespace eng
