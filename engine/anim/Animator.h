// The animator component: runs a controller's state machine on a rig found under its object,
// fires clip events as messages to its object, and solves IK and look-at after the pose.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Reflect.h"

namespace eng {

/// What GetCurrentStateInfo returns: a copy, valid until the state changes.
struct AnimatorStateInfo {
  std::string fullName;   ///< "Base Layer.crouch"
  std::string shortName;  ///< "crouch"
  std::string tag;
  float normalizedTime = 0;  ///< passes since the state began; grows past 1 (loops count up)
  float length = 0;          ///< seconds of one pass at the state's own speed
  float speed = 1;
  bool loop = false;
  /// True for the full name ("Base Layer.crouch") or the short one ("crouch").
  bool IsName(const std::string& name) const { return !name.empty() && (name == fullName || name == shortName); }
  bool IsTag(const std::string& t) const { return !t.empty() && t == tag; }
};

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

/// One limb's goal; `target`, when alive, supplies position and rotation each frame.
struct IKEffector {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  float positionWeight = 0;
  float rotationWeight = 0;
  Ref<SceneObject> target;
};

struct LookAtGoal {
  Vec3 position{0, 0, 0};
  float weight = 0;
  float bodyWeight = 0;
  float headWeight = 1;
  float eyesWeight = 0;
  float clampWeight = 0.5f;  ///< 0 turns freely, 1 not at all, 0.5 up to 90 degrees from the body's forward
};

class Animator : public Component {
  KW_COMPONENT(Animator, Component)
 public:
  std::string controller;     ///< controller asset name (content/animators/NAME.json)
  float speed = 1;            ///< global playback speed of every layer
  bool unscaledTime = false;  ///< follow real time (menus that run while the game is paused)
  /// A crowd's variety: looping states start this far (0..1 of a pass) into their cycle and run
  /// at this rate, so that people playing the same state do not move in lockstep. One-shot
  /// states keep their own timing (the game waits on their events).
  float cycleOffset = 0;
  float cycleRate = 1;

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

  /// Loads content/animators/NAME.json and starts every layer in its default state; false (the
  /// reason logged) when it cannot be read.
  bool SetController(const std::string& name);
  /// Uses a controller built elsewhere (tests, generated controllers); null stops animating.
  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* Controller() const { return m_controller.get(); }
  /// Finds the bones again by name below this object (after the model was rebuilt).
  void Rebind();

  // Parameters. An unknown name, or one of another type, is reported once and ignored.
  void SetFloat(const std::string& name, float value);
  void SetInteger(const std::string& name, int value);
  void SetBool(const std::string& name, bool value);
  /// Stays set until a transition that tests it fires, or ResetTrigger.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  bool GetTrigger(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  /// Jumps to a state (short or full name) at once, no blend, at `normalizedTime`; false (and a
  /// logged error) for an unknown state or layer.
  bool Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
  /// Blends to a state over `duration` seconds from the pose now shown.
  bool CrossFade(const std::string& stateName, float duration, int layer = 0, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentStateInfo(int layer) const;
  /// The state being blended to; empty names when not in transition.
  AnimatorStateInfo GetNextStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  int LayerCount() const;
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(const std::string& name) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // IK, set from the "OnAnimatorIK" message (or any time: values persist until changed).
  void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
  void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
  /// Weights are clamped to 0..1.
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  Vec3 GetIKPosition(AvatarIKGoal goal) const;
  Quat GetIKRotation(AvatarIKGoal goal) const;
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  /// An object whose placement is the goal's each frame; null goes back to the set values.
  void SetIKTarget(AvatarIKGoal goal, SceneObject* target);
  SceneObject* GetIKTarget(AvatarIKGoal goal) const;
  void SetLookAtPosition(const Vec3& position);
  void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                       float clampWeight = 0.5f);
  const LookAtGoal& GetLookAt() const { return m_lookAt; }

  /// The bone of this name bound to the animator, or null.
  Transform* GetBone(const std::string& name) const;

  /// One step of `dt` seconds: transitions, time, pose, then the IK callback and the solve. Run by
  /// the animation system after the components' frame steps; tests may call it directly.
  void Step(float dt) { Step(dt, true); }
  /// As Step; without `pose` only the states, their time and their events move on, and the bones
  /// keep the pose last shown (the IK callback and the solve wait for the next posed step).
  void Step(float dt, bool pose);
  /// The level of detail's turn keeping: true when this frame is one of every `interval` frames
  /// in which the figure is posed. A figure's first turn comes at once.
  bool TakePoseTurn(int interval);

 private:
  struct Playing {
    int state = -1;
    double time = 0;      ///< normalised, accumulated over passes
    double previous = 0;  ///< `time` before the last step
  };
  struct LayerRun {
    Playing current;
    Playing next;  ///< valid while blending
    bool blending = false;
    float blendElapsed = 0;
    float blendDuration = 0;
    float weight = 1;
  };
  struct Param {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Bone {
    std::string name;
    Ref<SceneObject> object;
    Vec3 restPosition{0, 0, 0};
    Quat restRotation{1, 0, 0, 0};
  };
  /// The rotation last given to a bone and what its transform kept of it.
  struct Applied {
    Quat given{1, 0, 0, 0};
    Quat kept{1, 0, 0, 0};
    bool valid = false;
  };
  struct Pose {
    std::vector<Quat> rotation;
    std::vector<Vec3> position;
  };

  int ParamIndex(const std::string& name, AnimParamType type, const char* op) const;
  void ResetLayers();
  bool ConditionsHold(const AnimTransition& t) const;
  void ConsumeTriggers(const AnimTransition& t);
  void EvaluateTransitions(int layer);
  void StartTransition(int layer, int to, float duration, float offset);
  float StateRate(const AnimStateDef& s) const;
  void Advance(int layer, float dt, std::vector<std::pair<const AnimEvent*, int>>& fired);
  void SampleState(int layer, int state, double time, Pose& pose, std::vector<char>& touched) const;
  void ComputePose();
  void ApplyPose();
  void SolveIK();
  void SolveLookAt();

  std::shared_ptr<const AnimatorController> m_controller;
  std::string m_loadedName;
  bool m_loadFailed = false;
  std::vector<Param> m_params;
  std::vector<LayerRun> m_layers;
  std::vector<Bone> m_bones;
  /// Per layer, per state, per clip track: the bone slot it drives (or -1).
  std::vector<std::vector<std::vector<int>>> m_trackSlots;
  Pose m_pose, m_scratchA, m_scratchB;
  std::vector<char> m_touchedA, m_touchedB, m_touchedLayer;
  std::vector<Applied> m_applied;
  std::vector<char> m_animatedRot, m_animatedPos;  ///< per bone: some clip of the controller moves it
  mutable std::set<std::string> m_warned;
  int m_poseWait = -1;  ///< frames to go before the next posed step; -1 before the first
  IKEffector m_ik[4];
  LookAtGoal m_lookAt;
  friend class AnimSystem;
};

}  // namespace eng
