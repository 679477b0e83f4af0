// The game's own effect templates (content/templates/Effects): each builds, shows what it is made
// of, and goes back to its pool by itself in its time, so that the pools never run dry.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/physics/Collider.h"
#include "engine/render/Lines.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel3D.h"
#include "game/appearance/EditorSwitches.h"
#include "game/effects/BlowCollision.h"
#include "game/effects/EffectMgr.h"
#include "game/effects/PoolManager.h"
#include "game/effects/TextEffect.h"
#include "tests/support/Frames.h"

namespace {

// Takes the effect templates through their whole life in a world that holds little besides an
// EffectMgr. SetUp gives the manager its eight template names and starts it, which fills the
// pools. Each test then takes a copy through one of the manager's On... calls and steps frames; a
// copy that has gone inactive counts as returned. Pools are looked up through static PoolManager
// calls, so the manager and the pools must belong to this fixture's world.
struct EffectTemplatesTest : ::testing::Test {
  eng::World world;
  EffectMgr* fx = nullptr;

  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    // The switch is static and outlives a test; with it off, a dying player gets no blood slash.
    EditorSwitches::Blood = true;
    eng::SceneFiles::Install(world);
    eng::SceneObject& o = world.CreateObject("EffectMgr");
    // The names are assigned between BeginCreation and EndCreation, so they are in place before
    // RunStarts starts the manager.
    world.BeginCreation();
    fx = &o.AddComponent<EffectMgr>();
    fx->BloodDead = "Effects/BloodDead";
    fx->BloodPool = "Effects/BloodPool";
    fx->BloodSlash = "Effects/BloodSlash";
    fx->BloodFire = "Effects/BloodFire";
    fx->MagmaShot = "Effects/MagmaShot";
    fx->IceStrike = "Effects/IceStrike";
    fx->BlowCollision = "Effects/BlowCollision";
    fx->TextEff = "Effects/TextEff";
    world.EndCreation();
    world.RunStarts();
  }

  /// Seconds until the copy is back in its pool (inactive), at most `limit`; -1 when it never is.
  float SecondsUntilReturned(eng::SceneObject* o, float limit) {
    // Counts whole frames of 1/60 s, so a limit of 2 allows 120 frames and the shortest possible
    // answer is 1/60.
    for (int i = 1; i <= static_cast<int>(limit * 60); ++i) {
      kwtest::Frame(world);
      if (!o->ActiveSelf()) return static_cast<float>(i) / 60;
    }
    return -1;
  }
};

// The scalar part comes first, so this is the identity rotation.
const eng::Quat kNoTurn{1, 0, 0, 0};

TEST_F(EffectTemplatesTest, every_template_builds_into_a_full_pool) {
  // SetUp cleared the log, so an error found here was written while the manager and its pools were
  // set up.
  for (const auto& l : eng::Log::Lines()) EXPECT_NE(l.level, eng::LogLevel::Error) << l.text;
  const struct {
    const char* templ;
    int size;
  } pools[] = {{"Effects/BloodDead", 8},     {"Effects/BloodPool", 8},  {"Effects/BloodSlash", 8},
               {"Effects/BloodFire", 8},     {"Effects/MagmaShot", 16}, {"Effects/IceStrike", 8},
               {"Effects/BlowCollision", 8}, {"Effects/TextEff", 24}};
  // A pool that was never made counts -1, so a template that fails to build is reported here by
  // name.
  for (const auto& p : pools) EXPECT_EQ(PoolManager::GetObjectCountInPool(p.templ), p.size) << p.templ;
}

