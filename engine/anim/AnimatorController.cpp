// Reading and checking animator controller assets.
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <map>

#include "engine/core/Reflect.h"

namespace eng {

// Turns controller JSON into checked state machine data and keeps loaded controllers by name. Load
// looks in the cache, then reads the file and passes it to FromJson, which reads parameters first
// and then layers, since conditions and speed parameters are stored as indices into the parameter
// list. Within a layer, state names come first, then state fields, then transitions, so that names
// can be resolved to indices. The first error stops the reading, records a JSON pointer and a
// reason, and gives the caller null instead of a half-built controller.
float AnimStateDef::Length() const {
  // A state without a clip counts as one second long, so its normalised time still has a length to
  // run on.
  float len = clip ? clip->length : 1.0f;
  // A 2 second clip at speed 0.5 gives 4 seconds. Speed 0 would divide by zero, so the unscaled
  // length is returned for it.
  return speed != 0 ? len / std::abs(speed) : len;
}

// Takes "crouch" as well as "Base Layer.crouch" and returns the first match in file order, or -1.
// ReadLayer also calls it while the list is still growing, to catch a repeated name.
int AnimLayerDef::FindState(const std::string& stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName || states[i].fullName == stateName) return static_cast<int>(i);
  }
  return -1;
}

// Looks in m_paramIndex, not in the parameter list, so it returns -1 for every name until FromJson
// has filled that map.
int AnimatorController::FindParameter(const std::string& param) const {
  auto it = m_paramIndex.find(param);
  return it == m_paramIndex.end() ? -1 : it->second;
}

int AnimatorController::FindLayer(const std::string& layer) const {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].name == layer) return static_cast<int>(i);
  }
  return -1;
}

namespace {
/// A number of a file that fits a float; false for anything else (1e308 included).
bool FileFloat(const Json& j, float& out) { return FloatFromJson(j, out).empty(); }

// Fills the controller in place and leaves it partly filled on an error. That does no harm because
// FromJson then drops the whole object.
struct Reader {
  AnimatorController& c;
  LoadError& error;

  // Returns false in every case, so a caller can report and leave in one statement. It leaves
  // error.file alone; Load has set that beforehand.
  bool Fail(const std::string& pointer, const std::string& reason) {
    error.pointer = pointer;
    error.reason = reason;
    return false;
  }

  // Accepts a short form, "speed": "float", and a long one, "speed": {"type": "float", "default":
  // 1}.
  bool ReadParameters(const Json& j) {
    if (!j.is_object()) return Fail("/parameters", "expected an object of name: type");
    for (auto& [pname, spec] : j.items()) {
      const std::string where = "/parameters/" + pname;
      AnimParamDef p;
      p.name = pname;
      const Json* typeJ = &spec;
      const Json* defJ = nullptr;
      if (spec.is_object()) {
        // Cleared so that an object lacking "type" is caught after the loop; otherwise the object
        // itself would be taken for the type.
        typeJ = nullptr;
        for (auto& [k, v] : spec.items()) {
          if (k == "type") {
            typeJ = &v;
          } else if (k == "default") {
            // Only remembered here: what counts as a valid default depends on the type, which may
            // not have been seen yet.
            defJ = &v;
          } else {
            return Fail(where + "/" + k, "unknown parameter field (expected type or default)");
          }
        }
        if (!typeJ) return Fail(where, "a parameter needs a type");
      }
      if (!typeJ->is_string()) return Fail(where, "expected float, int, bool or trigger");
      const std::string t = typeJ->get<std::string>();
      if (t == "float") {
        p.type = AnimParamType::Float;
        if (defJ && !FileFloat(*defJ, p.defaultFloat)) return Fail(where + "/default", "expected a number");
      } else if (t == "int") {
        p.type = AnimParamType::Int;
        long long def = 0;
        // The tests run from left to right: 1.5 fails as a non-integer, and 3000000000 is read
        // into the long long but fails for a 32-bit int. Only then is the cast below free of loss.
        if (defJ && (!defJ->is_number_integer() || !eng::IntegerFromJson(*defJ, def).empty() || !eng::FitsIn<int>(def)))
          return Fail(where + "/default", "expected an integer");
        if (defJ) p.defaultInt = static_cast<int>(def);
      } else if (t == "bool") {
        p.type = AnimParamType::Bool;
        if (defJ && !defJ->is_boolean()) return Fail(where + "/default", "expected a bool");
        if (defJ) p.defaultBool = defJ->get<bool>();
      } else if (t == "trigger") {
        p.type = AnimParamType::Trigger;
        if (defJ) return Fail(where + "/default", "a trigger has no default");
      } else {
        return Fail(where, "unknown parameter type \"" + t + "\" (expected float, int, bool or trigger)");
      }
      c.parameters.push_back(std::move(p));
    }
    return true;
  }

