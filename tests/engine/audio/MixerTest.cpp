// The mixer on the null device: play state, one-shots, distance and pan, crossfades, pauses,
// buses, and clips read from files the test writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace {
using eng::AudioClip;
using eng::AudioClipRef;
using eng::AudioSource;
// Steps a world in exact 1/60 s frames over synthetic clips, then checks both the sources' state
// and the samples the mixer produced. The fixture gives each test a new world with capture on and
// a listener at the origin; Source makes a speaker, Frames advances time and TakeLeft drains the
// captured output. Flat clips keep the arithmetic simple, since an output sample is then the clip
// level times the gains. Listener volume, pause and bus volumes are statics that outlive a world,
// so SetUp resets them before each test.
constexpr double kFrame = 1.0 / 60;
// Counted in stereo frames: one step captures 1600 interleaved floats, of which TakeLeft returns
// 800.
constexpr int kFramesPerStep = 800;  // 48000 / 60
constexpr float kPi = 3.14159265358979f;

// A flat clip makes output read directly as gain: level 0.4 at gain 0.5 is heard as 0.2 at every
// sample, wherever playback has got to. The length is truncated to whole samples, so 0.1 s at
// 48000 gives 4800.
AudioClipRef Constant(float value, float seconds, int rate = 48000) {
  auto c = std::make_shared<AudioClip>();
  c->name = c->path = "test/constant";
  c->sampleRate = rate;
  c->samples.assign(static_cast<std::size_t>(seconds * static_cast<float>(rate)), value);
  return c;
}

// Only the samples are built for 48000 per second; the clip's own sampleRate stays at its default.
// At 440 Hz a cycle takes about 109 samples.
AudioClipRef Sine(float hz, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = c->path = "test/sine";
  c->samples.resize(static_cast<std::size_t>(seconds * 48000));
  for (std::size_t i = 0; i < c->samples.size(); ++i) {
    c->samples[i] = std::sin(2 * kPi * hz * static_cast<float>(i) / 48000.0f);
  }
  return c;
}

// Sums in double so that thousands of small squares keep their precision. An empty buffer gives 0
// instead of dividing by zero.
float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

struct MixerTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::AudioListener::volume = 1;
    eng::AudioListener::pause = false;
    eng::AudioMixer::musicVolume = eng::AudioMixer::effectsVolume = 1;
    // GetOrAddSystem returns the world's one audio system whether or not it already exists, so
    // capture is switched on for the system the sources will use.
    audio = &world.GetOrAddSystem<eng::AudioSystem>();
    audio->SetCapture(true);
    listener = &world.CreateObject("Camera").AddComponent<eng::AudioListener>();
  }
  void TearDown() override {
    eng::AudioListener::pause = false;
    eng::AudioMixer::musicVolume = eng::AudioMixer::effectsVolume = 1;
  }
  // Clearing playOnAwake leaves the start to the test's own Play or PlayOneShot call. Blend,
  // rolloff and distances stay at their defaults, so tests about position set what they depend on.
  // The reference is borrowed from the world and dies with its object.
  AudioSource& Source(const AudioClipRef& clip, eng::Vec3 position = {0, 0, 0}) {
    auto& o = world.CreateObject("Speaker");
    o.GetTransform().SetPosition(position);
    auto& s = o.AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = clip;
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  /// Left channel of the frames captured since the last call.
  std::vector<float> TakeLeft() {
    std::vector<float> left;
    // Captured samples alternate left and right, so even indexes are the left channel.
    for (std::size_t i = 0; i < audio->Captured().size(); i += 2) left.push_back(audio->Captured()[i]);
    // Without the clear, the next call would return old frames again and the size checks would
    // fail.
    audio->ClearCapture();
    return left;
  }
  // Owns the audio system and the listener that the two pointers below borrow. A test that
  // destroys the camera object must not use listener afterwards.
  eng::World world;
  eng::AudioSystem* audio = nullptr;
  eng::AudioListener* listener = nullptr;
};
}  // namespace

