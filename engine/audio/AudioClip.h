// Sound clips: decoded samples loaded by resource path ("Sounds/door" is content/Sounds/door.ogg
// or .wav), cached for the run, and synthesised when no file exists so that nothing goes silent.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace eng {

class AudioClip {
 public:
  std::string name;  ///< last part of the resource path, without extension ("door")
  std::string path;  ///< resource path it was asked for ("Sounds/door")
  int channels = 1;  ///< 1 or 2
  int sampleRate = 48000;
  std::vector<float> samples;  ///< interleaved, -1..1
  bool synthesized = false;    ///< made by the synthesiser because no file exists

  long Frames() const { return channels > 0 ? static_cast<long>(samples.size()) / channels : 0; }
  /// Seconds at pitch 1.
  float Length() const { return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

/// The clip at a resource path: content/<path>.ogg, then .wav (or the path as given when it has
/// one of those extensions). A missing file is synthesised from the name; a file that cannot be
/// decoded is reported in the log and synthesised too. Null only for an empty path. Cached.
AudioClipRef LoadClip(const std::string& resourcePath);

/// Decodes one file (.ogg through stb_vorbis, .wav through SDL). Null with `error` naming the
/// file and the reason when it cannot.
AudioClipRef LoadClipFile(const std::filesystem::path& file, std::string& error);

/// Every .ogg and .wav directly in content/<folder>, by name, plus a synthesised clip for each of
/// `expectedNames` that has no file there. Sorted by name.
std::vector<AudioClipRef> LoadClipFolder(const std::string& folder, const std::vector<std::string>& expectedNames = {});

/// Forgets cached clips (tests that write content). Clips in use stay alive with their users.
void ClearClipCache();

/// Clip fields are resource paths in files and the snapshot; null clears them.
template <>
struct FieldTraits<AudioClipRef> {
  static const char* Name() { return "clip"; }
  static Json Get(const AudioClipRef& c) { return c ? Json(c->path) : Json(nullptr); }
  static std::string Set(AudioClipRef& c, const Json& j, const RefResolver*) {
    if (j.is_null()) {
      c.reset();
      return {};
    }
    if (!j.is_string()) return "expected a clip path like \"Sounds/door\"";
    c = LoadClip(j.get<std::string>());
    return {};
  }
};

}  // namespace eng
