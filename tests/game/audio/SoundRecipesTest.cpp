// The game's sound recipes: registered with the engine's synthesiser at start-up, each clip name
// put into its family, and every clip rendering exactly the samples it has always had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

#include "engine/audio/Synth.h"
#include "game/audio/SoundRecipes.h"

namespace {

// Pins the game's generated sounds down from three sides: which family a clip name falls into, the
// exact samples it renders, and what can be heard in them. GuessSoundRecipe turns a name into a
// family, and eng::Synthesize turns the same name into a clip. The tests share no state and need
// no set-up, since the recipes are already registered when the first one runs. A deliberate change
// to a recipe shows up first in the checksum table, while the later tests say whether the result
// still sounds right.
float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

/// FNV-1a over the clip's rate, its channel count and the bits of every sample.
std::uint64_t Checksum(const eng::AudioClip& c) {
  std::uint64_t h = 1469598103934665603ull;
  // Takes the value apart by shifting, lowest byte first, so the sum does not depend on the byte
  // order of the machine.
  auto mix = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  // Rate and channel count go in ahead of the samples, so the same samples played at another speed
  // or split over other channels give another sum.
  mix(static_cast<std::uint32_t>(c.sampleRate));
  mix(static_cast<std::uint32_t>(c.channels));
  for (float f : c.samples) {
    std::uint32_t u;
    // Copies the bits instead of converting the number. The slightest rounding difference changes
    // the sum, and even 0.0 and -0.0 count as different.
    std::memcpy(&u, &f, 4);
    mix(u);
  }
  return h;
}

}  // namespace

TEST(SoundRecipesTest, the_game_registers_a_recipe_for_every_family_at_start_up) {
  // Nothing here registers them: the start-up of the linked game did.
  const std::vector<std::string> names = eng::SoundRecipes::Names();
  // Checks one direction only: the engine may hold further recipes without failing this.
  for (const std::string& family : GameSoundRecipeNames()) {
    EXPECT_NE(std::find(names.begin(), names.end(), family), names.end()) << family;
  }
  // A new family needs this number raised, and also a row in the table of the next test, which
  // counts the families it covers.
  EXPECT_EQ(GameSoundRecipeNames().size(), 22u);
}