TEST_F(MixerTest, a_one_shot_plays_its_length_then_ends) {
  // No clip in the slot: a one-shot brings its own and does not need one.
  AudioSource& s = Source(nullptr);
  s.PlayOneShot(Constant(0.5f, 0.1f));  // 4800 frames: six frames of game time
  EXPECT_TRUE(s.IsPlaying());
  // Five frames use 4000 of the 4800 samples, so the sound is still running; the sixth uses the
  // last 800.
  Frames(5);
  EXPECT_TRUE(s.IsPlaying());
  Frames(1);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.OneShotCount(), 0);
  std::vector<float> left = TakeLeft();
  ASSERT_EQ(left.size(), 6u * kFramesPerStep);
  EXPECT_FLOAT_EQ(left.front(), 0.5f);
  // The very last sample is still at full level, so the end is neither faded nor cut early.
  EXPECT_FLOAT_EQ(left.back(), 0.5f);
  Frames(1);
  left = TakeLeft();
  EXPECT_FLOAT_EQ(Rms(left), 0.0f) << "nothing sounds after the end";
}

TEST_F(MixerTest, clip_at_a_point_removes_its_object_when_the_clip_ends) {
  AudioSource::PlayClipAtPoint(Constant(0.3f, 0.25f), {0, 0, 0.5f});
  ASSERT_NE(world.Find("One shot audio"), nullptr);
  EXPECT_EQ(world.Find("One shot audio")->GetComponent<AudioSource>()->spatialBlend, 1.0f);
  Frames(15);  // exactly 0.25 s
  Frames(1);   // destruction happens at the end of the frame that noticed
  EXPECT_EQ(world.Find("One shot audio"), nullptr);
  AudioSource::PlayClipAtPoint(AudioClipRef{}, {0, 0, 0});
  EXPECT_EQ(world.Find("One shot audio"), nullptr) << "an empty clip makes no object";
}

TEST_F(MixerTest, play_stops_at_the_end_unless_it_loops) {
  AudioSource& once = Source(Constant(0.2f, 0.5f));
  AudioSource& looped = Source(Constant(0.2f, 0.5f));
  looped.loop = true;
  once.Play();
  looped.Play();
  Frames(15);
  // 15 frames at 1/60 s are 0.25 s, half of the clip.
  EXPECT_NEAR(once.Time(), 0.25f, 1e-4);
  Frames(15);
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_FLOAT_EQ(once.Time(), 0) << "an ended clip goes back to its start";
  // The looped source has now run 39 frames, 0.65 s, which is 0.15 s into its second round of 0.5
  // s.
  Frames(9);
  EXPECT_TRUE(looped.IsPlaying());
  EXPECT_NEAR(looped.Time(), 0.15f, 1e-4) << "wrapped round";

  AudioSource& fast = Source(Constant(0.2f, 0.5f));
  fast.pitch = 2;
  fast.Play();
  // At pitch 2, 15 frames consume 0.25 * 2 = 0.5 s of clip, which is all of it.
  Frames(15);
  EXPECT_FALSE(fast.IsPlaying()) << "double speed ends in half the time";
}

