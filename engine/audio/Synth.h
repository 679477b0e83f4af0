// Made-up sounds for clips that have no file: the building blocks of a sound (tones, noise,
// voiced vowels, bells) and a registry of recipes by name, which the game fills with its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {
namespace synth {

constexpr int kEffectRate = 48000;
constexpr int kMusicRate = 24000;  ///< long, soft sounds (tunes, bells): half the rate, half the memory

/// FNV-1a of a text: the seed a recipe takes from its clip's path.
std::uint64_t Hash(const std::string& text);

/// A small random source of a recipe's own, so that making a clip changes no game state.
struct Rng {
  std::uint32_t state;
  explicit Rng(std::uint64_t seed) : state(static_cast<std::uint32_t>(seed ^ (seed >> 32)) | 1u) {}
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }  ///< 0..1
  float Range(float a, float b) { return a + (b - a) * Unit(); }
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1)); }
  float Noise() { return Unit() * 2.0f - 1.0f; }
};

enum class Wave { Sine, Triangle, Saw, Square };

/// One cycle of a wave at `phase` (in cycles; any value).
float Osc(Wave wave, float phase);
float MidiToHz(float note);

/// Mono samples being mixed; what is added outside the track is dropped, or wraps round to the
/// start for a looping tune.
struct Track {
  int rate;
  std::vector<float> s;
  bool wrap = false;
  Track(int sampleRate, float seconds);
  float Seconds() const { return static_cast<float>(s.size()) / static_cast<float>(rate); }
  void Add(long index, float value);
};

/// Attack ramp, exponential decay with time constant `decay` (0: none), and a 5 ms fade at the end
/// so no note ends on a click. Seconds.
float Envelope(float t, float dur, float attack, float decay);

struct Tone {
  float start = 0, dur = 0.2f;  ///< seconds
  float f0 = 440, f1 = 440;     ///< frequency glides from f0 to f1 over the note (exponentially)
  float amp = 0.5f;
  Wave wave = Wave::Sine;
  float attack = 0.005f, decay = 0;
  float vibratoHz = 0, vibratoDepth = 0;  ///< depth in semitones
};
void AddTone(Track& track, const Tone& tone);

/// Filtered white noise: a one-pole low pass, then (when highpassHz > 0) a one-pole high pass.
struct NoiseBurst {
  float start = 0, dur = 0.1f;
  float amp = 0.5f;
  float attack = 0.002f, decay = 0.05f;
  float lowpassHz = 8000, highpassHz = 0;
};
void AddNoise(Track& track, Rng& rng, const NoiseBurst& burst);

/// Formant frequencies (Hz) of the vowels a, i, u, e, o.
extern const std::array<std::array<float, 3>, 5> kVowels;
/// A voiced sound: a buzz gliding in pitch from f0 to f1, shaped by three vowel resonances, with a
/// 5.5 Hz vibrato of `vibratoDepth` semitones.
void AddVowel(Track& track, float start, float dur, float f0, float f1, std::array<float, 3> formants, float amp,
              float vibratoDepth = 0.1f);
/// A struck bell: a hum below the note and inharmonic partials, each dying away at its own rate
/// (`ring` seconds for the fundamental), high ones first.
void AddBell(Track& track, Rng& rng, float start, float hz, float amp, float ring);

/// The finished clip: the track brought to `peak` (families of sounds then sit at one loudness).
AudioClip Finish(Track&& track, float peak);

}  // namespace synth

/// Makes the samples of a clip. `path` is the resource path asked for ("Sounds/door"); a recipe
/// seeds any chance from it, so one path always sounds the same and two paths of a recipe differ.
using SoundRecipe = std::function<AudioClip(const std::string& path)>;

/// Recipes by name, filled at start-up by whoever knows the sounds (the game). Main thread only.
class SoundRecipes {
 public:
  /// Adds a recipe, or replaces the one of that name.
  static void Register(const std::string& name, SoundRecipe recipe);
  /// The recipe of exactly this name, or null.
  static const SoundRecipe* Find(const std::string& name);
  /// For a path with no recipe of its own: names the registered recipe that should make it, or
  /// returns empty. One guess at a time; an empty function removes it.
  static void SetGuess(std::function<std::string(const std::string& path)> guess);
  /// The recipe that makes `path`: the one named by the whole path, else by its last part
  /// ("door" for "Sounds/door.ogg"), else the guess's; null when none.
  static const SoundRecipe* ForPath(const std::string& path);
  static std::vector<std::string> Names();
  /// Forgets every recipe and the guess (tests).
  static void Clear();
};

/// A clip made from the path alone, by its recipe (see SoundRecipes::ForPath) or, with none, a
/// short two-tone blip varied by the path. The same path always gives the same samples.
AudioClip Synthesize(const std::string& path);

}  // namespace eng
