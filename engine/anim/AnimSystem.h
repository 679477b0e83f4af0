// Steps every enabled animator after the components' frame steps, and the spring bones after
// the late-frame steps (so they follow whatever moved the characters this frame).
//
// Level of detail: a figure far from the camera, or out of its view, has its pose worked out
// only every few frames, and its spring bones hold their rest pose. Its state machine, clip time
// and events still run every frame, so game logic sees the same states and events; the bones it
// reads (a head, a hand) are at most a few frames old, relative to a body that moves every frame.
#pragma once

#include <vector>

#include "engine/core/World.h"

namespace eng {

class Animator;
class SpringBone;

/// Where the figures are seen from.
struct AnimViewer {
  Vec3 position{0, 0, 0};
  Vec3 forward{0, 0, 1};
  float halfAngle = 70;  ///< degrees from `forward` still counted as in view
};

class AnimSystem : public System {
 public:
  /// Off, every figure is posed every frame whatever its distance (registered as
  /// "AnimSystem.LevelOfDetail").
  static bool LevelOfDetail;
  /// A figure within this many metres of the viewer is posed every frame, seen or not.
  static constexpr float kNearDistance = 14;
  /// Spring bones farther than this, or out of view, hold their rest pose.
  static constexpr float kSpringDistance = 20;

  AnimSystem() { order = 50; }
  void OnFrame(float dt) override;
  void OnLateFrame(float dt) override;

  void Add(Animator& a);
  void Remove(Animator& a);
  void Add(SpringBone& s);
  void Remove(SpringBone& s);
  std::size_t AnimatorCount() const { return m_animators.size(); }
  std::size_t SpringBoneCount() const { return m_springs.size(); }

  /// Every how many frames a figure at `distance` metres from the viewer is posed.
  static int PoseInterval(float distance, bool inView);
  /// True when a sphere of `radius` about `point` lies at least partly within the viewer's cone.
  static bool InView(const AnimViewer& viewer, const Vec3& point, float radius);

  /// Uses this viewer from now on instead of the object tagged "MainCamera".
  void SetViewer(const AnimViewer& viewer);
  /// Back to following the object tagged "MainCamera".
  void ClearViewer();
  /// The viewer of the current frame, or null (no camera: every figure is posed every frame).
  const AnimViewer* Viewer() const { return m_hasViewer ? &m_viewer : nullptr; }
  /// Animators posed in the last frame (the rest only advanced their states).
  std::size_t PosedLastFrame() const { return m_posed; }

 private:
  void UpdateViewer(World& world);

  std::vector<Ref<Animator>> m_animators;
  std::vector<Ref<SpringBone>> m_springs;
  std::vector<Ref<Animator>> m_animatorsCopy;
  std::vector<Ref<SpringBone>> m_springsCopy;
  AnimViewer m_viewer;
  bool m_hasViewer = false;
  bool m_viewerSet = false;  ///< given by SetViewer rather than found
  Ref<SceneObject> m_camera;
  long m_cameraSearch = -1000;  ///< frame of the last search for the camera
  long m_frame = 0;
  std::size_t m_posed = 0;
};

}  // namespace eng
