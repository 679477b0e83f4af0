// Spring bones: the bones below this component's object (hair strands, skirt panels, ribbons)
// swing with the motion of the object and settle back to their rest pose.
#pragma once

#include <vector>

#include "engine/core/Reflect.h"

namespace eng {

/// Put it on the bone the chains hang from; that bone stays put, every bone below it swings.
/// A bone's tail is its first child; a last bone gets a tail `tailLength` further along.
class SpringBone : public Component {
  KW_COMPONENT(SpringBone, Component)
 public:
  /// Every spring bone of the run swings only while this is on (the editor's hair-physics
  /// switch); while off they hold their rest pose. Registered as "SpringBone.Enabled".
  static bool Enabled;

  float stiffness = 1.5f;  ///< pull back to the rest direction, metres per second at the tail
  float drag = 0.4f;       ///< share of the tail's speed lost per sixtieth of a second, 0..1
  Vec3 gravity{0, 0, 0};   ///< extra pull on the tails, metres per second
  float tailLength = 0.05f;
  float resetDistance = 2;  ///< a jump of the anchor farther than this in one frame (a warp) resets

  void OnEnable() override;
  void OnDisable() override;

  /// Reads the bones and their rest pose again (after the rig below changed).
  void Setup();
  /// Advances the swing by `dt` seconds in fixed sixtieths; run by the animation system.
  void Step(float dt);
  /// Back to the rest pose with the motion forgotten.
  void Rest();
  /// Forgets the motion so the bones start from rest where they are now.
  void ResetMotion();
  std::size_t JointCount() const { return m_joints.size(); }

 private:
  struct Joint {
    Ref<SceneObject> object;
    Quat restLocal{1, 0, 0, 0};
    Vec3 axis{0, -1, 0};  ///< local direction to the tail
    float length = 0.05f;
    Vec3 tail{0, 0, 0};
    Vec3 prevTail{0, 0, 0};
    int parent = -1;         ///< index of the parent joint, -1 when the parent is the anchor
    Quat world{1, 0, 0, 0};  ///< world rotation set in the current sub-step
  };
  void Collect(Transform& t, int parent);
  Vec3 RestTail(const Joint& j) const;

  std::vector<Joint> m_joints;
  bool m_setUp = false;
  bool m_atRest = true;
  Vec3 m_lastAnchor{0, 0, 0};
  double m_carry = 0;  ///< seconds not yet simulated (less than one sub-step)
};

}  // namespace eng
