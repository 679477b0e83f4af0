// The game's sounds: a recipe for each family of sound, registered with the engine's synthesiser
// by the family's name, and the guess that puts any other clip name into a family by its words.
#include "game/audio/SoundRecipes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/audio/Synth.h"
#include "game/audio/SongRecipes.h"
#include "game/audio/VoiceRecipes.h"

namespace {
using namespace eng::synth;

// Turns a clip's name into a synthesised sound. Classify splits the path into words and picks a
// family, and GuessSoundRecipe hands that family's name to the engine as the recipe to use.
// RegisterGameSounds binds each family name to Make, which seeds a random generator from the path
// and passes it to Chime, Music or Effect. Variation between clips of one family comes from that
// generator and from words in the path, so adding, removing or reordering a random draw changes
// the later draws. Registration runs during static initialisation, before any clip is made.
enum class SoundFamily {
  Chime,  ///< a four-phrase bell melody
  Music,  ///< a looping tune: bass, chords and a melody
  Hit,
  Swing,  ///< attacks and throws: a whoosh
  Footstep,
  Door,  ///< opening: a creak and a knock; closing: a knock and a latch
  Coin,
  Button,
  Shot,
  Splash,  ///< water, drinking, toilets
  Scream,
  Voice,  ///< spoken lines: a few babbled syllables
  Camera,
  Phone,
  Jump,
  Fire,
  Dig,
  Cat,
  Win,
  Lose,
  Drum,
  Alert,
  Other,  ///< no family of the game's: the engine's plain blip
};

// Splits at anything that is not a letter or digit and where a lower-case letter meets an
// upper-case one, so "Clip_doorClose" gives clip, door, close. Digits stay with the letters before
// them ("se2"), and a run of capitals stays in one piece ("BGMLoop" gives bgmloop). Empty pieces
// are dropped, so the result may be empty.
std::vector<std::string> Tokens(const std::string& name) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The character functions need a value in unsigned char range; a plain negative char, as in
    // non-ASCII text, would be undefined behaviour.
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

// Tries three tests from strict to loose: a whole word, the start of a word, then anywhere in the
// name. Both the keyword and lowerName must already be lower case. The start of a word is enough
// for four letters or more, so "door" finds "doorclose" but not "backdoor".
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
  // Looking through the whole name finds long keywords that Tokens has split: "GameOver" becomes
  // game and over, yet "gameover" is still found. Four-letter words are kept out because they turn
  // up inside unrelated ones, as "male" does in "female".
  return kw.size() >= 5 && lowerName.find(kw) != std::string::npos;
}

// One row of the keyword table; the words must be lower case, since Matches compares them with
// lowered text.
struct FamilyWords {
  SoundFamily family;
  std::vector<std::string> words;
};