  // Reads for example ["speed", "greater", 0.1]. The allowed modes follow from the parameter's
  // type: greater and less for floats, those plus equals and notEquals for ints, if and ifNot for
  // bools, and if alone for triggers.
  bool ReadCondition(const Json& j, const std::string& where, AnimCondition& out) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3 || !j[0].is_string() || !j[1].is_string())
      return Fail(where, "expected [parameter, mode] or [parameter, mode, threshold]");
    const std::string pname = j[0].get<std::string>();
    // Stored as an index into c.parameters, so that list must not be reordered or shortened once
    // layers have been read.
    out.parameter = c.FindParameter(pname);
    if (out.parameter < 0) return Fail(where, "unknown parameter \"" + pname + "\"");
    const std::string m = j[1].get<std::string>();
    static const std::map<std::string, ConditionMode> modes = {
        {"greater", ConditionMode::Greater},     {"less", ConditionMode::Less}, {"equals", ConditionMode::Equals},
        {"notEquals", ConditionMode::NotEquals}, {"if", ConditionMode::If},     {"ifNot", ConditionMode::IfNot}};
    auto it = modes.find(m);
    if (it == modes.end())
      return Fail(where, "unknown mode \"" + m + "\" (expected greater, less, equals, notEquals, if or ifNot)");
    out.mode = it->second;
    const AnimParamType type = c.parameters[out.parameter].type;
    const bool flag = type == AnimParamType::Bool || type == AnimParamType::Trigger;
    // True for the four comparing modes. It must agree with the parameter being a number, which
    // the next two checks enforce from both sides.
    const bool needsThreshold = !(out.mode == ConditionMode::If || out.mode == ConditionMode::IfNot);
    if (flag && needsThreshold) return Fail(where, "\"" + pname + "\" is a bool or trigger: use if or ifNot");
    if (!flag && !needsThreshold) return Fail(where, "\"" + pname + "\" is a number: compare it with a threshold");
    // A float that is computed or smoothed seldom lands exactly on a given value, so an equality
    // test on it would be unreliable.
    if (type == AnimParamType::Float && (out.mode == ConditionMode::Equals || out.mode == ConditionMode::NotEquals))
      return Fail(where, "\"" + pname + "\" is a float: use greater or less");
    if (type == AnimParamType::Trigger && out.mode == ConditionMode::IfNot)
      return Fail(where, "\"" + pname + "\" is a trigger: only if tests it");
    if (needsThreshold) {
      if (j.size() != 3 || !FileFloat(j[2], out.threshold)) return Fail(where, "expected a threshold number");
    } else if (j.size() == 3) {
      return Fail(where, "if and ifNot take no threshold");
    }
    return true;
  }

  // Needs the names of all the layer's states to be in place, because "to" is turned into an index
  // at once. Rules that involve several fields are checked after the loop, since the fields may
  // come in any order.
  bool ReadTransition(const Json& j, const std::string& where, const AnimLayerDef& layer, bool anyState,
                      AnimTransition& out) {
    if (!j.is_object()) return Fail(where, "expected a transition object");
    bool hasTo = false;
    for (auto& [k, v] : j.items()) {
      if (k == "to") {
        if (!v.is_string()) return Fail(where + "/to", "expected a state name");
        out.to = layer.FindState(v.get<std::string>());
        if (out.to < 0) return Fail(where + "/to", "unknown state \"" + v.get<std::string>() + "\"");
        hasTo = true;
      } else if (k == "conditions") {
        if (!v.is_array()) return Fail(where + "/conditions", "expected a list of conditions");
        for (std::size_t i = 0; i < v.size(); ++i) {
          AnimCondition cond;
          if (!ReadCondition(v[i], where + "/conditions/" + std::to_string(i), cond)) return false;
          out.conditions.push_back(cond);
        }
      } else if (k == "exitTime") {
        // Read into a local first, so that `out` receives only a checked value. There is no upper
        // limit: 1.5 is accepted, while offset must stay within 0..1.
        float exitTime = -1;
        if (!FileFloat(v, exitTime) || exitTime < 0) return Fail(where + "/exitTime", "expected a normalised time");
        out.hasExitTime = true;
        out.exitTime = exitTime;
      } else if (k == "duration") {
        float duration = -1;
        if (!FileFloat(v, duration) || duration < 0) return Fail(where + "/duration", "expected seconds, 0 or more");
        out.duration = duration;
      } else if (k == "offset") {
        float offset = -1;
        if (!FileFloat(v, offset) || offset < 0 || offset > 1)
          return Fail(where + "/offset", "expected a normalised time within 0..1");
        out.offset = offset;
      } else if (k == "canTransitionToSelf") {
        if (!anyState) return Fail(where + "/" + k, "only any-state transitions have this");
        if (!v.is_boolean()) return Fail(where + "/" + k, "expected a bool");
        out.canTransitionToSelf = v.get<bool>();
      } else {
        return Fail(where + "/" + k, "unknown transition field");
      }
    }
    if (!hasTo) return Fail(where, "a transition needs \"to\"");
    if (anyState && out.hasExitTime) return Fail(where + "/exitTime", "an any-state transition has no source to exit");
    // An empty "conditions" list counts as no condition, so {"to": "run", "conditions": []} is
    // refused, while the same with an exitTime is accepted.
    if (out.conditions.empty() && !out.hasExitTime)
      return Fail(where, "a transition needs a condition or an exit time, else it fires every frame");
    return true;
  }

  bool ReadEvents(const Json& j, const std::string& where, std::vector<AnimEvent>& out) {
    // The same event form as clips, read through a throw-away clip so both stay one format.
    LoadError e;
    auto tmp = AnimClip::FromJson(Json{{"events", j}}, "", e);
    // The clip reader reports paths from its own root, so its leading "/events" is cut off and
    // `where` put in front: "/events/2/time" becomes "/layers/0/states/1/events/2/time". The cut
    // relies on the pointer starting with "/events".
    if (!tmp) return Fail(where + e.pointer.substr(std::string("/events").size()), e.reason);
    out = tmp->events;
    return true;
  }

  // Second pass over a state that ReadLayer has already created and named. Transitions are only
  // noted by pointer in transitionsJ, which has one slot per state, and ReadLayer reads them
  // later.
  bool ReadState(const Json& j, const std::string& where, AnimLayerDef& layer, std::size_t index,
                 std::vector<const Json*>& transitionsJ) {
    AnimStateDef& s = layer.states[index];
    bool loopGiven = false;
    for (auto& [k, v] : j.items()) {
      if (k == "name") {
        // read in the first pass
      } else if (k == "clip") {
        // An explicit null means the same as leaving the field out: the state has no clip.
        if (v.is_null()) continue;
        if (!v.is_string()) return Fail(where + "/clip", "expected a clip name");
        LoadError ce;
        s.clip = ClipLibrary::Get(v.get<std::string>(), &ce);
        if (!s.clip) return Fail(where + "/clip", "cannot load clip \"" + v.get<std::string>() + "\": " + ce.Message());
      } else if (k == "speed") {
        if (!FileFloat(v, s.speed)) return Fail(where + "/speed", "expected a number");
        if (s.speed < 0) return Fail(where + "/speed", "speeds run forward: 0 or more");
      } else if (k == "speedParameter") {
        if (!v.is_string()) return Fail(where + "/speedParameter", "expected a parameter name");
        s.speedParameter = c.FindParameter(v.get<std::string>());
        if (s.speedParameter < 0 || c.parameters[s.speedParameter].type != AnimParamType::Float)
          return Fail(where + "/speedParameter", "no float parameter \"" + v.get<std::string>() + "\"");
      } else if (k == "loop") {
        if (!v.is_boolean()) return Fail(where + "/loop", "expected a bool");
        s.loop = v.get<bool>();
        // Remembers that the file decided the matter, so that an explicit "loop": false is not
        // overridden by a looping clip below.
        loopGiven = true;
      } else if (k == "tag") {
        if (!v.is_string()) return Fail(where + "/tag", "expected a string");
        s.tag = v.get<std::string>();
      } else if (k == "events") {
        if (!ReadEvents(v, where + "/events", s.events)) return false;
      } else if (k == "transitions") {
        if (!v.is_array()) return Fail(where + "/transitions", "expected a list of transitions");
        transitionsJ[index] = &v;
      } else {
        return Fail(where + "/" + k, "unknown state field");
      }
    }
    if (!loopGiven && s.clip) s.loop = s.clip->loop;
    if (s.clip) {
      // Works on a copy, because the clip comes from a library and its own event list must not
      // gain this state's events.
      std::vector<AnimEvent> all = s.clip->events;
      all.insert(all.end(), s.events.begin(), s.events.end());
      // The stable sort keeps the clip's event ahead of the state's at equal times. Clip events at
      // 0.2 and 0.5 with state events at 0.5 and 0.1 give 0.1, 0.2, 0.5 (clip), 0.5 (state).
      std::stable_sort(all.begin(), all.end(), [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
      s.events = std::move(all);
    }
    return true;
  }

  // `first` marks the base layer, which may go unnamed. States, any-state transitions and the
  // default state are held back until the field loop ends, because full names need the layer's
  // name and the rest needs the states.
  bool ReadLayer(const Json& j, const std::string& where, AnimLayerDef& layer, bool first) {
    if (!j.is_object()) return Fail(where, "expected a layer object");
    const Json* statesJ = nullptr;
    const Json* anyJ = nullptr;
    std::string defaultName;
    for (auto& [k, v] : j.items()) {
      if (k == "name") {
        if (!v.is_string() || v.get<std::string>().empty()) return Fail(where + "/name", "expected a layer name");
        layer.name = v.get<std::string>();
      } else if (k == "weight") {
        float weight = -1;
        if (!FileFloat(v, weight) || weight < 0 || weight > 1)
          return Fail(where + "/weight", "expected a weight within 0..1");
        layer.weight = weight;
      } else if (k == "ikPass") {
        if (!v.is_boolean()) return Fail(where + "/ikPass", "expected a bool");
        layer.ikPass = v.get<bool>();
      } else if (k == "defaultState") {
        if (!v.is_string()) return Fail(where + "/defaultState", "expected a state name");
        defaultName = v.get<std::string>();
      } else if (k == "states") {
        statesJ = &v;
      } else if (k == "anyState") {
        anyJ = &v;
      } else {
        return Fail(where + "/" + k, "unknown layer field");
      }
    }
    if (layer.name.empty()) {
      if (!first) return Fail(where, "a layer needs a name");
      layer.name = "Base Layer";
    }
    // A weight in the file is still range-checked for this layer: 0.4 is accepted and then
    // replaced by 1, while 2 is an error.
    if (first) layer.weight = 1;  // the base layer is the pose every other layer works on
    if (!statesJ || !statesJ->is_array() || statesJ->empty())
      return Fail(where + "/states", "a layer needs a list of states");
    // First pass: names, so that transitions may point forward.
    for (std::size_t i = 0; i < statesJ->size(); ++i) {
      const Json& sj = (*statesJ)[i];
      const std::string sw = where + "/states/" + std::to_string(i);
      // The order matters: operator[] on a const JSON object must not be asked for a missing key,
      // so contains() has to come first.
      if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string() || sj["name"].get<std::string>().empty())
        return Fail(sw, "a state needs a name");
      AnimStateDef s;
      s.name = sj["name"].get<std::string>();
      s.fullName = layer.name + "." + s.name;
      // Looks only at the states added so far, so the error points at the later of two equal
      // names.
      if (layer.FindState(s.name) >= 0) return Fail(sw + "/name", "a second state named \"" + s.name + "\"");
      layer.states.push_back(std::move(s));
    }
    // Runs parallel to layer.states, which has its final size from here on. A null entry means the
    // state has no transitions.
    std::vector<const Json*> transitionsJ(layer.states.size(), nullptr);
    for (std::size_t i = 0; i < statesJ->size(); ++i) {
      if (!ReadState((*statesJ)[i], where + "/states/" + std::to_string(i), layer, i, transitionsJ)) return false;
    }
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
      if (!transitionsJ[i]) continue;
      for (std::size_t t = 0; t < transitionsJ[i]->size(); ++t) {
        AnimTransition tr;
        if (!ReadTransition((*transitionsJ[i])[t],
                            where + "/states/" + std::to_string(i) + "/transitions/" + std::to_string(t), layer, false,
                            tr))
          return false;
        layer.states[i].transitions.push_back(std::move(tr));
      }
    }
    if (anyJ) {
      if (!anyJ->is_array()) return Fail(where + "/anyState", "expected a list of transitions");
      for (std::size_t t = 0; t < anyJ->size(); ++t) {
        AnimTransition tr;
        if (!ReadTransition((*anyJ)[t], where + "/anyState/" + std::to_string(t), layer, true, tr)) return false;
        layer.anyState.push_back(std::move(tr));
      }
    }
    // Without a defaultState, or with an empty one, layer.defaultState keeps the value it was
    // constructed with.
    if (!defaultName.empty()) {
      layer.defaultState = layer.FindState(defaultName);
      if (layer.defaultState < 0) return Fail(where + "/defaultState", "unknown state \"" + defaultName + "\"");
    }
    return true;
  }
};

}  // namespace

