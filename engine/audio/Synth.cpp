// Recipes for made-up sounds. Everything is seeded from the clip's name, never from the game's
// random source, so a clip sounds the same in every run and loading it changes no game state.
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

namespace eng {
namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr int kEffectRate = 48000;
constexpr int kMusicRate = 24000;  ///< tunes and the chime are long and soft; half rate halves their memory

std::uint64_t Hash(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

struct Rng {
  std::uint32_t state;
  explicit Rng(std::uint64_t seed) : state(static_cast<std::uint32_t>(seed ^ (seed >> 32)) | 1u) {}
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
  float Range(float a, float b) { return a + (b - a) * Unit(); }
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1)); }
  float Noise() { return Unit() * 2.0f - 1.0f; }
};

enum class Wave { Sine, Triangle, Saw, Square };

float Osc(Wave w, float phase) {
  phase -= std::floor(phase);
  switch (w) {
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

float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

struct Track {
  int rate;
  std::vector<float> s;
  bool wrap = false;  ///< looping tunes: what runs past the end sounds at the start
  Track(int r, float seconds) : rate(r), s(static_cast<std::size_t>(std::max(1.0f, seconds * static_cast<float>(r)))) {}
  float Seconds() const { return static_cast<float>(s.size()) / static_cast<float>(rate); }
  void Add(long i, float v) {
    const long n = static_cast<long>(s.size());
    if (wrap) {
      i %= n;
      if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
      return;
    }
    s[static_cast<std::size_t>(i)] += v;
  }
};

/// Attack ramp, exponential decay with time constant `decay`, and a short fade at the end so no
/// note ends on a click.
float Envelope(float t, float dur, float attack, float decay) {
  float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
  float d = decay > 0 ? std::exp(-t / decay) : 1.0f;
  float tail = std::min(1.0f, (dur - t) / 0.005f);
  return a * d * std::max(0.0f, tail);
}

struct Tone {
  float start = 0, dur = 0.2f;
  float f0 = 440, f1 = 440;  ///< frequency glides from f0 to f1 over the note (exponentially)
  float amp = 0.5f;
  Wave wave = Wave::Sine;
  float attack = 0.005f, decay = 0;
  float vibratoHz = 0, vibratoDepth = 0;  ///< depth in semitones
};

/// Steady sine notes (bell partials, most of a tune) by a rotating phasor and a running decay
/// factor: no sine or exponential per sample.
void AddSteadySine(Track& tr, const Tone& n) {
  const long first = static_cast<long>(n.start * static_cast<float>(tr.rate));
  const long count = static_cast<long>(n.dur * static_cast<float>(tr.rate));
  const double w = 2.0 * 3.14159265358979323846 * n.f0 / tr.rate;
  const double cw = std::cos(w), sw = std::sin(w);
  const double fall = n.decay > 0 ? std::exp(-1.0 / (static_cast<double>(n.decay) * tr.rate)) : 1.0;
  const long attack = std::max(1L, static_cast<long>(n.attack * static_cast<float>(tr.rate)));
  const long tail = std::max(1L, static_cast<long>(0.005f * static_cast<float>(tr.rate)));
  double c = 1, sn = 0, env = 1;
  for (long i = 0; i < count; ++i) {
    if ((i & 1023) == 1023) {
      double len = std::sqrt(c * c + sn * sn);  // keep the phasor on the unit circle
      c /= len;
      sn /= len;
    }
    double a = i < attack ? static_cast<double>(i) / attack : 1.0;
    double t = count - i < tail ? static_cast<double>(count - i) / tail : 1.0;
    tr.Add(first + i, static_cast<float>(n.amp * a * t * env * sn));
    double nc = c * cw - sn * sw;
    sn = sn * cw + c * sw;
    c = nc;
    env *= fall;
  }
}

void AddTone(Track& tr, const Tone& n) {
  if (n.wave == Wave::Sine && n.f0 == n.f1 && n.vibratoDepth <= 0) {
    AddSteadySine(tr, n);
    return;
  }
  const long first = static_cast<long>(n.start * static_cast<float>(tr.rate));
  const long count = static_cast<long>(n.dur * static_cast<float>(tr.rate));
  double phase = 0;
  const float glide = n.f1 != n.f0 ? std::log(n.f1 / n.f0) / n.dur : 0.0f;
  const float vibrato = n.vibratoDepth / 12.0f * 0.69314718f;
  for (long i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(tr.rate);
    float f = glide != 0 ? n.f0 * std::exp(glide * t) : n.f0;
    if (vibrato > 0) f *= std::exp(vibrato * std::sin(kTwoPi * n.vibratoHz * t));
    phase += f / static_cast<double>(tr.rate);
    tr.Add(first + i, n.amp * Envelope(t, n.dur, n.attack, n.decay) * Osc(n.wave, static_cast<float>(phase)));
  }
}

struct NoiseBurst {
  float start = 0, dur = 0.1f;
  float amp = 0.5f;
  float attack = 0.002f, decay = 0.05f;
  float lowpassHz = 8000, highpassHz = 0;
};

/// One-pole filter coefficient for a cut-off frequency.
float Coef(float hz, int rate) { return 1.0f - std::exp(-kTwoPi * hz / static_cast<float>(rate)); }

void AddNoise(Track& tr, Rng& rng, const NoiseBurst& n) {
  const long first = static_cast<long>(n.start * static_cast<float>(tr.rate));
  const long count = static_cast<long>(n.dur * static_cast<float>(tr.rate));
  const float lp = Coef(std::min(n.lowpassHz, 0.45f * static_cast<float>(tr.rate)), tr.rate);
  const float hp = n.highpassHz > 0 ? Coef(n.highpassHz, tr.rate) : 0.0f;
  float low = 0, slow = 0;
  for (long i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(tr.rate);
    low += lp * (rng.Noise() - low);
    slow += hp * (low - slow);
    float v = hp > 0 ? low - slow : low;
    tr.Add(first + i, n.amp * Envelope(t, n.dur, n.attack, n.decay) * v);
  }
}

/// A two-pole resonator: the band around `hz` of the input, used for vowels and creaks.
struct Resonator {
  float a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
  Resonator(float hz, float bandwidth, int rate) {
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

/// A voiced sound: a buzzing source gliding in pitch, shaped by three vowel resonances.
void AddVowel(Track& tr, float start, float dur, float f0, float f1, std::array<float, 3> formants, float amp,
              float vibratoDepth = 0.1f) {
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
    float env = std::min(1.0f, t / 0.02f) * std::min(1.0f, (dur - t) / 0.04f);
    tr.Add(first + i, amp * 3.0f * env * v);
  }
}

constexpr std::array<std::array<float, 3>, 5> kVowels = {{
    {800, 1200, 2500},  // a
    {300, 2300, 3000},  // i
    {350, 1250, 2200},  // u
    {500, 1900, 2600},  // e
    {500, 900, 2400},   // o
}};

/// A struck bell: a hum below the note and a set of inharmonic partials, each dying away at its
/// own rate, high ones first.
void AddBell(Track& tr, Rng& rng, float start, float hz, float amp, float ring) {
  struct Partial {
    float ratio, level;
  };
  static constexpr Partial partials[] = {{0.5f, 0.35f}, {1.0f, 1.0f},  {1.19f, 0.4f},  {1.5f, 0.25f},
                                         {2.0f, 0.45f}, {2.51f, 0.2f}, {3.01f, 0.12f}, {4.17f, 0.06f}};
  for (const Partial& p : partials) {
    Tone t;
    t.start = start;
    t.f0 = t.f1 = hz * p.ratio * (1.0f + rng.Range(-0.002f, 0.002f));
    t.amp = amp * p.level;
    t.attack = 0.002f;
    t.decay = ring / std::pow(p.ratio, 0.8f);
    t.dur = std::min(t.decay * 5.0f, tr.Seconds() - start);
    if (t.dur > 0.01f) AddTone(tr, t);
  }
  AddNoise(tr, rng, {start, 0.02f, amp * 0.3f, 0.0005f, 0.006f, 6000, 1500});
}

std::vector<std::string> Tokens(const std::string& name) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) {
      flush();
      continue;
    }
    // camelCase boundary: "CameraShot" is two words.
    if (std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]))) flush();
    cur.push_back(static_cast<char>(std::tolower(c)));
  }
  flush();
  return out;
}