// Row order decides between families, because Classify takes the first row with a match.
// "CameraShot" is a Camera although "shot" is also a word for Shot, "CatVoice" is a Cat before it
// is a Voice, and "doorclose" is a Door before Button's "close" is tried. The table is built on
// the first call, so it is ready even for a caller running at start-up.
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
  // Each phrase takes five beats, three single notes and a double one, so four take 20 x 0.62 =
  // 12.4 s. The last bell starts at 0.05 + 18 x 0.62 = 11.21 s, and the extra 3 s give it room to
  // ring out.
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
  // The random draw comes last and is skipped when a word has already settled the matter. A name
  // that newly matches here therefore uses one draw fewer, which also changes its tempo, key and
  // melody.
  const bool minor = tense || Matches(tokens, lower, "missing") || Matches(tokens, lower, "sad") ||
                     Matches(tokens, lower, "night") || rng.Unit() < 0.25f;
  const float bpm = tense ? rng.Range(138, 156) : rng.Range(88, 122);
  const float beat = 60.0f / bpm;
  const int bars = 8;
  // Exactly 32 beats with no room for a tail, because the end must meet the start of the loop: 16
  // s at 120 beats a minute.
  Track tr(kMusicRate, static_cast<float>(bars * 4) * beat);
  tr.wrap = true;  // the tune loops: note tails carry over into its start

  const int root = 55 + rng.Int(0, 9);
  static constexpr int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = minor ? minorScale : majorScale;
  // Chord roots as scale degrees, one per bar, the progression played twice.
  static constexpr int progressions[4][4] = {{0, 4, 5, 3}, {5, 3, 0, 4}, {0, 5, 3, 4}, {1, 4, 0, 5}};
  // Entries count from 0, so 0, 4, 5, 3 is the I, V, vi, IV progression in a major key.
  const int* prog = progressions[rng.Int(0, 3)];
  // Turns a scale degree, counted from 0 at the root, into a note number. Degree 9 is one octave
  // plus index 2, which in major is root + 12 + 4.
  auto degree = [&](int d) {
    // Rounds the octave down for negative degrees too, where plain division would round towards
    // zero and leave a negative index. Degree -1 gives octave -1 and index 6, the note just below
    // the root.
    int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
    int idx = d - oct * 7;
    return root + 12 * oct + scale[idx];
  };

  // Kept outside the bar loop, so each bar's melody carries on from where the last one ended.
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
      // Stacking every second scale degree builds a triad that stays in key: chord 4 in major uses
      // degrees 4, 6 and 8, which are 7, 11 and 14 semitones above the root.
      float hz = MidiToHz(static_cast<float>(degree(chord + 2 * k)));
      AddTone(tr, {barStart, beat * 4.0f, hz, hz, 0.07f, Wave::Triangle, beat * 0.8f, beat * 3.0f});
    }
    // Melody in eighths and quarters: steps within the scale, landing on chord tones on the beat.
    float t = 0;
    while (t < 4.0f - 1e-3f) {
      float len = rng.Unit() < 0.6f ? 0.5f : 1.0f;
      // Trims a note that would cross the bar line; a full beat drawn at 3.5 becomes half a beat,
      // so every bar fills exactly four.
      if (t + len > 4.0f) len = 4.0f - t;
      if (rng.Unit() < 0.12f) {
        t += len;  // a rest
        continue;
      }
      bool onBeat = std::fabs(t - std::round(t)) < 1e-3f;
      if (onBeat && rng.Unit() < 0.6f) {
        // Picks the chord's root, third or fifth, raised by seven degrees, which is one octave.
        int target = chord + 2 * rng.Int(0, 2) + 7;
        melody = target;
      } else {
        melody += rng.Int(-2, 2);
      }
      // Holds the melody between the fifth above the root (degree 4) and two octaves above it
      // (degree 14), however far the random steps wander.
      melody = std::clamp(melody, 4, 14);
      float hz = MidiToHz(static_cast<float>(degree(melody)));
      Tone n{barStart + t * beat, len * beat * 1.3f, hz, hz, 0.16f, Wave::Sine, 0.01f, len * beat * 0.7f, 5.0f, 0.05f};
      AddTone(tr, n);
      // The same note again an octave up at a quarter of the level (0.04 against 0.16), to
      // brighten the plain sine.
      n.f0 = n.f1 = hz * 2;
      n.amp = 0.04f;
      AddTone(tr, n);
      t += len;
    }
    if (tense) {
      // Driving off-beat hats.
      for (int e = 0; e < 8; ++e) {
        // The hits fall at 0.25, 0.75, 1.25 beats and so on, halfway between the eighth notes on
        // which the melody moves.
        AddNoise(tr, rng,
                 {barStart + (static_cast<float>(e) + 0.5f) * beat * 0.5f, 0.05f, 0.05f, 0.001f, 0.015f, 11000, 5000});
      }
    }
  }
  return tr;
}