TEST(SoundRecipesTest, every_clip_renders_the_samples_it_always_had) {
  // Rate, channels and samples of each clip as the synthesiser made them before its recipes moved
  // into the game; one name of every family, and every clip name the game and its content use.
  // The game's seven tunes are its songs (and fall into the music family by name).
  struct Case {
    const char* path;
    // "other" marks a name that belongs to no family and gets the plain blip.
    const char* family;
    // Compared apart from the checksum, so a failure tells a changed length from changed sound.
    std::size_t samples;
    std::uint64_t checksum;
  };
  // The name affects the samples as well as the family: Clip_door and Clip_doorclose are both
  // doors of 38400 samples, yet their sums differ. When a name fits two families, one has to win:
  // Clip_fire_boy is a fire, although the other _boy clips are voices.
  const Case cases[] = {
      {"Sounds/chime", "chime", 369600, 0xff9c9f3342c55847ull},
      {"Sounds/Button", "button", 5760, 0x1c195eb06d5231b3ull},
      {"Sounds/Win", "win", 52800, 0xacd56147713b819eull},
      {"Sounds/Lost", "lose", 72000, 0x5fe4a00fe8dd59d7ull},
      {"Sounds/door", "door", 38400, 0xe1300fa7ca4ed60full},
      {"se0", "button", 5760, 0xe5cce47acff2c2a2ull},
      {"se1", "button", 9600, 0x940c3176414c04d8ull},
      {"se2", "button", 24000, 0x03495c7087f15f32ull},
      {"Clip_Camera", "camera", 14400, 0x6d1b26f3f7ff59b5ull},
      {"Clip_Phone", "phone", 60000, 0xd8fbce336936abdfull},
      {"Clip_Drink", "splash", 38400, 0x2c3f500ea8e781c0ull},
      {"Clip_horu", "dig", 24000, 0x37b1900860e70b2eull},
      {"Clip_umeru", "dig", 24000, 0xa45045439973186dull},
      {"Clip_fireplace", "fire", 72000, 0x844c89e229b99760ull},
      {"Clip_toilet", "splash", 38400, 0x38f8a1e972cbd9baull},
      {"Clip_door", "door", 38400, 0xdea14646d8a32dadull},
      {"Clip_doorclose", "door", 38400, 0x8433db783b8177f2ull},
      {"Clip_gun", "shot", 33600, 0x4f9c27f1a273ee18ull},
      {"Clip_shimeru", "door", 38400, 0x122961f9ee51e533ull},
      {"Clip_akeru", "door", 38400, 0x724cdc3a0e516df4ull},
      {"Clip_taiko", "drum", 43200, 0x154628f21b1c3b77ull},
      {"Clip_chaimu", "chime", 369600, 0x0c371b7f9378d490ull},
      {"Clip_kiduku", "alert", 21600, 0x4c769b316d2ab2a5ull},
      {"Clip_jump", "jump", 12000, 0x0c88aebc32d368bdull},
      {"Clip_hit", "hit", 16800, 0xd8af10561b4f0a84ull},
      {"Clip_attack", "swing", 16800, 0x42e723bd6d116cd0ull},
      {"Clip_CatVoice", "cat", 31199, 0xab700bcdda18e663ull},
      {"Clip_pick_boy", "voice", 36000, 0x22185d65df13f83cull},
      {"Clip_fllowMe", "voice", 26400, 0xb26168c823e506cdull},
      {"Clip_fire_boy", "fire", 72000, 0x7b34d712b3c4577full},
      {"Clip_go", "voice", 36000, 0x578d8abff8b34236ull},
      {"Clip_ohayou", "voice", 45600, 0xf5e06451931c344full},
      {"Clip_ohayou_boy", "voice", 26400, 0x37c66b1212d6d4fdull},
      {"Clip_bye_boy", "voice", 26400, 0xced6cec37cdc641eull},
      {"Clip_stop", "voice", 26400, 0x04a014766f4673a2ull},
      {"Clip_call_boy", "voice", 36000, 0xcac546bbad251e1cull},
      {"Clip_club", "voice", 26400, 0x4031a09d415adfb1ull},
      {"BGM/CR_Afternoon-Tea-Short_Loop", "music", 1588965, 0x6f75113361e19566ull},
      {"BGM/CR_Afternoon Tea - FULL_Loop", "music", 1772307, 0xb54412be03285bdcull},
      {"BGM/CR2_First_Date_FULL_Loop", "music", 1920000, 0x879611a46eb89c3cull},
      {"BGM/CR2_Missing_You_FULL_Loop", "music", 1920000, 0x330b6d08fedd3b91ull},
      {"BGM/CR2_Beautiful_Day_FULL_Loop", "music", 1745454, 0x30f34072b74e4a22ull},
      {"BGM/MM_NOSFX_full", "music", 1556756, 0x4196980d74386ed2ull},
      {"BGM/ToTS_Dance with Death_Full", "music", 1607441, 0xfbf5a17d336c559eull},
      {"Sounds/SchoolBell", "chime", 369600, 0xd096e34440e5ceadull},
      {"footsteps_wood", "footstep", 10560, 0xea1d338236d2ceedull},
      {"girl_scream", "scream", 45600, 0xbe57eff8dafd3328ull},
      {"coin_get", "coin", 26400, 0xedf321b89c57b434ull},
      {"sensei_voice", "voice", 26400, 0xf1375c41dda942e3ull},
      {"CameraShot", "camera", 14400, 0x94bc8638af6900c5ull},
      {"zq_unknown_17", "other", 14400, 0xc0d79aff0219782dull},
  };
  std::set<std::string> families;
  for (const Case& c : cases) {
    const eng::AudioClip clip = eng::Synthesize(c.path);
    // GuessSoundRecipe answers with an empty string when no family fits, so the table's "other" is
    // translated before comparing.
    EXPECT_EQ(GuessSoundRecipe(c.path), std::string(c.family) == "other" ? "" : c.family) << c.path;
    EXPECT_EQ(clip.samples.size(), c.samples) << c.path;
    EXPECT_EQ(Checksum(clip), c.checksum) << c.path << " sounds as it did";
    families.insert(c.family);
  }
  // 22 families and "other" make 23 different entries, so a family that loses its last row in the
  // table fails here.
  EXPECT_EQ(families.size(), GameSoundRecipeNames().size() + 1) << "every family and the plain blip";
}

TEST(SoundRecipesTest, names_fall_into_their_sound_families) {
  // Covers the name matching alone, with nothing rendered. Several rows fix which family wins when
  // a name holds more than one word: Clip_CatVoice is a cat and not a voice, and Clip_doorclose is
  // a door although "lose" is part of it.
  const std::pair<const char*, const char*> cases[] = {
      {"Clip_chaimu", "chime"},
      {"Sounds/SchoolBell", "chime"},
      {"school chime", "chime"},
      {"BGM/CR2_First_Date_FULL_Loop", "music"},
      {"ToTS_Dance with Death_Full BGM", "music"},
      {"Sounds/door", "door"},
      {"Clip_doorclose", "door"},
      {"Sounds/Button", "button"},
      {"se2", "button"},
      {"Clip_gun", "shot"},
      {"CameraShot", "camera"},
      {"Clip_CatVoice", "cat"},
      {"Clip_ohayou_boy", "voice"},
      {"sensei_voice", "voice"},  // "se" alone is a button sound, not every word it starts
      {"Sounds/Win", "win"},
      {"Sounds/Lost", "lose"},
      {"footsteps_wood", "footstep"},
      {"Clip_hit", "hit"},
      {"Clip_attack", "swing"},
      {"Clip_toilet", "splash"},
      {"girl_scream", "scream"},
      {"coin_get", "coin"},
      {"Clip_horu", "dig"},
      {"Clip_fireplace", "fire"},
      {"Clip_taiko", "drum"},
      {"Clip_kiduku", "alert"},
      {"Clip_Phone", "phone"},
      {"Clip_jump", "jump"},
      {"zq_unknown_17", ""},
  };
  for (auto& [name, family] : cases) EXPECT_EQ(GuessSoundRecipe(name), family) << name;
}

