// The object pool: hand-out, growth and its limits, return, the collector, copies destroyed behind
// the pool's back, and DespawnObject's wind-down.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/ParticleSystem.h"
#include "game/effects/AutoDelete.h"
#include "game/effects/DespawnObject.h"
#include "game/effects/PoolManager.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

using PoolManagerTest = EffectsFixture;

// Exercises the static PoolManager calls on small templates that the fixture or the test itself
// writes. A copy waits as an inactive child of the manager, goes out active through Spawn and
// comes back through Despawn; a DespawnObject on it can stretch the return by a delay, by live
// particles or by a detached child effect. Pools belong to the manager of the current world, so
// every test begins with none. Destruction takes effect at the end of a frame, which is why a
// frame is stepped before a reference is expected to be empty.
TEST_F(PoolManagerTest, a_pool_of_eight_hands_out_eight_copies_then_none_until_one_is_returned) {
  ASSERT_TRUE(PoolManager::CreatePool("Plain", 8));
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Plain"), 8);
  EXPECT_EQ(PoolManager::GetActiveObjectCountInPool("Plain"), 0);
  std::set<eng::SceneObject*> taken;
  for (int i = 0; i < 8; ++i) {
    eng::SceneObject* o = Spawn("Plain", {float(i), 0, 0});
    ASSERT_NE(o, nullptr) << "copy " << i;
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_EQ(o->GetTransform().Position(), (eng::Vec3{float(i), 0, 0}));
    taken.insert(o);
  }
  EXPECT_EQ(taken.size(), 8u) << "eight different copies";
  EXPECT_EQ(Spawn("Plain"), nullptr) << "a pool made directly never grows";
  EXPECT_EQ(Spawn("Plain"), nullptr);
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Plain"), 8);

  // The set is ordered by address, so this is an arbitrary copy; any of the eight will do.
  eng::SceneObject* back = *taken.begin();
  PoolManager::Despawn(back);
  EXPECT_FALSE(back->ActiveSelf()) << "without DespawnObject a copy goes back at once";
  EXPECT_EQ(PoolManager::GetActiveObjectCountInPool("Plain"), 7);
  // The other seven are still out, which leaves this copy as the only one the pool can give.
  EXPECT_EQ(Spawn("Plain"), back) << "the returned copy is handed out again";
  EXPECT_EQ(Spawn("Plain"), nullptr);
}

TEST_F(PoolManagerTest, waiting_copies_are_inactive_children_of_the_manager) {
  ASSERT_TRUE(PoolManager::CreatePool("Plain", 3));
  PoolManager* m = PoolManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetObject().Name(), "PoolManager") << "made on demand when the scene has none";
  EXPECT_EQ(PoolManager::Instance(), m);
  for (eng::SceneObject* o : PoolManager::GetPool("Plain")) {
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(o->GetTransform().Parent(), &m->GetTransform());
  }
  EXPECT_EQ(PoolManager::GetPoolCount(), 1);
  EXPECT_EQ(PoolManager::GetPooledObjects(), std::vector<std::string>{"Plain"});
}

TEST_F(PoolManagerTest, refusals_and_missing_pools) {
  // Asking about a missing pool must not create one, unlike Spawn; the failing DestroyPool below
  // confirms it.
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Plain"), -1);
  EXPECT_EQ(PoolManager::GetActiveObjectCountInPool("Plain"), -1);
  EXPECT_TRUE(PoolManager::GetPool("Plain").empty());
  EXPECT_FALSE(PoolManager::DestroyPool("Plain"));
  EXPECT_FALSE(PoolManager::CreatePool("", 4));
  EXPECT_FALSE(PoolManager::CreatePool("NoSuchTemplate", 4)) << "a template that cannot be built";
  EXPECT_TRUE(Logged("PoolManager: no pool for \"NoSuchTemplate\""));
  // Spawn would make a missing pool on demand, but with a template that cannot be built it has to
  // give up and return null.
  EXPECT_EQ(Spawn("NoSuchTemplate"), nullptr);
  ASSERT_TRUE(PoolManager::CreatePool("Plain", 2));
  EXPECT_FALSE(PoolManager::CreatePool("Plain", 5)) << "a second pool of one template";
  // The refused call must not resize the existing pool: it stays at 2, not 5.
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Plain"), 2);
  PoolManager::Despawn(nullptr);  // ignored
  // Only the pool for Plain counts; the failed attempts left no entry behind.
  EXPECT_EQ(PoolManager::GetPoolCount(), 1);
}

