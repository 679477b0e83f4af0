// The music manager: crossfades between its two sources, the same music is not restarted, fades
// that a stop cancels stay cancelled, and odd settings cannot make the volume wrong.
#include "AudioFixture.h"
#include "engine/core/Statics.h"
#include "game/audio/BgmManager.h"

namespace {

// Adds one manager to the listening world of AudioFixture. The manager is also reachable through a
// static instance, which outlives the world and has to be cleared around each test.
struct BgmManagerTest : AudioFixture {
  BgmManager* mgr = nullptr;
  void SetUp() override {
    AudioFixture::SetUp();
    // This must come before the manager is added: a manager that finds another one registered
    // removes itself, as the last test shows.
    BgmManager::instance.Reset();
    mgr = &world.CreateObject(BgmManager::kObjectName).AddComponent<BgmManager>();
    // Short stand-in tunes keep the test quick; the game's own names are in the map as well.
    mgr->AudioClipDict["A"] = "Sounds/door";
    mgr->AudioClipDict["B"] = "Sounds/jump";
    mgr->AudioClipDict["C"] = "Sounds/hit";
  }
  void TearDown() override {
    BgmManager::instance.Reset();
    AudioFixture::TearDown();
  }
  // Gives one of the two music sources, 0 or 1. Which of them is current changes with each
  // crossfade, so tests that do not know the order ask CurrentAudioSource instead.
  eng::AudioSource& Music(int i) const { return *mgr->AudioSources[static_cast<std::size_t>(i)].Get(); }
};

}  // namespace

TEST_F(BgmManagerTest, it_knows_every_tune_of_the_game_and_starts_silent) {
  for (const std::string& name : BgmManager::MusicNames()) EXPECT_TRUE(mgr->AudioClipDict.contains(name)) << name;
  EXPECT_EQ(BgmManager::MusicNames().size(), 7u);
  ASSERT_EQ(mgr->AudioSources.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Music(i).loop);
    EXPECT_EQ(Music(i).volume, 0.0f);
    EXPECT_FALSE(Music(i).IsPlaying());
    EXPECT_EQ(Music(i).bus, eng::AudioBus::Music);
  }
  // GetComponent returns the first source on the object, and that is the one Se plays through. It
  // must not be a music source, or the fades would change the volume of interface sounds.
  EXPECT_EQ(mgr->GetObject().GetComponent<eng::AudioSource>(), mgr->GetObject().GetComponents<eng::AudioSource>()[0]);
  EXPECT_NE(mgr->GetObject().GetComponent<eng::AudioSource>(), &Music(0)) << "interface sounds have their own source";
  EXPECT_EQ(BgmManager::instance.Get(), mgr);
}

TEST_F(BgmManagerTest, playing_the_same_music_twice_crossfades_once) {
  mgr->Play("CR2_First_Date_FULL_Loop");
  Seconds(1);
  // Halfway through the two-second fade-in. The second call is only logged and the fade runs on,
  // so the volume is full 2.5 seconds after the first call; a fade begun again from zero would be
  // at 0.75 by then.
  mgr->Play("CR2_First_Date_FULL_Loop");
  EXPECT_TRUE(eng::Log::Contains("Play=CR2_First_Date_FULL_Loop"));
  EXPECT_EQ(eng::Log::Count("No PlayCR2_First_Date_FULL_Loop"), 1u);
  Seconds(1.5);
  EXPECT_EQ(mgr->PlayingTrack(), "CR2_First_Date_FULL_Loop");
  EXPECT_EQ(mgr->PlayingVolume(), 1.0f);
  EXPECT_TRUE(Music(0).IsPlaying());
  EXPECT_FALSE(Music(1).IsPlaying()) << "the other source was never started";
  EXPECT_EQ(eng::StaticRegistry::Find("BgmManager.Track")->get(nullptr), "CR2_First_Date_FULL_Loop");
  EXPECT_EQ(eng::StaticRegistry::Find("BgmManager.Volume")->get(nullptr), 1.0);
}

TEST_F(BgmManagerTest, an_unknown_name_is_logged_and_changes_nothing) {
  mgr->Play("A");
  Seconds(2.5);
  mgr->Play("Nope");
  EXPECT_TRUE(eng::Log::Contains("BGM名[Nope]が見つかりません。"));
  // Longer than a whole fade, so a fade-out started by the unknown name would have shown by now.
  Seconds(2.5);
  EXPECT_EQ(mgr->PlayingTrack(), "A");
  EXPECT_EQ(mgr->PlayingVolume(), 1.0f);
}

