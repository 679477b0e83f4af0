// Clips: the synthesiser's recipes by name standing in for missing files, its building blocks, and
// clips decoded from files the test writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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
using eng::synth::Track;

// Follows a sound name on its way to a clip: LoadClip takes a file from the content root if there
// is one and otherwise a synthesised clip, made by a registered recipe or, failing that, a plain
// blip. Wav and the Put helpers build sound files byte by byte, and TempSounds holds them in a
// content root of its own, so decoded samples can be compared with known input. Recipes and the
// clip cache are shared by the whole process, so the fixture empties both around each test. Rms
// measures loudness and gives 0 for an empty list.
float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

/// A content folder of our own for the length of a test.
struct TempSounds {
  fs::path root;
  std::vector<fs::path> previous;
  // The process id in the folder name keeps test runs going on side by side apart. The old roots
  // are read before SetRoot replaces them, and the cache is emptied so that a clip loaded under
  // the old root cannot answer for the new one.
  TempSounds() {
    root = fs::temp_directory_path() / ("kw-audio-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds");
    previous = eng::Content::Roots();
    eng::Content::SetRoot(root);
    eng::ClearClipCache();
  }
  // The root and the cache are put back before the files go. remove_all is given an error code so
  // that a failed delete does not throw out of the destructor.
  ~TempSounds() {
    eng::Content::SetRoot(previous.front());
    eng::ClearClipCache();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Opening a file does not create its folder. "Sounds" is made by the constructor; a test that
  // writes elsewhere must make the folder first.
  void WriteBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(root / relative, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

// Low byte first, as WAV wants it: 0x1234 becomes 34 12.
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xff));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half goes first, so 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, static_cast<std::uint16_t>(v & 0xffff));
  Put16(b, static_cast<std::uint16_t>(v >> 16));
}

/// A RIFF WAV file: format tag 1 (integer PCM) or 3 (float), little-endian samples.
std::vector<std::uint8_t> Wav(int formatTag, int channels, int rate, int bits, const std::vector<double>& samples) {
  std::vector<std::uint8_t> data;
  for (double s : samples) {
    // Float samples are written as their raw 32 bits. The bits argument is not looked at here, so
    // callers must pass 32 for the header to agree with the data.
    if (formatTag == 3) {
      float f = static_cast<float>(s);
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      Put32(data, u);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 gives 128, 1 gives 255 and -1 gives
      // 1.
      data.push_back(static_cast<std::uint8_t>(std::lround(s * 127.0 + 128.0)));
    } else {
      // 16-bit samples are signed. Going through int16_t keeps the two's complement bits of
      // negative values: -0.5 rounds to -16384, stored as 0xC000.
      Put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0))));
    }
  }
  std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36. With 800 mono 16-bit samples it is 36 + 1600 = 1636.
  Put32(b, static_cast<std::uint32_t>(36 + data.size()));
  // The space after "fmt" belongs to the four-letter chunk name.
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<std::uint8_t>(c));
  // The length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  Put32(b, 16);
  Put16(b, static_cast<std::uint16_t>(formatTag));
  Put16(b, static_cast<std::uint16_t>(channels));
  Put32(b, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame: 22050 Hz stereo at 16 bits gives 88200 and 4.
  Put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(bits));
  for (char c : std::string("data")) b.push_back(static_cast<std::uint8_t>(c));
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

struct ClipTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::SoundRecipes::Clear();
    eng::ClearClipCache();
  }
  void TearDown() override {
    // Recipes registered by the tests hold references to their local variables, so none may stay
    // behind to be called by a later test.
    eng::SoundRecipes::Clear();
    eng::ClearClipCache();
  }
};
}  // namespace

