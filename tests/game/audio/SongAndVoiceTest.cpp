// The game's own tunes and voices: every tune is over a minute long and loops without a seam,
// the moods differ where a listener would hear it, and each speaker sounds like themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/Synth.h"
#include "game/audio/BgmManager.h"
#include "game/audio/SongRecipes.h"

namespace {

double Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

/// Typical (median) strength of `hz` over tenth-of-a-second windows of the first twenty seconds:
/// a tone that is always there counts, a melody note now and then does not. With `orHz`, the
/// stronger of the two in each window.
double Power(const eng::AudioClip& c, double hz, double orHz = 0) {
  const std::size_t win = static_cast<std::size_t>(c.sampleRate / 10);
  const std::size_t end = std::min(c.samples.size(), static_cast<std::size_t>(20 * c.sampleRate));
  std::vector<double> powers;
  for (std::size_t at = 0; at + win <= end; at += win) {
    double strongest = 0;
    for (double f : {hz, orHz}) {
      if (f <= 0) continue;
      double re = 0, im = 0;
      for (std::size_t i = at; i < at + win; ++i) {
        const double ph = 2 * M_PI * f * static_cast<double>(i) / c.sampleRate;
        re += c.samples[i] * std::cos(ph);
        im += c.samples[i] * std::sin(ph);
      }
      strongest = std::max(strongest, (re * re + im * im) / static_cast<double>(win));
    }
    powers.push_back(strongest);
  }
  if (powers.empty()) return 0;
  std::nth_element(powers.begin(), powers.begin() + static_cast<long>(powers.size() / 2), powers.end());
  return powers[powers.size() / 2];
}

/// The voice's pitch: the strongest period between 70 and 400 Hz of the loudest 50 ms.
double PitchHz(const eng::AudioClip& c) {
  const std::size_t win = static_cast<std::size_t>(c.sampleRate / 20);
  std::size_t best = 0;
  double bestRms = 0;
  for (std::size_t at = 0; at + win < c.samples.size(); at += win / 2) {
    if (double r = Rms(c.samples, at, at + win); r > bestRms) bestRms = r, best = at;
  }
  double bestCorr = -1;
  int bestLag = 1;
  for (int lag = c.sampleRate / 400; lag <= c.sampleRate / 70; ++lag) {
    double corr = 0;
    for (std::size_t i = best; i + static_cast<std::size_t>(lag) < best + win; ++i)
      corr += static_cast<double>(c.samples[i]) * c.samples[i + static_cast<std::size_t>(lag)];
    if (corr > bestCorr) bestCorr = corr, bestLag = lag;
  }
  return static_cast<double>(c.sampleRate) / bestLag;
}

}  // namespace

TEST(SongAndVoiceTest, every_tune_of_the_game_is_a_song_of_over_a_minute_that_loops_without_a_seam) {
  EXPECT_EQ(GameSongNames(), BgmManager::MusicNames()) << "each name the game plays has its song";
  std::set<std::vector<float>> distinct;
  for (const std::string& name : GameSongNames()) {
    const eng::AudioClip c = eng::Synthesize("BGM/" + name);
    EXPECT_GE(c.Length(), 60.0f) << name;
    const std::size_t sec = static_cast<std::size_t>(c.sampleRate), n = c.samples.size();
    const double head = Rms(c.samples, 0, sec), tail = Rms(c.samples, n - sec, n);
    EXPECT_GT(head, 0.05) << name << " starts at once";
    EXPECT_GT(tail / head, 0.33) << name << " does not fade out before the loop";
    EXPECT_LT(tail / head, 2.0) << name;
    // Across the loop point the wave moves no more than it does from one sample to the next.
    double largestStep = 0;
    for (std::size_t i = 1; i < n; ++i)
      largestStep = std::max(largestStep, double(std::fabs(c.samples[i] - c.samples[i - 1])));
    EXPECT_LE(std::fabs(c.samples.front() - c.samples.back()), largestStep) << name;
    distinct.insert(c.samples);
  }
  EXPECT_EQ(distinct.size(), GameSongNames().size());
}

TEST(SongAndVoiceTest, the_police_alarm_carries_a_siren_and_the_lessons_are_calmer_than_the_clubs) {
  const eng::AudioClip alarm = eng::Synthesize("BGM/MM_NOSFX_full");
  const eng::AudioClip lesson = eng::Synthesize("BGM/CR_Afternoon Tea - FULL_Loop");
  const eng::AudioClip club = eng::Synthesize("BGM/CR2_Beautiful_Day_FULL_Loop");
  // Always one of the siren's two tones, high or low.
  EXPECT_GT(Power(alarm, 660, 880), 5 * Power(lesson, 660, 880)) << "the siren";
  // Lessons have no drum kit: far less hiss above 6 kHz than the clubs' hats.
  EXPECT_GT(Power(club, 9000), 10 * Power(lesson, 9000));
}

TEST(SongAndVoiceTest, voices_speak_by_gender_and_language_each_line_its_own) {
  std::set<std::vector<float>> distinct;
  for (const char* line : {"ohayou", "bye", "stop", "go", "pick", "fllowMe", "fire", "call", "club"}) {
    for (int lang = 0; lang < 2; ++lang) {
      const std::string l = std::to_string(lang);
      const eng::AudioClip girl = eng::Synthesize(std::string("Sounds/Voice/") + line + "_girl_" + l);
      const eng::AudioClip boy = eng::Synthesize(std::string("Sounds/Voice/") + line + "_boy_" + l);
      EXPECT_GT(PitchHz(girl), 1.4 * PitchHz(boy)) << line << " " << lang << ": the girl speaks higher";
      EXPECT_LT(PitchHz(boy), 190) << line << " " << lang;
      EXPECT_GT(girl.Length(), 0.25f);
      EXPECT_LT(girl.Length(), 2.5f) << "a short line";
      distinct.insert(girl.samples);
      distinct.insert(boy.samples);
    }
  }
  EXPECT_EQ(distinct.size(), 36u) << "every line, gender and language sounds different";
  // The cat's three words differ too.
  std::set<std::vector<float>> cat;
  for (const char* w : {"Sounds/Cat/follow", "Sounds/Cat/byebye", "Sounds/Cat/stop"})
    cat.insert(eng::Synthesize(w).samples);
  EXPECT_EQ(cat.size(), 3u);
}
