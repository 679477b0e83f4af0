// Songs in sections of eight bars (A B A' C ...): a chord progression per section, a melody built
// from a two-bar motif that is repeated, varied and brought home to the key note, a bass line,
// chord pads or arpeggios and a drum pattern, all chosen by the song's mood. The track wraps, so
// notes ringing past the end sound at the start: the loop has no seam.
#include "game/audio/SongRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/Synth.h"

namespace {
using namespace eng::synth;

enum class Bass { Roots, Pulse8, Walking, Pulse16 };
enum class Drums { None, Soft, Brush, Backbeat, Driving, Frantic };
enum class Scale { Major, Minor, Phrygian };

struct Mood {
  const char* name;
  float bpm;
  int key;  ///< MIDI note of the key's root, around the middle of the keyboard
  Scale scale;
  std::array<std::array<int, 4>, 4> progressions;  ///< chord degrees, one per bar, per section
  std::vector<int> form;  ///< sections in order (indices into progressions), as far as a minute goes
  Wave lead;
  float leadAmp;
  float density;  ///< chance of eighth notes in the melody
  bool sevenths;
  Bass bass;
  Drums drums;
  bool arpeggio;  ///< broken chords instead of held pads
  bool siren;
  bool dissonant;  ///< clusters and tritones instead of plain chords
  float swing;     ///< 0 straight, up to 0.33 for a shuffle
};

const std::vector<Mood>& Moods() {
  static const std::vector<Mood> moods = {
      // Breaks and the morning roll call: light and bouncy.
      {"CR_Afternoon-Tea-Short_Loop",
       116,
       65,
       Scale::Major,
       {{{0, 3, 4, 0}, {5, 3, 1, 4}, {0, 5, 3, 4}, {3, 4, 2, 5}}},
       {0, 1, 0, 2, 3, 1},
       Wave::Triangle,
       0.22f,
       0.55f,
       false,
       Bass::Pulse8,
       Drums::Soft,
       true,
       false,
       false,
       0.0f},
      // Lessons: calm, slow and sparse.
      {"CR_Afternoon Tea - FULL_Loop",
       78,
       60,
       Scale::Major,
       {{{0, 5, 3, 4}, {0, 2, 3, 4}, {5, 3, 0, 4}, {3, 0, 1, 4}}},
       {0, 1, 0, 2, 3, 1},
       Wave::Sine,
       0.26f,
       0.2f,
       true,
       Bass::Roots,
       Drums::None,
       false,
       false,
       false,
       0.0f},
      // Lunch: warm seventh chords, a walking bass and brushes.
      {"CR2_First_Date_FULL_Loop",
       96,
       63,
       Scale::Major,
       {{{0, 5, 1, 4}, {3, 2, 1, 4}, {0, 3, 1, 4}, {5, 1, 4, 0}}},
       {0, 1, 0, 2, 3, 1},
       Wave::Triangle,
       0.24f,
       0.4f,
       true,
       Bass::Walking,
       Drums::Brush,
       false,
       false,
       false,
       0.28f},
      // Going home: wistful, minor and slow, broken chords under a sighing tune.
      {"CR2_Missing_You_FULL_Loop",
       72,
       57,
       Scale::Minor,
       {{{0, 5, 2, 6}, {3, 0, 4, 4}, {5, 6, 0, 0}, {3, 4, 0, 4}}},
       {0, 1, 0, 2, 3, 1},
       Wave::Sine,
       0.28f,
       0.3f,
       true,
       Bass::Roots,
       Drums::Soft,
       true,
       false,
       false,
       0.0f},
      // Clubs: lively, quick, a driving bass and a full kit.
      {"CR2_Beautiful_Day_FULL_Loop",
       132,
       67,
       Scale::Major,
       {{{0, 4, 5, 3}, {0, 4, 3, 4}, {5, 3, 0, 4}, {1, 4, 0, 0}}},
       {0, 1, 0, 2, 3, 1},
       Wave::Square,
       0.12f,
       0.65f,
       false,
       Bass::Pulse8,
       Drums::Driving,
       true,
       false,
       false,
       0.0f},
      // The police alarm: tense minor stabs, a pulsing bass and a siren over it.
      {"MM_NOSFX_full",
       148,
       62,
       Scale::Minor,
       {{{0, 0, 5, 4}, {0, 3, 5, 4}, {5, 5, 6, 4}, {0, 6, 5, 4}}},
       {0, 1, 0, 2, 3, 1},
       Wave::Saw,
       0.09f,
       0.6f,
       false,
       Bass::Pulse16,
       Drums::Backbeat,
       false,
       true,
       false,
       0.0f},
      // A student's shock: dissonant, fast and restless.
      {"ToTS_Dance with Death_Full",
       172,
       64,
       Scale::Phrygian,
       {{{0, 1, 0, 4}, {0, 1, 5, 4}, {3, 1, 0, 1}, {5, 4, 1, 0}}},
       {0, 1, 0, 2, 3, 1},
       Wave::Saw,
       0.1f,
       0.8f,
       false,
       Bass::Pulse16,
       Drums::Frantic,
       false,
       false,
       true,
       0.0f},
  };
  return moods;
}

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kPhrygian[7] = {0, 1, 3, 5, 7, 8, 10};

struct Song {
  const Mood& mood;
  Track& tr;
  Rng& rng;
  float beat;

