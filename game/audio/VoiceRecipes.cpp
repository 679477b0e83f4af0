// Voice lines from syllable scripts: each syllable is an onset (a burst, a hiss, a hum or
// nothing) and a voiced vowel whose pitch follows the language's melody for that syllable.
#include "game/audio/VoiceRecipes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace {
using namespace eng::synth;

/// Scripts: syllables separated by spaces, each ending in its pitch mark (language 0: 0 low,
/// 1 high; language 1: tones 1 high, 2 rising, 3 dipping, 4 falling, 0 light).
const std::map<std::string, std::array<const char*, 2>>& Scripts() {
  static const std::map<std::string, std::array<const char*, 2>> scripts = {
      {"ohayou", {"o0 ha1 yo1 u0", "zao3 shang4 hao3"}},
      {"bye", {"ba1 i0 ba1 i0", "zai4 jian4"}},
      {"stop", {"cho1 tto0 ma1 tte0", "ting2 xia4"}},
      {"go", {"i0 ku1 yo0", "zou3 ba0"}},
      {"pick", {"yo0 i1 sho0", "hao3 le0"}},
      {"fllowme", {"tsu0 i1 te1 ki0 te0", "gen1 wo3 lai2"}},
      {"fire", {"fa1 i0 a0", "huo3 qiu2"}},
      {"call", {"mo0 shi1 mo0 shi1", "wei2 wei2"}},
      {"club", {"bu0 ka1 tsu0", "she4 tuan2"}},
  };
  return scripts;
}

int VowelIndex(char c) {
  switch (c) {
    case 'a':
      return 0;
    case 'i':
      return 1;
    case 'u':
      return 2;
    case 'e':
      return 3;
    default:
      return 4;
  }
}

bool IsVowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }

/// The onset of a syllable: noise shaped by its kind, placed before the vowel; returns its length.
float Onset(Track& tr, Rng& rng, const std::string& onset, float t, float f0) {
  if (onset.empty()) return 0;
  const char c = onset[0];
  const bool hiss = onset == "s" || onset == "sh" || onset == "x" || onset == "ch" || onset == "ts" || onset == "q";
  if (hiss) {
    AddNoise(tr, rng, {t, 0.07f, 0.22f, 0.01f, 0.04f, 9000, onset == "s" ? 5000.0f : 3000.0f});
    return 0.06f;
  }
  if (c == 'h' || c == 'f') {
    AddNoise(tr, rng, {t, 0.05f, 0.12f, 0.01f, 0.03f, 3000, 700});
    return 0.045f;
  }
  if (c == 'm' || c == 'n' || c == 'y' || c == 'w' || c == 'l' || c == 'r') {
    // A hum through the nose or a glide: voiced, dark.
    AddVowel(tr, t, 0.06f, f0, f0, {260, 1100, 2300}, 0.25f, 0.0f);
    return 0.05f;
  }
  // Stops (b d g k p t j z tt): a short click, voiced ones with a little buzz under it.
  const bool voiced = c == 'b' || c == 'd' || c == 'g' || c == 'j' || c == 'z';
  const float gap = onset.size() > 1 && onset[0] == onset[1] ? 0.06f : 0.02f;  // a doubled one holds
  AddNoise(tr, rng, {t + gap, 0.015f, 0.3f, 0.0005f, 0.006f, 6000, 1200});
  if (voiced) AddVowel(tr, t, gap + 0.01f, f0 * 0.9f, f0 * 0.9f, {250, 900, 2200}, 0.12f, 0.0f);
  return gap + 0.02f;
}
}  // namespace

bool IsVoiceLinePath(const std::string& path) {
  std::string lower;
  for (char c : path) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower.rfind("sounds/voice/", 0) == 0;
}

