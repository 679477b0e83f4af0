// The effect spawner and the self-removal components: the blood switch, the caps of the pools, the
// blow volume's and the floating text's set-up, and the timers.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel3D.h"
#include "game/effects/AutoDelete.h"
#include "game/effects/BlowCollision.h"
#include "game/effects/EffectMgr.h"
#include "game/effects/ParticleAutoDelete.h"
#include "game/effects/TextEffect.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

// Builds a world with one EffectMgr whose fields name eight small templates. The templates have to
// be registered before the scene is built and the starts run, because the manager looks for them
// by these names when it fills its pools. The world owns the manager; fx only points to it.
struct EffectMgrTest : EffectsFixture {
  EffectMgr* fx = nullptr;

  void SetUp() override {
    // The override hides the base SetUp, so it has to call it before using the world.
    EffectsFixture::SetUp();
    // These six share one simple body that goes back to the pool after 1 s; the test that fills
    // the slash pool relies on that time.
    for (const char* name : {"BloodDead", "BloodPool", "BloodSlash", "BloodFire", "MagmaShot", "IceStrike"}) {
      Template(std::string("FX/") + name,
               std::string(R"({"name": ")") + name + R"(", "components": [{"type": "AutoDespawn", "deltime": 1}]})");
    }
    // These two carry their real components, since the tests read the owner, power, limb, text and
    // colour from them.
    Template("FX/BlowCollision", R"({"name": "BlowCollision", "components": [{"type": "BlowCollision"}]})");
    Template("FX/TextEff", R"({"name": "TextEff", "components": [{"type": "TextEffect"}, {"type": "TextLabel3D"}]})");
    eng::LoadError error;
    ASSERT_TRUE(eng::SceneFiles::BuildSceneJson(*world, eng::Json::parse(R"({"objects": [
        {"name": "EffectMgr", "components": [{"type": "EffectMgr",
          "BloodDead": "FX/BloodDead", "BloodPool": "FX/BloodPool", "BloodSlash": "FX/BloodSlash",
          "BloodFire": "FX/BloodFire", "MagmaShot": "FX/MagmaShot", "IceStrike": "FX/IceStrike",
          "BlowCollision": "FX/BlowCollision", "TextEff": "FX/TextEff"}]}]})"),
                                                "effects", error))
        << error.Message();
    // Runs the starts by hand, so the pools are full before the first frame and a test can spawn
    // at once.
    world->RunStarts();
    fx = world->FindComponent<EffectMgr>();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use fx without
    // checking it.
    ASSERT_NE(fx, nullptr);
  }
};

// The identity rotation, with w written first.
const eng::Quat kNoTurn{1, 0, 0, 0};

TEST_F(EffectMgrTest, each_effect_gets_a_pool_of_its_size) {
  const struct {
    const char* templ;
    int size;
  } pools[] = {{"FX/BloodDead", 8},  {"FX/BloodPool", 8}, {"FX/BloodSlash", 8},    {"FX/BloodFire", 8},
               {"FX/MagmaShot", 16}, {"FX/IceStrike", 8}, {"FX/BlowCollision", 8}, {"FX/TextEff", 24}};
  for (const auto& p : pools) EXPECT_EQ(PoolManager::GetObjectCountInPool(p.templ), p.size) << p.templ;
  // One pool for each template and none besides, which also shows that no pool is left over from
  // an earlier test.
  EXPECT_EQ(PoolManager::GetPoolCount(), 8);
}

