// The player's own effects: blood where the player dies (unless blood is off), the ice strike of the
// magic attack at its spawn point.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/VariableMgr.h"
#include "game/effects/EffectMgr.h"
#include "game/player/TPSPlayer.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

// Checks that a player's death and magic attack reach the effect pools, and which blows kill the
// player. SetUp writes three small templates, names them in an EffectMgr, and publishes manager
// and player through the VariableMgr statics. The tests call the player's methods or let a blow
// volume touch its capsule, then read the outcome from the pools and the dead flag. TearDown
// clears the statics before the base fixture destroys the world they point into.
struct PlayerEffectsTest : EffectsFixture {
  EffectMgr* fx = nullptr;
  TPSPlayer* player = nullptr;

  void SetUp() override {
    // Must run first: Template writes into the content folder, and the world is created there.
    EffectsFixture::SetUp();
    Template("FX/Slash", R"({"name": "Slash"})");
    Template("FX/Ice", R"({"name": "Ice"})");
    Template("FX/Blow",
             R"({"name": "Blow", "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.3}, {"type": "BlowCollision"}]})");
    eng::SceneObject& m = world->CreateObject("EffectMgr");
    world->BeginCreation();
    fx = &m.AddComponent<EffectMgr>();
    fx->BloodSlash = "FX/Slash";
    fx->IceStrike = "FX/Ice";
    fx->BlowCollision = "FX/Blow";
    world->EndCreation();
    VariableMgr::effectMgr = fx;
    eng::SceneObject& p = world->CreateObject("Player");
    p.SetTag("Player");
    // Turned 90 degrees about y the player faces +x, so one step ahead of {2, 0, 5} is {3, 0, 5}.
    p.GetTransform().SetPositionAndRotation({2, 0, 5}, eng::math::Euler({0, 90, 0}));
    auto& cap = p.AddComponent<eng::CapsuleCollider>();
    cap.center = {0, 1, 0};
    cap.height = 1.4f;
    cap.radius = 0.3f;
    auto& rb = p.AddComponent<eng::Rigidbody>();
    // There is no floor in this world; with gravity on, the player would fall away from the
    // positions the tests expect.
    rb.useGravity = false;
    rb.freezeRotation = true;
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
  // Off comes first: the slash from the second pass stays out, and in the other order it would
  // spoil the expected 0.
  for (bool blood : {false, true}) {
    SCOPED_TRACE(blood ? "blood on" : "blood off");
    EditorSwitches::Blood = blood;
    player->bDeadFlag = false;
    ASSERT_TRUE(player->OnDead());
    // With blood off the count is 0 and not -1, so the pool exists even before the first slash.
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
  // The first strike is still out, so there are two, and the loop below accepts whichever of them
  // stands at the point.
  EXPECT_EQ(PoolManager::GetActiveObjectCountInPool("FX/Ice"), 2);
  bool atPoint = false;
  for (eng::SceneObject* o : PoolManager::GetPool("FX/Ice")) {
    atPoint |= o->ActiveSelf() && glm::distance(o->GetTransform().Position(), eng::Vec3{4, 1, 6}) < 1e-4f;
  }
  EXPECT_TRUE(atPoint);
}

TEST_F(PlayerEffectsTest, a_blow_kills_the_player_but_neither_a_tackle_nor_the_players_own_blow_does) {
  eng::SceneObject& fist = world->CreateObject("Fist");
  // This is the centre of the player's capsule: position {2, 0, 5} plus centre {0, 1, 0}.
  fist.GetTransform().SetPosition({2, 1, 5});
  const struct {
    const char* what;
    const char* owner;
    // A power of 0 makes the contact a tackle, which must not kill.
    float pow;
    bool dies;
  } cases[] = {
      {"the player's own blow", "Player", 5, false},
      {"a tackle", "Girl 4", 0, false},
      {"a teacher's blow", "Sensei 1", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player->bDeadFlag = false;
    ASSERT_NE(fx->OnBlowCollision(c.owner, &fist.GetTransform(), c.pow), nullptr);
    // The kill switches the player's capsule off in the middle of the trigger's events.
    Seconds(0.1f);
    EXPECT_EQ(player->bDeadFlag, c.dies);
    // Together with the 0.1 s above this makes 0.5 s, past the volume's life, so the next case
    // starts with no blow left out.
    Seconds(0.4f);
    EXPECT_EQ(PoolManager::GetActiveObjectCountInPool("FX/Blow"), 0) << "back after 0.4 s";
    // Without this, a case that follows a kill would have no capsule to touch.
    player->GetObject().GetComponent<eng::CapsuleCollider>()->SetEnabled(true);
  }
}

}  // namespace