Track SpeakLine(const std::string& path) {
  // "Sounds/Voice/<line>_<girl|boy>_<language>"
  std::string name = path.substr(path.find_last_of('/') + 1);
  int language = 0;
  bool male = false;
  int student = -1;  // a voiced student's number ("girl88"), or -1 for the player's voice
  std::string line = name;
  if (auto u = name.rfind('_'); u != std::string::npos) {
    language = std::clamp(std::atoi(name.c_str() + u + 1), 0, 1);
    line = name.substr(0, u);
    if (auto g = line.rfind('_'); g != std::string::npos) {
      const std::string who = line.substr(g + 1);
      male = who.rfind("boy", 0) == 0;
      const std::size_t digits = who.find_first_of("0123456789");
      if (digits != std::string::npos) student = std::atoi(who.c_str() + digits);
      line = line.substr(0, g);
    }
  }
  // One speaker per gender and language: the same pitch and pace in every line they say. The
  // voiced students each speak in their own pitch, apart from the player's and from each other.
  Rng speaker(Hash(std::string(male ? "boy" : "girl") + std::to_string(language)));
  float f0 = male ? speaker.Range(105, 135) : speaker.Range(215, 260);
  float pace = speaker.Range(0.9f, 1.1f);
  if (student >= 0) {
    const int step = student % 5;
    f0 = male ? 92.0f + 16.0f * static_cast<float>(step) : 190.0f + 22.0f * static_cast<float>(step);
    pace = 0.85f + 0.07f * static_cast<float>((student / 5) % 5);
  }
  Rng rng(Hash(path));

  std::string script;
  if (auto it = Scripts().find(line); it != Scripts().end()) {
    script = it->second[static_cast<std::size_t>(language)];
  } else {
    script = language == 0 ? "a1 na0 ta0" : "ni3 hao3";
  }
  std::vector<std::string> syllables;
  std::istringstream in(script);
  for (std::string s; in >> s;) syllables.push_back(s);

  Track tr(kEffectRate, 0.3f * static_cast<float>(syllables.size()) + 0.4f);
  float t = 0.03f;
  for (std::size_t i = 0; i < syllables.size(); ++i) {
    const std::string& syl = syllables[i];
    const int mark = syl.back() - '0';
    const std::string body = syl.substr(0, syl.size() - 1);
    std::size_t v = 0;
    while (v < body.size() && !IsVowel(body[v])) ++v;
    const std::string onset = body.substr(0, v);
    const std::string nucleus = body.substr(v);
    const bool last = i + 1 == syllables.size();
    const float fall = 1.0f - 0.04f * static_cast<float>(i);  // the voice sinks through the line
    float from = 1, to = 1, len = 0.13f;
    if (language == 0) {
      from = to = mark == 1 ? 1.22f : 0.97f;
      if (last) to = from * 0.85f;
      len = (last ? 0.2f : 0.12f) * pace;
    } else {
      switch (mark) {
        case 1:
          from = to = 1.3f;
          break;
        case 2:
          from = 0.95f, to = 1.3f;
          break;
        case 3:
          from = 0.88f, to = 0.72f;
          break;
        case 4:
          from = 1.35f, to = 0.8f;
          break;
        default:
          from = to = 0.9f;
      }
      len = (mark == 0 ? 0.11f : 0.2f) * pace;
    }
    const float base = f0 * fall;
    t += Onset(tr, rng, onset, t, base * from);
    const std::string vowels = nucleus.empty() ? "a" : nucleus;
    const float vLen = len * (nucleus.find_first_of("ng") != std::string::npos ? 1.15f : 1.0f);
    if (vowels.size() >= 2 && IsVowel(vowels[1])) {
      // A diphthong: the first vowel, then a glide into the second.
      const float mid = base * (from + (to - from) * 0.6f);
      AddVowel(tr, t, vLen * 0.6f, base * from, mid, kVowels[static_cast<std::size_t>(VowelIndex(vowels[0]))], 0.5f,
               0.05f);
      AddVowel(tr, t + vLen * 0.55f, vLen * 0.45f, mid, base * to,
               kVowels[static_cast<std::size_t>(VowelIndex(vowels[1]))], 0.45f, 0.05f);
    } else {
      AddVowel(tr, t, vLen, base * from, base * to, kVowels[static_cast<std::size_t>(VowelIndex(vowels[0]))], 0.5f,
               0.05f);
    }
    if (nucleus.size() > 1 && nucleus.back() == 'n') {
      AddVowel(tr, t + vLen * 0.85f, 0.06f, base * to, base * to, {260, 1100, 2300}, 0.25f, 0.0f);  // a final n
    }
    t += vLen + (language == 0 ? 0.015f : 0.04f) * pace;
  }
  return tr;
}