TEST_F(BgmManagerTest, a_change_of_music_reaches_full_volume_in_two_seconds_while_the_old_stops) {
  mgr->Play("A");
  Seconds(2.5);
  // The halfway values below hold only if the old music starts at full volume.
  ASSERT_EQ(Music(0).volume, 1.0f);
  mgr->Play("B");
  Seconds(1);
  EXPECT_NEAR(Music(0).volume, 0.5f, 0.02f) << "both change at the same time";
  EXPECT_NEAR(Music(1).volume, 0.5f, 0.02f);
  // 1.95 seconds after the change, 117 of 120 frames, neither fade is finished. The 6 frames that
  // follow carry both past the end.
  Seconds(0.95);
  EXPECT_LT(Music(1).volume, 1.0f);
  EXPECT_TRUE(Music(0).IsPlaying());
  Seconds(0.1);
  EXPECT_EQ(Music(1).volume, 1.0f);
  EXPECT_EQ(Music(0).volume, 0.0f);
  EXPECT_FALSE(Music(0).IsPlaying()) << "the old music stopped";
  EXPECT_EQ(mgr->PlayingTrack(), "B");
  EXPECT_FALSE(mgr->fadeInRoutine.Running());
  EXPECT_FALSE(mgr->fadeOutRoutine.Running());
}

// Stop fades the music out but keeps its name as the current track, so playing the same name again
// is refused. StopImmediately clears the name as well, and the same music can start again.
TEST_F(BgmManagerTest, stop_keeps_the_track_current_and_stop_immediately_forgets_it) {
  mgr->Play("A");
  Seconds(2.5);
  mgr->Stop();
  Seconds(2.5);
  EXPECT_FALSE(Music(0).IsPlaying());
  mgr->Play("A");
  EXPECT_TRUE(eng::Log::Contains("No PlayA"));
  Seconds(2.5);
  EXPECT_FALSE(Music(0).IsPlaying() || Music(1).IsPlaying()) << "stays silent after Stop";

  mgr->Play("B");
  Seconds(1);
  mgr->StopImmediately();
  EXPECT_FALSE(Music(0).IsPlaying() || Music(1).IsPlaying());
  EXPECT_EQ(mgr->PlayingTrack(), "");
  ASSERT_NE(mgr->SubAudioSource(), nullptr);
  // The volume is left as it was when the music was cut off, and the next fade-in begins there
  // instead of at zero. One frame of a two-second fade adds at most about 0.008, well inside the
  // tolerance of 0.02.
  const float last = mgr->SubAudioSource()->volume;
  mgr->Play("B");
  EXPECT_EQ(eng::Log::Count("Play=B"), 2u) << "plays again after StopImmediately";
  Frames(1);
  EXPECT_NEAR(mgr->PlayingVolume(), last, 0.02f) << "fading in from the source's last volume";
  Seconds(2.1);
  EXPECT_EQ(mgr->PlayingVolume(), 1.0f);
}

TEST_F(BgmManagerTest, stop_immediately_cancels_both_running_fades) {
  mgr->Play("A");
  Seconds(2.5);
  mgr->Play("B");  // the first source fades out, the second fades in
  Seconds(1);
  mgr->StopImmediately();
  EXPECT_FALSE(mgr->fadeInRoutine.Running());
  EXPECT_FALSE(mgr->fadeOutRoutine.Running());
  mgr->Play("C");  // lands on the source the old fade-out was turning down
  // Longer than any fade left from before could last, so one that was still running would have
  // turned the new music down or stopped it by now.
  Seconds(3);
  EXPECT_EQ(mgr->PlayingTrack(), "C");
  eng::AudioSource* current = mgr->CurrentAudioSource.Get();
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->IsPlaying()) << "no old fade stopped the new music";
  EXPECT_EQ(current->volume, 1.0f);
  EXPECT_FALSE(mgr->SubAudioSource()->IsPlaying());
}

TEST_F(BgmManagerTest, a_fade_time_of_zero_or_less_sets_the_volume_at_once) {
  for (float fade : {0.0f, -1.0f, NAN}) {
    mgr->StopImmediately();
    mgr->TimeToFade = fade;
    // Each fade time gets its own tune: 0 plays A, -1 plays B and NaN plays C. NaN needs isnan
    // because it compares unequal to everything.
    mgr->Play(fade == 0 ? "A" : std::isnan(fade) ? "C" : "B");
    eng::AudioSource* s = mgr->CurrentAudioSource.Get();
    ASSERT_NE(s, nullptr);
    // Checked before any frame has run, so the volume must be set inside Play itself. The check
    // after two frames shows that no later step spoils it.
    EXPECT_EQ(s->volume, 1.0f) << fade;
    EXPECT_TRUE(s->IsPlaying()) << fade;
    Frames(2);
    EXPECT_EQ(s->volume, 1.0f) << fade;
  }
  // The fade time is still NaN from the last round and C is playing, so this covers the fade-out
  // as well: the old music must be stopped after one frame.
  mgr->Play("A");
  Frames(1);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(std::isnan(Music(i).volume));
  EXPECT_EQ(mgr->PlayingTrack(), "A");
  EXPECT_FALSE(mgr->SubAudioSource()->IsPlaying()) << "the old music stopped at once too";
}

