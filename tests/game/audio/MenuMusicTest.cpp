// The menu players: volumes kept in the preference store and clamped, sounds cut after a second,
// voice chains that end on a bad clip, and the switchable menu tune remembered across launches.
#include <unistd.h>

#include <filesystem>

#include "AudioFixture.h"
#include "engine/data/Prefs.h"
#include "game/audio/BKMusic.h"
#include "game/audio/Orv_BgmManager.h"

namespace {

// Drives the two menu players through a real world and a real preference file. The fixture opens
// an empty store in a temp file of this process and resets both players' static instances. Each
// test adds a player, steps time with Seconds or Frames, then reads its source, the TempSounds
// objects, the log and the store. Stored settings have to be written before the component is
// added, since the player takes them up from there. Clips made here are constant 0.25 samples, so
// just their length matters: 0.5 seconds gives 24000 samples.
eng::AudioClipRef Tone(const char* name, float seconds) {
  auto c = std::make_shared<eng::AudioClip>();
  c->name = c->path = name;
  c->samples.assign(static_cast<std::size_t>(seconds * 48000), 0.25f);
  return c;
}

struct MenuMusicTest : AudioFixture {
  std::filesystem::path prefs;
  // The base comes first because it builds the world. A file left by an earlier run is removed
  // before Open, or its values would be read as this test's settings.
  void SetUp() override {
    AudioFixture::SetUp();
    // The process id keeps test processes running side by side from sharing one store file.
    prefs = std::filesystem::temp_directory_path() / ("kw-menu-music-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(prefs);
    eng::Prefs::ResetForTests();
    eng::Prefs::Open(prefs);
    BKMusic::instance.Reset();
    Orv_BgmManager::instance.Reset();
  }
  void TearDown() override {
    eng::Prefs::ResetForTests();
    std::filesystem::remove(prefs);
    AudioFixture::TearDown();
  }
  // A temporary sound counts for as long as its tagged object is in the world.
  std::size_t TempSounds() const { return world.FindAllWithTag("TempSounds").size(); }
};

}  // namespace

TEST_F(MenuMusicTest, volumes_come_from_the_store_clamped_and_are_written_back_at_once) {
  // Both values lie outside 0 to 1, one on each side: 7.5 has to come out as 1 and -2 as 0.
  eng::Prefs::SetFloat(BKMusic::kMusicKey, 7.5f);  // a hand-edited file
  eng::Prefs::SetFloat(BKMusic::kSoundKey, -2);
  BKMusic& m = world.CreateObject("BKMusic").AddComponent<BKMusic>();
  EXPECT_EQ(m.musicValue, 1.0f);
  EXPECT_EQ(m.soundValue, 0.0f);
  EXPECT_EQ(m.bkSource->volume, 1.0f);
  m.ChangeMusicValue(0.25f);
  EXPECT_EQ(m.bkSource->volume, 0.25f);
  // Dropping the store and opening the file again makes the next reads come from disk; without
  // this they could pass on values held only in memory.
  eng::Prefs::ResetForTests();
  eng::Prefs::Open(prefs);
  EXPECT_FLOAT_EQ(eng::Prefs::GetFloat(BKMusic::kMusicKey), 0.25f) << "saved to the file at once";
  EXPECT_FLOAT_EQ(eng::Prefs::GetFloat(BKMusic::kSoundKey), 0.0f);
}

TEST_F(MenuMusicTest, a_menu_sound_is_cut_after_one_second) {
  BKMusic& m = world.CreateObject("BKMusic").AddComponent<BKMusic>();
  m.ChangeSoundValue(0.5f);
  m.PlaySound("Sounds/Win");
  ASSERT_EQ(TempSounds(), 1u);
  eng::SceneObject* o = world.FindWithTag("TempSounds");
  EXPECT_EQ(o->Name(), "SoundTempObj");
  EXPECT_EQ(o->GetComponent<eng::AudioSource>()->volume, 0.5f);
  // 0.9 and then 0.2 more make 1.1 seconds, so the two counts bracket the one-second cut.
  Seconds(0.9);
  EXPECT_EQ(TempSounds(), 1u);
  Seconds(0.2);
  EXPECT_EQ(TempSounds(), 0u);
}

TEST_F(MenuMusicTest, a_voice_chain_plays_line_after_line_until_cleared_for_good) {
  BKMusic& m = world.CreateObject("BKMusic").AddComponent<BKMusic>();
  // The two clips last one second together, so a sound still present at 2.2 seconds shows that the
  // list starts over.
  m.PlayVoice({Tone("a", 0.5f), Tone("b", 0.5f)});
  Seconds(2.2);  // four lines and a bit: the one before the current is still going
  EXPECT_GE(TempSounds(), 1u);
  EXPECT_LE(TempSounds(), 3u);
  m.ClaerVoice();
  // The count is taken one frame after the call, leaving room for objects that go at the end of a
  // frame.
  Frames(1);
  EXPECT_EQ(TempSounds(), 0u);
  m.PlayVoice({Tone("a", 0.5f)});
  Seconds(1);
  EXPECT_EQ(TempSounds(), 0u) << "no voice plays again after ClaerVoice";
}

TEST_F(MenuMusicTest, a_missing_or_too_short_voice_clip_ends_the_chain) {
  BKMusic& m = world.CreateObject("BKMusic").AddComponent<BKMusic>();
  // Three bad lists: no clip at all, 0.05 seconds (2400 samples) and zero samples.
  for (const std::vector<eng::AudioClipRef>& clips :
       {std::vector<eng::AudioClipRef>{nullptr}, std::vector<eng::AudioClipRef>{Tone("blip", 0.05f)},
        std::vector<eng::AudioClipRef>{Tone("empty", 0)}}) {
    eng::Log::Clear();
    // Taken before PlayVoice as the baseline. A chain that waits for a clip of almost no length
    // could make a new object on each frame, and the count would climb past it.
    const std::size_t objects = world.ObjectCount();
    m.PlayVoice(clips);
    Seconds(1);
    EXPECT_EQ(world.ObjectCount(), objects) << "no temporary object is made frame after frame";
    EXPECT_EQ(world.RoutineCount(), 0u) << "the chain ended";
    // Asserted, not just expected, because the next line reads entry 0. The Clear at the top of
    // the round keeps it to this round's message.
    ASSERT_EQ(eng::Log::Lines().size(), 1u);
    EXPECT_NE(eng::Log::Lines()[0].text.find("the voices stop"), std::string::npos);
  }
}

TEST_F(MenuMusicTest, the_menu_tune_stays_off_when_stored_off_and_switching_it_on_stores_it) {
  eng::Prefs::SetInt(Orv_BgmManager::BGM_TYPE, 0);
  eng::SceneObject& o = world.CreateObject(Orv_BgmManager::kObjectName);
  Orv_BgmManager& tune = o.AddComponent<Orv_BgmManager>();
  // Set after AddComponent but before any frame has run, so the clip is in place when the first
  // frames are stepped.
  tune._backGroundMusic = Tone("tune", 5);
  Frames(2);
  EXPECT_TRUE(eng::Log::Contains("BGM 关闭"));
  EXPECT_FALSE(tune._aud->IsPlaying());
  // No frame is stepped before the next two checks, so the log line and the stored 1 have to come
  // from within Raise itself.
  Orv_BgmManager::BGM_ON.Raise();
  EXPECT_TRUE(eng::Log::Contains("BGM 开启"));
  EXPECT_EQ(eng::Prefs::GetInt(Orv_BgmManager::BGM_TYPE), 1);
  Frames(2);
  EXPECT_TRUE(tune._aud->IsPlaying());
  EXPECT_TRUE(tune._aud->loop);
  Orv_BgmManager::BGM_OFF.Raise();
  EXPECT_FALSE(tune._aud->IsPlaying());
  // No frame runs between here and the second BGM_ON, so the position must match exactly; a
  // restart would put it back to the beginning.
  const float at = tune._aud->Time();
  Orv_BgmManager::BGM_ON.Raise();
  EXPECT_FLOAT_EQ(tune._aud->Time(), at) << "switching on again carries on where it paused";
  // The slider counts in tenths: 3 gives volume 0.3, while the store keeps the whole number 3.
  tune.SetVolumeFromSlider(3);
  EXPECT_FLOAT_EQ(tune._aud->volume, 0.3f);
  EXPECT_EQ(eng::Prefs::GetInt(Orv_BgmManager::BGM_VOLUME_TYPE), 3);
  // A second one (a later scene's) goes and does not answer the events.
  world.CreateObject(Orv_BgmManager::kObjectName).AddComponent<Orv_BgmManager>();
  // Cleared so that the count covers this one event: two listeners would log the line twice.
  eng::Log::Clear();
  Orv_BgmManager::BGM_OFF.Raise();
  EXPECT_EQ(eng::Log::Count("BGM 关闭"), 1u);
  Frames(1);
  EXPECT_EQ(world.FindComponents<Orv_BgmManager>().size(), 1u);
}