TEST_F(EffectMgrTest, with_blood_off_the_blood_effects_spawn_nothing_while_the_others_still_do) {
  // The switch is static and read at the call, so the same manager stops spawning blood here and
  // starts again below without a new set-up.
  EditorSwitches::Blood = false;
  EXPECT_EQ(fx->OnBloodSlash({0, 1, 0}, kNoTurn), nullptr);
  EXPECT_EQ(fx->OnBloodDead({0, 1, 0}, kNoTurn), nullptr);
  EXPECT_EQ(fx->OnBloodPool({0, 1, 0}, kNoTurn), nullptr);
  EXPECT_EQ(fx->OnBloodFire({0, 1, 0}, kNoTurn), nullptr);
  // A null result alone would not show that no object was switched on and then lost; the active
  // counts do.
  for (const char* t : {"FX/BloodSlash", "FX/BloodDead", "FX/BloodPool", "FX/BloodFire"}) {
    EXPECT_EQ(PoolManager::GetActiveObjectCountInPool(t), 0) << t;
  }
  eng::SceneObject* ice = fx->OnIceStrike({0, 1, 2}, kNoTurn);
  ASSERT_NE(ice, nullptr);
  EXPECT_TRUE(ice->ActiveSelf());
  EXPECT_EQ(ice->GetTransform().Position(), (eng::Vec3{0, 1, 2}));
  EXPECT_NE(fx->OnMagmaShot({0, 1, 0}, kNoTurn), nullptr);
  EditorSwitches::Blood = true;
  eng::SceneObject* slash = fx->OnBloodSlash({1, 1, 0}, kNoTurn);
  ASSERT_NE(slash, nullptr);
  EXPECT_EQ(slash->Name(), "BloodSlash");
}

TEST_F(EffectMgrTest, a_ninth_blood_slash_is_skipped_while_eight_are_active) {
  // No frame runs between these calls, so all eight are still active when the ninth is asked for.
  for (int i = 0; i < 8; ++i) ASSERT_NE(fx->OnBloodSlash({float(i), 0, 0}, kNoTurn), nullptr) << i;
  EXPECT_EQ(fx->OnBloodSlash({9, 0, 0}, kNoTurn), nullptr);
  EXPECT_EQ(PoolManager::GetObjectCountInPool("FX/BloodSlash"), 8) << "the pool does not grow";
  EXPECT_NE(fx->OnBloodDead({0, 0, 0}, kNoTurn), nullptr) << "other effects have their own pools";
  Seconds(1.2f);  // the slashes return themselves after 1 s
  EXPECT_NE(fx->OnBloodSlash({9, 0, 0}, kNoTurn), nullptr);
}

TEST_F(EffectMgrTest, sixteen_magma_shots_fly_at_once) {
  // No time passes here either, so the sixteen shots fill their pool and the next one finds no
  // free object.
  for (int i = 0; i < 16; ++i) ASSERT_NE(fx->OnMagmaShot({0, 0, float(i)}, kNoTurn), nullptr) << i;
  EXPECT_EQ(fx->OnMagmaShot({0, 0, 0}, kNoTurn), nullptr);
}

TEST_F(EffectMgrTest, an_effect_without_a_template_is_skipped) {
  // The name is read at the call, so clearing it works even though the pool was filled at the
  // start.
  fx->IceStrike.clear();
  EXPECT_EQ(fx->OnIceStrike({0, 0, 0}, kNoTurn), nullptr);
}