  /// MIDI note of scale degree `d` (any integer; 7 is the octave).
  int Degree(int d) const {
    const int* s = mood.scale == Scale::Major ? kMajor : mood.scale == Scale::Minor ? kMinor : kPhrygian;
    const int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
    return mood.key + 12 * oct + s[d - oct * 7];
  }
  float Hz(int midi) const { return MidiToHz(static_cast<float>(midi)); }
  /// Seconds of beat `b` (swung eighths when the mood swings).
  float At(float bar, float b) const {
    float whole = std::floor(b * 2 + 1e-4f);
    float frac = b * 2 - whole;
    float swung = static_cast<int>(whole) % 2 == 1 ? mood.swing * 0.5f : 0.0f;
    return (bar * 4 + whole * 0.5f + swung + frac * 0.5f) * beat;
  }

  void Chord(int bar, int degree) {
    const float start = At(static_cast<float>(bar), 0);
    std::vector<int> notes;
    if (mood.dissonant) {
      const int r = Degree(degree);
      notes = {r, r + 1, r + 6, r + 10};  // a cluster over a tritone
    } else {
      notes = {Degree(degree), Degree(degree + 2), Degree(degree + 4)};
      if (mood.sevenths) notes.push_back(Degree(degree + 6));
    }
    if (mood.arpeggio) {
      // Broken chord in eighths, up and back down.
      static constexpr int order[8] = {0, 1, 2, 3, 2, 1, 0, 1};
      for (int e = 0; e < 8; ++e) {
        int n = notes[static_cast<std::size_t>(order[e] % static_cast<int>(notes.size()))] + (order[e] == 3 ? 12 : 0);
        float hz = Hz(n);
        AddTone(tr,
                {At(static_cast<float>(bar), e * 0.5f), beat * 1.2f, hz, hz, 0.07f, Wave::Sine, 0.003f, beat * 0.45f});
      }
      for (int n : notes) {  // and a quiet bed under it
        float hz = Hz(n - 12);
        AddTone(tr, {start, beat * 4, hz, hz, 0.025f, Wave::Triangle, beat, beat * 3});
      }
      return;
    }
    if (mood.dissonant || mood.siren) {
      // Short stabs on the off-beats.
      for (float b : {0.0f, 1.5f, 2.5f, 3.5f}) {
        for (int n : notes) {
          float hz = Hz(n);
          AddTone(tr, {At(static_cast<float>(bar), b), beat * 0.35f, hz, hz, 0.045f, Wave::Saw, 0.004f, beat * 0.2f});
        }
      }
      return;
    }
    for (int n : notes) {
      float hz = Hz(n);
      // Two slightly detuned voices: a soft, moving pad.
      AddTone(tr, {start, beat * 4.1f, hz, hz, 0.045f, Wave::Triangle, beat * 0.7f, beat * 3.5f, 4.5f, 0.04f});
      AddTone(tr, {start, beat * 4.1f, hz * 1.003f, hz * 1.003f, 0.03f, Wave::Sine, beat, beat * 3});
    }
  }

