// The player's own effects: blood where the player dies (unless blood is off), the ice strike of the
// magic attack at its spawn point.
#include <gtest/gtest.h>

#include "game/core/VariableMgr.h"
#include "game/effects/EffectMgr.h"
#include "game/player/TPSPlayer.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

struct PlayerEffectsTest : EffectsFixture {
  EffectMgr* fx = nullptr;
  TPSPlayer* player = nullptr;

  void SetUp() override {
    EffectsFixture::SetUp();
    Template("FX/Slash", R"({"name": "Slash"})");
    Template("FX/Ice", R"({"name": "Ice"})");
    eng::SceneObject& m = world->CreateObject("EffectMgr");
    world->BeginCreation();
    fx = &m.AddComponent<EffectMgr>();
    fx->BloodSlash = "FX/Slash";
    fx->IceStrike = "FX/Ice";
    world->EndCreation();
    VariableMgr::effectMgr = fx;
    eng::SceneObject& p = world->CreateObject("Player");
    p.SetTag("Player");
    p.GetTransform().SetPositionAndRotation({2, 0, 5}, eng::math::Euler({0, 90, 0}));
    player = &p.AddComponent<TPSPlayer>();
    VariableMgr::PlayerObj = &p;
    VariableMgr::PlayerScript = player;
    Frames(2);
  }
  void TearDown() override {
    VariableMgr::effectMgr.Reset();
    VariableMgr::PlayerObj.Reset();
    VariableMgr::PlayerScript.Reset();
    EffectsFixture::TearDown();
  }
};

TEST_F(PlayerEffectsTest, the_player_bleeds_where_it_dies_unless_blood_is_off) {
  for (bool blood : {false, true}) {
    SCOPED_TRACE(blood ? "blood on" : "blood off");
    EditorSwitches::Blood = blood;
    player->bDeadFlag = false;
    ASSERT_TRUE(player->OnDead());
    EXPECT_EQ(PoolManager::GetActiveObjectCountInPool("FX/Slash"), blood ? 1 : 0);
  }
  ASSERT_EQ(PoolManager::GetPool("FX/Slash").size(), 8u);
  for (eng::SceneObject* o : PoolManager::GetPool("FX/Slash")) {
    if (o->ActiveSelf()) {
      EXPECT_EQ(o->GetTransform().Position(), (eng::Vec3{2, 0, 5}));
    }
  }
}

TEST_F(PlayerEffectsTest, the_magic_strikes_at_its_spawn_point_turned_like_the_player) {
  EditorSwitches::Blood = false;  // the ice is no blood
  player->AnimMagic();
  eng::SceneObject* ice = nullptr;
  for (eng::SceneObject* o : PoolManager::GetPool("FX/Ice")) {
    if (o->ActiveSelf()) ice = o;
  }
  ASSERT_NE(ice, nullptr);
  EXPECT_NEAR(glm::distance(ice->GetTransform().Position(), eng::Vec3{3, 0, 5}), 0, 1e-4f)
      << "without a spawn point, a step ahead";
  EXPECT_NEAR(ice->GetTransform().EulerAngles().y, 90, 1e-3f);

  eng::SceneObject& point = world->CreateObject("EffectPoint");
  point.GetTransform().SetPosition({4, 1, 6});
  player->EffectPoint = &point;
  player->AnimMagic();
  EXPECT_EQ(PoolManager::GetActiveObjectCountInPool("FX/Ice"), 2);
  bool atPoint = false;
  for (eng::SceneObject* o : PoolManager::GetPool("FX/Ice")) {
    atPoint |= o->ActiveSelf() && glm::distance(o->GetTransform().Position(), eng::Vec3{4, 1, 6}) < 1e-4f;
  }
  EXPECT_TRUE(atPoint);
}

}  // namespace