// Logarithmic gain is minDistance / distance, so 4 m gives 1/4. Linear gain is (max - distance) /
// (max - min), so 6 m gives 5/10. Blend mixes that with plain playback: at 0.5 and 4 m it is (1 +
// 0.25) / 2 = 0.625. Pan only takes away from the far side: a source straight ahead keeps the full
// gain in both ears, and one hard to the side leaves the other ear at 0.
TEST_F(MixerTest, positional_gain_falls_with_distance_and_pans_to_the_side) {
  struct Case {
    eng::Vec3 position;
    eng::AudioRolloff rolloff;
    float blend;
    // Expected gain for each ear; the clip level is 1, so these are also the expected samples.
    float left, right;
  };
  // Listener at the origin facing +Z; minDistance 1, maxDistance 11.
  const Case cases[] = {
      {{0, 0, 0.5f}, eng::AudioRolloff::Logarithmic, 1, 1, 1},
      {{0, 0, 2}, eng::AudioRolloff::Logarithmic, 1, 0.5f, 0.5f},
      {{0, 0, 4}, eng::AudioRolloff::Logarithmic, 1, 0.25f, 0.25f},
      {{0, 0, 50}, eng::AudioRolloff::Logarithmic, 1, 1 / 11.0f, 1 / 11.0f},  // held from maxDistance
      {{0, 0, 6}, eng::AudioRolloff::Linear, 1, 0.5f, 0.5f},
      {{0, 0, 20}, eng::AudioRolloff::Linear, 1, 0, 0},
      {{0, 0, 4}, eng::AudioRolloff::Logarithmic, 0, 1, 1},  // not positional
      {{0, 0, 4}, eng::AudioRolloff::Logarithmic, 0.5f, 0.625f, 0.625f},
      {{4, 0, 0}, eng::AudioRolloff::Logarithmic, 1, 0, 0.25f},  // hard right
      {{-2, 0, 0}, eng::AudioRolloff::Logarithmic, 1, 0.5f, 0},  // hard left
  };
  for (const Case& c : cases) {
    AudioSource& s = Source(Constant(1.0f, 1), c.position);
    s.loop = true;
    s.minDistance = 1;
    s.maxDistance = 11;
    s.rolloffMode = c.rolloff;
    s.spatialBlend = c.blend;
    s.Play();
    Frames(2);
    EXPECT_NEAR(s.LastGains().x, c.left, 1e-4) << c.position.x << "," << c.position.z << " blend " << c.blend;
    EXPECT_NEAR(s.LastGains().y, c.right, 1e-4) << c.position.x << "," << c.position.z << " blend " << c.blend;
    std::vector<float> left = TakeLeft();
    EXPECT_NEAR(left.back(), c.left, 1e-4) << "what is heard matches the gains";
    // Destroyed at once because the source loops: left alive, it would add to the sum captured for
    // the next case.
    world.DestroyImmediate(&s.GetObject());
  }

  // Turning the listener to face +X puts a source at +X straight ahead.
  listener->GetTransform().SetEulerAngles({0, 90, 0});
  // Only the 2 m distance loss remains, equal in both ears. With the listener still facing +Z the
  // left ear would get nothing.
  AudioSource& s = Source(Constant(1.0f, 1), {2, 0, 0});
  s.spatialBlend = 1;
  s.loop = true;
  s.Play();
  Frames(1);
  EXPECT_NEAR(s.LastGains().x, 0.5f, 1e-4);
  EXPECT_NEAR(s.LastGains().y, 0.5f, 1e-4);
}

// Both sources play the same tone in step, so each sample is (1 - t) * x + t * x = x. The sum
// departs from the plain tone if one source drifts, or if the two gains change differently within
// a frame.
TEST_F(MixerTest, crossfading_two_sources_keeps_the_sum_level) {
  // Three seconds outlast the two-second fade, so the loop point never falls inside the
  // comparison.
  AudioClipRef tone = Sine(440, 3);
  AudioSource& from = Source(tone);
  AudioSource& to = Source(tone);
  from.loop = to.loop = true;
  from.volume = 1;
  to.volume = 0;
  from.Play();
  to.Play();
  // Two seconds of fade, both volumes changing every frame as a music manager would.
  for (int f = 1; f <= 120; ++f) {
    // f runs from 1 to 120, so the last frame sets the volumes to exactly 0 and 1, which the final
    // gain checks rely on.
    float t = static_cast<float>(f) / 120.0f;
    from.volume = 1 - t;
    to.volume = t;
    Frames(1);
  }
  std::vector<float> left = TakeLeft();
  ASSERT_EQ(left.size(), 120u * kFramesPerStep);
  // Keeps the largest error, not an average, so a single click among the 96000 samples is enough
  // to fail.
  float worst = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    float expected = std::sin(2 * kPi * 440 * static_cast<float>(i) / 48000.0f);
    worst = std::max(worst, std::fabs(left[i] - expected));
  }
  EXPECT_LT(worst, 1e-3f) << "the sum of the two is the tone at full level throughout";
  EXPECT_NEAR(from.LastGains().x, 0, 1e-6);
  EXPECT_NEAR(to.LastGains().x, 1, 1e-6);
}