TEST_F(ClipTest, a_recipe_is_found_by_the_whole_path_then_by_its_last_part_then_by_the_guess) {
  std::vector<std::string> asked;
  // A recipe that says which recipe it is by its length and remembers the path it was given.
  auto recipe = [&](float seconds) {
    // The length is copied because this inner function is called long after recipe() has returned;
    // the list is held by reference so that the test sees each call.
    return [&asked, seconds](const std::string& path) {
      asked.push_back(path);
      Track tr(eng::synth::kEffectRate, seconds);
      eng::synth::AddTone(tr, {0, seconds, 500, 500, 0.5f});
      return eng::synth::Finish(std::move(tr), 0.5f);
    };
  };
  eng::SoundRecipes::Register("ding", recipe(0.1f));
  eng::SoundRecipes::Register("Sounds/ding", recipe(0.2f));
  eng::SoundRecipes::Register("dong", recipe(0.3f));
  // The guess answers with the name of a recipe, or with an empty string when it has no idea.
  // "no_such_recipe" is deliberately never registered.
  eng::SoundRecipes::SetGuess([](const std::string& path) -> std::string {
    if (path.find("dong") != std::string::npos) return "dong";
    if (path.find("gone") != std::string::npos) return "no_such_recipe";
    return {};
  });
  struct Case {
    const char* path;
    float seconds;  ///< 0: no recipe, the plain blip
  };
  // "Sounds/ding.ogg" gets 0.1 s and not 0.2 s: with its extension the whole path does not equal
  // "Sounds/ding", and the extension is dropped only for the last part, which then finds "ding".
  const Case cases[] = {
      {"Sounds/ding", 0.2f},      // the whole path has a recipe of its own
      {"BGM/ding", 0.1f},         // else the last part
      {"Sounds/ding.ogg", 0.1f},  // without its extension
      {"ding", 0.1f},
      {"Sounds/big_dong_2", 0.3f},  // else the guess
      {"Sounds/gone", 0},           // a guess naming no recipe
      {"Sounds/other", 0},
  };
  for (const Case& c : cases) {
    asked.clear();
    const eng::AudioClip clip = eng::Synthesize(c.path);
    EXPECT_TRUE(clip.synthesized) << c.path;
    if (c.seconds > 0) {
      EXPECT_NEAR(clip.Length(), c.seconds, 1e-3) << c.path;
      // One entry also means that just one recipe was called, even where several could match.
      EXPECT_EQ(asked, std::vector<std::string>{c.path}) << "the recipe is given the path asked for";
    } else {
      EXPECT_TRUE(asked.empty()) << c.path;
      EXPECT_NEAR(clip.Length(), 0.3f, 1e-3) << c.path << ": the blip";
    }
  }
  // The names come back sorted, capitals first, and not in the order of registration.
  EXPECT_EQ(eng::SoundRecipes::Names(), (std::vector<std::string>{"Sounds/ding", "ding", "dong"}));
  // Registering a name again replaces its recipe.
  eng::SoundRecipes::Register("dong", recipe(0.4f));
  EXPECT_NEAR(eng::Synthesize("dong").Length(), 0.4f, 1e-3);
  EXPECT_EQ(eng::SoundRecipes::Find("nothing"), nullptr);
}

TEST_F(ClipTest, a_recipe_that_makes_nothing_playable_is_reported_and_replaced_by_the_blip) {
  struct Case {
    const char* name;
    int channels, rate;
    std::size_t samples;
  };
  // Each case breaks one thing a player needs: samples, a rate, channels, or whole frames. 101
  // samples in two channels are 50 frames and a half.
  const Case cases[] = {
      {"empty", 1, 48000, 0}, {"no_rate", 1, 0, 100}, {"no_channels", 0, 48000, 100}, {"half_frame", 2, 48000, 101}};
  for (const Case& c : cases) {
    // The case is copied into the recipe, which stays registered after this pass of the loop is
    // over.
    eng::SoundRecipes::Register(c.name, [c](const std::string&) {
      eng::AudioClip clip;
      clip.channels = c.channels;
      clip.sampleRate = c.rate;
      clip.samples.assign(c.samples, 0.5f);
      return clip;
    });
    // Emptied for each case, so that the last line below must come from this one.
    eng::Log::Clear();
    const eng::AudioClip clip = eng::Synthesize(c.name);
    EXPECT_NEAR(clip.Length(), 0.3f, 1e-3) << c.name << ": the blip";
    // The half_frame recipe asked for two channels, so a single one shows that its clip was
    // replaced and not patched up.
    EXPECT_EQ(clip.channels, 1) << c.name;
    ASSERT_FALSE(eng::Log::Lines().empty()) << c.name;
    EXPECT_EQ(eng::Log::Lines().back().level, eng::LogLevel::Error) << c.name;
    EXPECT_NE(eng::Log::Lines().back().text.find(std::string("sound \"") + c.name + "\""), std::string::npos)
        << eng::Log::Lines().back().text;
  }
}

TEST_F(ClipTest, a_name_without_a_recipe_is_an_audible_blip_of_its_own) {
  const eng::AudioClip a = eng::Synthesize("zq_unknown_17");
  // The samples are compared exactly: the blip depends on the name alone, and one changed digit is
  // enough to alter it.
  EXPECT_EQ(a.samples, eng::Synthesize("zq_unknown_17").samples) << "the same every time";
  EXPECT_NE(a.samples, eng::Synthesize("zq_unknown_18").samples) << "varied by the name";
  EXPECT_GT(Rms(a.samples), 0.02f);
  float peak = 0;
  for (float x : a.samples) peak = std::max(peak, std::fabs(x));
  EXPECT_NEAR(peak, 0.8f, 1e-5);
}