bool Matches(const std::vector<std::string>& tokens, const std::string& lowerName, const std::string& kw) {
  for (const std::string& t : tokens) {
    if (t == kw) return true;
    if (t.rfind(kw, 0) == 0) {
      // Short keywords only count whole or followed by a number ("se2"), so "se" is not "select".
      bool digits = std::all_of(t.begin() + static_cast<long>(kw.size()), t.end(),
                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
      if (kw.size() >= 4 || digits) return true;
    }
  }
  return kw.size() >= 5 && lowerName.find(kw) != std::string::npos;
}

struct FamilyWords {
  SoundFamily family;
  std::vector<std::string> words;
};

const std::vector<FamilyWords>& EffectWords() {
  static const std::vector<FamilyWords> table = {
      {SoundFamily::Camera, {"camera", "shutter", "photo", "screenshot", "snap"}},
      {SoundFamily::Shot, {"gun", "shot", "bang", "pistol", "rifle", "shoot"}},
      {SoundFamily::Door, {"door", "akeru", "shimeru", "gate", "locker"}},
      {SoundFamily::Footstep, {"foot", "step", "walk", "run"}},
      {SoundFamily::Hit, {"hit", "punch", "kick", "damage", "impact", "slap", "hurt", "knock", "smack"}},
      {SoundFamily::Swing, {"attack", "swing", "slash", "whoosh", "swish", "throw", "nageru"}},
      {SoundFamily::Coin, {"coin", "money", "yen", "cash", "register", "buy", "purchase", "pay", "shop"}},
      {SoundFamily::Splash, {"splash", "water", "pool", "toilet", "drink", "swim", "flush", "pour", "bubble"}},
      {SoundFamily::Scream, {"scream", "cry", "shriek", "kyaa", "yell", "shout", "dead", "death", "die"}},
      {SoundFamily::Phone, {"phone", "ring", "tel"}},
      {SoundFamily::Jump, {"jump", "hop", "boing"}},
      {SoundFamily::Fire, {"fire", "burn", "flame", "incinerator", "fireplace"}},
      {SoundFamily::Dig, {"dig", "horu", "umeru", "shovel", "bury", "dirt"}},
      {SoundFamily::Cat, {"cat", "neko", "meow", "nyan"}},
      {SoundFamily::Win, {"win", "victory", "success", "clear", "reward", "bonus"}},
      {SoundFamily::Lose, {"lost", "lose", "fail", "gameover", "defeat"}},
      {SoundFamily::Drum, {"taiko", "drum"}},
      {SoundFamily::Alert, {"kiduku", "alert", "notice", "alarm", "siren", "surprise"}},
      {SoundFamily::Voice,
       {"voice", "ohayou", "bye", "stop", "go", "follow", "fllow", "pick", "call", "club", "talk", "hello", "aisatsu",
        "greet", "byebye"}},
      {SoundFamily::Button,
       {"button", "click", "select", "cursor", "confirm", "ui", "se", "menu", "tap", "open", "close"}},
  };
  return table;
}

// Recipes --------------------------------------------------------------------------------------

Track Chime(Rng& rng) {
  // Four phrases of four notes on the classic school-bell pattern, the last of each held twice
  // as long; the bells ring on under the next notes.
  static constexpr int phrases[4][4] = {{68, 66, 64, 59}, {64, 68, 66, 59}, {64, 66, 68, 64}, {68, 64, 66, 59}};
  const float beat = 0.62f;
  Track tr(kMusicRate, 4 * 5 * beat + 3.0f);
  float t = 0.05f;
  for (const auto& phrase : phrases) {
    for (int i = 0; i < 4; ++i) {
      AddBell(tr, rng, t, MidiToHz(static_cast<float>(phrase[i])), 0.3f, 1.1f);
      t += i == 3 ? 2 * beat : beat;
    }
  }
  return tr;
}

Track Music(Rng& rng, const std::string& lower, const std::vector<std::string>& tokens) {
  const bool tense = Matches(tokens, lower, "death") || Matches(tokens, lower, "alarm") ||
                     Matches(tokens, lower, "police") || Matches(tokens, lower, "nosfx") ||
                     Matches(tokens, lower, "danger") || Matches(tokens, lower, "horror");
  const bool minor = tense || Matches(tokens, lower, "missing") || Matches(tokens, lower, "sad") ||
                     Matches(tokens, lower, "night") || rng.Unit() < 0.25f;
  const float bpm = tense ? rng.Range(138, 156) : rng.Range(88, 122);
  const float beat = 60.0f / bpm;
  const int bars = 8;
  Track tr(kMusicRate, static_cast<float>(bars * 4) * beat);
  tr.wrap = true;  // the tune loops: note tails carry over into its start

  const int root = 55 + rng.Int(0, 9);
  static constexpr int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = minor ? minorScale : majorScale;
  // Chord roots as scale degrees, one per bar, the progression played twice.
  static constexpr int progressions[4][4] = {{0, 4, 5, 3}, {5, 3, 0, 4}, {0, 5, 3, 4}, {1, 4, 0, 5}};
  const int* prog = progressions[rng.Int(0, 3)];
  auto degree = [&](int d) {
    int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
    int idx = d - oct * 7;
    return root + 12 * oct + scale[idx];
  };

  int melody = 7 + rng.Int(0, 4);  // scale degree, an octave above the root
  for (int bar = 0; bar < bars; ++bar) {
    const int chord = prog[bar % 4];
    const float barStart = static_cast<float>(bar * 4) * beat;
    // Bass on the first and third beats.
    for (int b = 0; b < 4; b += 2) {
      AddTone(tr,
              {barStart + static_cast<float>(b) * beat, beat * 1.8f, MidiToHz(static_cast<float>(degree(chord) - 12)),
               MidiToHz(static_cast<float>(degree(chord) - 12)), 0.28f, Wave::Triangle, 0.01f, beat * 1.2f});
    }
    // Soft chord under the bar.
    for (int k = 0; k < 3; ++k) {
      float hz = MidiToHz(static_cast<float>(degree(chord + 2 * k)));
      AddTone(tr, {barStart, beat * 4.0f, hz, hz, 0.07f, Wave::Triangle, beat * 0.8f, beat * 3.0f});
    }
    // Melody in eighths and quarters: steps within the scale, landing on chord tones on the beat.
    float t = 0;
    while (t < 4.0f - 1e-3f) {
      float len = rng.Unit() < 0.6f ? 0.5f : 1.0f;
      if (t + len > 4.0f) len = 4.0f - t;
      if (rng.Unit() < 0.12f) {
        t += len;  // a rest
        continue;
      }
      bool onBeat = std::fabs(t - std::round(t)) < 1e-3f;
      if (onBeat && rng.Unit() < 0.6f) {
        int target = chord + 2 * rng.Int(0, 2) + 7;
        melody = target;
      } else {
        melody += rng.Int(-2, 2);
      }
      melody = std::clamp(melody, 4, 14);
      float hz = MidiToHz(static_cast<float>(degree(melody)));
      Tone n{barStart + t * beat, len * beat * 1.3f, hz, hz, 0.16f, Wave::Sine, 0.01f, len * beat * 0.7f, 5.0f, 0.05f};
      AddTone(tr, n);
      n.f0 = n.f1 = hz * 2;
      n.amp = 0.04f;
      AddTone(tr, n);
      t += len;
    }
    if (tense) {
      // Driving off-beat hats.
      for (int e = 0; e < 8; ++e) {
        AddNoise(tr, rng,
                 {barStart + (static_cast<float>(e) + 0.5f) * beat * 0.5f, 0.05f, 0.05f, 0.001f, 0.015f, 11000, 5000});
      }
    }
  }
  return tr;
}

Track Effect(SoundFamily family, Rng& rng, const std::vector<std::string>& tokens, const std::string& lower) {
  const float v = rng.Range(0.9f, 1.12f);  // per-name variation of pitch
  switch (family) {
    case SoundFamily::Hit: {
      Track tr(kEffectRate, 0.35f);
      AddTone(tr, {0, 0.3f, 140 * v, 45, 0.9f, Wave::Sine, 0.001f, 0.07f});
      AddNoise(tr, rng, {0, 0.12f, 0.7f, 0.0005f, 0.03f, 3500 * v, 80});
      return tr;
    }
    case SoundFamily::Swing: {
      Track tr(kEffectRate, 0.35f);
      AddNoise(tr, rng, {0, 0.32f, 0.8f, 0.14f, 0.08f, 2500 * v, 400});
      return tr;
    }
    case SoundFamily::Footstep: {
      Track tr(kEffectRate, 0.22f);
      for (float t : {0.0f, 0.07f}) {
        AddNoise(tr, rng, {t, 0.08f, 0.6f, 0.001f, 0.015f, 1800 * v, 150});
        AddTone(tr, {t, 0.06f, 110 * v, 70, 0.4f, Wave::Sine, 0.001f, 0.02f});
      }
      return tr;
    }
    case SoundFamily::Door: {
      const bool closing =
          Matches(tokens, lower, "close") || Matches(tokens, lower, "shimeru") || Matches(tokens, lower, "doorclose");
      Track tr(kEffectRate, 0.8f);
      if (closing) {
        AddTone(tr, {0, 0.3f, 95 * v, 55, 0.9f, Wave::Sine, 0.001f, 0.08f});
        AddNoise(tr, rng, {0, 0.15f, 0.6f, 0.001f, 0.04f, 2000, 60});
        AddNoise(tr, rng, {0.18f, 0.04f, 0.4f, 0.0005f, 0.008f, 9000, 2500});  // the latch
      } else {
        // A creak: a rough buzz through a wandering resonance, then the door meets its stop.
        Tone creak{0, 0.55f, 170 * v, 260 * v, 0.22f, Wave::Saw, 0.05f, 0, 7.0f, 0.8f};
        AddTone(tr, creak);
        AddTone(tr, {0.55f, 0.22f, 110 * v, 60, 0.6f, Wave::Sine, 0.001f, 0.06f});
        AddNoise(tr, rng, {0.55f, 0.1f, 0.4f, 0.001f, 0.03f, 2500, 80});
      }
      return tr;
    }
    case SoundFamily::Coin: {
      Track tr(kEffectRate, 0.55f);
      AddTone(tr, {0, 0.09f, 988 * v, 988 * v, 0.4f, Wave::Sine, 0.001f, 0.05f});
      AddTone(tr, {0.08f, 0.45f, 1319 * v, 1319 * v, 0.45f, Wave::Sine, 0.001f, 0.16f});
      AddTone(tr, {0.08f, 0.45f, 2638 * v, 2638 * v, 0.1f, Wave::Sine, 0.001f, 0.09f});
      return tr;
    }
    case SoundFamily::Button: {
      // Numbered interface sounds ("se0", "Se_1") get a shape by number: 0 a tick for moving the
      // cursor, 1 a rising pair for confirming, 2 a small jingle for saving.
      int number = -1;
      if (!tokens.empty()) {
        const std::string& last = tokens.back();
        std::size_t d = last.find_first_of("0123456789");
        if (d != std::string::npos && last.find_first_not_of("0123456789", d) == std::string::npos) {
          number = std::stoi(last.substr(d, 4));
        }
      }
      float hz = rng.Range(700, 1400);
      if (number == 1) {
        Track tr(kEffectRate, 0.2f);
        AddTone(tr, {0, 0.08f, 880, 880, 0.45f, Wave::Triangle, 0.001f, 0.04f});
        AddTone(tr, {0.07f, 0.12f, 1320, 1320, 0.45f, Wave::Triangle, 0.001f, 0.05f});
        return tr;
      }
      if (number == 2) {
        Track tr(kEffectRate, 0.5f);
        const float notes[] = {1047, 1319, 1568};
        for (int i = 0; i < 3; ++i) {
          AddTone(tr, {0.08f * static_cast<float>(i), i == 2 ? 0.34f : 0.1f, notes[i], notes[i], 0.4f, Wave::Sine,
                       0.002f, i == 2 ? 0.12f : 0.05f});
        }
        return tr;
      }
      if (number == 0) hz = 1200;
      Track tr(kEffectRate, 0.12f);
      AddTone(tr, {0, 0.1f, hz, hz * 0.8f, 0.5f, Wave::Triangle, 0.001f, 0.03f});
      AddNoise(tr, rng, {0, 0.01f, 0.3f, 0.0002f, 0.003f, 9000, 3000});
      return tr;
    }
    case SoundFamily::Shot: {
      Track tr(kEffectRate, 0.7f);
      AddNoise(tr, rng, {0, 0.02f, 1.0f, 0.0002f, 0.006f, 14000, 1000});
      AddNoise(tr, rng, {0, 0.6f, 0.8f, 0.001f, 0.12f, 2200 * v, 40});
      AddTone(tr, {0, 0.4f, 90 * v, 35, 0.8f, Wave::Sine, 0.001f, 0.1f});
      return tr;
    }
    case SoundFamily::Splash: {
      Track tr(kEffectRate, 0.8f);
      AddNoise(tr, rng, {0, 0.7f, 0.6f, 0.01f, 0.18f, 1800 * v, 200});
      for (int i = 0; i < 9; ++i) {
        float t = rng.Range(0.02f, 0.55f), hz = rng.Range(350, 1100);
        AddTone(tr, {t, 0.06f, hz, hz * 1.8f, 0.18f, Wave::Sine, 0.002f, 0.02f});
      }
      return tr;
    }
    case SoundFamily::Scream: {
      Track tr(kEffectRate, 0.95f);
      float f0 = rng.Range(620, 820);
      AddVowel(tr, 0, 0.45f, f0, f0 * 1.25f, kVowels[0], 0.6f, 0.3f);
      AddVowel(tr, 0.4f, 0.5f, f0 * 1.25f, f0 * 0.8f, kVowels[0], 0.6f, 0.4f);
      return tr;
    }
    case SoundFamily::Voice: {
      // Babbled syllables: pitch by the speaker ("_boy" lines speak lower), count by the name.
      const bool male = lower.find("boy") != std::string::npos || Matches(tokens, lower, "male");
      float f0 = male ? rng.Range(120, 150) : rng.Range(230, 280);
      int syllables = 2 + static_cast<int>(lower.size() % 3);
      Track tr(kEffectRate, 0.2f * static_cast<float>(syllables) + 0.15f);
      float t = 0.02f;
      for (int i = 0; i < syllables; ++i) {
        float len = rng.Range(0.12f, 0.19f);
        float rise = i == syllables - 1 ? 0.85f : rng.Range(0.95f, 1.12f);
        AddNoise(tr, rng, {t, 0.02f, 0.15f, 0.001f, 0.01f, 6000, 2000});  // a consonant
        AddVowel(tr, t + 0.015f, len, f0, f0 * rise, kVowels[static_cast<std::size_t>(rng.Int(0, 4))], 0.5f);
        t += len + rng.Range(0.02f, 0.05f);
        f0 *= rise;
      }
      return tr;
    }
    case SoundFamily::Camera: {
      Track tr(kEffectRate, 0.3f);
      AddNoise(tr, rng, {0, 0.015f, 0.8f, 0.0002f, 0.004f, 12000, 2000});
      AddNoise(tr, rng, {0.09f, 0.02f, 0.6f, 0.0002f, 0.006f, 9000, 1500});
      AddTone(tr, {0.01f, 0.08f, 2400, 1800, 0.08f, Wave::Square, 0.005f, 0.04f});
      return tr;
    }
    case SoundFamily::Phone: {
      Track tr(kEffectRate, 1.25f);
      for (float t : {0.0f, 0.6f}) {
        AddTone(tr, {t, 0.4f, 440, 440, 0.3f, Wave::Sine, 0.005f, 0});
        AddTone(tr, {t, 0.4f, 480, 480, 0.3f, Wave::Sine, 0.005f, 0});
      }
      return tr;
    }
    case SoundFamily::Jump: {
      Track tr(kEffectRate, 0.25f);
      AddTone(tr, {0, 0.22f, 220 * v, 660 * v, 0.35f, Wave::Square, 0.002f, 0.12f});
      return tr;
    }
    case SoundFamily::Fire: {
      Track tr(kEffectRate, 1.5f);
      AddNoise(tr, rng, {0, 1.5f, 0.45f, 0.2f, 0, 600 * v, 60});
      for (int i = 0; i < 25; ++i) {
        AddNoise(tr, rng, {rng.Range(0, 1.4f), 0.015f, rng.Range(0.2f, 0.6f), 0.0002f, 0.003f, 7000, 1500});
      }
      return tr;
    }
    case SoundFamily::Dig: {
      Track tr(kEffectRate, 0.5f);
      AddNoise(tr, rng, {0, 0.25f, 0.7f, 0.002f, 0.06f, 3000 * v, 200});
      AddTone(tr, {0, 0.2f, 100 * v, 60, 0.5f, Wave::Sine, 0.001f, 0.05f});
      AddNoise(tr, rng, {0.22f, 0.25f, 0.4f, 0.01f, 0.08f, 1500, 100});
      return tr;
    }
    case SoundFamily::Cat: {
      Track tr(kEffectRate, 0.65f);
      float f0 = rng.Range(480, 560);
      AddVowel(tr, 0, 0.25f, f0, f0 * 1.5f, kVowels[1], 0.5f, 0.1f);
      AddVowel(tr, 0.22f, 0.4f, f0 * 1.5f, f0 * 0.85f, kVowels[0], 0.5f, 0.2f);
      return tr;
    }
    case SoundFamily::Win: {
      Track tr(kEffectRate, 1.1f);
      const int notes[] = {72, 76, 79, 84};
      for (int i = 0; i < 4; ++i) {
        float hz = MidiToHz(static_cast<float>(notes[i]));
        AddTone(tr, {0.11f * static_cast<float>(i), i == 3 ? 0.75f : 0.2f, hz, hz, 0.35f, Wave::Triangle, 0.003f,
                     i == 3 ? 0.3f : 0.1f});
      }
      return tr;
    }
    case SoundFamily::Lose: {
      Track tr(kEffectRate, 1.5f);
      const int notes[] = {67, 66, 65, 64};
      for (int i = 0; i < 4; ++i) {
        float hz = MidiToHz(static_cast<float>(notes[i]));
        AddTone(tr, {0.3f * static_cast<float>(i), i == 3 ? 0.6f : 0.32f, hz, i == 3 ? hz * 0.94f : hz, 0.35f,
                     Wave::Triangle, 0.01f, 0.25f, 5.0f, i == 3 ? 0.3f : 0.0f});
      }
      return tr;
    }
    case SoundFamily::Drum: {
      Track tr(kEffectRate, 0.9f);
      AddTone(tr, {0, 0.85f, 95 * v, 55, 1.0f, Wave::Sine, 0.001f, 0.22f});
      AddNoise(tr, rng, {0, 0.08f, 0.5f, 0.0005f, 0.02f, 1200, 60});
      return tr;
    }
    case SoundFamily::Alert: {
      Track tr(kEffectRate, 0.45f);
      AddTone(tr, {0, 0.12f, 880 * v, 880 * v, 0.3f, Wave::Square, 0.002f, 0.08f});
      AddTone(tr, {0.1f, 0.32f, 1320 * v, 1320 * v, 0.3f, Wave::Square, 0.002f, 0.12f});
      return tr;
    }
    default: {
      Track tr(kEffectRate, 0.3f);
      float hz = rng.Range(400, 1000);
      AddTone(tr, {0, 0.12f, hz, hz, 0.4f, Wave::Triangle, 0.002f, 0.05f});
      AddTone(tr, {0.1f, 0.18f, hz * 1.5f, hz * 1.5f, 0.4f, Wave::Triangle, 0.002f, 0.07f});
      return tr;
    }
  }
}

/// Brings every made-up sound to the same peak so families sit at one loudness.
void Normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float x : s) m = std::max(m, std::fabs(x));
  if (m <= 1e-9f) return;
  float g = peak / m;
  for (float& x : s) x *= g;
}
}  // namespace