TEST_F(MixerTest, time_scale_zero_holds_sources_that_do_not_ignore_the_pause) {
  AudioSource& game = Source(Constant(0.25f, 2));
  AudioSource& menu = Source(Constant(0.5f, 2));
  game.loop = menu.loop = true;
  menu.ignoreListenerPause = true;
  game.Play();
  menu.Play();
  Frames(6);
  // Both sources sound: 0.25 + 0.5.
  EXPECT_NEAR(TakeLeft().back(), 0.75f, 1e-5);

  const float gameAt = game.Time(), menuAt = menu.Time();
  eng::Time::SetTimeScale(0);
  // 30 frames pass half a second of real time but no game time, so only the menu source moves on.
  Frames(30);
  EXPECT_FLOAT_EQ(game.Time(), gameAt) << "held in place";
  EXPECT_NEAR(menu.Time(), menuAt + 0.5f, 1e-4) << "runs on real time";
  EXPECT_TRUE(game.IsPlaying()) << "held, not stopped";
  std::vector<float> paused = TakeLeft();
  // Already the first paused sample is the menu source alone; the held source leaves no tail.
  EXPECT_NEAR(paused.front(), 0.5f, 1e-5);
  EXPECT_NEAR(paused.back(), 0.5f, 1e-5);

  // Time scale goes back to 1 first, so that only the listener pause can be holding the game
  // source.
  eng::Time::SetTimeScale(1);
  eng::AudioListener::pause = true;  // the listener pause holds the same sources
  Frames(6);
  EXPECT_FLOAT_EQ(game.Time(), gameAt);
  eng::AudioListener::pause = false;
  Frames(6);
  EXPECT_NEAR(game.Time(), gameAt + 0.1f, 1e-4) << "continues where it was";
}

TEST_F(MixerTest, buses_mute_and_master_volume_scale_what_is_heard) {
  AudioSource& music = Source(Constant(0.4f, 1));
  AudioSource& fx = Source(Constant(0.4f, 1));
  music.bus = eng::AudioBus::Music;
  music.loop = fx.loop = true;
  music.Play();
  fx.Play();
  // Set after Play: a bus volume also reaches sources that are already sounding.
  eng::AudioMixer::musicVolume = 0.5f;
  Frames(2);
  // Only the music source is halved: 0.2 + 0.4 = 0.6.
  EXPECT_NEAR(TakeLeft().back(), 0.4f * 0.5f + 0.4f, 1e-5);
  fx.mute = true;
  eng::AudioListener::volume = 0.5f;
  Frames(2);
  // Bus and master volumes multiply, 0.4 * 0.5 * 0.5 = 0.1, and the muted source adds nothing.
  EXPECT_NEAR(TakeLeft().back(), 0.4f * 0.5f * 0.5f, 1e-5);
  EXPECT_TRUE(fx.IsPlaying()) << "a muted source keeps its place";
  eng::AudioListener::volume = 1;
}

TEST_F(MixerTest, stop_pause_disable_and_a_new_clip_end_playback) {
  AudioSource& s = Source(Constant(0.3f, 2));
  s.Play();
  s.PlayOneShot(Constant(0.1f, 2));
  Frames(3);
  s.Pause();
  // Pausing keeps the one-shots, whereas Stop below drops them.
  EXPECT_FALSE(s.OneShotCount() == 0);
  const float at = s.Time();
  Frames(3);
  EXPECT_FLOAT_EQ(s.Time(), at);
  s.UnPause();
  s.Stop();
  EXPECT_FALSE(s.IsPlaying()) << "Stop ends the one-shots too";
  EXPECT_EQ(s.OneShotCount(), 0);

  s.Play();
  // The new clip has the same level, length and name, so only its identity tells it from the old
  // one. A frame is run before the check.
  s.clip = Constant(0.3f, 2);  // another clip while playing
  Frames(1);
  EXPECT_FALSE(s.IsPlaying());

  s.Play();
  s.SetEnabled(false);
  EXPECT_FALSE(s.IsPlaying());
  // Must be set before the source is enabled again, as enabling is what reads it.
  s.playOnAwake = true;
  s.SetEnabled(true);
  EXPECT_TRUE(s.IsPlaying()) << "play on awake starts it on enable";

  s.clip = nullptr;
  // Stops what the enable started, so that the last check depends on the empty slot alone.
  s.Stop();
  s.Play();
  EXPECT_FALSE(s.IsPlaying()) << "an empty clip slot plays nothing";
}

