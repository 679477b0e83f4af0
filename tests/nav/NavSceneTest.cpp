// The navigation system in a loaded scene: built when the scene has loaded, agents from the file.
#include <gtest/gtest.h>

#include "NavTestMap.h"
#include "engine/data/SceneFiles.h"
#include "engine/data/Snapshot.h"
#include "engine/nav/NavMeshAgent.h"

using eng::Vec3;

namespace {

// Loads the nav_demo scene for each test and checks what its three walkers do with the navigation
// system that arrives with it. SetUp installs the scene files before loading and keeps the system
// in nav; the tests then step the world with Run and look walkers up by name through Agent.
// Nothing moves between Run calls, so each expectation describes the moment the last one ended.
class NavSceneTest : public navtest::NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    eng::SceneFiles::Install(world);
    std::string err;
    ASSERT_TRUE(world.LoadScene("nav_demo", &err)) << err;
    nav = world.GetSystem<eng::NavSystem>();
    ASSERT_NE(nav, nullptr) << "the scene's agents bring the system";
  }
  eng::NavMeshAgent& Agent(const std::string& name) {
    eng::SceneObject* o = world.Find(name);
    // Throws because a function returning a reference cannot use ASSERT; GoogleTest reports the
    // exception as a failure of the running test.
    if (!o || !o->GetComponent<eng::NavMeshAgent>()) throw std::runtime_error("no agent " + name);
    return *o->GetComponent<eng::NavMeshAgent>();
  }
  eng::NavSystem* nav = nullptr;
};

float Flat(const Vec3& a, const Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

TEST_F(NavSceneTest, the_demo_walkers_cross_the_ramps_and_arrive) {
  EXPECT_TRUE(nav->LastReport().ok);
  EXPECT_EQ(nav->LastReport().cacheFile.filename(), "nav_demo.navmesh");
  EXPECT_EQ(nav->AgentCount(), 3u);
  struct Walker {
    const char* name;
    Vec3 goal;
    float stoppingDistance;
  };
  // The goals must match the destinations in the scene, since the test sets none itself.
  const Walker walkers[] = {
      {"Walker1", {15, 3, 6}, 0}, {"Walker2", {-15, 0, 6}, 0.5f}, {"Walker3", {5, 3, 8}, 0}};
  for (const Walker& w : walkers) EXPECT_TRUE(Agent(w.name).IsOnNavMesh()) << w.name;
  Run(1);
  for (const Walker& w : walkers) EXPECT_TRUE(Agent(w.name).HasPath()) << w.name;
  Run(24);
  for (const Walker& w : walkers) {
    const Vec3 p = Agent(w.name).GetTransform().Position();
    // An agent should halt its stopping distance short of the goal: Walker2, with 0.5, passes
    // between 0.3 and 0.7 m away, the others within 0.2 m. Flat ignores height, so the next line
    // checks the floor.
    EXPECT_NEAR(Flat(p, w.goal), w.stoppingDistance, 0.2f) << w.name;
    EXPECT_NEAR(p.y, w.goal.y, 0.15f) << w.name << " is on the right floor";
  }
}

TEST_F(NavSceneTest, the_snapshot_shows_the_agent_fields_and_set_changes_them) {
  Run(0.5f);
  eng::Json snap = eng::SnapshotObject(*world.Find("Walker1"));
  const eng::Json& f = snap["components"]["NavMeshAgent"];
  for (const char* key : {"speed", "acceleration", "angularSpeed", "stoppingDistance", "destination", "hasPath",
                          "pathPending", "remainingDistance", "velocity", "isStopped", "updatePosition",
                          "updateRotation", "isOnNavMesh", "obstacleAvoidance"}) {
    EXPECT_TRUE(f.contains(key)) << key;
  }
  EXPECT_EQ(f["hasPath"], true);
  EXPECT_EQ(f["obstacleAvoidance"], "Good");
  EXPECT_GT(f["remainingDistance"].get<float>(), 10);
  std::string err;
  ASSERT_TRUE(eng::SetNamedValue(world, "Walker1:NavMeshAgent.isStopped", "true", err)) << err;
  Run(2);
  EXPECT_LT(glm::length(Agent("Walker1").Velocity()), 0.01f);
  // The new destination is given while the walker is still stopped; clearing isStopped afterwards
  // lets it set off.
  ASSERT_TRUE(eng::SetNamedValue(world, "Walker1:NavMeshAgent.destination", "[-15, 0, -8]", err)) << err;
  ASSERT_TRUE(eng::SetNamedValue(world, "Walker1:NavMeshAgent.isStopped", "false", err)) << err;
  Run(12);
  EXPECT_LT(Flat(Agent("Walker1").GetTransform().Position(), {-15, 0, -8}), 0.3f);
}

TEST_F(NavSceneTest, a_reloaded_scene_uses_the_cached_mesh) {
  // The fixture gives each test its own cache folder, so the first load finds no mesh there and
  // the second finds the one the first left. nav is not fetched again, so the test relies on the
  // system outliving the reload.
  EXPECT_EQ(nav->LastReport().cache, eng::NavCacheState::Missing);
  std::string err;
  ASSERT_TRUE(world.LoadScene("nav_demo", &err)) << err;
  EXPECT_EQ(nav->LastReport().cache, eng::NavCacheState::Hit);
  EXPECT_EQ(nav->AgentCount(), 3u) << "the old scene's agents are gone, the new ones placed";
  for (const char* name : {"Walker1", "Walker2", "Walker3"}) EXPECT_TRUE(Agent(name).IsOnNavMesh()) << name;
}
