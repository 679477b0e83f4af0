// The shipped script content/scripts/school_sounds.txt on the generated "world": the period music
// follows the chimes and the police alert, the chime rings from the school's speaker, switched-off
// effects leave the music playing, and a minute of it is written to a WAV file that holds a mix
// louder on the side the school is on while the chime rings.
#include <cmath>

#include "ScenarioFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Automation.h"

namespace {

struct SchoolSoundsScenarioTest : kwtest::ScenarioFixture {
  SchoolSoundsScenarioTest() : ScenarioFixture("school-sounds") {}
};

double Rms(const eng::AudioClip& c, int channel, double from, double to) {
  double sum = 0;
  long n = 0;
  for (long f = static_cast<long>(from * c.sampleRate); f < static_cast<long>(to * c.sampleRate) && f < c.Frames();
       ++f, ++n) {
    const double v = c.samples[static_cast<std::size_t>(f * 2 + channel)];
    sum += v * v;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

}  // namespace

TEST_F(SchoolSoundsScenarioTest, the_music_follows_the_day_and_a_minute_of_it_is_recorded) {
  // The recording goes to the data folder, like the snapshot.
  const std::string wav = (dir / "school_sounds.wav").string();
  std::ifstream in(eng::Content::Path("scripts/school_sounds.txt"));
  ASSERT_TRUE(in);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "\"school_sounds.wav\"";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), "\"" + wav + "\"");
  std::vector<std::string> lines;
  std::istringstream split(text);
  for (std::string line; std::getline(split, line);) {
    lines.push_back(line.rfind("dump ", 0) == 0 ? "dump " + (dir / line.substr(5)).string() : line);
  }
  std::ostringstream out;
  eng::ScriptRunner runner(world, out);
  ASSERT_TRUE(runner.Run(lines)) << runner.Error();
  const std::string said = out.str();
  auto after = [&](const std::string& first, const std::string& then) {
    const auto a = said.find(first);
    return a != std::string::npos && said.find(then, a + first.size()) != std::string::npos;
  };
  const std::string chimeAtSpeaker = R"(AudioSystem.OneShots = [{"clip":"Sounds/chaimu","position":[-64.0,7.0,12.0]}])";
  EXPECT_NE(said.find("BgmManager.Track = \"CR_Afternoon-Tea-Short_Loop\"\n" + chimeAtSpeaker), std::string::npos)
      << said;
  EXPECT_TRUE(after("BgmManager.Track = \"CR_Afternoon Tea - FULL_Loop\"", "BgmManager.Track = \"MM_NOSFX_full\""))
      << "the alert switches to the alarm";
  EXPECT_TRUE(after("BgmManager.Track = \"MM_NOSFX_full\"", "BgmManager.Track = \"CR_Afternoon Tea - FULL_Loop\""))
      << "and the period's music comes back";
  EXPECT_TRUE(after("BgmManager.Track = \"CR_Afternoon-Tea-Short_Loop\"\nAudioSystem.OneShots = []", "Recorded"))
      << "with effects off the break's chime and a door are silent while the break music starts: " << said;

  kwtest::Snap snap = Load("school_sounds.json");
  EXPECT_EQ(snap.doc["statics"]["BgmManager"]["Track"], "CR_Afternoon-Tea-Short_Loop") << snap.doc["statics"].dump();

  std::string error;
  eng::AudioClipRef rec = eng::LoadClipFile(wav, error);
  ASSERT_NE(rec, nullptr) << error;
  EXPECT_GE(rec->Length(), 58.0f) << "about a minute";
  EXPECT_EQ(rec->channels, 2);
  // The first second is the quiet morning; then the chime from the school, to the player's left.
  EXPECT_LT(Rms(*rec, 0, 0, 0.5), 0.01);
  EXPECT_GT(Rms(*rec, 0, 2, 7), 0.1);
  EXPECT_GT(Rms(*rec, 0, 2, 7), 1.05 * Rms(*rec, 1, 2, 7)) << "the school is on the left";
  EXPECT_GT(Rms(*rec, 0, 40, 58), 0.03) << "the music goes on with effects off";
}