Track Effect(SoundFamily family, Rng& rng, const std::vector<std::string>& tokens, const std::string& lower) {
  // From about two semitones down to two up. It is drawn before the switch even for families that
  // do not use it, so moving it into the cases would shift the later draws of the others.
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
      // "close" has five letters, so it is found inside "doorclose" as well as when it stands
      // alone. A name without any of these words, such as "akeru" or plain "door", gets the
      // opening sound.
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
      // Everything is scaled by the same v, so the two notes stay a rising fourth apart (988 to
      // 1319 Hz) at any pitch. The third tone doubles the second note an octave up.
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
        // Counts only when the digits run to the end of the last word: "se1" and "Se_1" give 1,
        // while "se1b" leaves the number at -1.
        if (d != std::string::npos && last.find_first_not_of("0123456789", d) == std::string::npos) {
          // Reading at most four digits keeps stoi within range however long the number is;
          // "12345" is read as 1234.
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
        // The last note starts at 0.16 s and lasts 0.34 s, which ends it exactly at the track's
        // 0.5 s.
        for (int i = 0; i < 3; ++i) {
          AddTone(tr, {0.08f * static_cast<float>(i), i == 2 ? 0.34f : 0.1f, notes[i], notes[i], 0.4f, Wave::Sine,
                       0.002f, i == 2 ? 0.12f : 0.05f});
        }
        return tr;
      }
      // A fixed pitch makes the cursor tick the same under any name ending in 0. Numbers above 2,
      // and names with no number, keep the random pitch and share the shape below.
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
        // The latest drop starts at 0.55 s and lasts 0.06 s, so it ends well inside the 0.8 s
        // track.
        float t = rng.Range(0.02f, 0.55f), hz = rng.Range(350, 1100);
        AddTone(tr, {t, 0.06f, hz, hz * 1.8f, 0.18f, Wave::Sine, 0.002f, 0.02f});
      }
      return tr;
    }
    case SoundFamily::Scream: {
      Track tr(kEffectRate, 0.95f);
      float f0 = rng.Range(620, 820);
      AddVowel(tr, 0, 0.45f, f0, f0 * 1.25f, kVowels[0], 0.6f, 0.3f);
      // Starts 0.05 s before the first vowel ends and at the pitch that one has risen to, so the
      // two join into a single cry that then falls.
      AddVowel(tr, 0.4f, 0.5f, f0 * 1.25f, f0 * 0.8f, kVowels[0], 0.6f, 0.4f);
      return tr;
    }
    case SoundFamily::Voice: {
      // Paths in this folder are real lines, made by SpeakLine from the lowered path; the babble
      // below serves voice clips named any other way.
      if (lower.rfind("sounds/voice/", 0) == 0) return SpeakLine(lower);
      // Babbled syllables: pitch by the speaker ("_boy" lines speak lower), count by the name.
      const bool male = lower.find("boy") != std::string::npos || Matches(tokens, lower, "male");
      float f0 = male ? rng.Range(120, 150) : rng.Range(230, 280);
      int syllables = 2 + static_cast<int>(lower.size() % 3);
      // Long enough for the slowest draws: with four syllables the last starts by 0.02 + 3 x 0.24
      // = 0.74 s and its vowel ends by 0.945 s, just inside 0.95 s. Longer syllables or gaps, or a
      // fifth syllable, would need a longer track.
      Track tr(kEffectRate, 0.2f * static_cast<float>(syllables) + 0.15f);
      float t = 0.02f;
      for (int i = 0; i < syllables; ++i) {
        float len = rng.Range(0.12f, 0.19f);
        // The last syllable falls to 0.85 of its pitch, like the end of a sentence. Earlier ones
        // drift slightly, and each starts where the one before it ended.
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
      // Two rings, each a pair of tones 40 Hz apart whose beating gives the telephone's warble.
      // Nothing here uses v, so the pitch is the same for every name.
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
        // Values in braces are evaluated left to right, so the time is always drawn before the
        // level and a name keeps its pattern of crackles. The latest crackle ends at 1.415 s,
        // inside the 1.5 s track.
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
      // "bye" is tested before "stop", and a name with neither gets the rising call. Cat clips
      // outside this folder use the general meow further down.
      if (lower.rfind("sounds/cat/", 0) == 0) {
        // The cat's three words: a rising "nya?" to follow, a long falling one for goodbye, a
        // short sharp "mew!" to stop.
        const bool bye = lower.find("bye") != std::string::npos, halt = lower.find("stop") != std::string::npos;
        Track tr(kEffectRate, bye ? 1.0f : 0.6f);
        const float f0 = 520 * v;
        if (bye) {
          AddVowel(tr, 0, 0.3f, f0, f0 * 1.3f, kVowels[1], 0.5f, 0.1f);
          AddVowel(tr, 0.27f, 0.65f, f0 * 1.3f, f0 * 0.7f, kVowels[4], 0.5f, 0.25f);
        } else if (halt) {
          AddVowel(tr, 0, 0.08f, f0 * 1.2f, f0 * 1.5f, kVowels[1], 0.5f, 0.0f);
          AddVowel(tr, 0.07f, 0.18f, f0 * 1.6f, f0 * 1.4f, kVowels[3], 0.55f, 0.05f);
        } else {
          AddVowel(tr, 0, 0.15f, f0 * 0.9f, f0, kVowels[1], 0.45f, 0.05f);
          AddVowel(tr, 0.13f, 0.3f, f0, f0 * 1.6f, kVowels[0], 0.5f, 0.15f);
        }
        return tr;
      }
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
        // The fourth note of the rising major arpeggio is held; it starts at 0.33 s and ends at
        // 1.08 s, just inside the track.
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
        // Four notes falling by semitones, each overlapping the next by 0.02 s. The last slides
        // down about another semitone (x 0.94) and ends exactly at 1.5 s.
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
    default:
      // Make sends Chime and Music to their own functions, and Other is not in kFamilies. A new
      // family listed there but given no case above would end up here with a bare 0.3 s track.
      return Track(kEffectRate, 0.3f);  // not reached: every family has its case
  }
}