TEST(SoundRecipesTest, synthesis_is_audible_bounded_and_the_same_every_time) {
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
  // Holds whole sample vectors, so two names fall together only if every sample matches.
  std::set<std::vector<float>> distinct;
  for (const char* n : names) {
    // Rendered twice in a row, so a recipe that drew on a clock or carried random state over from
    // the last call would differ here.
    eng::AudioClip a = eng::Synthesize(n);
    eng::AudioClip b = eng::Synthesize(n);
    EXPECT_EQ(a.samples, b.samples) << n << " is deterministic";
    // The lower limit catches silence and the peak check below catches overshoot: a sample beyond
    // 1 either way lies outside the normal range of float audio.
    EXPECT_GT(Rms(a.samples), 0.02f) << n << " is not silent";
    float peak = 0;
    for (float x : a.samples) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, 1.0f) << n;
    EXPECT_GT(a.Length(), 0.05f) << n;
    distinct.insert(a.samples);
  }
  // The expected count follows the array, so a name can be added without touching it, provided its
  // sound matches none of the others.
  EXPECT_EQ(distinct.size(), std::size(names)) << "every name sounds different";
  EXPECT_GT(eng::Synthesize("Clip_chaimu").Length(), 8.0f) << "the chime plays its whole melody";
  EXPECT_GT(eng::Synthesize("BGM/CR2_Missing_You_FULL_Loop").Length(), 10.0f) << "tunes are long enough to loop";
}

TEST(SoundRecipesTest, the_chime_rings_the_school_bell_melody_note_by_note) {
  const eng::AudioClip c = eng::Synthesize("Clip_chaimu");
  // The rate is a divisor in the lambda below, so the test stops here if it is zero.
  ASSERT_GT(c.sampleRate, 0);
  // Strength of one frequency over a stretch of the first channel.
  auto power = [&](double from, double to, double hz) {
    // Turns seconds into frame numbers. The loop also ends at the clip's last frame, so a stretch
    // reaching past the end is cut short rather than read beyond the samples.
    const long a = static_cast<long>(from * c.sampleRate), b = static_cast<long>(to * c.sampleRate);
    double re = 0, im = 0;
    for (long i = a; i < b && i < c.Frames(); ++i) {
      // Channels are interleaved, so stepping by the channel count stays on the first one.
      const double x = c.samples[static_cast<std::size_t>(i * c.channels)];
      // The stretch is compared with both a cosine and a sine at this pitch. Adding the two
      // squares gives the strength whatever phase the bell starts in.
      const double ph = 2 * M_PI * hz * static_cast<double>(i) / c.sampleRate;
      re += x * std::cos(ph);
      im += x * std::sin(ph);
    }
    // Not divided by the length, so results compare only between stretches of equal length, as
    // they are for the four candidates below.
    return re * re + im * im;
  };
  // Note 69 is 440 Hz and each step is a twelfth of an octave: 68 gives about 415.3 Hz and 59
  // about 246.9 Hz.
  auto hz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
  // Four phrases of four bells (G#, F#, E, B), the last bell of each held twice as long.
  const int melody[16] = {68, 66, 64, 59, 64, 68, 66, 59, 64, 66, 68, 64, 68, 64, 66, 59};
  // Seconds from one strike to the next. This and the 0.05 start must agree with the recipe, or
  // the windows slide off the bells.
  const double beat = 0.62;
  double t = 0.05;
  for (int n = 0; n < 16; ++n) {
    // Just after the strike the new bell is the loudest; the ones before still ring under it.
    std::pair<double, int> best{-1, 0};
    // Pairs compare by strength first, and the starting -1 lies below any strength, so the first
    // candidate always replaces it. The window runs from 0.02 to 0.3 seconds after the strike,
    // well within the 0.62 beat, so the next bell cannot reach into it.
    for (int candidate : {68, 66, 64, 59}) best = std::max(best, {power(t + 0.02, t + 0.3, hz(candidate)), candidate});
    EXPECT_EQ(best.second, melody[n]) << "bell " << n + 1 << " at " << t << " s";
    // n % 4 == 3 is the last bell of a phrase, which lasts 1.24 seconds. A phrase is therefore
    // five beats or 3.1 seconds, and after four of them t stands at 12.45, the length the clip has
    // to exceed.
    t += n % 4 == 3 ? 2 * beat : beat;
  }
  EXPECT_GT(c.Length(), t) << "the last bell rings out";
  // Measures the last sampleRate / 10 samples, which is a tenth of a second in a one-channel clip.
  EXPECT_LT(Rms({c.samples.end() - c.sampleRate / 10, c.samples.end()}), 0.01f) << "and fades to silence";
}
