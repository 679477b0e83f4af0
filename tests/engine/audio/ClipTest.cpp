// Clips: synthesised stand-ins for missing files and clips decoded from files the test writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"

namespace {
namespace fs = std::filesystem;
using eng::SoundFamily;

float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

/// A content folder of our own for the length of a test.
struct TempSounds {
  fs::path root;
  std::vector<fs::path> previous;
  TempSounds() {
    root = fs::temp_directory_path() / ("kw-audio-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds");
    previous = eng::Content::Roots();
    eng::Content::SetRoot(root);
    eng::ClearClipCache();
  }
  ~TempSounds() {
    eng::Content::SetRoot(previous.front());
    eng::ClearClipCache();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void WriteBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(root / relative, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xff));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, static_cast<std::uint16_t>(v & 0xffff));
  Put16(b, static_cast<std::uint16_t>(v >> 16));
}

/// A RIFF WAV file: format tag 1 (integer PCM) or 3 (float), little-endian samples.
std::vector<std::uint8_t> Wav(int formatTag, int channels, int rate, int bits, const std::vector<double>& samples) {
  std::vector<std::uint8_t> data;
  for (double s : samples) {
    if (formatTag == 3) {
      float f = static_cast<float>(s);
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      Put32(data, u);
    } else if (bits == 8) {
      data.push_back(static_cast<std::uint8_t>(std::lround(s * 127.0 + 128.0)));
    } else {
      Put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0))));
    }
  }
  std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
  Put32(b, static_cast<std::uint32_t>(36 + data.size()));
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<std::uint8_t>(c));
  Put32(b, 16);
  Put16(b, static_cast<std::uint16_t>(formatTag));
  Put16(b, static_cast<std::uint16_t>(channels));
  Put32(b, static_cast<std::uint32_t>(rate));
  Put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(bits));
  for (char c : std::string("data")) b.push_back(static_cast<std::uint8_t>(c));
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

struct ClipTest : ::testing::Test {
  void SetUp() override { eng::Log::SetEcho(false); }
};
}  // namespace

TEST_F(ClipTest, names_fall_into_their_sound_families) {
  const std::pair<const char*, SoundFamily> cases[] = {
      {"Clip_chaimu", SoundFamily::Chime},
      {"Sounds/SchoolBell", SoundFamily::Chime},
      {"school chime", SoundFamily::Chime},
      {"BGM/CR2_First_Date_FULL_Loop", SoundFamily::Music},
      {"ToTS_Dance with Death_Full BGM", SoundFamily::Music},
      {"Sounds/door", SoundFamily::Door},
      {"Clip_doorclose", SoundFamily::Door},
      {"Sounds/Button", SoundFamily::Button},
      {"se2", SoundFamily::Button},
      {"Clip_gun", SoundFamily::Shot},
      {"CameraShot", SoundFamily::Camera},
      {"Clip_CatVoice", SoundFamily::Cat},
      {"Clip_ohayou_boy", SoundFamily::Voice},
      {"sensei_voice", SoundFamily::Voice},  // "se" alone is a button sound, not every word it starts
      {"Sounds/Win", SoundFamily::Win},
      {"Sounds/Lost", SoundFamily::Lose},
      {"footsteps_wood", SoundFamily::Footstep},
      {"Clip_hit", SoundFamily::Hit},
      {"Clip_attack", SoundFamily::Swing},
      {"Clip_toilet", SoundFamily::Splash},
      {"girl_scream", SoundFamily::Scream},
      {"coin_get", SoundFamily::Coin},
      {"Clip_horu", SoundFamily::Dig},
      {"Clip_fireplace", SoundFamily::Fire},
      {"Clip_taiko", SoundFamily::Drum},
      {"Clip_kiduku", SoundFamily::Alert},
      {"Clip_Phone", SoundFamily::Phone},
      {"Clip_jump", SoundFamily::Jump},
      {"zq_unknown_17", SoundFamily::Other},
  };
  for (auto& [name, family] : cases) {
    EXPECT_EQ(eng::ClassifySound(name), family)
        << name << " is " << eng::SoundFamilyName(eng::ClassifySound(name)) << ", not " << eng::SoundFamilyName(family);
  }
}