TEST_F(MixerTest, without_a_listener_positional_sources_play_plain) {
  listener->SetEnabled(false);
  // At 100 m any rolloff would show; full gain means that distance is ignored.
  AudioSource& s = Source(Constant(1.0f, 1), {0, 0, 100});
  s.spatialBlend = 1;
  s.Play();
  Frames(1);
  EXPECT_NEAR(s.LastGains().x, 1, 1e-6);
}

// Walks through who hears: the tagged camera when the world has no listener, nobody when that
// camera is inactive, and a listener ahead of the camera. The expected gain is 10/19 from the
// camera and 1 otherwise, so the two outcomes cannot be confused.
TEST_F(MixerTest, a_main_camera_without_a_listener_hears_in_its_place) {
  // The fixture's listener pointer dangles from here on.
  world.DestroyImmediate(&listener->GetObject());  // a scene that gave its camera no listener
  eng::SceneObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetPosition({0, 0, 90});
  AudioSource& s = Source(Constant(1.0f, 1), {0, 0, 100});
  s.spatialBlend = 1;
  s.rolloffMode = eng::AudioRolloff::Linear;
  s.minDistance = 1;
  s.maxDistance = 20;
  s.Play();
  Frames(1);
  // 10 m from the camera on a 1..20 m linear fade.
  EXPECT_NEAR(s.LastGains().x, 10.0f / 19.0f, 1e-3);
  cam.SetActive(false);
  Frames(1);
  EXPECT_NEAR(s.LastGains().x, 1, 1e-6) << "no camera: plain again";
  cam.SetActive(true);
  eng::AudioListener& l = world.CreateObject("Ear").AddComponent<eng::AudioListener>();
  // Placed on the source itself, inside minDistance, so hearing from here gives 1.
  l.GetTransform().SetPosition({0, 0, 100});
  Frames(1);
  EXPECT_NEAR(s.LastGains().x, 1, 1e-6) << "a listener wins over the camera";
  l.SetEnabled(false);
  Frames(1);
  // Falling back to the camera would give 10/19 here.
  EXPECT_NEAR(s.LastGains().x, 1, 1e-6) << "a listener switched off is not replaced";
}

// Goes through the reflected fields as a loader would: set returns the reason for a refusal, or an
// empty string on success.
TEST_F(MixerTest, clip_fields_read_resource_paths) {
  const eng::TypeInfo& type = AudioSource::StaticType();
  AudioSource& s = Source(nullptr);
  ASSERT_TRUE(type.FindField("clip")->set(&static_cast<eng::Component&>(s), "Sounds/door", nullptr).empty());
  ASSERT_NE(s.clip, nullptr);
  EXPECT_EQ(s.clip->path, "Sounds/door");
  // Reading the field gives back the path, not the clip's contents, so a value that was set can be
  // written out again.
  EXPECT_EQ(type.FindField("clip")->get(&static_cast<eng::Component&>(s)), eng::Json("Sounds/door"));
  EXPECT_FALSE(type.FindField("clip")->set(&static_cast<eng::Component&>(s), 12, nullptr).empty());
  ASSERT_TRUE(type.FindField("bus")->set(&static_cast<eng::Component&>(s), "Music", nullptr).empty());
  EXPECT_EQ(s.bus, eng::AudioBus::Music);
}