TEST_F(EffectMgrTest, a_blow_volume_follows_its_limb_for_its_time_then_goes_back) {
  eng::SceneObject& hand = world->CreateObject("RightHand");
  hand.GetTransform().SetPosition({1, 1, 1});
  eng::SceneObject* o = fx->OnBlowCollision("Player", &hand.GetTransform(), 5);
  ASSERT_NE(o, nullptr);
  auto* blow = o->GetComponent<BlowCollision>();
  ASSERT_NE(blow, nullptr);
  EXPECT_EQ(blow->m_name, "Player");
  EXPECT_EQ(blow->pow, 5);
  EXPECT_EQ(blow->trans.Get(), &hand);
  EXPECT_EQ(o->GetTransform().Position(), (eng::Vec3{1, 1, 1}));
  hand.GetTransform().SetPosition({2, 1, 1});
  // The volume copies the limb's position in its frame update, so the move shows after one frame.
  Frames(1);
  EXPECT_EQ(o->GetTransform().Position(), (eng::Vec3{2, 1, 1}));
  // At about 0.35 s the volume is still under its 0.4 s; the next 0.1 s takes it past.
  Seconds(0.35f);
  EXPECT_TRUE(o->ActiveSelf());
  Seconds(0.1f);
  EXPECT_FALSE(o->ActiveSelf()) << "older than 0.4 s it is back in the pool";

  // Taken again, it forgets the last blow; a limb that goes leaves it where it was.
  eng::SceneObject& foot = world->CreateObject("LeftFoot");
  foot.GetTransform().SetPosition({0, 0.2f, 3});
  // The pool hands out the same object, so blow still points to its component and shows whether
  // the old name and power were replaced.
  ASSERT_EQ(fx->OnBlowCollision("Teacher", &foot.GetTransform()), o);
  EXPECT_EQ(blow->m_name, "Teacher");
  EXPECT_EQ(blow->pow, 1) << "the default power";
  world->Destroy(&foot);
  // Gives the removal time to happen and the volume an update after it. The reference to the limb
  // must then read as empty, not dangle.
  Frames(2);
  EXPECT_EQ(o->GetTransform().Position(), (eng::Vec3{0, 0.2f, 3}));
  EXPECT_EQ(fx->OnBlowCollision("Teacher", nullptr), nullptr) << "no limb, no blow";
}

TEST_F(EffectMgrTest, a_blow_from_the_pool_starts_unowned) {
  // Spawning straight from the pool goes round OnBlowCollision, so these are the values the
  // component gives itself on each spawn.
  eng::SceneObject* o = PoolManager::Spawn("FX/BlowCollision", {0, 0, 0}, kNoTurn);
  ASSERT_NE(o, nullptr);
  auto* blow = o->GetComponent<BlowCollision>();
  EXPECT_EQ(blow->m_name, "none");
  EXPECT_FALSE(blow->trans);
  EXPECT_EQ(blow->m_count, 0);
}

TEST_F(EffectMgrTest, a_floating_text_rises_fades_and_goes_back) {
  // The numbers after the position are the text's colour: 0.5 comes back as the label's green
  // below. The text mixes scripts to show that it reaches the label unchanged.
  eng::SceneObject* o = fx->OnTextEffect("こんにちは 你好", {0, 2, 0}, 1, 0.5f, 0);
  ASSERT_NE(o, nullptr);
  auto* label = o->GetComponent<eng::TextLabel3D>();
  auto* text = o->GetComponent<TextEffect>();
  EXPECT_EQ(label->text, "こんにちは 你好");
  EXPECT_EQ(o->GetTransform().Position(), (eng::Vec3{0, 2, 0}));
  Seconds(1);
  EXPECT_NEAR(o->GetTransform().Position().y, 2.5f, 0.02f) << "0.5 m a second";
  EXPECT_NEAR(label->color.g, 0.5f, 1e-5f);
  EXPECT_NEAR(label->color.a, 1, 1e-5f);
  Seconds(1);
  // The fade begins at 1.5 s and takes 1 s: at 2 s half the alpha is left, and at 2.5 s none.
  EXPECT_NEAR(text->m_alpha, 0.5f, 0.03f) << "fading since 1.5 s";
  EXPECT_NEAR(label->color.a, 0.5f, 0.03f);
  // Brackets the end of the fade: active at 2.45 s, returned at 2.55 s.
  Seconds(0.45f);
  EXPECT_TRUE(o->ActiveSelf());
  Seconds(0.1f);
  EXPECT_FALSE(o->ActiveSelf());
  // Exactly 0: the last frame must not take the alpha below zero.
  EXPECT_EQ(text->m_alpha, 0);
  // Taken again: fresh, with the placeholder replaced by the spawner.
  ASSERT_EQ(fx->OnTextEffect("+100 YEN", {0, 0, 0}, 1, 1, 1), o);
  EXPECT_EQ(text->m_alpha, 1);
  EXPECT_EQ(text->m_count, 0);
  EXPECT_EQ(label->text, "+100 YEN");
}