TEST_F(ClipTest, synthesis_is_audible_bounded_and_the_same_every_time) {
  const char* names[] = {"zq_unknown_17",
                         "Clip_chaimu",
                         "BGM/CR_Afternoon Tea - FULL_Loop",
                         "Sounds/door",
                         "Clip_doorclose",
                         "Sounds/Button",
                         "Clip_gun",
                         "Clip_CatVoice",
                         "Clip_ohayou_boy",
                         "Sounds/Win",
                         "Sounds/Lost",
                         "footstep",
                         "Clip_hit",
                         "Clip_attack",
                         "Clip_toilet",
                         "girl_scream",
                         "coin",
                         "Clip_horu",
                         "Clip_fireplace",
                         "Clip_taiko",
                         "Clip_kiduku",
                         "Clip_Phone",
                         "Clip_jump",
                         "CameraShot",
                         "se0",
                         "se1",
                         "se2"};
  std::set<std::vector<float>> distinct;
  for (const char* n : names) {
    eng::AudioClip a = eng::Synthesize(n);
    eng::AudioClip b = eng::Synthesize(n);
    EXPECT_EQ(a.samples, b.samples) << n << " is deterministic";
    EXPECT_GT(Rms(a.samples), 0.02f) << n << " is not silent";
    float peak = 0;
    for (float x : a.samples) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, 1.0f) << n;
    EXPECT_GT(a.Length(), 0.05f) << n;
    distinct.insert(a.samples);
  }
  EXPECT_EQ(distinct.size(), std::size(names)) << "every name sounds different";
  EXPECT_NE(eng::Synthesize("zq_unknown_17").samples, eng::Synthesize("zq_unknown_18").samples);
  EXPECT_GT(eng::Synthesize("Clip_chaimu").Length(), 8.0f) << "the chime plays its whole melody";
  EXPECT_GT(eng::Synthesize("BGM/CR2_Missing_You_FULL_Loop").Length(), 10.0f) << "tunes are long enough to loop";
}

TEST_F(ClipTest, the_chime_rings_the_school_bell_melody_note_by_note) {
  const eng::AudioClip c = eng::Synthesize("Clip_chaimu");
  ASSERT_GT(c.sampleRate, 0);
  // Strength of one frequency over a stretch of the first channel.
  auto power = [&](double from, double to, double hz) {
    const long a = static_cast<long>(from * c.sampleRate), b = static_cast<long>(to * c.sampleRate);
    double re = 0, im = 0;
    for (long i = a; i < b && i < c.Frames(); ++i) {
      const double x = c.samples[static_cast<std::size_t>(i * c.channels)];
      const double ph = 2 * M_PI * hz * static_cast<double>(i) / c.sampleRate;
      re += x * std::cos(ph);
      im += x * std::sin(ph);
    }
    return re * re + im * im;
  };
  auto hz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
  // Four phrases of four bells (G#, F#, E, B), the last bell of each held twice as long.
  const int melody[16] = {68, 66, 64, 59, 64, 68, 66, 59, 64, 66, 68, 64, 68, 64, 66, 59};
  const double beat = 0.62;
  double t = 0.05;
  for (int n = 0; n < 16; ++n) {
    // Just after the strike the new bell is the loudest; the ones before still ring under it.
    std::pair<double, int> best{-1, 0};
    for (int candidate : {68, 66, 64, 59}) best = std::max(best, {power(t + 0.02, t + 0.3, hz(candidate)), candidate});
    EXPECT_EQ(best.second, melody[n]) << "bell " << n + 1 << " at " << t << " s";
    t += n % 4 == 3 ? 2 * beat : beat;
  }
  EXPECT_GT(c.Length(), t) << "the last bell rings out";
  EXPECT_LT(Rms({c.samples.end() - c.sampleRate / 10, c.samples.end()}), 0.01f) << "and fades to silence";
}