TEST_F(PoolManagerTest, spawn_without_a_pool_makes_one_that_grows_without_limit) {
  std::vector<eng::SceneObject*> taken;
  // The first two spawns use up the starting pair and the other seven each add a copy: 2 + 7 = 9.
  for (int i = 0; i < 9; ++i) taken.push_back(Spawn("Plain"));
  for (eng::SceneObject* o : taken) EXPECT_NE(o, nullptr);
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Plain"), 9) << "two made at first, one more per spawn after";
  PoolManager* m = PoolManager::Instance();
  // A pool made on demand gets an entry in the settings list like one set up in a scene, and its
  // growth flags can be read there.
  ASSERT_EQ(m->poolObjectsProperties.size(), 1u);
  EXPECT_TRUE(m->poolObjectsProperties[0].allowGrowth);
  EXPECT_FALSE(m->poolObjectsProperties[0].limitGrowth);
}

TEST_F(PoolManagerTest, growth_follows_the_settings) {
  const struct {
    const char* what;
    bool allowGrowth;
    int limit;
    int handedOut;  // concurrent spawns that succeed
  } cases[] = {
      {"no growth", false, -1, 2},
      // A pool limited to L is checked before it grows, so it ends with L + 1 copies.
      {"limited to 3", true, 3, 4},
      {"limited to 0", true, 0, 2},
  };
  // Each pool starts with 2 copies. With a limit of 3, growth is allowed at counts 2 and 3 and
  // refused at 4. With a limit of 0, the starting pair is already over it, so nothing is added.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A name of its own gives each case a new pool; an existing pool would keep the settings it
    // was made with.
    const std::string name = std::string("Grow ") + c.what;
    Template(name, R"({"name": "G"})");
    int got = 0;
    for (int i = 0; i < 10; ++i) {
      if (PoolManager::Spawn(name, {0, 0, 0}, {1, 0, 0, 0}, 2, c.allowGrowth, c.limit)) ++got;
    }
    EXPECT_EQ(got, c.handedOut);
    EXPECT_EQ(PoolManager::GetObjectCountInPool(name), c.handedOut);
  }
}

TEST_F(PoolManagerTest, spawn_start_leaves_the_copy_inactive_until_spawn_end) {
  Template("Counter", R"({"name": "Counter", "components": [{"type": "AutoDespawn", "deltime": 100}]})");
  eng::SceneObject* o = PoolManager::SpawnStart("Counter", {1, 2, 3}, eng::Quat{1, 0, 0, 0});
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_EQ(o->GetTransform().Position(), (eng::Vec3{1, 2, 3}));
  // A mark, well below the deltime of 100: if it reads 0 after SpawnEnd, the copy was told of its
  // spawn then and not in SpawnStart.
  o->GetComponent<AutoDespawn>()->nowtime = 50;
  PoolManager::SpawnEnd(o);
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_EQ(o->GetComponent<AutoDespawn>()->nowtime, 0) << "the spawn was announced";
  PoolManager::SpawnEnd(nullptr);  // ignored
}

TEST_F(PoolManagerTest, spawn_and_despawn_are_announced_to_the_copy_and_its_children) {
  Template("Nested", R"({"name": "Nested", "components": [{"type": "AutoDespawn", "deltime": 100}],
      "children": [{"name": "Inner", "components": [{"type": "AutoDespawn", "deltime": 100}]}]})");
  eng::SceneObject* o = Spawn("Nested");
  ASSERT_NE(o, nullptr);
  // 30 frames are half a second, enough to carry the counters past 0.4.
  Frames(30);
  auto* outer = o->GetComponent<AutoDespawn>();
  auto* inner = o->GetTransform().Find("Inner")->GetObject().GetComponent<AutoDespawn>();
  // Shows that the child's counter really ran, so the 0 below is a reset and not a value that
  // never changed.
  EXPECT_GT(inner->nowtime, 0.4f);
  PoolManager::Despawn(o);
  o = Spawn("Nested");
  EXPECT_EQ(outer->nowtime, 0);
  EXPECT_EQ(inner->nowtime, 0);
}

