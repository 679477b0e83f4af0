// The animator: state machine stepping, pose blending, events, IK and look-at.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/IK.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

namespace {

// Words for the type-mismatch warning in ParamIndex; the question mark is reached only by a value
// outside the enumerators.
const char* TypeName(AnimParamType t) {
  switch (t) {
    case AnimParamType::Float:
      return "float";
    case AnimParamType::Int:
      return "int";
    case AnimParamType::Bool:
      return "bool";
    case AnimParamType::Trigger:
      return "trigger";
  }
  return "?";
}

// Bones the IK and look-at work on, bound whether or not a clip moves them.
constexpr const char* kLimbBones[4][3] = {
    {"LeftUpperLeg", "LeftLowerLeg", "LeftFoot"},
    {"RightUpperLeg", "RightLowerLeg", "RightFoot"},
    {"LeftUpperArm", "LeftLowerArm", "LeftHand"},
    {"RightUpperArm", "RightLowerArm", "RightHand"},
};
// SolveLookAt finds these through GetBone, which sees bound bones only, so Rebind has to bind them
// even when no clip has a track for them.
constexpr const char* kLookBones[] = {"Spine", "Chest", "Neck", "Head", "LeftEye", "RightEye"};

// Position within the current pass of a loop: 2.3 gives 0.3, and a whole number such as 2.0 gives
// 0, the start of the next pass.
double Frac(double t) { return t - std::floor(t); }

}  // namespace

// An operation returns an empty text when its argument has the right form and otherwise says what
// it expected. An unknown state or parameter name is not part of that answer: the method called
// logs it.
KW_REGISTER_COMPONENT(Animator, "Animator") {
  t.Field("controller", &Animator::controller);
  t.Field("speed", &Animator::speed);
  t.Field("cycleOffset", &Animator::cycleOffset);
  t.Field("cycleRate", &Animator::cycleRate);
  t.Field("unscaledTime", &Animator::unscaledTime);
  // The base layer's state, readable in the snapshot and settable by `set` (plays it at once).
  t.Property<std::string>(
      "state", [](const Animator& a) { return a.GetCurrentStateInfo(0).fullName; },
      [](Animator& a, const std::string& s) { a.Play(s); });
  t.Operation("Play", [](Animator& a, const Json& j) -> std::string {
    if (!j.is_string()) return "expected a state name";
    a.Play(j.get<std::string>());
    return {};
  });
  t.Operation("SetTrigger", [](Animator& a, const Json& j) -> std::string {
    if (!j.is_string()) return "expected a parameter name";
    a.SetTrigger(j.get<std::string>());
    return {};
  });
  t.Operation("ResetTrigger", [](Animator& a, const Json& j) -> std::string {
    if (!j.is_string()) return "expected a parameter name";
    a.ResetTrigger(j.get<std::string>());
    return {};
  });
  // ["name", value] pairs, for scripts.
  t.Operation("SetBool", [](Animator& a, const Json& j) -> std::string {
    if (!(j.is_array() && j.size() == 2 && j[0].is_string() && j[1].is_boolean())) return "expected [name, bool]";
    a.SetBool(j[0], j[1].get<bool>());
    return {};
  });
  t.Operation("SetInteger", [](Animator& a, const Json& j) -> std::string {
    int v = 0;
    if (!(j.is_array() && j.size() == 2 && j[0].is_string())) return "expected [name, integer]";
    // The field conversion decides what counts as an integer and hands back its own error text, so
    // the value is checked by the same rule as an int field.
    if (std::string err = FieldTraits<int>::Set(v, j[1], nullptr); !err.empty()) return "the value: " + err;
    a.SetInteger(j[0], v);
    return {};
  });
  t.Operation("SetFloat", [](Animator& a, const Json& j) -> std::string {
    float v = 0;
    if (!(j.is_array() && j.size() == 2 && j[0].is_string())) return "expected [name, number]";
    if (std::string err = FieldTraits<float>::Set(v, j[1], nullptr); !err.empty()) return "the value: " + err;
    a.SetFloat(j[0], v);
    return {};
  });
}

// From here on the system calls Step each frame; nothing in this class steps itself.
void Animator::OnEnable() { GetObject().GetWorld().GetOrAddSystem<AnimSystem>().Add(*this); }

void Animator::OnDisable() {
  // GetSystem rather than GetOrAddSystem: leaving must not create a system just to be removed from
  // it.
  if (auto* sys = GetObject().GetWorld().GetSystem<AnimSystem>()) sys->Remove(*this);
}

// A controller already set under this name is kept, with its parameters and states. The bones are
// bound again in either case, since the hierarchy may have changed since then; Rebind keeps the
// rest poses it already knows.
void Animator::OnStart() {
  if (!controller.empty() && controller != m_loadedName) SetController(controller);
  Rebind();
}