  void BassBar(int bar, int degree, int nextDegree) {
    const int root = Degree(degree) - 24 + (Degree(degree) - 24 < mood.key - 30 ? 12 : 0);
    auto note = [&](float b, float len, int midi, float amp) {
      float hz = Hz(midi);
      AddTone(tr, {At(static_cast<float>(bar), b), len * beat, hz, hz, amp, Wave::Triangle, 0.006f, len * beat * 0.6f});
    };
    switch (mood.bass) {
      case Bass::Roots:
        note(0, 1.9f, root, 0.3f);
        note(2, 1.9f, root + (bar % 2 ? 7 : 0), 0.26f);
        break;
      case Bass::Pulse8:
        for (int e = 0; e < 8; ++e) note(e * 0.5f, 0.45f, root + (e == 6 ? 7 : e == 7 ? 12 : 0), e % 2 ? 0.2f : 0.28f);
        break;
      case Bass::Walking: {
        // Root, third, fifth, then a step into the next bar's root.
        const int target = Degree(nextDegree) - 24;
        const int walk[4] = {root, Degree(degree + 2) - 24, Degree(degree + 4) - 24, target + (target > root ? -1 : 1)};
        for (int b = 0; b < 4; ++b) note(static_cast<float>(b), 0.9f, walk[b], 0.28f);
        break;
      }
      case Bass::Pulse16:
        for (int s = 0; s < 16; ++s) {
          float hz = Hz(root + (s % 4 == 3 ? 12 : 0));
          AddTone(tr, {At(static_cast<float>(bar), s * 0.25f), beat * 0.22f, hz, hz, s % 4 ? 0.16f : 0.26f, Wave::Saw,
                       0.002f, beat * 0.12f});
        }
        break;
    }
  }

  void Kick(float t, float amp) { AddTone(tr, {t, 0.22f, 120, 42, amp, Wave::Sine, 0.001f, 0.09f}); }
  void Snare(float t, float amp) {
    AddNoise(tr, rng, {t, 0.16f, amp, 0.001f, 0.05f, 7000, 900});
    AddTone(tr, {t, 0.08f, 200, 170, amp * 0.5f, Wave::Triangle, 0.001f, 0.03f});
  }
  void Hat(float t, float amp, float len = 0.04f) {
    AddNoise(tr, rng, {t, len, amp, 0.0005f, len * 0.3f, 11000, 6500});
  }