SoundFamily ClassifySound(const std::string& name) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  std::vector<std::string> tokens = Tokens(name);
  for (const char* kw : {"chime", "chaimu", "bell"}) {
    if (Matches(tokens, lower, kw)) return SoundFamily::Chime;
  }
  if (lower.rfind("bgm/", 0) == 0 || lower.rfind("music/", 0) == 0) return SoundFamily::Music;
  for (const char* kw : {"bgm", "music", "loop", "theme", "song", "tune"}) {
    if (Matches(tokens, lower, kw)) return SoundFamily::Music;
  }
  for (const FamilyWords& f : EffectWords()) {
    for (const std::string& w : f.words) {
      if (Matches(tokens, lower, w)) return f.family;
    }
  }
  return SoundFamily::Other;
}

const char* SoundFamilyName(SoundFamily family) {
  switch (family) {
    case SoundFamily::Chime:
      return "chime";
    case SoundFamily::Music:
      return "music";
    case SoundFamily::Hit:
      return "hit";
    case SoundFamily::Swing:
      return "swing";
    case SoundFamily::Footstep:
      return "footstep";
    case SoundFamily::Door:
      return "door";
    case SoundFamily::Coin:
      return "coin";
    case SoundFamily::Button:
      return "button";
    case SoundFamily::Shot:
      return "shot";
    case SoundFamily::Splash:
      return "splash";
    case SoundFamily::Scream:
      return "scream";
    case SoundFamily::Voice:
      return "voice";
    case SoundFamily::Camera:
      return "camera";
    case SoundFamily::Phone:
      return "phone";
    case SoundFamily::Jump:
      return "jump";
    case SoundFamily::Fire:
      return "fire";
    case SoundFamily::Dig:
      return "dig";
    case SoundFamily::Cat:
      return "cat";
    case SoundFamily::Win:
      return "win";
    case SoundFamily::Lose:
      return "lose";
    case SoundFamily::Drum:
      return "drum";
    case SoundFamily::Alert:
      return "alert";
    case SoundFamily::Other:
      return "other";
  }
  return "other";
}

AudioClip Synthesize(const std::string& name) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  const std::vector<std::string> tokens = Tokens(name);
  const SoundFamily family = ClassifySound(name);
  Rng rng(Hash(name));
  Track tr = family == SoundFamily::Chime   ? Chime(rng)
             : family == SoundFamily::Music ? Music(rng, lower, tokens)
                                            : Effect(family, rng, tokens, lower);
  Normalize(tr.s, family == SoundFamily::Music ? 0.6f : 0.8f);
  AudioClip clip;
  clip.channels = 1;
  clip.sampleRate = tr.rate;
  clip.samples = std::move(tr.s);
  clip.synthesized = true;
  return clip;
}

}  // namespace eng