bool Animator::SetController(const std::string& name) {
  controller = name;
  // Remembered before the load is tried. Step compares this name with the field, so a controller
  // that cannot be loaded is reported once and not read again every frame.
  m_loadedName = name;
  LoadError error;
  auto c = AnimatorController::Load(name, &error);
  if (!c) {
    m_loadFailed = true;
    Log::Error("Animator on \"" + GetObject().Path() + "\": cannot load controller \"" + name +
               "\": " + error.Message());
    // Dropping the old controller leaves both name fields as they are, which keeps Step from
    // trying the same name again.
    SetController(std::shared_ptr<const AnimatorController>{});
    return false;
  }
  m_loadFailed = false;
  SetController(std::move(c));
  return true;
}

// Everything that is indexed by the controller is rebuilt here: parameters, layers and track
// slots. With null the animator holds no parameters or layers, and Step, ComputePose and ApplyPose
// return early.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  m_controller = std::move(c);
  // The field takes the controller's own name too, so that Step does not see a difference and load
  // a file over a controller handed in directly.
  if (m_controller) m_loadedName = controller = m_controller->name;
  m_params.clear();
  // Warnings were about the old controller's parameters; the same mistake is worth one new line on
  // the new one.
  m_warned.clear();
  if (m_controller) {
    // One value for each definition in the same order, because conditions, speed parameters and
    // ParamIndex all use the definition's index for m_params.
    for (const AnimParamDef& p : m_controller->parameters) {
      Param v;
      v.f = p.defaultFloat;
      v.i = p.defaultInt;
      v.b = p.defaultBool;
      m_params.push_back(v);
    }
  }
  ResetLayers();
  Rebind();
}

// Puts every layer back in its default state and ends any blend. Layer entries stay parallel to
// the controller's layers, since the rest of the class uses one index for both.
void Animator::ResetLayers() {
  m_layers.clear();
  if (!m_controller) return;
  for (const AnimLayerDef& l : m_controller->layers) {
    LayerRun run;
    run.current.state = l.defaultState;
    // Only a looping default state starts part way in, so figures sharing a loop can be out of
    // step. Time and previous are set alike, so the skipped part counts as neither played nor
    // passed and its events do not fire.
    if (l.defaultState >= 0 && l.defaultState < static_cast<int>(l.states.size()) &&
        l.states[static_cast<std::size_t>(l.defaultState)].loop)
      run.current.time = run.current.previous = std::clamp(cycleOffset, 0.0f, 1.0f);
    run.weight = m_layers.empty() ? 1 : l.weight;
    m_layers.push_back(run);
  }
}

// Finds the scene objects behind the bone names and sizes every array that is indexed by bone. It
// has to run again when the hierarchy or the controller changes. A bone's slot is its index in
// m_bones, and m_trackSlots maps layer, state and track to that slot, so sampling needs no name
// lookups.
void Animator::Rebind() {
  // Remember rest poses of bones bound before, so a rebind on the same rig does not take an
  // animated pose for the rest pose.
  std::unordered_map<const Object*, std::pair<Vec3, Quat>> known;
  for (const Bone& b : m_bones) {
    if (SceneObject* o = b.object.Get()) known[o] = {b.restPosition, b.restRotation};
  }
  m_bones.clear();
  m_trackSlots.clear();
  std::unordered_map<std::string, Transform*> byName;
  std::vector<Transform*> stack{&GetTransform()};
  std::vector<Transform*> order;
  // Depth first, first name wins, as a deep search by name would find it.
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    byName.emplace(t->GetObject().Name(), t);
    const auto& ch = t->Children();
    // Pushed in reverse so that the first child is popped first; with emplace below keeping the
    // first entry, the earliest of several equal names wins.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
  std::unordered_map<std::string, int> slotOf;
  // Returns the slot of a bone, binding it on first request, or -1 when the hierarchy has no such
  // name. The animator's own object is refused, so a clip cannot move the figure's root; as the
  // root is visited first, a bone below it with the same name is not found either.
  auto slot = [&](const std::string& name) -> int {
    if (auto it = slotOf.find(name); it != slotOf.end()) return it->second;
    auto found = byName.find(name);
    if (found == byName.end() || found->second == &GetTransform()) return -1;
    Bone b;
    b.name = name;
    b.object = &found->second->GetObject();
    // A bone seen for the first time is taken to be at rest now. Binding it while something else
    // holds it in a pose would make that pose the base to which clip rotations are added.
    if (auto k = known.find(b.object.Get()); k != known.end()) {
      b.restPosition = k->second.first;
      b.restRotation = k->second.second;
    } else {
      b.restPosition = found->second->LocalPosition();
      b.restRotation = found->second->LocalRotation();
    }
    m_bones.push_back(std::move(b));
    return slotOf[name] = static_cast<int>(m_bones.size() - 1);
  };
  for (auto& limb : kLimbBones)
    for (const char* n : limb) slot(n);
  for (const char* n : kLookBones) slot(n);
  if (m_controller) {
    for (const AnimLayerDef& l : m_controller->layers) {
      auto& perState = m_trackSlots.emplace_back();
      for (const AnimStateDef& s : l.states) {
        // A state without a clip still gets its empty list, so that the state index stays valid in
        // m_trackSlots.
        auto& slots = perState.emplace_back();
        if (!s.clip) continue;
        // Tracks of missing bones are kept as -1 rather than dropped, because SampleState pairs
        // slots and tracks by index.
        for (const BoneTrack& tr : s.clip->tracks) slots.push_back(slot(tr.bone));
      }
    }
  }
  const std::size_t n = m_bones.size();
  m_pose.rotation.assign(n, math::Identity);
  m_pose.position.assign(n, math::Zero);
  m_scratchA = m_scratchB = m_pose;
  m_touchedA.assign(n, 0);
  m_touchedB.assign(n, 0);
  m_touchedLayer.assign(n, 0);
  m_animatedRot.assign(n, 0);
  m_animatedPos.assign(n, 0);
  if (m_controller) {
    for (std::size_t li = 0; li < m_controller->layers.size(); ++li) {
      m_applied.assign(n, Applied{});
      const AnimLayerDef& l = m_controller->layers[li];
      for (std::size_t si = 0; si < l.states.size(); ++si) {
        if (!l.states[si].clip) continue;
        const auto& tracks = l.states[si].clip->tracks;
        for (std::size_t ti = 0; ti < tracks.size(); ++ti) {
          int s = m_trackSlots[li][si][ti];
          if (s < 0) continue;
          if (!tracks[ti].rotations.empty()) m_animatedRot[s] = 1;
          // Marked if any state of any layer can move the bone. ApplyPose then also writes its
          // position in states without an offset track, which brings it back to rest after a state
          // that moved it.
          if (!tracks[ti].offsets.empty()) m_animatedPos[s] = 1;
        }
      }
    }
  }
}