  void DrumBar(int bar, bool fill) {
    const float fb = static_cast<float>(bar);
    switch (mood.drums) {
      case Drums::None:
        if (bar % 4 == 0) Hat(At(fb, 0), 0.05f, 0.4f);  // a soft cymbal breath every four bars
        break;
      case Drums::Soft:
        Kick(At(fb, 0), 0.35f);
        Kick(At(fb, 2), 0.25f);
        for (int b = 0; b < 4; ++b) Hat(At(fb, b + 0.5f), 0.06f);
        break;
      case Drums::Brush:
        Kick(At(fb, 0), 0.3f);
        Kick(At(fb, 2.5f), 0.2f);
        for (int e = 0; e < 8; ++e) AddNoise(tr, rng, {At(fb, e * 0.5f), 0.12f, 0.05f, 0.01f, 0.05f, 6000, 2000});
        Snare(At(fb, 1), 0.1f);
        Snare(At(fb, 3), 0.12f);
        break;
      case Drums::Backbeat:
        Kick(At(fb, 0), 0.5f);
        Kick(At(fb, 2), 0.45f);
        Kick(At(fb, 2.5f), 0.3f);
        Snare(At(fb, 1), 0.3f);
        Snare(At(fb, 3), 0.3f);
        for (int e = 0; e < 8; ++e) Hat(At(fb, e * 0.5f), e % 2 ? 0.1f : 0.06f);
        break;
      case Drums::Driving:
        for (int b = 0; b < 4; ++b) Kick(At(fb, static_cast<float>(b)), 0.45f);
        Snare(At(fb, 1), 0.28f);
        Snare(At(fb, 3), 0.28f);
        for (int e = 0; e < 8; ++e) Hat(At(fb, e * 0.5f), e % 2 ? 0.12f : 0.05f, e % 2 ? 0.09f : 0.03f);
        break;
      case Drums::Frantic:
        for (float b : {0.0f, 0.75f, 1.5f, 2.0f, 2.75f, 3.5f}) Kick(At(fb, b), 0.45f);
        Snare(At(fb, 1), 0.3f);
        Snare(At(fb, 3), 0.3f);
        for (int s = 0; s < 16; ++s) Hat(At(fb, s * 0.25f), s % 2 ? 0.05f : 0.09f);
        break;
    }
    if (fill && mood.drums != Drums::None) {
      for (int s = 12; s < 16; ++s) Snare(At(fb, s * 0.25f), 0.1f + 0.05f * static_cast<float>(s - 12));
    }
  }

  /// A two-bar rhythm: note starts and lengths in beats.
  std::vector<std::pair<float, float>> Motif() {
    std::vector<std::pair<float, float>> notes;
    float b = 0;
    while (b < 8 - 1e-3f) {
      float len = rng.Unit() < mood.density ? 0.5f : (rng.Unit() < 0.7f ? 1.0f : 1.5f);
      if (mood.dissonant && rng.Unit() < 0.4f) len = 0.25f;
      len = std::min(len, 8 - b);
      if (rng.Unit() > 0.1f || b == 0) notes.push_back({b, len});
      b += len;
    }
    return notes;
  }

  /// Eight bars of melody over `prog` (played twice), from a motif that is repeated and varied;
  /// the section's last note lands on the key note.
  void Melody(int firstBar, const std::array<int, 4>& prog, int& pitch) {
    const auto motif = Motif();
    for (int phrase = 0; phrase < 4; ++phrase) {
      // Phrases 1 and 3 repeat the motif's rhythm, 2 varies it, 4 ends the section.
      const auto rhythm = phrase == 1 ? Motif() : motif;
      const bool last = phrase == 3;
      for (std::size_t i = 0; i < rhythm.size(); ++i) {
        auto [b, len] = rhythm[i];
        const int bar = firstBar + phrase * 2 + static_cast<int>(b / 4);
        const int chord = prog[static_cast<std::size_t>((bar - firstBar) % 4)];
        const float inBar = std::fmod(b, 4.0f);
        if (last && b >= 6) {
          if (b > 6) break;
          pitch = 7;  // home: the key note, held to the end of the section
          len = 2;
        } else if (std::fabs(inBar - std::round(inBar)) < 1e-3f && (static_cast<int>(std::round(inBar)) % 2 == 0)) {
          // Strong beats take the nearest chord tone.
          int best = pitch, bestDist = 99;
          for (int k = -1; k <= 3; ++k) {
            int cand = chord + 2 * (k % 3) + 7 * (k < 0 ? 0 : k / 3) + 7;
            if (std::abs(cand - pitch) < bestDist && cand >= 3 && cand <= 14) {
              best = cand;
              bestDist = std::abs(cand - pitch);
            }
          }
          pitch = best;
        } else {
          pitch += mood.dissonant ? rng.Int(-3, 3) : rng.Int(-2, 2);
        }
        pitch = std::clamp(pitch, 3, 14);
        int midi = Degree(pitch);
        if (mood.dissonant && rng.Unit() < 0.25f) midi += 1;  // a chromatic rub
        const float hz = Hz(midi);
        const float dur = len * beat * (mood.lead == Wave::Square || mood.lead == Wave::Saw ? 0.85f : 1.15f);
        Tone n{At(static_cast<float>(bar), inBar), dur, hz, hz, mood.leadAmp, mood.lead, 0.008f,
               len * beat * 0.9f + 0.05f};
        if (len >= 1) {
          n.vibratoHz = 5.0f;
          n.vibratoDepth = 0.12f;
        }
        AddTone(tr, n);
        if (mood.lead == Wave::Sine || mood.lead == Wave::Triangle) {
          n.f0 = n.f1 = hz * 2;  // a little sparkle an octave up
          n.amp *= 0.15f;
          n.vibratoDepth = 0;
          AddTone(tr, n);
        }
      }
    }
  }

