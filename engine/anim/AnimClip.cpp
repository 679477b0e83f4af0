// Clip reading, sampling and event collection.
#include "engine/anim/AnimClip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Reflect.h"

namespace eng {

namespace {
/// A number of a file that fits a float; false for anything else (1e308 included).
bool FileFloat(const Json& j, float& out) { return FloatFromJson(j, out).empty(); }

// With keys at 0, 0.5 and 1, a t of 0.5 or 0.7 gives index 1. The samplers handle times at or
// beyond either end first, so for them key i + 1 exists.
template <class Key>
std::size_t SegmentOf(const std::vector<Key>& keys, float t) {
  // Index of the last key at or before t; keys are few, so a linear walk beats a search.
  std::size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].t <= t) ++i;
  return i;
}

// Exactly four numbers are accepted. On failure `v` may be partly filled, so it is to be used only
// after true.
bool ReadKeyRow(const Json& row, float (&v)[4]) {
  if (!row.is_array() || row.size() != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (!FileFloat(row[i], v[i])) return false;
  }
  return true;
}

// Reads [[t, x, y, z], ...] with t in 0..1 ascending; the reason when it cannot.
std::string ReadKeys(const Json& j, std::vector<std::array<float, 4>>& out) {
  if (!j.is_array() || j.empty()) return "expected a non-empty list of [t, x, y, z] keys";
  // Below the allowed range, so a first key at time 0 passes the test for rising times.
  float last = -1;
  for (std::size_t i = 0; i < j.size(); ++i) {
    float v[4];
    if (!ReadKeyRow(j[i], v)) return "key " + std::to_string(i) + ": expected [t, x, y, z] numbers";
    if (v[0] < 0 || v[0] > 1) return "key " + std::to_string(i) + ": time must be within 0..1";
    // Equal times are refused too: the samplers divide by the gap between neighbouring keys, which
    // must not be zero.
    if (v[0] <= last) return "key " + std::to_string(i) + ": times must increase";
    last = v[0];
    out.push_back({v[0], v[1], v[2], v[3]});
  }
  return {};
}

}  // namespace

// Holds the first or last key outside the keyed range and blends inside it. With keys at 0.2 and
// 0.6, a t of 0.3 blends a quarter of the way. The end tests must come before SegmentOf, since `i
// + 1` would otherwise run past the last key.
Quat BoneTrack::SampleRotation(float t) const {
  if (rotations.empty()) return math::Identity;
  if (t <= rotations.front().t) return rotations.front().rotation;
  if (t >= rotations.back().t) return rotations.back().rotation;
  std::size_t i = SegmentOf(rotations, t);
  const RotationKey& a = rotations[i];
  const RotationKey& b = rotations[i + 1];
  return math::Slerp(a.rotation, b.rotation, (t - a.t) / (b.t - a.t));
}

// Same scheme as SampleRotation, with a straight-line blend; a track without offset keys gives
// zero.
Vec3 BoneTrack::SampleOffset(float t) const {
  if (offsets.empty()) return math::Zero;
  if (t <= offsets.front().t) return offsets.front().offset;
  if (t >= offsets.back().t) return offsets.back().offset;
  std::size_t i = SegmentOf(offsets, t);
  const OffsetKey& a = offsets[i];
  const OffsetKey& b = offsets[i + 1];
  return glm::mix(a.offset, b.offset, (t - a.t) / (b.t - a.t));
}