// The collector judged copies by their last hand-out alone and destroyed copies still in use.
TEST_F(PoolManagerTest, the_collector_destroys_only_waiting_copies) {
  ASSERT_TRUE(PoolManager::CreatePool("Plain", 3));
  eng::SceneObject* flying = Spawn("Plain");
  eng::SceneObject* returned = Spawn("Plain");
  PoolManager::Despawn(returned);
  // A Ref turns empty when its object is destroyed, so it can still be asked afterwards; the raw
  // pointers could not be.
  eng::Ref<eng::SceneObject> flyingRef(flying), returnedRef(returned);
  // Both copies were handed out longer ago than the 5 s, so only being in use or waiting tells
  // them apart.
  Seconds(6);
  PoolManager::GarbageCollector(0);  // the default inactivity, 5 s
  Frames(1);
  ASSERT_TRUE(flyingRef) << "a copy in use stays, however long ago it was handed out";
  EXPECT_TRUE(flyingRef->ActiveSelf());
  EXPECT_FALSE(returnedRef) << "a copy waiting longer than the inactivity goes";
  // Of the three copies, the returned one and the one never handed out are gone; the one in use
  // remains.
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Plain"), 1);
  PoolManager::Despawn(flying);
  PoolManager::GarbageCollector(10);
  Frames(1);
  EXPECT_TRUE(flyingRef) << "handed out 6 s ago: not idle for 10 s";
}

TEST_F(PoolManagerTest, the_periodic_collector_runs_on_the_scene_setting) {
  eng::LoadError error;
  ASSERT_TRUE(eng::SceneFiles::BuildSceneJson(*world, eng::Json::parse(R"({"objects": [
      {"name": "Pools", "components": [{"type": "PoolManager", "isGarbageCollector": true, "garbageCycletime": 2,
        "poolObjectsProperties": [{"obj": "Plain", "poolAmount": 4, "preLoadAtStart": true}]}]}]})"),
                                              "pools", error))
      << error.Message();
  world->RunStarts();
  // The scene brings its own manager, so Instance must find that one and not make a second on
  // demand.
  EXPECT_EQ(PoolManager::Instance()->GetObject().Name(), "Pools");
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Plain"), 4) << "preloaded";
  eng::SceneObject* kept = Spawn("Plain");
  // Long enough for two cycles of 2 s; the three waiting copies must be gone by then.
  Seconds(4.5f);
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Plain"), 1) << "the idle copies went, the one in use stayed";
  EXPECT_EQ(PoolManager::GetPool("Plain").front(), kept);
}

// Copies destroyed outside the pool stayed in its lists and were touched afterwards.
TEST_F(PoolManagerTest, copies_destroyed_outside_the_pool_are_dropped_when_met) {
  Template("Short", R"({"name": "Short", "components": [{"type": "AutoDelete", "deltime": 0.5}]})");
  Template("Timed", R"({"name": "Timed", "components": [{"type": "TimeDelete", "timer": 0.5}]})");
  // AutoDelete and TimeDelete destroy their object when the time is up and do not hand it back, so
  // the pool has to notice the loss by itself.
  for (const char* name : {"Short", "Timed"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(PoolManager::CreatePool(name, 2));
    ASSERT_NE(Spawn(name), nullptr);
    // Twice the 0.5 s timer. The second copy waits inactive meanwhile, and its timer must not end
    // it too.
    Seconds(1);
    EXPECT_EQ(PoolManager::GetObjectCountInPool(name), 1) << "the destroyed copy is dropped";
    EXPECT_EQ(PoolManager::GetActiveObjectCountInPool(name), 0);
    eng::SceneObject* again = Spawn(name);
    ASSERT_NE(again, nullptr) << "the survivor is handed out";
    EXPECT_FALSE(again->IsDestroyPending());
    // The lost copy is not replaced: a pool made for two now has one to give.
    EXPECT_EQ(Spawn(name), nullptr);
    // The collector has to cope with a pool that has already lost a copy, and leave it fit to be
    // destroyed.
    PoolManager::GarbageCollector(0.01f);
    EXPECT_TRUE(PoolManager::DestroyPool(name));
  }

  // A copy taken under another object goes with it.
  ASSERT_TRUE(PoolManager::CreatePool("Plain", 2));
  eng::SceneObject& holder = world->CreateObject("Holder");
  eng::SceneObject* held = Spawn("Plain");
  // Moving the copy out from under the manager ties its life to the holder, whose destruction
  // takes it along.
  held->GetTransform().SetParent(&holder.GetTransform());
  world->Destroy(&holder);
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Plain"), 1) << "already on its way out at the end of the frame";
  Frames(1);
  EXPECT_EQ(PoolManager::GetPool("Plain").size(), 1u);
  eng::SceneObject* other = Spawn("Plain");
  ASSERT_NE(other, nullptr);
  // One copy went with the holder and the other is out, so nothing is left and the pool does not
  // make up for the loss.
  EXPECT_EQ(Spawn("Plain"), nullptr);
  PoolManager::Despawn(other);
  EXPECT_TRUE(PoolManager::DestroyPool("Plain", true));
  EXPECT_EQ(PoolManager::GetPoolCount(), 0);
}

TEST_F(PoolManagerTest, destroying_a_pool_destroys_its_copies) {
  ASSERT_TRUE(PoolManager::CreatePool("Plain", 3));
  std::vector<eng::Ref<eng::SceneObject>> copies;
  // References are collected while the pool still exists, because its list can no longer be asked
  // once it is destroyed.
  for (eng::SceneObject* o : PoolManager::GetPool("Plain")) copies.emplace_back(o);
  EXPECT_TRUE(PoolManager::DestroyPool("Plain"));
  EXPECT_TRUE(copies[0]) << "at the end of the frame";
  Frames(1);
  for (auto& r : copies) EXPECT_FALSE(r);
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Plain"), -1);
  EXPECT_TRUE(PoolManager::CreatePool("Plain", 1)) << "the template may get a new pool";
}

TEST_F(PoolManagerTest, a_manager_of_an_earlier_world_is_not_used) {
  ASSERT_TRUE(PoolManager::CreatePool("Plain", 1));
  PoolManager* first = PoolManager::Instance();
  // The fixture's world is still alive, so its manager exists as well; Instance must go by the
  // newer world.
  auto second = std::make_unique<eng::World>();
  eng::SceneFiles::Install(*second);
  PoolManager* m = PoolManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m, first);
  EXPECT_EQ(&m->GetObject().GetWorld(), second.get());
  // The pool made above belongs to the first manager and is not carried over.
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Plain"), -1);
}