  void Siren(float seconds) {
    // Two tones, high and low, a beat each, swelling in and out every eight bars.
    for (float t = 0; t + beat <= seconds + 1e-3f; t += beat) {
      const int k = static_cast<int>(std::lround(t / beat));
      const float swell = 0.5f + 0.5f * std::sin(static_cast<float>(k) / 32.0f * 6.2831853f);
      const float hz = k % 2 ? 660 : 880;
      AddTone(tr, {t, beat * 0.98f, hz, hz, 0.09f * (0.4f + 0.6f * swell), Wave::Square, 0.02f, 0, 0, 0});
    }
  }
};
}  // namespace

const std::vector<std::string>& GameSongNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Mood& m : Moods()) v.emplace_back(m.name);
    return v;
  }();
  return names;
}

eng::AudioClip MakeSong(const std::string& name, const std::string& path) {
  const Mood* mood = &Moods().front();
  for (const Mood& m : Moods()) {
    if (name == m.name) mood = &m;
  }
  const float beat = 60.0f / mood->bpm;
  // Enough sections (repeating the form) for over a minute before the loop comes round.
  std::vector<int> form;
  while (form.size() < 3 || static_cast<float>(form.size() * 8 * 4) * beat < 64.0f) {
    form.push_back(mood->form[form.size() % mood->form.size()]);
  }
  const int bars = static_cast<int>(form.size()) * 8;
  Track tr(kMusicRate, static_cast<float>(bars * 4) * beat);
  tr.wrap = true;
  Rng rng(Hash(path));
  Song song{*mood, tr, rng, beat};
  int pitch = 9;
  for (std::size_t s = 0; s < form.size(); ++s) {
    const auto& prog = mood->progressions[static_cast<std::size_t>(form[s])];
    const int first = static_cast<int>(s) * 8;
    for (int b = 0; b < 8; ++b) {
      const int degree = prog[static_cast<std::size_t>(b % 4)];
      const int next = b == 7 ? mood->progressions[static_cast<std::size_t>(form[(s + 1) % form.size()])][0]
                              : prog[static_cast<std::size_t>((b + 1) % 4)];
      song.Chord(first + b, degree);
      song.BassBar(first + b, degree, next);
      song.DrumBar(first + b, b == 7);
    }
    song.Melody(first, prog, pitch);
  }
  if (mood->siren) song.Siren(tr.Seconds());
  // A gentle saturation: peaks (drum hits) are rounded off so the whole sits louder.
  float peak = 0;
  for (float x : tr.s) peak = std::max(peak, std::fabs(x));
  if (peak > 1e-9f) {
    for (float& x : tr.s) x = std::tanh(1.6f * x / peak);
  }
  return Finish(std::move(tr), 0.6f);
}