TEST_F(EffectTemplatesTest, each_effect_goes_back_to_its_pool_by_itself) {
  const struct {
    const char* what;
    eng::SceneObject* (*spawn)(EffectMgr&);
    // atMost is also the waiting limit: a copy still out by then yields -1, which fails the
    // atLeast check, not the atMost one.
    float atLeast, atMost;  // seconds on show
  } cases[] = {
      {"blood slash",
       [](EffectMgr& m) {
         return m.OnBloodSlash({0, 0, 0}, kNoTurn);
       },
       0.4f, 1.6f},
      {"blood burst",
       [](EffectMgr& m) {
         return m.OnBloodDead({0, 0, 0}, kNoTurn);
       },
       0.8f, 2.1f},
      {"blood pool",
       [](EffectMgr& m) {
         return m.OnBloodPool({0, 0, 0}, kNoTurn);
       },
       20, 26},
      {"blood fire",
       [](EffectMgr& m) {
         return m.OnBloodFire({0, 0, 0}, kNoTurn);
       },
       2.5f, 7},
      {"magma shot",
       [](EffectMgr& m) {
         return m.OnMagmaShot({0, 0, 0}, kNoTurn);
       },
       5, 6},
      {"ice strike",
       [](EffectMgr& m) {
         return m.OnIceStrike({0, 0, 0}, kNoTurn);
       },
       1.4f, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::SceneObject* o = c.spawn(*fx);
    ASSERT_NE(o, nullptr);
    const float t = SecondsUntilReturned(o, c.atMost);
    EXPECT_GE(t, c.atLeast);
    EXPECT_LE(t, c.atMost);
    // Inactive alone could mean that something else switched the copy off; hanging under the
    // manager again shows that the pool took it back.
    EXPECT_EQ(o->GetTransform().Parent(), &PoolManager::Instance()->GetTransform());
  }
}

TEST_F(EffectTemplatesTest, the_particle_effects_emit_and_start_clean_when_reused) {
  eng::SceneObject* o = fx->OnBloodSlash({0, 1, 0}, kNoTurn);
  ASSERT_NE(o, nullptr);
  kwtest::Frame(world);
  auto* spray = o->GetComponent<eng::ParticleSystem>();
  EXPECT_GT(spray->ParticleCount(), 20);
  // Greater than zero rules out the -1 of a copy that never came back, which would leave the pool
  // one short below.
  ASSERT_GT(SecondsUntilReturned(o, 2), 0);
  // All eight taken at once: the one used first comes round again with a fresh spray.
  for (int i = 0; i < 8; ++i) ASSERT_NE(fx->OnBloodSlash({float(i), 1, 0}, kNoTurn), nullptr);
  // These pools do not grow: with eight copies out, the ninth request gets null.
  EXPECT_EQ(fx->OnBloodSlash({9, 1, 0}, kNoTurn), nullptr);
  kwtest::Frame(world);
  // spray still points into the first copy, which must be among the eight now out, so this counts
  // its second run.
  EXPECT_GT(spray->ParticleCount(), 20);
  eng::SceneObject* mist = &o->GetTransform().Find("Mist")->GetObject();
  EXPECT_GT(mist->GetComponent<eng::ParticleSystem>()->ParticleCount(), 0) << "the child system plays again too";
}

TEST_F(EffectTemplatesTest, the_magma_shot_glows_leaves_a_trail_and_can_be_hit) {
  eng::SceneObject* o = fx->OnMagmaShot({0, 1, 0}, kNoTurn);
  ASSERT_NE(o, nullptr);
  ASSERT_NE(o->GetComponent<eng::TrailRenderer>(), nullptr);
  auto* col = o->GetComponent<eng::Collider>();
  ASSERT_NE(col, nullptr);
  EXPECT_TRUE(col->isTrigger);
  for (int i = 0; i < 20; ++i) {
    // Twenty steps of 0.1 move the shot 2 units, which gives the trail a path to record.
    o->GetTransform().Translate({0, 0, 0.1f});
    kwtest::Frame(world);
  }
  EXPECT_GT(o->GetComponent<eng::TrailRenderer>()->Points().size(), 5u);
  EXPECT_NE(o->GetComponentInChildren<eng::MeshRenderer>(), nullptr);
}

TEST_F(EffectTemplatesTest, the_blow_volume_is_an_invisible_trigger) {
  eng::SceneObject& hand = world.CreateObject("Hand");
  eng::SceneObject* o = fx->OnBlowCollision("Player", &hand.GetTransform(), 1);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetComponentInChildren<eng::MeshRenderer>(), nullptr);
  ASSERT_NE(o->GetComponent<eng::Collider>(), nullptr);
  EXPECT_TRUE(o->GetComponent<eng::Collider>()->isTrigger);
  EXPECT_EQ(o->GetComponent<BlowCollision>()->m_name, "Player");
  const float t = SecondsUntilReturned(o, 1);
  // The tolerance is a little over two frames of 1/60 s.
  EXPECT_NEAR(t, BlowCollision::kLifeSeconds, 0.04f);
}

TEST_F(EffectTemplatesTest, the_floating_text_shows_chinese_and_goes_after_fading) {
  eng::SceneObject* o = fx->OnTextEffect("早上好", {0, 2, 0}, 1, 0.9f, 0.2f);
  ASSERT_NE(o, nullptr);
  auto* label = o->GetComponent<eng::TextLabel3D>();
  EXPECT_EQ(label->text, "早上好");
  EXPECT_TRUE(label->faceCamera);
  const float t = SecondsUntilReturned(o, 4);
  // The text is held for kHoldSeconds and then takes one more second to fade; 0.05 allows three
  // frames of drift.
  EXPECT_NEAR(t, TextEffect::kHoldSeconds + 1, 0.05f);
}

}  // namespace
