// Animator controller assets: parameters, layers, states and the transitions between them, read
// from content/animators/NAME.json (format in content/animators/README.md). Shared, read-only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/data/Content.h"

namespace eng {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParamDef {
  std::string name;
  AnimParamType type = AnimParamType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { Greater, Less, Equals, NotEquals, If, IfNot };

struct AnimCondition {
  int parameter = -1;  ///< index into the controller's parameters
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimTransition {
  int to = -1;  ///< state index within the layer
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;                ///< normalised time of the source state
  float duration = 0.1f;             ///< seconds of cross-fade
  float offset = 0;                  ///< normalised time the destination starts at
  bool canTransitionToSelf = false;  ///< any-state transitions only
};

struct AnimStateDef {
  std::string name;      ///< short name, "crouch"
  std::string fullName;  ///< "Base Layer.crouch"
  std::string tag;
  std::shared_ptr<const AnimClip> clip;  ///< null for an empty state (holds the pose it is given)
  float speed = 1;
  int speedParameter = -1;  ///< float parameter multiplying the speed, or -1
  bool loop = false;
  std::vector<AnimEvent> events;  ///< the clip's events followed by the state's own, by time
  std::vector<AnimTransition> transitions;
  /// Seconds of one pass at the state's own speed; an empty state lasts one second.
  float Length() const;
};

struct AnimLayerDef {
  std::string name;
  float weight = 1;     ///< starting weight; layer 0 always counts fully
  bool ikPass = false;  ///< layers above 0 get their own IK callback only when asked
  int defaultState = 0;
  std::vector<AnimStateDef> states;
  std::vector<AnimTransition> anyState;
  int FindState(const std::string& name) const;  ///< short or full name; -1 when unknown
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimParamDef> parameters;
  std::vector<AnimLayerDef> layers;

  int FindParameter(const std::string& param) const;
  int FindLayer(const std::string& layer) const;

  /// Builds a controller from its JSON form, looking clips up in ClipLibrary. Null with `error`
  /// (file, pointer, reason) when anything is wrong: unknown fields, states, parameters or
  /// clips, a condition that does not fit its parameter's type, a transition that can never fire.
  static std::shared_ptr<AnimatorController> FromJson(const Json& j, const std::string& name, LoadError& error);
  /// content/animators/NAME.json, cached for the run; null with `error` when it cannot be read.
  static std::shared_ptr<const AnimatorController> Load(const std::string& name, LoadError* error = nullptr);
  /// Forgets cached controllers (tests that write content).
  static void ClearCache();

 private:
  std::unordered_map<std::string, int> m_paramIndex;
};

}  // namespace eng