/// The family a clip name falls into.
SoundFamily Classify(const std::string& name) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // Split from the name as given, not the lowered copy, because the camelCase boundaries are lost
  // once the capitals are gone.
  std::vector<std::string> tokens = Tokens(name);
  // The folders the game keeps its voice lines and the cat's voices in say it all.
  if (lower.rfind("sounds/voice/", 0) == 0) return SoundFamily::Voice;
  if (lower.rfind("sounds/cat/", 0) == 0) return SoundFamily::Cat;
  // Tested before the music folders, so "BGM/chime" is still a Chime.
  for (const char* kw : {"chime", "chaimu", "bell"}) {
    if (Matches(tokens, lower, kw)) return SoundFamily::Chime;
  }
  // Folder and music words are settled before the effect words, so "BGM/door" is Music, and so is
  // "fire_loop" because of its "loop".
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

// These strings are the keys the recipes are registered under and also what GuessSoundRecipe
// returns, so both must come from here for a guess to find its recipe.
const char* FamilyName(SoundFamily family) {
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
  // Reached only by a value outside the enumeration; the switch has no default, which lets the
  // compiler warn about an enumerator left out.
  return "other";
}

std::string Lower(const std::string& s) {
  std::string lower;
  for (char c : s) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower;
}

// The family is fixed by the recipe that was asked for and is not guessed again from the path. The
// path still supplies the seed and the words that choose variants, such as a closing door or a
// male voice.
eng::AudioClip Make(SoundFamily family, const std::string& path) {
  const std::string lower = Lower(path);
  const std::vector<std::string> tokens = Tokens(path);
  Rng rng(Hash(path));
  Track tr = family == SoundFamily::Chime   ? Chime(rng)
             : family == SoundFamily::Music ? Music(rng, lower, tokens)
                                            : Effect(family, rng, tokens, lower);
  // Music is finished at a lower value than chimes and effects, 0.6 against 0.8. The track is
  // handed over here and must not be used afterwards.
  return Finish(std::move(tr), family == SoundFamily::Music ? 0.6f : 0.8f);
}

// The families that get a recipe: all but Other, which is left to the engine. A new family needs
// an entry here, a name in FamilyName, a sound in Effect or Make, and words for Classify if it is
// to be guessed. Being constexpr, the list is ready before any start-up code runs.
constexpr SoundFamily kFamilies[] = {
    SoundFamily::Chime,  SoundFamily::Music, SoundFamily::Hit,    SoundFamily::Swing, SoundFamily::Footstep,
    SoundFamily::Door,   SoundFamily::Coin,  SoundFamily::Button, SoundFamily::Shot,  SoundFamily::Splash,
    SoundFamily::Scream, SoundFamily::Voice, SoundFamily::Camera, SoundFamily::Phone, SoundFamily::Jump,
    SoundFamily::Fire,   SoundFamily::Dig,   SoundFamily::Cat,    SoundFamily::Win,   SoundFamily::Lose,
    SoundFamily::Drum,   SoundFamily::Alert,
};
}  // namespace

std::string GuessSoundRecipe(const std::string& path) {
  const SoundFamily family = Classify(path);
  // An empty result tells the engine that no family fits; the name "other" is never handed out, as
  // nothing is registered under it.
  return family == SoundFamily::Other ? std::string() : FamilyName(family);
}

// Holds the family names only, in kFamilies order; the songs' names come from GameSongNames. Built
// once, so the returned reference stays valid while the program runs.
const std::vector<std::string>& GameSoundRecipeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (SoundFamily f : kFamilies) v.emplace_back(FamilyName(f));
    return v;
  }();
  return names;
}

void RegisterGameSounds() {
  for (SoundFamily f : kFamilies) {
    // The family is captured by value because the engine calls the recipe later, when the loop
    // variable no longer exists.
    eng::SoundRecipes::Register(FamilyName(f), [f](const std::string& path) { return Make(f, path); });
  }
  // Each tune the game plays by name has a song of its own.
  for (const std::string& song : GameSongNames()) {
    // The song's name is copied into the recipe, so it does not depend on the list it came from,
    // and MakeSong receives both the name and the path asked for.
    eng::SoundRecipes::Register(song, [song](const std::string& path) { return MakeSong(song, path); });
  }
  eng::SoundRecipes::SetGuess(GuessSoundRecipe);
}

namespace {
// At start-up, before any scene can ask for a clip; the game is linked as objects, so this stays.
[[maybe_unused]] const bool kGameSoundsRegistered = (RegisterGameSounds(), true);
}  // namespace