// A target of 3 is held to 1 and -1 to 0, while 0.4 stays as it is. NaN counts as full volume.
// Each round runs 2.2 seconds, so the two-second fade is over when the volume is read.
TEST_F(BgmManagerTest, stored_volumes_and_ratios_are_clamped_to_their_ranges) {
  struct Case {
    float target, expected;
  } cases[] = {{3, 1}, {-1, 0}, {0.4f, 0.4f}, {NAN, 1}};
  const char* names[] = {"A", "B", "C", "A"};
  for (int i = 0; i < 4; ++i) {
    mgr->StopImmediately();
    mgr->TargetVolume = cases[i].target;
    mgr->Play(names[i]);
    Seconds(2.2);
    EXPECT_FLOAT_EQ(mgr->PlayingVolume(), cases[i].expected) << cases[i].target;
  }
  // A ratio above 1 is a full overlap, below 0 no overlap: the fade-in waits for the fade-out.
  mgr->TargetVolume = 1;
  mgr->StopImmediately();
  // Counts as 0, so the fade-in waits out the full two seconds even though no old music is
  // playing: silent at 1 second, playing at 2.2.
  mgr->CrossFadeRatio = -3;
  mgr->Play("A");
  Seconds(1);
  EXPECT_FALSE(mgr->CurrentAudioSource->IsPlaying()) << "waits the fade time first";
  Seconds(1.2);
  EXPECT_TRUE(mgr->CurrentAudioSource->IsPlaying());
  mgr->StopImmediately();
  mgr->CrossFadeRatio = 7;
  mgr->Play("B");
  Frames(1);
  EXPECT_TRUE(mgr->CurrentAudioSource->IsPlaying()) << "starts at once";
}

TEST_F(BgmManagerTest, switched_off_music_and_effects_play_nothing_new) {
  SaveData::bBgmOffFlag = true;
  mgr->Play("A");
  // With music switched off the name is not remembered either. Otherwise the same Play after the
  // switch is turned back would be refused as already current.
  EXPECT_EQ(mgr->PlayingTrack(), "");
  SaveData::bBgmOffFlag = false;
  mgr->Play("A");
  Seconds(2.5);
  SaveData::bSeOffFlag = true;
  mgr->Se(1);
  eng::AudioSource* se = mgr->GetObject().GetComponent<eng::AudioSource>();
  EXPECT_EQ(se->OneShotCount(), 0);
  EXPECT_TRUE(Music(0).IsPlaying()) << "the music plays on";
  SaveData::bSeOffFlag = false;
  mgr->Se(1);
  EXPECT_EQ(se->OneShotCount(), 1);
  EXPECT_EQ(audio->OneShots().back().clip, "Sounds/se1");
}

TEST_F(BgmManagerTest, an_interface_sound_number_without_a_sound_plays_nothing_and_is_logged_once) {
  eng::AudioSource* se = mgr->GetObject().GetComponent<eng::AudioSource>();
  // SeList holds 3 sounds, so 3 is the first number past its end. The last 3 comes after -1 and is
  // still not logged again, so remembering only the latest bad number would not be enough.
  for (int no : {3, 3, -1, 3}) mgr->Se(no);
  EXPECT_EQ(se->OneShotCount(), 0);
  EXPECT_EQ(eng::Log::Count("BgmManager: no interface sound 3 (SeList holds 3); nothing plays"), 1u);
  EXPECT_EQ(eng::Log::Count("BgmManager: no interface sound -1 (SeList holds 3); nothing plays"), 1u);
}

TEST_F(BgmManagerTest, a_second_manager_in_the_same_world_removes_itself) {
  eng::SceneObject& dup = world.CreateObject("BgmManager");
  dup.AddComponent<BgmManager>();
  // The second manager is given one frame to go. The static instance must still point to the first
  // one afterwards.
  Frames(1);
  EXPECT_EQ(world.FindComponents<BgmManager>().size(), 1u);
  EXPECT_EQ(BgmManager::instance.Get(), mgr);
}