// Returns null on any failure, with the pointer and reason in `error`. An unknown field is a
// failure too, so a misspelt key is reported instead of being ignored.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& name,
                                                                 LoadError& error) {
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  Reader r{*c, error};
  if (!j.is_object()) {
    r.Fail("", "a controller is a JSON object");
    return nullptr;
  }
  const Json* layersJ = nullptr;
  for (auto& [k, v] : j.items()) {
    if (k == "parameters") {
      if (!r.ReadParameters(v)) return nullptr;
    } else if (k == "layers") {
      // Only remembered, so that a file may list its layers before its parameters.
      layersJ = &v;
    } else if (k == "description") {
      // Free text for whoever edits the file.
    } else {
      r.Fail("/" + k, "unknown controller field");
      return nullptr;
    }
  }
  // Has to run between the parameters and the layers: conditions and speedParameter look names up
  // through this map, and would all fail as unknown if it were still empty.
  for (std::size_t i = 0; i < c->parameters.size(); ++i) c->m_paramIndex[c->parameters[i].name] = static_cast<int>(i);
  if (!layersJ || !layersJ->is_array() || layersJ->empty()) {
    r.Fail("/layers", "a controller needs a list of layers");
    return nullptr;
  }
  for (std::size_t i = 0; i < layersJ->size(); ++i) {
    AnimLayerDef layer;
    if (!r.ReadLayer((*layersJ)[i], "/layers/" + std::to_string(i), layer, i == 0)) return nullptr;
    // Tested before the layer is added, so that it cannot match itself. An unnamed first layer is
    // already "Base Layer" here, so a later layer of that name is refused.
    if (c->FindLayer(layer.name) >= 0) {
      r.Fail("/layers/" + std::to_string(i) + "/name", "a second layer named \"" + layer.name + "\"");
      return nullptr;
    }
    c->layers.push_back(std::move(layer));
  }
  return c;
}

namespace {
// A static inside a function is built on first use, so Load also works when called during the
// start-up of other static objects.
std::map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  return cache;
}
}  // namespace

// Callers asking for the same name share one read-only controller. On a cache hit errorOut is left
// untouched, so test the returned pointer and not the error.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name, LoadError* errorOut) {
  if (auto it = Cache().find(name); it != Cache().end()) return it->second;
  LoadError error;
  const std::string relative = "animators/" + name + ".json";
  auto json = Content::ReadJson(relative, &error);
  std::shared_ptr<AnimatorController> c;
  if (json) {
    // Set before parsing, because the reader fills in only the pointer and the reason.
    error.file = "content/" + relative;
    c = FromJson(*json, name, error);
  }
  // Covers an unreadable file as well as a rejected one. Neither is cached, so the next Load of
  // that name tries the file again.
  if (!c) {
    if (errorOut) *errorOut = error;
    return nullptr;
  }
  Cache()[name] = c;
  return c;
}

// Controllers still held elsewhere live on through their shared pointers. A later Load reads the
// file anew and returns a different object, so old and new versions can be in use side by side.
void AnimatorController::ClearCache() { Cache().clear(); }

}  // namespace eng