// DespawnObject ------------------------------------------------------------------------------

TEST_F(PoolManagerTest, a_lifetime_returns_the_copy_and_counts_from_each_spawn) {
  // With a lifeTime of 1 the copy must still be out at 0.9 s and be gone by 1.1 s.
  Template("Life", R"({"name": "Life", "components": [{"type": "DespawnObject", "lifeTime": 1}]})");
  eng::SceneObject* o = Spawn("Life");
  ASSERT_NE(o, nullptr);
  Seconds(0.9f);
  EXPECT_TRUE(o->ActiveSelf());
  Seconds(0.2f);
  EXPECT_FALSE(o->ActiveSelf()) << "forced: gone in the frame after the despawn";
  // Returned early by hand, the pending lifetime call is cancelled with the deactivation.
  o = Spawn("Life");
  Seconds(0.5f);
  PoolManager::Despawn(o);
  // Even without a delay, a DespawnObject winds down over a frame, so the copy is not inactive
  // straight after Despawn.
  Frames(2);
  ASSERT_FALSE(o->ActiveSelf());
  // It has to be the same copy, or a call left over from its first spawn could not show up.
  ASSERT_EQ(Spawn("Life"), o);
  // This is 1.3 s after the first spawn, whose call was due at 1 s, but only 0.8 s after the
  // second. The next 0.3 s bring the second to 1.1 s, past its own lifetime.
  Seconds(0.8f);
  EXPECT_TRUE(o->ActiveSelf()) << "the first spawn's call would have ended it by now";
  Seconds(0.3f);
  EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(PoolManagerTest, a_forced_despawn_vanishes_the_frame_after_its_delay) {
  Template("Delayed", R"({"name": "Delayed", "components": [{"type": "DespawnObject", "despawnDelay": 0.5}]})");
  eng::SceneObject* o = Spawn("Delayed");
  PoolManager::Despawn(o);
  Seconds(0.45f);
  EXPECT_TRUE(o->ActiveSelf());
  Seconds(0.1f);
  // At 0.55 s the delay of 0.5 s is over, but the copy may be in its last waiting frame or already
  // gone; both are accepted here, and two frames later only gone will do.
  EXPECT_TRUE(o->GetComponent<DespawnObject>()->waitDespawn || !o->ActiveSelf());
  Frames(2);
  EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(PoolManagerTest, an_unforced_despawn_waits_for_its_particles) {
  Template("Sparkle", R"({"name": "Sparkle", "components": [
      {"type": "ParticleSystem", "loop": true, "emissionRate": 50, "lifetime": 1},
      {"type": "DespawnObject", "forceDespawn": false}]})");
  eng::SceneObject* o = Spawn("Sparkle");
  Seconds(0.5f);
  auto* ps = o->GetComponent<eng::ParticleSystem>();
  ASSERT_GT(ps->ParticleCount(), 0);
  PoolManager::Despawn(o);
  Frames(2);
  EXPECT_FALSE(ps->IsEmitting()) << "the wind-down stops the emission";
  EXPECT_TRUE(o->ActiveSelf()) << "the live particles finish first";
  // Emission has stopped and a particle lives 1 s, so 1.5 s outlasts the last of them and leaves
  // time for the return.
  Seconds(1.5f);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(o->ActiveSelf());
  // Handed out again, it starts clean and emits.
  ASSERT_EQ(Spawn("Sparkle"), o);
  // The wind-down switched the emission off; unless the spawn turns it on again, a reused copy
  // would stay blank.
  EXPECT_TRUE(ps->IsEmitting());
}