TEST_F(ClipTest, a_file_with_the_clip_name_wins_over_its_recipe) {
  TempSounds temp;
  int made = 0;
  // The counter shows whether the recipe ran at all; with a file present it must stay at 0.
  eng::SoundRecipes::Register("ding", [&](const std::string&) {
    ++made;
    Track tr(eng::synth::kEffectRate, 0.1f);
    eng::synth::AddTone(tr, {0, 0.1f, 500, 500, 0.5f});
    return eng::synth::Finish(std::move(tr), 0.5f);
  });
  // 800 samples at 8000 Hz last 0.1 s, the same as the recipe's clip, so the length could not tell
  // the two apart; the rate and the flag do.
  temp.WriteBytes("Sounds/ding.wav", Wav(1, 1, 8000, 16, std::vector<double>(800, 0.25)));
  eng::AudioClipRef file = eng::LoadClip("Sounds/ding");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->synthesized);
  EXPECT_EQ(file->sampleRate, 8000);
  EXPECT_EQ(made, 0);
  eng::AudioClipRef made_up = eng::LoadClip("BGM/ding");  // no file there: the recipe
  ASSERT_NE(made_up, nullptr);
  EXPECT_TRUE(made_up->synthesized);
  EXPECT_EQ(made, 1);
  // The name is the last part of the path, while the path stays as it was asked for.
  EXPECT_EQ(made_up->name, "ding");
  EXPECT_EQ(made_up->path, "BGM/ding");
}

TEST_F(ClipTest, the_building_blocks_place_tones_where_asked_and_finish_at_the_peak_asked) {
  // A steady 1 kHz tone from 0.1 s to 0.2 s, and a gliding square wave that runs past the end.
  Track tr(eng::synth::kEffectRate, 0.3f);
  eng::synth::AddTone(tr, {0.1f, 0.1f, 1000, 1000, 0.5f});
  // This tone would run from 0.25 s to 0.45 s in a track of 0.3 s. It is cut at the end, and the
  // frame count below shows that the track does not grow.
  eng::synth::AddTone(tr, {0.25f, 0.2f, 300, 600, 0.5f, eng::synth::Wave::Square});
  const eng::AudioClip c = eng::synth::Finish(std::move(tr), 0.6f);
  ASSERT_EQ(c.sampleRate, eng::synth::kEffectRate);
  ASSERT_EQ(c.Frames(), static_cast<long>(0.3 * eng::synth::kEffectRate));
  // Loudness between two times in seconds. The windows below keep at least 1 ms away from the
  // tones' edges, so rounding to whole samples cannot let a tone into a silent window.
  auto rms = [&](double from, double to) {
    return Rms({c.samples.begin() + static_cast<long>(from * c.sampleRate),
                c.samples.begin() + static_cast<long>(to * c.sampleRate)});
  };
  EXPECT_LT(rms(0, 0.099), 1e-6) << "silence before the tone";
  EXPECT_GT(rms(0.11, 0.19), 0.2) << "the tone";
  EXPECT_LT(rms(0.201, 0.249), 1e-6) << "silence after it";
  float peak = 0;
  for (float x : c.samples) peak = std::max(peak, std::fabs(x));
  EXPECT_NEAR(peak, 0.6f, 1e-6);
  // A zero crossing every half period of the steady tone: about 200 in 0.1 s.
  int crossings = 0;
  // The window is 0.09 s long, which at 1 kHz is 90 periods with two crossings each, hence 180. It
  // keeps 5 ms clear of both ends of the tone.
  for (long i = static_cast<long>(0.105 * c.sampleRate); i < static_cast<long>(0.195 * c.sampleRate); ++i) {
    if ((c.samples[static_cast<std::size_t>(i)] < 0) != (c.samples[static_cast<std::size_t>(i + 1)] < 0)) ++crossings;
  }
  EXPECT_NEAR(crossings, 180, 3);

  // A looping track carries what runs past its end over into its start.
  Track loop(1000, 1.0f);
  loop.wrap = true;
  // Positions wrap around the track's 1000 samples: 1003 lands on 3, and -2 lands on 998.
  loop.Add(1003, 0.5f);
  loop.Add(-2, 0.25f);
  EXPECT_FLOAT_EQ(loop.s[3], 0.5f);
  EXPECT_FLOAT_EQ(loop.s[998], 0.25f);
  Track once(1000, 1.0f);
  once.Add(1003, 0.5f);
  once.Add(-2, 0.25f);
  // All 1000 samples are still zero, so neither the late nor the negative position touched the
  // track.
  EXPECT_EQ(std::count(once.s.begin(), once.s.end(), 0.0f), 1000) << "a plain track drops what falls outside";
  // Silence stays silence rather than being blown up to the peak.
  EXPECT_EQ(eng::synth::Finish(Track(1000, 0.1f), 0.8f).samples, std::vector<float>(100, 0.0f));
}

