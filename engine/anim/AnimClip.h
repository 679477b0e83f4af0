// Keyframed animation clips: bone rotations and offsets over normalised time, and the events
// fired at clip times. Clips are data, read from content/animation/NAME.json.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Content.h"

namespace eng {

/// A named call at a point of a clip; `arg` is a string, a number or null.
struct AnimEvent {
  float time = 0;  ///< normalised clip time, 0..1
  std::string function;
  Json arg;
};

struct RotationKey {
  float t = 0;
  Quat rotation{1, 0, 0, 0};
};
struct OffsetKey {
  float t = 0;
  Vec3 offset{0, 0, 0};
};

/// One bone's rotation track (relative to the bone's rest rotation) and optional offset track
/// (added to its rest position). Keys are sorted by time.
struct BoneTrack {
  std::string bone;
  std::vector<RotationKey> rotations;
  std::vector<OffsetKey> offsets;
  Quat SampleRotation(float t) const;
  Vec3 SampleOffset(float t) const;
};

struct AnimClip {
  std::string name;
  float length = 1;  ///< seconds of one pass at speed 1
  bool loop = false;
  std::vector<BoneTrack> tracks;
  std::vector<AnimEvent> events;  ///< sorted by time

  /// Builds a clip from its JSON form; null with `error` (pointer and reason) when it is malformed.
  static std::shared_ptr<AnimClip> FromJson(const Json& j, const std::string& name, LoadError& error);
};

/// Events of `events` whose time is passed when normalised time moves over [from, to): each pass
/// of an event's time falls into exactly one such interval of a run of consecutive steps. With
/// `loop` every pass k + time counts, otherwise only the first one. Appends to `out`.
void CollectEvents(const std::vector<AnimEvent>& events, double from, double to, bool loop,
                   std::vector<const AnimEvent*>& out);

/// The clips of the run, read on first use and kept.
class ClipLibrary {
 public:
  /// The clip content/animation/NAME.json (or one added by Add); null with `error` when missing
  /// or malformed. A failed read is reported each time it is asked for.
  static std::shared_ptr<const AnimClip> Get(const std::string& name, LoadError* error = nullptr);
  /// Makes a clip known under its name without a file (tests, generated clips); replaces any.
  static void Add(std::shared_ptr<const AnimClip> clip);
  /// Forgets every clip read or added.
  static void Clear();
};

}  // namespace eng
