// The sound manager: each cue plays its clip once where it is heard, voices follow the player's
// gender and the voice language, switched-off effects and bad list indices play nothing.
#include "AudioFixture.h"
#include "game/audio/SoundMgr.h"

namespace {

// Checks what SoundMgr plays for a cue, at three depths: the sources in the world, the one-shot
// list of the audio system and the samples captured from the mix. The fixture fills just the clip
// slots these tests use. Cues are started through the static Cue, by operation name through
// CallOperation, or by direct call. SaveData's static gender, language and effects switch steer
// the result, so a test sets them before it plays. Captured sound needs frames to be stepped
// first, while the list of cues can be read straight after the call.
struct SoundMgrTest : AudioFixture {
  SoundMgr* mgr = nullptr;
  void SetUp() override {
    AudioFixture::SetUp();
    eng::SceneObject& o = world.CreateObject("SoundMgr");
    mgr = &o.AddComponent<SoundMgr>();
    mgr->Clip_chaimu = eng::LoadClip("Sounds/chaimu");
    mgr->Clip_door = eng::LoadClip("Sounds/door");
    mgr->Clip_jump = eng::LoadClip("Sounds/jump");
    // The order is part of the contract: follow is entry 0 and stop is entry 2, the numbers the
    // cat cues look up.
    mgr->Clip_CatVoice = {eng::LoadClip("Sounds/Cat/follow"), eng::LoadClip("Sounds/Cat/byebye"),
                          eng::LoadClip("Sounds/Cat/stop")};
    // The voice language is the index into each list, so entry 0 has to be the clip ending in _0
    // and entry 1 the one ending in _1.
    for (int lang = 0; lang < 2; ++lang) {
      const std::string n = std::to_string(lang);
      mgr->Clip_ohayou.push_back(eng::LoadClip("Sounds/Voice/ohayou_girl_" + n));
      mgr->Clip_ohayou_boy.push_back(eng::LoadClip("Sounds/Voice/ohayou_boy_" + n));
      mgr->Clip_bye.push_back(eng::LoadClip("Sounds/Voice/bye_girl_" + n));
      mgr->Clip_bye_boy.push_back(eng::LoadClip("Sounds/Voice/bye_boy_" + n));
    }
  }
  /// The clip paths of the cues sounding now.
  std::vector<std::string> Playing() const {
    std::vector<std::string> out;
    // A source without a clip shows up as "(none)", so a wrong cue fails the comparison instead of
    // reading through null.
    for (eng::AudioSource* s : Cues()) out.push_back(s->clip ? s->clip->path : "(none)");
    return out;
  }
  // Removes the objects at once rather than at the end of a frame, so the next Playing() sees just
  // the cues started after it.
  void ClearCues() {
    for (eng::AudioSource* s : Cues()) world.DestroyImmediate(&s->GetObject());
  }
};

}  // namespace

TEST_F(SoundMgrTest, a_cue_plays_its_clip_once_at_the_place_it_is_heard_from) {
  const eng::Vec3 speaker{-64, 7, 12};
  ASSERT_TRUE(SoundMgr::Cue("chaimu", speaker));
  const std::vector<eng::AudioSource*> cues = Cues();
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0]->clip->path, "Sounds/chaimu");
  EXPECT_EQ(cues[0]->GetTransform().Position(), speaker);
  EXPECT_EQ(cues[0]->spatialBlend, 1.0f) << "positional";
  EXPECT_GE(cues[0]->minDistance, 60.0f) << "the chime carries across the school grounds";
  EXPECT_EQ(audio->OneShots().size(), 1u);
  EXPECT_EQ(audio->OneShots()[0].clip, "Sounds/chaimu");
  EXPECT_EQ(audio->OneShots()[0].position, speaker);
  EXPECT_FALSE(SoundMgr::Cue("no_such_cue", speaker)) << "an unknown cue is refused";
  // The count of 1 further down is the chime from before; the emptied door slot must add nothing
  // to it.
  mgr->Clip_door = nullptr;
  mgr->door(speaker);
  EXPECT_EQ(Cues().size(), 1u) << "an empty slot plays nothing";
}

TEST_F(SoundMgrTest, voices_follow_the_gender_and_the_voice_language) {
  // Gender 1 picks the boy list, while 0 and 2 pick the girl list. Operations ending in 2 turn
  // this round: bye2 with gender 1 and language 1 gives bye_girl_1, and with gender 0 and language
  // 0 gives bye_boy_0.
  struct Case {
    int gender, language;
    const char* op;
    const char* clip;
  } cases[] = {
      {1, 0, "ohayou", "Sounds/Voice/ohayou_boy_0"},   {1, 1, "ohayou", "Sounds/Voice/ohayou_boy_1"},
      {0, 1, "ohayou", "Sounds/Voice/ohayou_girl_1"},  {0, 0, "ohayou", "Sounds/Voice/ohayou_girl_0"},
      {1, 1, "bye2", "Sounds/Voice/bye_girl_1"},       {0, 0, "bye2", "Sounds/Voice/bye_boy_0"},
      {1, 0, "ohayou2", "Sounds/Voice/ohayou_girl_0"}, {2, 1, "bye", "Sounds/Voice/bye_girl_1"},
  };
  for (const Case& c : cases) {
    ClearCues();
    SaveData::GenderNo = c.gender;
    SaveData::LanguageNo = c.language;
    // The position travels as a JSON array of three numbers, and the operation is found by its
    // name.
    mgr->CallOperation(c.op, eng::Json::array({1, 0, 2}));
    EXPECT_EQ(Playing(), std::vector<std::string>{c.clip})
        << c.op << " gender " << c.gender << " language " << c.language;
  }
}