// Searches the bound bones only: the limb and look bones and those named by the controller's
// clips. Gives null for other names and for a bone whose object is gone.
Transform* Animator::GetBone(const std::string& name) const {
  for (const Bone& b : m_bones) {
    if (b.name == name) {
      SceneObject* o = b.object.Get();
      return o ? &o->GetTransform() : nullptr;
    }
  }
  return nullptr;
}

// ---- Parameters -----------------------------------------------------------------------------

int Animator::ParamIndex(const std::string& name, AnimParamType type, const char* op) const {
  // The shared gate of all typed getters and setters: an index comes back only if the name exists
  // with exactly the type asked for. On -1 the setters do nothing and the getters return zero or
  // false.
  const int i = m_controller ? m_controller->FindParameter(name) : -1;
  std::string problem;
  if (i < 0) {
    problem = "no parameter \"" + name + "\"";
  } else if (m_controller->parameters[i].type != type) {
    problem =
        "parameter \"" + name + "\" is a " + TypeName(m_controller->parameters[i].type) + ", not a " + TypeName(type);
  } else {
    return i;
  }
  // Game code sets parameters every frame; one line per name is enough to find the mistake.
  if (m_warned.insert(problem).second) {
    Log::Warning(std::string("Animator.") + op + " on \"" + GetObject().Path() + "\": " + problem);
  }
  return -1;
}

void Animator::SetFloat(const std::string& name, float value) {
  if (int i = ParamIndex(name, AnimParamType::Float, "SetFloat"); i >= 0) m_params[i].f = value;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (int i = ParamIndex(name, AnimParamType::Int, "SetInteger"); i >= 0) m_params[i].i = value;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (int i = ParamIndex(name, AnimParamType::Bool, "SetBool"); i >= 0) m_params[i].b = value;
}
void Animator::SetTrigger(const std::string& name) {
  // A trigger is a flag that stays up over any number of frames until a transition that tests it
  // is taken or ResetTrigger is called.
  if (int i = ParamIndex(name, AnimParamType::Trigger, "SetTrigger"); i >= 0) m_params[i].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  if (int i = ParamIndex(name, AnimParamType::Trigger, "ResetTrigger"); i >= 0) m_params[i].b = false;
}
float Animator::GetFloat(const std::string& name) const {
  int i = ParamIndex(name, AnimParamType::Float, "GetFloat");
  return i >= 0 ? m_params[i].f : 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
  int i = ParamIndex(name, AnimParamType::Int, "GetInteger");
  return i >= 0 ? m_params[i].i : 0;
}
bool Animator::GetBool(const std::string& name) const {
  int i = ParamIndex(name, AnimParamType::Bool, "GetBool");
  return i >= 0 && m_params[i].b;
}
bool Animator::GetTrigger(const std::string& name) const {
  int i = ParamIndex(name, AnimParamType::Trigger, "GetTrigger");
  return i >= 0 && m_params[i].b;
}
bool Animator::HasParameter(const std::string& name) const {
  return m_controller && m_controller->FindParameter(name) >= 0;
}