// Strict reader: the first bad value or unknown field ends it with null, and the half-built clip
// is dropped. `error` then holds a JSON-pointer-like path and a reason; naming the file is left to
// the caller, as ClipLibrary::Get does.
std::shared_ptr<AnimClip> AnimClip::FromJson(const Json& j, const std::string& name, LoadError& error) {
  auto fail = [&](const std::string& pointer, const std::string& reason) {
    error.pointer = pointer;
    error.reason = reason;
    return nullptr;
  };
  if (!j.is_object()) return fail("", "a clip is a JSON object");
  auto clip = std::make_shared<AnimClip>();
  clip->name = name;
  for (auto& [key, value] : j.items()) {
    if (key == "length") {
      float length = 0;
      if (!FileFloat(value, length) || length <= 0) return fail("/length", "expected seconds above 0");
      clip->length = length;
    } else if (key == "loop") {
      if (!value.is_boolean()) return fail("/loop", "expected a bool");
      clip->loop = value.get<bool>();
    } else if (key == "bones") {
      if (!value.is_object()) return fail("/bones", "expected an object of bone tracks");
      for (auto& [bone, track] : value.items()) {
        const std::string where = "/bones/" + bone;
        BoneTrack bt;
        bt.bone = bone;
        // A bare list is the rotation track; an object may give "rotation" and "offset".
        const Json* rot = track.is_array() ? &track : nullptr;
        const Json* off = nullptr;
        if (track.is_object()) {
          for (auto& [tk, tv] : track.items()) {
            if (tk == "rotation") {
              rot = &tv;
            } else if (tk == "offset") {
              off = &tv;
            } else {
              return fail(where + "/" + tk, "unknown track (expected rotation or offset)");
            }
          }
        } else if (!track.is_array()) {
          return fail(where, "expected a list of keys or an object with rotation and offset");
        }
        std::vector<std::array<float, 4>> rows;
        if (rot) {
          if (std::string e = ReadKeys(*rot, rows); !e.empty()) return fail(where, e);
          for (auto& r : rows) bt.rotations.push_back({r[0], math::Euler(r[1], r[2], r[3])});
          // Neighbouring keys take the short way round, whatever their Euler spelling.
          for (std::size_t i = 1; i < bt.rotations.size(); ++i) {
            // A quaternion and its negative are the same rotation, so the flip changes no pose,
            // only the path between keys. Going front to back compares each key with a neighbour
            // whose sign is already settled.
            if (glm::dot(bt.rotations[i - 1].rotation, bt.rotations[i].rotation) < 0)
              bt.rotations[i].rotation = -bt.rotations[i].rotation;
          }
        }
        if (off) {
          // ReadKeys appends, so without this the rotation rows would be taken for offsets as
          // well.
          rows.clear();
          if (std::string e = ReadKeys(*off, rows); !e.empty()) return fail(where + "/offset", e);
          for (auto& r : rows) bt.offsets.push_back({r[0], Vec3{r[1], r[2], r[3]}});
        }
        // An empty object is accepted: its track has no keys and samples to identity and zero.
        clip->tracks.push_back(std::move(bt));
      }
    } else if (key == "events") {
      if (!value.is_array()) return fail("/events", "expected a list of events");
      for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& e = value[i];
        const std::string where = "/events/" + std::to_string(i);
        if (!e.is_object()) return fail(where, "expected an object with time and function");
        AnimEvent ev;
        // A separate flag, because 0 is a valid event time and cannot stand for a missing one.
        bool hasTime = false;
        for (auto& [ek, evv] : e.items()) {
          if (ek == "time") {
            float time = -1;
            if (!FileFloat(evv, time) || time < 0 || time > 1)
              return fail(where + "/time", "expected a normalised time within 0..1");
            ev.time = time;
            hasTime = true;
          } else if (ek == "function") {
            if (!evv.is_string() || evv.get<std::string>().empty())
              return fail(where + "/function", "expected the name of an operation");
            ev.function = evv.get<std::string>();
          } else if (ek == "string") {
            if (!evv.is_string()) return fail(where + "/string", "expected a string");
            // The JSON value is kept unconverted. "string", "int" and "float" all fill this one
            // field, so if an event has several, the last one visited stays.
            ev.arg = evv;
          } else if (ek == "int" || ek == "float") {
            if (!evv.is_number()) return fail(where + "/" + ek, "expected a number");
            ev.arg = evv;
          } else {
            return fail(where + "/" + ek, "unknown event field");
          }
        }
        if (!hasTime) return fail(where, "an event needs a time");
        if (ev.function.empty()) return fail(where, "an event needs a function");
        clip->events.push_back(std::move(ev));
      }
      // Stable, so events at the same time keep their order in the file.
      std::stable_sort(clip->events.begin(), clip->events.end(),
                       [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    } else if (key == "description") {
      // Free text for whoever edits the file.
    } else {
      return fail("/" + key, "unknown clip field");
    }
  }
  return clip;
}

// Appends the events that fall in [from, to), counted in plays of the clip, so 2.25 is a quarter
// into the third. The open end lets consecutive windows share a boundary without firing an event
// twice. The results point into `events`, which must stay alive and unchanged while they are used.
void CollectEvents(const std::vector<AnimEvent>& events, double from, double to, bool loop,
                   std::vector<const AnimEvent*>& out) {
  // Written this way round so that a NaN bound returns here too, along with empty and backward
  // windows.
  if (!(to > from)) return;
  // A frame long enough to run a clip many times over still fires only a bounded flood.
  constexpr int kMaxPasses = 64;
  std::vector<std::pair<double, const AnimEvent*>> passes;
  for (const AnimEvent& e : events) {
    if (!loop) {
      if (e.time >= from && e.time < to) passes.push_back({e.time, &e});
      continue;
    }
    // The first play in which the event is not before `from`. For the window 1.75 to 3.5, an event
    // at 0.25 starts at k = 2 and fires at 2.25 and 3.25; one at 0.5 fires at 2.5 only, since 3.5
    // is outside.
    double k = std::ceil(from - e.time);
    for (int n = 0; n < kMaxPasses && k + e.time < to; ++n, k += 1) passes.push_back({k + e.time, &e});
  }
  // Handlers see the passes in the order they happened, across loop boundaries too.
  std::stable_sort(passes.begin(), passes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& p : passes) out.push_back(p.second);
}

namespace {
struct Library {
  std::map<std::string, std::shared_ptr<const AnimClip>> clips;
};
// Created on first use, so code running during static initialisation can already reach it.
Library& L() {
  static Library lib;
  return lib;
}
}  // namespace

// Serves a clip from the cache, or reads and caches it. Failures are not cached, so a later call
// tries the file again. `errorOut` is written only on failure.
std::shared_ptr<const AnimClip> ClipLibrary::Get(const std::string& name, LoadError* errorOut) {
  auto& lib = L();
  if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
  LoadError error;
  const std::string relative = "animation/" + name + ".json";
  auto json = Content::ReadJson(relative, &error);
  std::shared_ptr<AnimClip> clip;
  if (json) {
    // Set before parsing, because FromJson fills in only the pointer and the reason.
    error.file = "content/" + relative;
    clip = AnimClip::FromJson(*json, name, error);
  }
  if (!clip) {
    if (errorOut) *errorOut = error;
    return nullptr;
  }
  lib.clips[name] = clip;
  return clip;
}

// Registers a clip under its own name, replacing a cached one, so Get returns it without reading a
// file. Null is ignored.
void ClipLibrary::Add(std::shared_ptr<const AnimClip> clip) {
  if (clip) L().clips[clip->name] = std::move(clip);
}

// Drops only the cache's references: clips still held elsewhere live on, and the next Get reads
// the content again.
void ClipLibrary::Clear() { L().clips.clear(); }

}  // namespace eng