TEST_F(ClipTest, a_missing_file_gives_a_cached_synthesised_clip) {
  TempSounds temp;
  eng::AudioClipRef c = eng::LoadClip("Sounds/nothing_here_door");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->synthesized);
  EXPECT_EQ(c->name, "nothing_here_door");
  EXPECT_EQ(c->path, "Sounds/nothing_here_door");
  EXPECT_EQ(eng::LoadClip("Sounds/nothing_here_door"), c) << "cached";
  EXPECT_EQ(eng::LoadClip(""), nullptr);
}

TEST_F(ClipTest, wav_files_load_in_each_sample_format) {
  struct Case {
    const char* name;
    int formatTag, channels, rate, bits;
    double tolerance;
  };
  const Case cases[] = {
      {"pcm16_stereo", 1, 2, 22050, 16, 1.0 / 16000},
      {"pcm8_mono", 1, 1, 11025, 8, 1.0 / 60},
      {"float_mono", 3, 1, 48000, 32, 1e-6},
  };
  TempSounds temp;
  for (const Case& c : cases) {
    std::vector<double> samples;
    const int frames = c.rate / 4;  // a quarter second
    for (int f = 0; f < frames; ++f) {
      for (int ch = 0; ch < c.channels; ++ch) samples.push_back(0.5 * std::sin(0.01 * f + ch));
    }
    temp.WriteBytes(std::string("Sounds/") + c.name + ".wav", Wav(c.formatTag, c.channels, c.rate, c.bits, samples));
    eng::AudioClipRef clip = eng::LoadClip(std::string("Sounds/") + c.name);
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_FALSE(clip->synthesized) << c.name << " came from the file";
    EXPECT_EQ(clip->channels, c.channels) << c.name;
    EXPECT_EQ(clip->sampleRate, c.rate) << c.name;
    ASSERT_EQ(clip->Frames(), frames) << c.name;
    EXPECT_NEAR(clip->Length(), 0.25f, 1e-3) << c.name;
    double worst = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) worst = std::max(worst, std::fabs(clip->samples[i] - samples[i]));
    EXPECT_LT(worst, c.tolerance) << c.name;
  }
  // The extension may be given too.
  EXPECT_FALSE(eng::LoadClip("Sounds/float_mono.wav")->synthesized);
}

TEST_F(ClipTest, an_unreadable_file_is_reported_and_replaced) {
  TempSounds temp;
  temp.WriteBytes("Sounds/broken_door.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
  temp.WriteBytes("Sounds/broken_bell.ogg", {'O', 'g', 'g', 'S', 0, 0});
  eng::Log::Clear();
  for (const char* n : {"Sounds/broken_door", "Sounds/broken_bell"}) {
    eng::AudioClipRef c = eng::LoadClip(n);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->synthesized) << n;
    bool named = false;
    for (const auto& line : eng::Log::Lines()) {
      if (line.level == eng::LogLevel::Error &&
          line.text.find(std::string("sound \"") + n + "\"") != std::string::npos &&
          line.text.find(fs::path(n).filename().string()) != std::string::npos) {
        named = true;
      }
    }
    EXPECT_TRUE(named) << "the log names " << n;
  }
  std::string error;
  EXPECT_EQ(eng::LoadClipFile(temp.root / "Sounds" / "none.wav", error), nullptr);
  EXPECT_NE(error.find("none.wav: no such file"), std::string::npos) << error;
  temp.WriteBytes("Sounds/tune.mp3", {1, 2, 3});
  EXPECT_EQ(eng::LoadClipFile(temp.root / "Sounds" / "tune.mp3", error), nullptr);
  EXPECT_NE(error.find("unknown sound format \".mp3\""), std::string::npos) << error;
}

TEST_F(ClipTest, a_folder_lists_its_files_and_stands_in_for_expected_names) {
  TempSounds temp;
  fs::create_directories(temp.root / "BGM");
  temp.WriteBytes("BGM/real_tune.wav", Wav(1, 1, 8000, 16, std::vector<double>(800, 0.25)));
  auto clips = eng::LoadClipFolder("BGM", {"CR2_First_Date_FULL_Loop"});
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->name, "CR2_First_Date_FULL_Loop");
  EXPECT_TRUE(clips[0]->synthesized);
  EXPECT_EQ(clips[1]->name, "real_tune");
  EXPECT_FALSE(clips[1]->synthesized);
}