TEST_F(EffectMgrTest, twenty_four_texts_stand_at_once) {
  // The cap is the pool size of 24; as no frame runs in the loop, no text has gone back yet.
  for (int i = 0; i < 24; ++i) ASSERT_NE(fx->OnTextEffect("x", {0, 0, 0}, 1, 1, 1), nullptr) << i;
  EXPECT_EQ(fx->OnTextEffect("x", {0, 0, 0}, 1, 1, 1), nullptr);
}

TEST_F(EffectMgrTest, scripts_can_spawn_an_effect_at_a_point) {
  // The array is read as the point, and the result counts the receivers that took the message.
  EXPECT_EQ(fx->GetObject().SendMessage("OnIceStrike", eng::Json::array({1, 2, 3})), 1);
  EXPECT_EQ(PoolManager::GetActiveObjectCountInPool("FX/IceStrike"), 1);
  std::string refused;
  // A string is no point: the call is refused with a reason in the last argument, and no slash is
  // taken from the pool.
  fx->GetObject().SendMessage("OnBloodSlash", "here", &refused);
  EXPECT_FALSE(refused.empty());
  EXPECT_EQ(PoolManager::GetActiveObjectCountInPool("FX/BloodSlash"), 0);
}

// Self-removal ---------------------------------------------------------------------------------

using SelfRemovalTest = EffectsFixture;

TEST_F(SelfRemovalTest, an_auto_despawn_counts_its_time_from_each_new_spawn) {
  Template("Timed", R"({"name": "Timed", "components": [{"type": "AutoDespawn"}]})");
  eng::SceneObject* o = Spawn("Timed");
  // 2.9 s and then 3.1 s close in on the default of 3 s from both sides.
  Seconds(2.9f);
  EXPECT_TRUE(o->ActiveSelf());
  Seconds(0.2f);
  EXPECT_FALSE(o->ActiveSelf()) << "3 s, the default";
  // Time spent waiting in the pool, which must not count towards the next life.
  Seconds(1);
  ASSERT_EQ(Spawn("Timed"), o);
  Seconds(2.9f);
  EXPECT_TRUE(o->ActiveSelf()) << "counted from the new spawn, not the first";
  Seconds(0.2f);
  EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(SelfRemovalTest, the_destroying_timers_remove_their_object) {
  const struct {
    const char* type;
    const char* field;
    float seconds;
  } cases[] = {{"AutoDelete", "deltime", 3}, {"AutoDestroy", "Time_To_Destroy", 0.5f}, {"TimeDelete", "timer", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The field is left out of the template, so the component's default time is what gets
    // measured.
    Template(c.type, std::string(R"({"name": "T", "components": [{"type": ")") + c.type + "\"}]}");
    // The reference turns false when its object is destroyed; a plain pointer would dangle and
    // could not be asked.
    eng::Ref<eng::SceneObject> o(eng::Instantiate(c.type));
    ASSERT_TRUE(o);
    // Stops 0.1 s before the default time, then 0.1 s after it; for AutoDestroy that is 0.4 s and
    // 0.6 s.
    Seconds(c.seconds - 0.1f);
    EXPECT_TRUE(o) << "the default " << c.field;
    Seconds(0.2f);
    EXPECT_FALSE(o);
  }
}

TEST_F(SelfRemovalTest, an_auto_delete_restarts_at_each_spawn_but_a_time_delete_does_not) {
  Template("Deleting", R"({"name": "D", "components": [{"type": "AutoDelete", "deltime": 1}]})");
  Template("Timing", R"({"name": "T", "components": [{"type": "TimeDelete", "timer": 1}]})");
  eng::Ref<eng::SceneObject> del(Spawn("Deleting")), timed(Spawn("Timing"));
  Seconds(0.7f);
  // Sends by hand the message that marks a new spawn, while both objects are still alive.
  del->BroadcastMessage("OnSpawn");
  timed->BroadcastMessage("OnSpawn");
  // At 1.2 s the AutoDelete is 0.5 s into its restarted second and stays, while the TimeDelete has
  // run past its 1 s. At 1.8 s the first has counted 1.1 s and is gone too.
  Seconds(0.5f);
  EXPECT_TRUE(del);
  EXPECT_FALSE(timed);
  Seconds(0.6f);
  EXPECT_FALSE(del);
}

TEST_F(SelfRemovalTest, a_pooled_particle_effect_returns_at_the_check_after_its_particles_die) {
  // Particles of 1 s, give or take a fifth: all gone by 1.2 s, so the 1.5 s check returns it.
  Template("Puff", R"({"name": "Puff", "components": [
      {"type": "ParticleSystem", "duration": 0.05, "emissionRate": 0, "burst": 30, "lifetime": 1},
      {"type": "PartilePoolAutoDelete"}]})");
  eng::SceneObject* o = Spawn("Puff");
  Seconds(1.45f);
  // With no particles left and the object still active, what it waits for must be the next check.
  EXPECT_EQ(o->GetComponent<eng::ParticleSystem>()->ParticleCount(), 0);
  EXPECT_TRUE(o->ActiveSelf()) << "not before the 1.5 s check";
  Seconds(0.1f);
  EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(SelfRemovalTest, a_particle_auto_delete_destroys_its_object_when_the_particles_have_died) {
  Template("Burst", R"({"name": "Burst", "components": [
      {"type": "ParticleSystem", "duration": 0.05, "emissionRate": 0, "burst": 30, "lifetime": 0.5},
      {"type": "ParticleAutoDelete"}]})");
  eng::Ref<eng::SceneObject> o(eng::Instantiate("Burst"));
  // The object must not be taken for finished in its first frames, when its particles have hardly
  // begun.
  Frames(2);
  EXPECT_TRUE(o) << "alive from its first frame";
  // The particles live at most about 0.6 s, so by now the last has died.
  Seconds(0.7f);
  EXPECT_FALSE(o);
}