TEST_F(ClipTest, a_missing_file_gives_a_cached_synthesised_clip) {
  TempSounds temp;
  eng::AudioClipRef c = eng::LoadClip("Sounds/nothing_here_door");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->synthesized);
  EXPECT_EQ(c->name, "nothing_here_door");
  EXPECT_EQ(c->path, "Sounds/nothing_here_door");
  // This compares the references themselves: the second call must hand back the same clip, not an
  // equal one made again.
  EXPECT_EQ(eng::LoadClip("Sounds/nothing_here_door"), c) << "cached";
  // An empty name is the one case here that gives no clip at all, not even a blip.
  EXPECT_EQ(eng::LoadClip(""), nullptr);
}

TEST_F(ClipTest, wav_files_load_in_each_sample_format) {
  struct Case {
    const char* name;
    int formatTag, channels, rate, bits;
    double tolerance;
  };
  // The tolerances allow about two steps of each format: a 16-bit step is 1/32768 and an 8-bit
  // step 1/128. Floats come back almost exactly.
  const Case cases[] = {
      {"pcm16_stereo", 1, 2, 22050, 16, 1.0 / 16000},
      {"pcm8_mono", 1, 1, 11025, 8, 1.0 / 60},
      {"float_mono", 3, 1, 48000, 32, 1e-6},
  };
  TempSounds temp;
  for (const Case& c : cases) {
    std::vector<double> samples;
    // Whole-number division: 22050 / 4 gives 5512 frames, a hair under a quarter second and well
    // within the length check.
    const int frames = c.rate / 4;  // a quarter second
    for (int f = 0; f < frames; ++f) {
      // Samples are interleaved frame by frame. Each channel has its own phase, so swapped or
      // mixed channels would show up in the comparison.
      for (int ch = 0; ch < c.channels; ++ch) samples.push_back(0.5 * std::sin(0.01 * f + ch));
    }
    temp.WriteBytes(std::string("Sounds/") + c.name + ".wav", Wav(c.formatTag, c.channels, c.rate, c.bits, samples));
    eng::AudioClipRef clip = eng::LoadClip(std::string("Sounds/") + c.name);
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_FALSE(clip->synthesized) << c.name << " came from the file";
    EXPECT_EQ(clip->channels, c.channels) << c.name;
    EXPECT_EQ(clip->sampleRate, c.rate) << c.name;
    // This has to stop the test on failure, because the loop below indexes the clip by the number
    // of samples written.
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
  // This one starts with the right Ogg marker and then breaks off, so looking at the first four
  // bytes is not enough to accept it.
  temp.WriteBytes("Sounds/broken_bell.ogg", {'O', 'g', 'g', 'S', 0, 0});
  eng::Log::Clear();
  for (const char* n : {"Sounds/broken_door", "Sounds/broken_bell"}) {
    eng::AudioClipRef c = eng::LoadClip(n);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->synthesized) << n;
    bool named = false;
    // The whole log is searched, since other lines may follow the error.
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
  // The file does exist, so the refusal can only be about its format and not about a missing file.
  temp.WriteBytes("Sounds/tune.mp3", {1, 2, 3});
  EXPECT_EQ(eng::LoadClipFile(temp.root / "Sounds" / "tune.mp3", error), nullptr);
  EXPECT_NE(error.find("unknown sound format \".mp3\""), std::string::npos) << error;
}

TEST_F(ClipTest, a_folder_lists_its_files_and_stands_in_for_expected_names) {
  TempSounds temp;
  fs::create_directories(temp.root / "BGM");
  temp.WriteBytes("BGM/real_tune.wav", Wav(1, 1, 8000, 16, std::vector<double>(800, 0.25)));
  // The second argument lists names the caller counts on. This one has no file in the folder, so
  // it is synthesised and returned together with the real tune.
  auto clips = eng::LoadClipFolder("BGM", {"CR2_First_Date_FULL_Loop"});
  // The entries are indexed below, so a wrong count must end the test here.
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->name, "CR2_First_Date_FULL_Loop");
  EXPECT_TRUE(clips[0]->synthesized);
  EXPECT_EQ(clips[1]->name, "real_tune");
  EXPECT_FALSE(clips[1]->synthesized);
}