// ---- States ---------------------------------------------------------------------------------

bool Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  // A cross-fade of zero length: the state is replaced at once and the bones are posed before this
  // returns.
  return CrossFade(stateName, 0, layer, normalizedTime);
}

bool Animator::CrossFade(const std::string& stateName, float duration, int layer, float normalizedTime) {
  const std::string where = "Animator.Play on \"" + GetObject().Path() + "\": ";
  if (!m_controller) {
    Log::Error(where + "no controller");
    return false;
  }
  if (layer < 0 || layer >= static_cast<int>(m_layers.size())) {
    Log::Error(where + "no layer " + std::to_string(layer));
    return false;
  }
  // Layers and states are checked before anything changes, so a failed call leaves the running
  // state and blend as they were.
  const int s = m_controller->layers[layer].FindState(stateName);
  if (s < 0) {
    Log::Error(where + "no state \"" + stateName + "\" in layer \"" + m_controller->layers[layer].name + "\"");
    return false;
  }
  // Unlike the controller's own transitions, a call from game code does not wait for a running
  // blend; StartTransition decides which of its two states becomes the source.
  StartTransition(layer, s, std::max(duration, 0.0f), std::max(normalizedTime, 0.0f));
  if (duration <= 0) ComputePose(), ApplyPose();  // "at once": the pose shows before the next step
  return true;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!m_controller || layer < 0 || layer >= static_cast<int>(m_layers.size())) return info;
  // During a blend this is still the state being left; the one coming in is reported by
  // GetNextStateInfo until Advance finishes the blend.
  const LayerRun& run = m_layers[layer];
  const AnimStateDef& s = m_controller->layers[layer].states[run.current.state];
  info.fullName = s.fullName;
  info.shortName = s.name;
  info.tag = s.tag;
  // Not wrapped or held at 1: a looping state at 2.3 is 30 percent into its third pass, and a
  // state that does not loop goes on counting after its end.
  info.normalizedTime = static_cast<float>(run.current.time);
  info.length = s.Length();
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!m_controller || layer < 0 || layer >= static_cast<int>(m_layers.size())) return info;
  const LayerRun& run = m_layers[layer];
  // Without a blend the next state is leftover data, so the caller gets an empty info.
  if (!run.blending) return info;
  const AnimStateDef& s = m_controller->layers[layer].states[run.next.state];
  info.fullName = s.fullName;
  info.shortName = s.name;
  info.tag = s.tag;
  info.normalizedTime = static_cast<float>(run.next.time);
  info.length = s.Length();
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(m_layers.size()) && m_layers[layer].blending;
}
int Animator::LayerCount() const { return static_cast<int>(m_layers.size()); }
std::string Animator::GetLayerName(int layer) const {
  if (!m_controller || layer < 0 || layer >= LayerCount()) return {};
  return m_controller->layers[layer].name;
}
int Animator::GetLayerIndex(const std::string& name) const { return m_controller ? m_controller->FindLayer(name) : -1; }
float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < LayerCount() ? m_layers[layer].weight : 0.0f;
}
void Animator::SetLayerWeight(int layer, float weight) {
  // The base layer always counts fully.
  if (layer > 0 && layer < LayerCount()) m_layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// All conditions must hold, so a transition without conditions passes, which is how one driven by
// exit time alone works. Nothing is changed here; a trigger is lowered only once its transition is
// really taken.
bool Animator::ConditionsHold(const AnimTransition& t) const {
  for (const AnimCondition& c : t.conditions) {
    const Param& p = m_params[c.parameter];
    const AnimParamType type = m_controller->parameters[c.parameter].type;
    // Greater and Less work on floats and integers alike; an integer is converted for the
    // comparison.
    const float v = type == AnimParamType::Float ? p.f : static_cast<float>(p.i);
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
      case ConditionMode::Equals:
        // The threshold is stored as a float, so it is rounded to the nearest integer first:
        // 2.9999 matches 3, where plain truncation would give 2.
        ok = p.i == static_cast<int>(std::lround(c.threshold));
        break;
      case ConditionMode::NotEquals:
        ok = p.i != static_cast<int>(std::lround(c.threshold));
        break;
      case ConditionMode::If:
        ok = p.b;
        break;
      case ConditionMode::IfNot:
        ok = !p.b;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Called only for the transition chosen. Parameters are shared by all layers and Step goes through
// them in order, so a trigger used by a lower layer is already down when a higher one looks at it.
void Animator::ConsumeTriggers(const AnimTransition& t) {
  for (const AnimCondition& c : t.conditions) {
    if (m_controller->parameters[c.parameter].type == AnimParamType::Trigger) m_params[c.parameter].b = false;
  }
}

void Animator::StartTransition(int layer, int to, float duration, float offset) {
  LayerRun& run = m_layers[layer];
  // With an offset of 0.25 and a cycleOffset of 0.5 a looping state starts at 0.75. Time and
  // previous start equal, so events before that point are not fired.
  if (m_controller->layers[layer].states[to].loop) offset += std::clamp(cycleOffset, 0.0f, 1.0f);
  // Returning here for zero lengths keeps blendDuration above zero whenever blending is set; the
  // divisions by it below and in ComputePose rely on that.
  if (duration <= 0) {
    run.current = {to, offset, offset};
    run.blending = false;
    return;
  }
  if (run.blending) {
    // Interrupted blend: what is mostly showing becomes the source.
    if (run.blendElapsed / run.blendDuration >= 0.5f) run.current = run.next;
  }
  run.next = {to, offset, offset};
  run.blending = true;
  run.blendElapsed = 0;
  run.blendDuration = duration;
}

// Takes at most one transition per layer and step. Any-state transitions come before the state's
// own, and within each list the first that holds wins, so the order in the controller is the
// priority.
void Animator::EvaluateTransitions(int layer) {
  LayerRun& run = m_layers[layer];
  if (run.blending) return;  // a cross-fade runs to its end before the next one is chosen
  const AnimLayerDef& def = m_controller->layers[layer];
  for (const AnimTransition& t : def.anyState) {
    // Without this check an any-state transition whose condition stays true would restart its
    // target again and again.
    if (t.to == run.current.state && !t.canTransitionToSelf) continue;
    if (!ConditionsHold(t)) continue;
    ConsumeTriggers(t);
    StartTransition(layer, t.to, t.duration, t.offset);
    return;
  }
  const AnimStateDef& s = def.states[run.current.state];
  // Both come from the last Advance, as Step evaluates transitions before it moves the time;
  // together they span the step just played.
  const double now = run.current.time, before = run.current.previous;
  for (const AnimTransition& t : s.transitions) {
    if (t.hasExitTime) {
      // Take a looping state with exit time 0.9 that went from 1.85 to 2.05. The fraction is now
      // 0.05, below 0.9, but less the exit time the two values are 0.95 and 1.15, whose floors are
      // 0 and 1, so the exit was crossed and counts. An exit time of 2 instead means after two
      // full passes and stays reached from then on.
      bool reached;
      if (t.exitTime >= 1 || !s.loop) {
        reached = now >= t.exitTime;
      } else {
        // Below 1 on a looping state the exit comes round every pass; a step that jumped over it
        // together with the loop boundary still counts.
        reached = now >= t.exitTime &&
                  (Frac(now) >= t.exitTime || std::floor(now - t.exitTime) > std::floor(before - t.exitTime));
      }
      if (!reached) continue;
    }
    if (!ConditionsHold(t)) continue;
    ConsumeTriggers(t);
    StartTransition(layer, t.to, t.duration, t.offset);
    return;
  }
}

// Passes per second, the unit of normalised time. A looping clip of 2 seconds with speed 1 and
// cycleRate 1.5 gives 0.75. The cycleRate touches loops only, so one-shot states keep their
// timing, and a state without a clip counts one second as a pass.
float Animator::StateRate(const AnimStateDef& s) const {
  float r = s.speed;
  if (s.speedParameter >= 0) r *= m_params[s.speedParameter].f;
  if (s.loop) r *= std::clamp(cycleRate, 0.25f, 4.0f);
  const float len = s.clip ? s.clip->length : 1.0f;
  // Clips run forward only; a negative multiplier holds the state still.
  return std::max(r, 0.0f) / len;
}

// Moves the layer's time and gathers the events passed on the way, but calls nobody: handlers
// could change the layers being walked. The entries point into the controller's states, so the
// controller must stay alive until they are sent.
void Animator::Advance(int layer, float dt, std::vector<std::pair<const AnimEvent*, int>>& fired) {
  LayerRun& run = m_layers[layer];
  const AnimLayerDef& def = m_controller->layers[layer];
  std::vector<const AnimEvent*> out;
  auto step = [&](Playing& p) {
    const AnimStateDef& s = def.states[p.state];
    const double from = p.time;
    p.previous = from;
    p.time = from + static_cast<double>(dt) * StateRate(s);
    out.clear();
    // The start is included and the end is not, so an event lying exactly where a step ends fires
    // in the following one, once. A step of zero length covers nothing.
    CollectEvents(s.events, from, p.time, s.loop, out);
    for (const AnimEvent* e : out) fired.push_back({e, layer});
  };
  // A state being blended out keeps running and firing: its closing events still matter.
  step(run.current);
  if (run.blending) {
    step(run.next);
    // The blend runs on the animator's scaled time, not on the speed of either state: a speed of 0
    // freezes the blend as well, while a state held still can blend out.
    run.blendElapsed += dt;
    if (run.blendElapsed >= run.blendDuration) {
      // Copies the previous time along with the current one, so the next exit-time check sees the
      // step the incoming state has just made.
      run.current = run.next;
      run.blending = false;
    }
  }
}

// Writes the clip's bones into the pose and marks them as touched; other bones and unset channels
// keep what the caller put there. The sampled values are relative, so each is joined to the bone's
// rest pose.
void Animator::SampleState(int layer, int state, double time, Pose& pose, std::vector<char>& touched) const {
  const AnimStateDef& s = m_controller->layers[layer].states[state];
  if (!s.clip) return;  // an empty state holds whatever pose it is given
  // A loop wraps; any other state is held at its last key once its time goes past 1.
  const float t = static_cast<float>(s.loop ? Frac(time) : std::clamp(time, 0.0, 1.0));
  const auto& slots = m_trackSlots[layer][state];
  const auto& tracks = s.clip->tracks;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const int b = slots[i];
    if (b < 0) continue;
    const BoneTrack& tr = tracks[i];
    if (!tr.rotations.empty()) pose.rotation[b] = m_bones[b].restRotation * tr.SampleRotation(t);
    if (!tr.offsets.empty()) pose.position[b] = m_bones[b].restPosition + tr.SampleOffset(t);
    touched[b] = 1;
  }
}

// Works out the whole pose in m_pose without touching a transform; ApplyPose writes it afterwards.
// It begins at rest and lays the layers over it in order, so a later layer covers the earlier ones
// on the bones it moves.
void Animator::ComputePose() {
  if (!m_controller) return;
  const std::size_t n = m_bones.size();
  for (std::size_t i = 0; i < n; ++i) {
    m_pose.rotation[i] = m_bones[i].restRotation;
    m_pose.position[i] = m_bones[i].restPosition;
  }
  for (std::size_t li = 0; li < m_layers.size(); ++li) {
    const LayerRun& run = m_layers[li];
    // A layer of weight 0 is not sampled at all, though Advance still runs its states and events.
    const float layerWeight = li == 0 ? 1.0f : run.weight;
    if (layerWeight <= 0) continue;
    // Each layer starts from the pose below it, so bones its clips leave alone pass through.
    m_scratchA = m_pose;
    std::fill(m_touchedA.begin(), m_touchedA.end(), 0);
    SampleState(static_cast<int>(li), run.current.state, run.current.time, m_scratchA, m_touchedA);
    if (run.blending) {
      // The second state starts from the same pose below as the first, not from its result. A bone
      // moved by only one of the two therefore blends between that clip and the layers below.
      m_scratchB = m_pose;
      std::fill(m_touchedB.begin(), m_touchedB.end(), 0);
      SampleState(static_cast<int>(li), run.next.state, run.next.time, m_scratchB, m_touchedB);
      const float w = std::clamp(run.blendElapsed / run.blendDuration, 0.0f, 1.0f);
      for (std::size_t i = 0; i < n; ++i) {
        if (!m_touchedA[i] && !m_touchedB[i]) continue;
        m_scratchA.rotation[i] = math::Slerp(m_scratchA.rotation[i], m_scratchB.rotation[i], w);
        m_scratchA.position[i] = glm::mix(m_scratchA.position[i], m_scratchB.position[i], w);
        // Marks bones that only the incoming state moves, so the layer step below takes them over
        // too.
        m_touchedA[i] = 1;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      // Bones this layer does not move are skipped. For the others a weight of 0.25 goes a quarter
      // of the way from the pose so far to this layer's pose.
      if (!m_touchedA[i]) continue;
      if (layerWeight >= 1) {
        m_pose.rotation[i] = m_scratchA.rotation[i];
        m_pose.position[i] = m_scratchA.position[i];
      } else {
        m_pose.rotation[i] = math::Slerp(m_pose.rotation[i], m_scratchA.rotation[i], layerWeight);
        m_pose.position[i] = glm::mix(m_pose.position[i], m_scratchA.position[i], layerWeight);
      }
    }
  }
}

void Animator::ApplyPose() {
  if (!m_controller) return;
  for (std::size_t i = 0; i < m_bones.size(); ++i) {
    // A bone whose object is gone is passed over but keeps its slot, so the other indices stay
    // right.
    SceneObject* o = m_bones[i].object.Get();
    if (!o) continue;
    Transform& t = o->GetTransform();
    // Every bound bone gets its rotation each step, so last frame's IK never piles up; only
    // bones with offset tracks are moved. A bone already where the pose puts it is left alone:
    // setting it would mark everything hanging below it (the figure's parts) as moved, so held
    // poses and bones no clip moves cost nothing. The transform keeps a normalised copy, so what
    // it was given is remembered beside what it kept: both unchanged means nothing (IK, a
    // handler) has turned the bone since.
    Applied& done = m_applied[i];
    const Quat& q = m_pose.rotation[i];
    // The three reasons to write are a first time, a new pose, and a bone turned by something else
    // since the last write.
    const bool turn = !done.valid || done.given != q || t.LocalRotation() != done.kept;
    const bool move = m_animatedPos[i] && t.LocalPosition() != m_pose.position[i];
    if (turn && move) {
      t.SetLocalPositionAndRotation(m_pose.position[i], q);  // one change for the parts below
    } else if (turn) {
      t.SetLocalRotation(q);
    } else if (move) {
      t.SetLocalPosition(m_pose.position[i]);
    }
    if (turn) {
      done.given = q;
      // Read back after setting: comparing the transform with the value given instead could differ
      // by the normalising alone and cause a write every step.
      done.kept = t.LocalRotation();
      done.valid = true;
    }
  }
}

// ---- IK ---------------------------------------------------------------------------------------

namespace {
// Keeps the index within the four effectors. Their order must be that of kLimbBones, both legs
// before both arms, as SolveIK uses one index for both and takes the first two as legs.
int GoalIndex(AvatarIKGoal g) { return std::clamp(static_cast<int>(g), 0, 3); }
}  // namespace

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) { m_ik[GoalIndex(goal)].position = position; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) { m_ik[GoalIndex(goal)].rotation = rotation; }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  m_ik[GoalIndex(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  m_ik[GoalIndex(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const { return m_ik[GoalIndex(goal)].position; }
Quat Animator::GetIKRotation(AvatarIKGoal goal) const { return m_ik[GoalIndex(goal)].rotation; }
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return m_ik[GoalIndex(goal)].positionWeight; }
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return m_ik[GoalIndex(goal)].rotationWeight; }
// While the target exists SolveIK copies its position and rotation over the values set by hand;
// the weights are not touched and still have to be raised for any effect.
void Animator::SetIKTarget(AvatarIKGoal goal, SceneObject* target) { m_ik[GoalIndex(goal)].target = target; }
SceneObject* Animator::GetIKTarget(AvatarIKGoal goal) const { return m_ik[GoalIndex(goal)].target.Get(); }

void Animator::SetLookAtPosition(const Vec3& position) { m_lookAt.position = position; }
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
  m_lookAt.weight = std::clamp(weight, 0.0f, 1.0f);
  m_lookAt.bodyWeight = std::clamp(bodyWeight, 0.0f, 1.0f);
  m_lookAt.headWeight = std::clamp(headWeight, 0.0f, 1.0f);
  m_lookAt.eyesWeight = std::clamp(eyesWeight, 0.0f, 1.0f);
  m_lookAt.clampWeight = std::clamp(clampWeight, 0.0f, 1.0f);
}

// Bends the limbs from the pose the clips and the look-at have left. Goals and weights persist
// from frame to frame until they are set again.
void Animator::SolveIK() {
  const Transform& root = GetTransform();
  const Vec3 forward = root.Forward();
  const Vec3 up = root.Up();
  for (int g = 0; g < 4; ++g) {
    IKEffector& e = m_ik[g];
    // Read at the moment of solving, so the limb follows where the target is now. Without a target
    // the last position and rotation remain in use.
    if (SceneObject* target = e.target.Get()) {
      e.position = target->GetTransform().Position();
      e.rotation = target->GetTransform().Rotation();
    }
    if (e.positionWeight <= 0 && e.rotationWeight <= 0) continue;
    Transform* upper = GetBone(kLimbBones[g][0]);
    Transform* lower = GetBone(kLimbBones[g][1]);
    Transform* end = GetBone(kLimbBones[g][2]);
    // A rig that lacks one bone of a limb simply has no IK on that limb.
    if (!upper || !lower || !end) continue;
    // Knees bend forward, elbows back and a little out of the body's way.
    const bool leg = g < 2;
    const Vec3 pole = leg ? forward : -forward - up * 0.25f;
    // Position goes first: bending the upper bones also carries the end bone round, so its own
    // rotation has to be set last.
    if (e.positionWeight > 0) ik::SolveTwoBone(*upper, *lower, *end, e.position, e.positionWeight, pole);
    if (e.rotationWeight > 0) end->SetRotation(math::Slerp(end->Rotation(), e.rotation, e.rotationWeight));
  }
}

// Turns the bones from the spine outward, parents before children, because each turn moves the
// head and changes what is left to do. A rig without a head bone is left alone.
void Animator::SolveLookAt() {
  const LookAtGoal& l = m_lookAt;
  if (l.weight <= 0) return;
  Transform* head = GetBone("Head");
  if (!head) return;
  const Vec3 bodyForward = GetTransform().Forward();
  // The limit is measured from the figure's forward direction: a clampWeight of 0 allows 180
  // degrees, 0.5 allows 90 and 1 allows no turn away from forward.
  const float maxAngle = 180.0f * (1.0f - l.clampWeight);
  auto desired = [&](const Transform& from) {
    return ik::ClampDirection(l.position - from.Position(), bodyForward, maxAngle);
  };
  auto headForward = [&] { return head->Rotation() * math::Forward; };
  // Each bone takes its share of what is still left to turn, so the shares add up to the weight.
  auto turnShare = [&](const char* boneName, float share, float& used) {
    Transform* b = GetBone(boneName);
    if (!b || share <= 0) return;
    const float rest = 1.0f - used;
    if (rest <= 1e-4f) return;
    // With a body share of 0.4 in all, the spine turns 0.2 of the way; the chest then turns 0.2 /
    // 0.8 = 0.25 of the remaining 0.8, again 0.2 of the whole. Head direction and goal are worked
    // out afresh on each call, since the last turn moved them.
    ik::TurnBone(*b, headForward(), desired(*head), std::min(share / rest, 1.0f));
    used += share;
  };
  const float body = l.weight * l.bodyWeight;
  const float headW = l.weight * l.headWeight;
  float used = 0;
  turnShare("Spine", body * 0.5f, used);
  turnShare("Chest", body * 0.5f, used);
  // Whatever the body did not turn, the neck and head turn by the head weight.
  used = 0;
  // At a head weight of 1 the neck takes 0.4 and the head 0.6 / 0.6, that is all of what is left,
  // so the head ends on the clamped direction.
  turnShare("Neck", headW * 0.4f, used);
  turnShare("Head", headW * 0.6f, used);
  const float eyes = l.weight * l.eyesWeight;
  for (const char* eyeName : {"LeftEye", "RightEye"}) {
    Transform* eye = GetBone(eyeName);
    if (!eye || eyes <= 0) continue;
    // Each eye aims from its own position and after the head has turned, so it only makes up what
    // the head left.
    ik::TurnBone(*eye, eye->Rotation() * math::Forward, desired(*eye), eyes);
  }
}

// ---- Step -------------------------------------------------------------------------------------

bool Animator::TakePoseTurn(int interval) {
  // A negative wait marks an animator that has not had a turn yet. It is posed at once, so it does
  // not show an unposed figure, and then gets a wait of 0 to 3 frames.
  if (m_poseWait < 0) {
    // Figures made in the same frame spread their turns over the frames that follow.
    static unsigned spread = 0;
    m_poseWait = static_cast<int>(spread++ % 4);
    return true;
  }
  interval = std::max(interval, 1);
  // With 3 frames left to wait and an interval that drops to 1, the wait becomes 0 and the figure
  // is posed in this very call.
  if (m_poseWait >= interval) m_poseWait = interval - 1;  // came closer: no longer wait than it now asks
  if (m_poseWait > 0) {
    --m_poseWait;
    return false;
  }
  // For an interval of 3 the wait runs 2, 1, 0: two calls answer false and the third is a turn
  // again.
  m_poseWait = interval - 1;
  return true;
}

// One frame of the animator. States, times and events advance whether or not a pose is asked for;
// posing, the IK messages and the solving happen only with it.
void Animator::Step(float dt, bool pose) {
  // Picks up a name written straight to the field, for instance by a script. An emptied field does
  // not unload the controller.
  if (controller != m_loadedName && !controller.empty()) SetController(controller);
  if (!m_controller) return;
  // Handlers below may swap the controller; the events they are given must outlive that.
  const std::shared_ptr<const AnimatorController> keep = m_controller;
  const float scaled = std::max(dt, 0.0f) * std::max(speed, 0.0f);
  std::vector<std::pair<const AnimEvent*, int>> fired;
  for (std::size_t li = 0; li < m_layers.size(); ++li) {
    // Transitions come first, so a state entered now already plays for this step's time.
    EvaluateTransitions(static_cast<int>(li));
    Advance(static_cast<int>(li), scaled, fired);
  }
  if (pose) {
    // Posed before the events are sent, so their handlers read the bones of this frame.
    ComputePose();
    ApplyPose();
  }
  // A handler may destroy this component, so a reference that can tell is asked after each message
  // before any member is used again.
  const Ref<Component> self(this);
  SceneObject& obj = GetObject();
  for (auto& [e, layer] : fired) {
    obj.SendMessage(e->function, e->arg);
    if (!self || IsDestroyPending()) return;
  }
  if (m_controller != keep) return;  // a handler replaced the controller: its first step comes next frame
  // On frames without a turn the bones keep the last pose with its IK; solving again without a
  // fresh pose would add to the previous result.
  if (!pose) return;
  // Sent for the base layer regardless of its ikPass flag, and after the pose, so handlers can set
  // goals and weights that are used in this same frame.
  obj.SendMessage("OnAnimatorIK", 0);
  for (std::size_t li = 1; li < m_layers.size(); ++li) {
    if (m_controller->layers[li].ikPass) obj.SendMessage("OnAnimatorIK", static_cast<int>(li));
  }
  if (!self || IsDestroyPending()) return;
  // Look-at before limb IK: turning the spine and chest carries along arms that hang below them,
  // which would pull hands already placed off their goals.
  SolveLookAt();
  SolveIK();
}

}  // namespace eng