TEST_F(PoolManagerTest, a_copy_is_not_handed_out_while_its_detached_child_effect_plays) {
  Template("Parent", R"({"name": "Parent", "components": [{"type": "DespawnObject"}], "children": [
      {"name": "Splash", "position": [0, 1, 0], "components": [
        {"type": "ParticleSystem", "loop": true, "emissionRate": 40, "lifetime": 1},
        {"type": "DespawnObject", "isChild": true}]}]})");
  // With a single copy in a pool that does not grow, a null from Spawn can only mean that this
  // copy is being held back.
  ASSERT_TRUE(PoolManager::CreatePool("Parent", 1));
  eng::SceneObject* o = Spawn("Parent", {5, 0, 0});
  ASSERT_NE(o, nullptr);
  // Taken before the despawn: once detached, the splash is no longer found under its parent.
  eng::SceneObject* splash = &o->GetTransform().Find("Splash")->GetObject();
  Seconds(0.3f);
  PoolManager::Despawn(o);
  Frames(2);
  EXPECT_FALSE(o->ActiveSelf()) << "the parent itself is forced";
  EXPECT_TRUE(splash->ActiveSelf()) << "its child effect plays on, detached";
  EXPECT_EQ(splash->GetTransform().Parent(), nullptr);
  EXPECT_NEAR(splash->GetTransform().Position().y, 1, 1e-4f) << "kept its place in the world";
  EXPECT_EQ(Spawn("Parent"), nullptr) << "kept out of circulation while the child plays";
  // With so short an inactivity any waiting copy would be due, so the copy survives only because
  // its child is still playing.
  PoolManager::GarbageCollector(0.001f);
  Frames(1);
  EXPECT_EQ(PoolManager::GetObjectCountInPool("Parent"), 1) << "nor collected";
  // The last particles live 1 s after the emission stops; then the splash goes inactive and
  // returns to its parent.
  Seconds(1.6f);
  EXPECT_FALSE(splash->ActiveSelf());
  EXPECT_EQ(splash->GetTransform().Parent(), &o->GetTransform()) << "back under its parent";
  // The local position must be restored too, or the splash would drift a little further with each
  // reuse.
  EXPECT_NEAR(splash->GetTransform().LocalPosition().y, 1, 1e-4f);
  eng::SceneObject* again = Spawn("Parent", {-5, 0, 0});
  ASSERT_EQ(again, o);
  EXPECT_TRUE(splash->ActiveSelf()) << "the spawn shows its children again";
  // The parent first stood at x = 5; reading -5 shows that the splash moves with it again and did
  // not stay where it had played.
  EXPECT_NEAR(splash->GetTransform().Position().x, -5, 1e-4f);
}

TEST_F(PoolManagerTest, a_dynamic_parent_is_followed) {
  eng::SceneObject& hand = world->CreateObject("Hand");
  Template("Follower", R"({"name": "Follower", "components": [{"type": "DespawnObject"}]})");
  eng::SceneObject* o = Spawn("Follower");
  o->GetComponent<DespawnObject>()->dynamicParent = &hand;
  hand.GetTransform().SetPosition({3, 4, 5});
  // The copy takes on the hand's position while a frame runs, so one must pass before the check.
  Frames(1);
  EXPECT_EQ(o->GetTransform().Position(), (eng::Vec3{3, 4, 5}));
}

}  // namespace