TEST_F(MixerTest, the_sdl_device_opens_or_falls_back_to_the_dummy_driver) {
  std::string error;
  ASSERT_TRUE(audio->OpenSdlDevice(error)) << error;
  EXPECT_NE(audio->DeviceName(), "null");
  AudioSource& s = Source(Constant(0.2f, 0.5f));
  s.Play();
  Frames(12);
  // 12 frames are 0.2 s of game time.
  EXPECT_NEAR(s.Time(), 0.2f, 1e-4) << "timing follows the game clock, not the device";
  // Capture still yields 800 frames per step with a real device open.
  EXPECT_EQ(TakeLeft().size(), 12u * kFramesPerStep);
  audio->CloseDevice();
  EXPECT_EQ(audio->DeviceName(), "null");
}

TEST_F(MixerTest, a_recording_writes_what_the_mixer_makes_to_a_wav_file_without_a_device) {
  // Capture is off to show that recording does not depend on it.
  audio->SetCapture(false);
  ASSERT_EQ(audio->DeviceName(), "null");
  const std::string file =
      (std::filesystem::temp_directory_path() / ("kw-record-" + std::to_string(::getpid()) + ".wav")).string();
  std::string error;
  ASSERT_TRUE(audio->StartRecording(file, error)) << error;
  AudioSource& s = Source(Constant(0.5f, 1), {-3, 0, 0});  // to the listener's left
  s.spatialBlend = 1;
  // The source is 3 m away, inside minDistance, so there is no distance loss and only the pan
  // separates the channels.
  s.minDistance = 5;
  s.Play();
  Frames(30);
  // 30 frames are 0.5 s, or 24000 stereo frames in the file.
  EXPECT_NEAR(audio->RecordedSeconds(), 0.5, 1e-6);
  {
    // Readable while still being written: the header is kept current.
    std::string readError;
    AudioClipRef partial = eng::LoadClipFile(file, readError);
    ASSERT_NE(partial, nullptr) << readError;
    EXPECT_EQ(partial->Frames(), 24000);
  }
  audio->StopRecording();
  EXPECT_EQ(audio->RecordFile(), "");
  std::string readError;
  AudioClipRef back = eng::LoadClipFile(file, readError);
  ASSERT_NE(back, nullptr) << readError;
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->sampleRate, 48000);
  ASSERT_EQ(back->Frames(), 24000);
  // Samples are interleaved: index 2000 is the left channel of frame 1000 and 2001 its right.
  EXPECT_NEAR(back->samples[2000], 0.5f, 1e-3f) << "left: the source at full level";
  EXPECT_LT(back->samples[2001], 0.1f) << "right: far quieter";
  // The one-second clip is still playing, so a recording that had not stopped would grow by 4000
  // frames.
  Frames(5);
  EXPECT_EQ(eng::LoadClipFile(file, readError)->Frames(), 24000) << "nothing more after the stop";
  EXPECT_FALSE(audio->StartRecording("/nonexistent-folder/x.wav", error));
  EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos) << error;
  std::filesystem::remove(file);
}

TEST_F(MixerTest, one_shots_beyond_the_limit_silence_the_oldest) {
  const int saved = eng::AudioSystem::maxOneShots;
  // The limit is static and shared by all worlds, so it is saved above and put back at the end.
  eng::AudioSystem::maxOneShots = 4;
  AudioSource& s = Source(nullptr);
  for (int i = 0; i < 3; ++i) s.PlayOneShot(Constant(0.1f, 1));
  for (int i = 0; i < 3; ++i) AudioSource::PlayClipAtPoint(Constant(0.1f, 1), {static_cast<float>(i), 0, 0});
  // Six sounds were started against a limit of 4. It counts across sources, so the two dropped are
  // the first two of s, leaving its third and the three placed in the world.
  EXPECT_EQ(audio->OneShots().size(), 4u);
  EXPECT_EQ(s.OneShotCount(), 1) << "two of the source's voices were the oldest";
  Frames(2);
  EXPECT_EQ(audio->OneShots().size(), 4u);
  eng::AudioSystem::maxOneShots = saved;
}