TEST_F(SoundMgrTest, an_index_outside_a_list_plays_nothing_and_is_logged_once) {
  SaveData::GenderNo = 1;
  // The boy list holds entries 0 and 1, so all of these miss, one of them below zero. 2 comes
  // twice but may be logged just once, which leaves three lines from four calls.
  for (int language : {2, -1, 2, 7}) {
    SaveData::LanguageNo = language;
    mgr->ohayou({0, 0, 0});
  }
  EXPECT_TRUE(Cues().empty());
  std::vector<std::string> logged;
  for (const auto& l : eng::Log::Lines()) {
    // rfind with position 0 matches only at the start of the line, so this keeps the manager's own
    // messages and drops the rest.
    if (l.text.rfind("SoundMgr:", 0) == 0) logged.push_back(l.text);
  }
  EXPECT_EQ(logged, (std::vector<std::string>{"SoundMgr: Clip_ohayou_boy has no entry 2 (it holds 2); nothing plays",
                                              "SoundMgr: Clip_ohayou_boy has no entry -1 (it holds 2); nothing plays",
                                              "SoundMgr: Clip_ohayou_boy has no entry 7 (it holds 2); nothing plays"}))
      << "each missing entry once";
  // Leaves just the follow clip. Stop then looks for entry 2 and misses twice with one log line,
  // while follow still finds entry 0.
  mgr->Clip_CatVoice.resize(1);
  mgr->CatVoiceStop({0, 0, 0});
  mgr->CatVoiceStop({0, 0, 0});
  EXPECT_EQ(eng::Log::Count("SoundMgr: Clip_CatVoice has no entry 2 (it holds 1); nothing plays"), 1u);
  mgr->CatVoiceFollow({0, 0, 0});
  EXPECT_EQ(Playing(), std::vector<std::string>{"Sounds/Cat/follow"});
}

TEST_F(SoundMgrTest, with_sound_effects_off_nothing_plays) {
  SaveData::bSeOffFlag = true;
  for (const char* op : {"chaimu", "door", "jump", "ohayou", "CatVoiceFollow", "bye2"}) {
    mgr->CallOperation(op, eng::Json::array({0, 0, 3}));
  }
  EXPECT_TRUE(Cues().empty());
  // Frames have to run for the mixer to produce output; the captured samples must then be exactly
  // zero, not merely quiet.
  Frames(3);
  EXPECT_EQ(ChannelRms(audio->Captured(), 0), 0.0);
}

TEST_F(SoundMgrTest, a_cue_to_the_left_of_the_listener_is_louder_on_the_left) {
  mgr->door({-4, 0, 1});
  Frames(12);
  const double left = ChannelRms(audio->Captured(), 0), right = ChannelRms(audio->Captured(), 1);
  EXPECT_GT(left, 0.05);
  EXPECT_GT(left, 2 * right) << "left " << left << ", right " << right;
  // Both clears are needed: the old capture would be mixed into the second measurement, and the
  // first door sound could still be ringing.
  audio->ClearCapture();
  ClearCues();
  // Turned round, the same place is on the listener's right.
  ear->GetTransform().SetRotation(eng::Quat(glm::radians(eng::Vec3{0, 180, 0})));
  mgr->door({-4, 0, 1});
  Frames(12);
  EXPECT_GT(ChannelRms(audio->Captured(), 1), 2 * ChannelRms(audio->Captured(), 0));
}

TEST_F(SoundMgrTest, one_shots_are_capped_and_the_oldest_goes_first) {
  // A crowd fight: fifty jump sounds in one frame.
  for (int i = 0; i < 50; ++i) mgr->jump({static_cast<float>(i), 0, 0});
  Frames(1);
  // Each jump's x is its number in the order of play, so positions show who was dropped: 50
  // started less 32 kept leaves 18 to 49, oldest in front.
  const std::vector<eng::AudioSystem::OneShotInfo> live = audio->OneShots();
  ASSERT_EQ(live.size(), 32u);
  EXPECT_EQ(live.front().position.x, 18.0f) << "the first eighteen were dropped";
  EXPECT_EQ(live.back().position.x, 49.0f);
  // The dropped sounds are already off the list after the first frame; their objects are checked
  // after a second one.
  Frames(1);
  EXPECT_EQ(Cues().size(), 32u) << "the dropped ones' objects are gone";
  for (eng::AudioSource* s : Cues()) EXPECT_GE(s->GetTransform().Position().x, 18.0f);
  // PlayOneShot voices on one source count under the same limit.
  eng::AudioSource& src = world.CreateObject("Radio").AddComponent<eng::AudioSource>();
  for (int i = 0; i < 40; ++i) src.PlayOneShot(eng::LoadClip("Sounds/door"));
  EXPECT_EQ(audio->OneShots().size(), 32u);
  // The source holds all 32 places itself, so its 40 shots pushed out the jump cues from before as
  // well as its own first eight.
  EXPECT_EQ(src.OneShotCount(), 32);
}
