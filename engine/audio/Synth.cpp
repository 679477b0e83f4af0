// The synthesiser's building blocks and the registry of recipes. Everything is seeded from the
// clip's path, never from the game's random source, so a clip sounds the same in every run and
// making it changes no game state.
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

#include "engine/core/Log.h"

namespace eng {
namespace synth {
namespace {
// Builds mono sounds by adding tones, noise, vowels and bells into a Track, then scaling the sum
// into a clip. The generators add to what the track already holds, so layers can overlap, and
// Finish comes last because it moves the samples out. Synthesize looks for a recipe through
// SoundRecipes, checks the clip it returns and falls back to Blip. Recipes and the guess share one
// registry for the whole process.
constexpr float kTwoPi = 6.28318530717958647692f;
}  // namespace

std::uint64_t Hash(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Holds at least one sample even for zero seconds, so the remainder in Add never divides by zero.
Track::Track(int sampleRate, float seconds)
    : rate(sampleRate), s(static_cast<std::size_t>(std::max(1.0f, seconds * static_cast<float>(sampleRate)))) {}

void Track::Add(long i, float v) {
  const long n = static_cast<long>(s.size());
  if (wrap) {
    // The remainder keeps the sign of i, hence the correction: with n = 100, index -130 becomes
    // -30 and then 70.
    i %= n;
    if (i < 0) i += n;
  } else if (i < 0 || i >= n) {
    return;
  }
  s[static_cast<std::size_t>(i)] += v;
}

float Osc(Wave wave, float phase) {
  // Keeps only the fraction of a cycle, for negative phases too: -0.25 becomes 0.75. The triangle
  // starts at its peak of 1 at phase 0 and reaches -1 at 0.5, while the sine starts at 0.
  phase -= std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::Saw:
      return 2.0f * phase - 1.0f;
    case Wave::Square:
      return phase < 0.5f ? 1.0f : -1.0f;
  }
  return 0;
}

// Note 69 is 440 Hz and every 12 notes double it, so 81 gives 880 Hz.
float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float Envelope(float t, float dur, float attack, float decay) {
  float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
  float d = decay > 0 ? std::exp(-t / decay) : 1.0f;
  // Falls from 1 to 0 over the last 5 ms: with dur 0.1, t = 0.0975 gives 0.5. The clamp in the
  // return keeps times past dur silent instead of negative.
  float tail = std::min(1.0f, (dur - t) / 0.005f);
  return a * d * std::max(0.0f, tail);
}

namespace {
/// Steady sine notes (bell partials, most of a tune) by a rotating phasor and a running decay
/// factor: no sine or exponential per sample.
void AddSteadySine(Track& tr, const Tone& n) {
  const long first = static_cast<long>(n.start * static_cast<float>(tr.rate));
  const long count = static_cast<long>(n.dur * static_cast<float>(tr.rate));
  const double w = 2.0 * 3.14159265358979323846 * n.f0 / tr.rate;
  const double cw = std::cos(w), sw = std::sin(w);
  // Factor per sample that multiplies up to 1/e after n.decay seconds, for example over 2400
  // samples for 0.05 s at 48 kHz.
  const double fall = n.decay > 0 ? std::exp(-1.0 / (static_cast<double>(n.decay) * tr.rate)) : 1.0;
  const long attack = std::max(1L, static_cast<long>(n.attack * static_cast<float>(tr.rate)));
  const long tail = std::max(1L, static_cast<long>(0.005f * static_cast<float>(tr.rate)));
  double c = 1, sn = 0, env = 1;
  for (long i = 0; i < count; ++i) {
    // Rounding in the repeated rotation slowly changes the phasor's length, and with it the
    // loudness; correcting it every 1024 samples keeps the square root cheap.
    if ((i & 1023) == 1023) {
      double len = std::sqrt(c * c + sn * sn);  // keep the phasor on the unit circle
      c /= len;
      sn /= len;
    }
    double a = i < attack ? static_cast<double>(i) / attack : 1.0;
    double t = count - i < tail ? static_cast<double>(count - i) / tail : 1.0;
    tr.Add(first + i, static_cast<float>(n.amp * a * t * env * sn));
    // The sine's update still needs the old cosine, so the new one waits in nc.
    double nc = c * cw - sn * sw;
    sn = sn * cw + c * sw;
    c = nc;
    env *= fall;
  }
}

}  // namespace

void AddTone(Track& tr, const Tone& n) {
  // The fast path holds one rotation step for the whole note, so a glide or vibrato has to take
  // the general loop below.
  if (n.wave == Wave::Sine && n.f0 == n.f1 && n.vibratoDepth <= 0) {
    AddSteadySine(tr, n);
    return;
  }
  const long first = static_cast<long>(n.start * static_cast<float>(tr.rate));
  const long count = static_cast<long>(n.dur * static_cast<float>(tr.rate));
  double phase = 0;
  // Exponent per second that carries f0 to f1 at dur: 220 to 440 Hz in 0.5 s gives about 1.386,
  // and about 311 Hz halfway. A glide needs both frequencies above zero.
  const float glide = n.f1 != n.f0 ? std::log(n.f1 / n.f0) / n.dur : 0.0f;
  // Semitones to a natural exponent, 0.6931 being ln 2: a depth of 12 swings one octave each way.
  const float vibrato = n.vibratoDepth / 12.0f * 0.69314718f;
  for (long i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(tr.rate);
    float f = glide != 0 ? n.f0 * std::exp(glide * t) : n.f0;
    if (vibrato > 0) f *= std::exp(vibrato * std::sin(kTwoPi * n.vibratoHz * t));
    // Summing a step per sample keeps the wave continuous while f moves; f * t would add the
    // change of f to the pitch.
    phase += f / static_cast<double>(tr.rate);
    tr.Add(first + i, n.amp * Envelope(t, n.dur, n.attack, n.decay) * Osc(n.wave, static_cast<float>(phase)));
  }
}

namespace {
/// One-pole filter coefficient for a cut-off frequency.
float Coef(float hz, int rate) { return 1.0f - std::exp(-kTwoPi * hz / static_cast<float>(rate)); }

}  // namespace

void AddNoise(Track& tr, Rng& rng, const NoiseBurst& n) {
  const long first = static_cast<long>(n.start * static_cast<float>(tr.rate));
  const long count = static_cast<long>(n.dur * static_cast<float>(tr.rate));
  // The cap keeps the cut-off below half the sample rate: at 24000 Hz it is at most 10800 Hz.
  const float lp = Coef(std::min(n.lowpassHz, 0.45f * static_cast<float>(tr.rate)), tr.rate);
  const float hp = n.highpassHz > 0 ? Coef(n.highpassHz, tr.rate) : 0.0f;
  float low = 0, slow = 0;
  for (long i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(tr.rate);
    // One draw per sample, even for samples the track drops, so a changed duration shifts every
    // later draw from the same rng.
    low += lp * (rng.Noise() - low);
    // Tracks the part of low under the high-pass cut-off; subtracting it leaves the band between
    // the two.
    slow += hp * (low - slow);
    float v = hp > 0 ? low - slow : low;
    tr.Add(first + i, n.amp * Envelope(t, n.dur, n.attack, n.decay) * v);
  }
}

namespace {
/// A two-pole resonator: the band around `hz` of the input, used for vowels and creaks.
struct Resonator {
  float a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
  Resonator(float hz, float bandwidth, int rate) {
    // Bandwidth sets the pole radius: 90 Hz at 48 kHz gives about 0.994. It stays below 1 for a
    // positive bandwidth, so the ringing dies away, and 1 - r offsets the gain of the resonance.
    float r = std::exp(-3.14159265f * bandwidth / static_cast<float>(rate));
    a1 = -2.0f * r * std::cos(kTwoPi * hz / static_cast<float>(rate));
    a2 = r * r;
    gain = 1.0f - r;
  }
  float Step(float x) {
    float y = gain * x - a1 * y1 - a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

}  // namespace

void AddVowel(Track& tr, float start, float dur, float f0, float f1, std::array<float, 3> formants, float amp,
              float vibratoDepth) {
  const long first = static_cast<long>(start * static_cast<float>(tr.rate));
  const long count = static_cast<long>(dur * static_cast<float>(tr.rate));
  Resonator r1(formants[0], 90, tr.rate), r2(formants[1], 120, tr.rate), r3(formants[2], 180, tr.rate);
  double phase = 0;
  for (long i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(tr.rate);
    float f = f0 * std::pow(f1 / f0, t / dur) * std::pow(2.0f, vibratoDepth / 12.0f * std::sin(kTwoPi * 5.5f * t));
    phase += f / static_cast<double>(tr.rate);
    float src = Osc(Wave::Saw, static_cast<float>(phase));
    float v = r1.Step(src) * 1.0f + r2.Step(src) * 0.6f + r3.Step(src) * 0.3f;
    // Rises over 20 ms and falls over the last 40 ms; a sound shorter than 60 ms never reaches
    // full level.
    float env = std::min(1.0f, t / 0.02f) * std::min(1.0f, (dur - t) / 0.04f);
    tr.Add(first + i, amp * 3.0f * env * v);
  }
}

const std::array<std::array<float, 3>, 5> kVowels = {{
    {800, 1200, 2500},  // a
    {300, 2300, 3000},  // i
    {350, 1250, 2200},  // u
    {500, 1900, 2600},  // e
    {500, 900, 2400},   // o
}};

void AddBell(Track& tr, Rng& rng, float start, float hz, float amp, float ring) {
  struct Partial {
    float ratio, level;
  };
  static constexpr Partial partials[] = {{0.5f, 0.35f}, {1.0f, 1.0f},  {1.19f, 0.4f},  {1.5f, 0.25f},
                                         {2.0f, 0.45f}, {2.51f, 0.2f}, {3.01f, 0.12f}, {4.17f, 0.06f}};
  for (const Partial& p : partials) {
    Tone t;
    t.start = start;
    // Detunes each partial by up to 0.2 percent. Equal f0 and f1 choose the fast sine path. The
    // draw comes before the length test, so a skipped partial does not shift the later draws.
    t.f0 = t.f1 = hz * p.ratio * (1.0f + rng.Range(-0.002f, 0.002f));
    t.amp = amp * p.level;
    t.attack = 0.002f;
    // Higher partials fade sooner: ratio 2 lasts about 0.57 of ring, ratio 0.5 about 1.74.
    t.decay = ring / std::pow(p.ratio, 0.8f);
    // Five time constants leave under 1 percent of the level. The cap at the track's end applies
    // to wrapping tracks too, and a start beyond the end gives a negative length, which the next
    // line skips.
    t.dur = std::min(t.decay * 5.0f, tr.Seconds() - start);
    if (t.dur > 0.01f) AddTone(tr, t);
  }
  AddNoise(tr, rng, {start, 0.02f, amp * 0.3f, 0.0005f, 0.006f, 6000, 1500});
}

AudioClip Finish(Track&& tr, float peak) {
  float m = 0;
  for (float x : tr.s) m = std::max(m, std::fabs(x));
  // A silent track stays silent instead of being divided by zero.
  if (m > 1e-9f) {
    const float g = peak / m;
    for (float& x : tr.s) x *= g;
  }
  AudioClip clip;
  clip.channels = 1;
  clip.sampleRate = tr.rate;
  clip.samples = std::move(tr.s);
  clip.synthesized = true;
  return clip;
}

}  // namespace synth

namespace {
struct Registry {
  std::map<std::string, SoundRecipe> recipes;
  std::function<std::string(const std::string&)> guess;
};
Registry& TheRegistry() {
  // Built on first use, so registrations from static initializers work in whatever order they run.
  static Registry registry;
  return registry;
}

/// "door" for "Sounds/door" and "Sounds/door.ogg".
std::string LastPart(const std::string& path) {
  namespace fs = std::filesystem;
  std::string name = fs::path(path).filename().string();
  std::string ext = fs::path(name).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Other endings stay part of the name, and only the extension's case is ignored: "Door.OGG"
  // gives "Door", "step.2" stays whole.
  if (ext == ".ogg" || ext == ".wav") name = fs::path(name).stem().string();
  return name;
}

/// What a name with no recipe sounds like: a short two-tone blip, its pitch by the path.
AudioClip Blip(const std::string& path) {
  using namespace synth;
  Rng rng(Hash(path));
  rng.Next();  // the draw that recipes of effects spend on their pitch: kept so the blip stays as it was
  Track tr(kEffectRate, 0.3f);
  float hz = rng.Range(400, 1000);
  AddTone(tr, {0, 0.12f, hz, hz, 0.4f, Wave::Triangle, 0.002f, 0.05f});
  // Starts 20 ms before the first note ends, at one and a half times its pitch: 600 Hz is followed
  // by 900.
  AddTone(tr, {0.1f, 0.18f, hz * 1.5f, hz * 1.5f, 0.4f, Wave::Triangle, 0.002f, 0.07f});
  return Finish(std::move(tr), 0.8f);
}
}  // namespace

void SoundRecipes::Register(const std::string& name, SoundRecipe recipe) {
  TheRegistry().recipes[name] = std::move(recipe);
}

const SoundRecipe* SoundRecipes::Find(const std::string& name) {
  auto& recipes = TheRegistry().recipes;
  auto it = recipes.find(name);
  // An empty function counts as missing. The pointer outlives other registrations, since map
  // entries do not move, but not Clear.
  return it == recipes.end() || !it->second ? nullptr : &it->second;
}

void SoundRecipes::SetGuess(std::function<std::string(const std::string& path)> guess) {
  TheRegistry().guess = std::move(guess);
}

const SoundRecipe* SoundRecipes::ForPath(const std::string& path) {
  if (const SoundRecipe* r = Find(path)) return r;
  if (const SoundRecipe* r = Find(LastPart(path))) return r;
  const auto& guess = TheRegistry().guess;
  if (!guess) return nullptr;
  const std::string name = guess(path);
  // The guessed name must match a recipe exactly; its folder or extension is not stripped.
  return name.empty() ? nullptr : Find(name);
}

std::vector<std::string> SoundRecipes::Names() {
  std::vector<std::string> out;
  for (const auto& [name, recipe] : TheRegistry().recipes) out.push_back(name);
  return out;
}

void SoundRecipes::Clear() { TheRegistry() = Registry{}; }

AudioClip Synthesize(const std::string& path) {
  if (const SoundRecipe* recipe = SoundRecipes::ForPath(path)) {
    AudioClip clip = (*recipe)(path);
    // Channels are tested first, so the remainder never divides by zero. Stereo with 5 samples is
    // refused, as its last frame would be incomplete.
    if (clip.channels >= 1 && clip.channels <= 2 && clip.sampleRate > 0 && clip.Frames() > 0 &&
        clip.samples.size() % static_cast<std::size_t>(clip.channels) == 0) {
      clip.synthesized = true;
      return clip;
    }
    Log::Error("sound \"" + path + "\": its recipe made no playable samples (" + std::to_string(clip.channels) +
               " channels at " + std::to_string(clip.sampleRate) + " Hz, " + std::to_string(clip.samples.size()) +
               " samples); using a blip");
  }
  return Blip(path);
}

}  // namespace eng
