// Steps every enabled animator after the components' frame steps, and the spring bones after
// the late-frame steps (so they follow whatever moved the characters this frame).
#pragma once

#include <vector>

#include "engine/core/World.h"

namespace eng {

class Animator;
class SpringBone;

class AnimSystem : public System {
 public:
  AnimSystem() { order = 50; }
  void OnFrame(float dt) override;
  void OnLateFrame(float dt) override;

  void Add(Animator& a);
  void Remove(Animator& a);
  void Add(SpringBone& s);
  void Remove(SpringBone& s);
  std::size_t AnimatorCount() const { return m_animators.size(); }
  std::size_t SpringBoneCount() const { return m_springs.size(); }

 private:
  std::vector<Ref<Animator>> m_animators;
  std::vector<Ref<SpringBone>> m_springs;
  std::vector<Ref<Animator>> m_animatorsCopy;
  std::vector<Ref<SpringBone>> m_springsCopy;
};

}  // namespace eng