TEST_F(SelfRemovalTest, a_particle_effect_far_from_the_camera_is_paused_and_resumes_nearer) {
  eng::SceneObject& cam = world->CreateObject("Main Camera");
  // The tag marks this as the main camera, the one the distance is measured from.
  cam.SetTag("MainCamera");
  cam.AddComponent<eng::Camera>();
  Template("Fire", R"({"name": "Fire", "components": [
      {"type": "ParticleSystem", "preset": "Fire"}, {"type": "ParticlePause"}]})");
  eng::SceneObject* fire = eng::Instantiate("Fire", {0, 0, 0}, {1, 0, 0, 0});
  auto* ps = fire->GetComponent<eng::ParticleSystem>();
  const struct {
    float distance;
    bool playing;
  } steps[] = {{10, true}, {30.5f, false}, {31, false}, {29, true}, {30.5f, false}};
  // The steps cross the limit outwards, back and outwards again. It lies between 29 and 30.5, and
  // 30.5 pauses the fire whether the camera was nearer or had already been out and back.
  for (const auto& s : steps) {
    cam.GetTransform().SetPosition({0, 0, s.distance});
    Frames(2);
    EXPECT_EQ(ps->IsPlaying(), s.playing) << "at " << s.distance;
    // A paused system is told apart from a stopped one, because only a paused one may resume.
    EXPECT_EQ(ps->IsPaused(), !s.playing) << "at " << s.distance;
  }
  // A finished system is not started again by coming near.
  Template("Once", R"({"name": "Once", "components": [
      {"type": "ParticleSystem", "preset": "Sparks"}, {"type": "ParticlePause"}]})");
  // The last step left the camera at 30.5, where the new system would be paused and could not run
  // to its end.
  cam.GetTransform().SetPosition({0, 0, 5});
  auto* once = eng::Instantiate("Once")->GetComponent<eng::ParticleSystem>();
  Seconds(1);
  EXPECT_FALSE(once->IsAlive());
  Frames(2);
  EXPECT_FALSE(once->IsAlive());
}

}  // namespace
