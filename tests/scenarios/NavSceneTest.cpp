// The navigation system in a loaded scene: built when the scene has loaded, agents from the file.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "NavTestMap.h"
#include "app/ScriptRunner.h"
#include "engine/data/Content.h"
#include "engine/data/SceneFiles.h"
#include "engine/data/Snapshot.h"
#include "engine/nav/NavMeshAgent.h"

using eng::Vec3;

namespace {

// Loads the nav_demo scene and checks that its agents are put on the navigation mesh, walk to
// their goals, show and accept named values, and reuse a cached mesh. SetUp installs the scene
// files before loading, and takes the navigation system from the world only afterwards, since the
// scene's agents bring it. The tests then advance the world with Run and look agents up by name.
// The last one drives the same world through the shipped script instead and judges the dump that
// the script writes.
class NavSceneTest : public navtest::NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    eng::SceneFiles::Install(world);
    std::string err;
    ASSERT_TRUE(world.LoadScene("nav_demo", &err)) << err;
    nav = world.GetSystem<eng::NavSystem>();
    // A fatal failure in SetUp keeps the test body from running, so the tests use nav without
    // checking it again.
    ASSERT_NE(nav, nullptr) << "the scene's agents bring the system";
  }
  // Throws with the walker's name when the object or its agent is absent, so callers can use the
  // reference unchecked. The reference belongs to the loaded scene: look the agent up again after
  // a reload.
  eng::NavMeshAgent& Agent(const std::string& name) {
    eng::SceneObject* o = world.Find(name);
    if (!o || !o->GetComponent<eng::NavMeshAgent>()) throw std::runtime_error("no agent " + name);
    return *o->GetComponent<eng::NavMeshAgent>();
  }
  eng::NavSystem* nav = nullptr;
};

// Distance on the ground plane only. (15, 3, 6) and (15, 0, 6) are 0 apart here, so callers that
// care about the floor compare y separately.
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
  // Nothing here sends the walkers off: these are the goals and stopping distances the scene is
  // expected to give them. Walker2 should halt 0.5 short of its goal, so with the 0.2 tolerance it
  // passes between 0.3 and 0.7 away, while the other two must be within 0.2.
  const Walker walkers[] = {{"Walker1", {15, 3, 6}, 0}, {"Walker2", {-15, 0, 6}, 0.5f}, {"Walker3", {5, 3, 8}, 0}};
  for (const Walker& w : walkers) EXPECT_TRUE(Agent(w.name).IsOnNavMesh()) << w.name;
  // The path is checked early, while the walkers are still under way; arrival is judged only after
  // the longer run.
  Run(1);
  for (const Walker& w : walkers) EXPECT_TRUE(Agent(w.name).HasPath()) << w.name;
  Run(24);
  for (const Walker& w : walkers) {
    const Vec3 p = Agent(w.name).GetTransform().Position();
    EXPECT_NEAR(Flat(p, w.goal), w.stoppingDistance, 0.2f) << w.name;
    EXPECT_NEAR(p.y, w.goal.y, 0.15f) << w.name << " is on the right floor";
  }
}

TEST_F(NavSceneTest, the_snapshot_shows_the_agent_fields_and_set_changes_them) {
  // Long enough for a path to be there, short enough that more than 10 of it remains, which the
  // checks below rely on.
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
  // The new destination is set while the agent is still stopped, and the walk starts once
  // isStopped is cleared.
  ASSERT_TRUE(eng::SetNamedValue(world, "Walker1:NavMeshAgent.destination", "[-15, 0, -8]", err)) << err;
  ASSERT_TRUE(eng::SetNamedValue(world, "Walker1:NavMeshAgent.isStopped", "false", err)) << err;
  Run(12);
  EXPECT_LT(Flat(Agent("Walker1").GetTransform().Position(), {-15, 0, -8}), 0.3f);
}

TEST_F(NavSceneTest, a_reloaded_scene_uses_the_cached_mesh) {
  // The load in SetUp must have found no cached mesh, so this needs a cache that starts empty for
  // the test. That first load leaves the file which the second one hits.
  EXPECT_EQ(nav->LastReport().cache, eng::NavCacheState::Missing);
  std::string err;
  ASSERT_TRUE(world.LoadScene("nav_demo", &err)) << err;
  // nav is still the pointer taken in SetUp, so this also relies on the world keeping the same
  // system across a scene load.
  EXPECT_EQ(nav->LastReport().cache, eng::NavCacheState::Hit);
  EXPECT_EQ(nav->AgentCount(), 3u) << "the old scene's agents are gone, the new ones placed";
  for (const char* name : {"Walker1", "Walker2", "Walker3"}) EXPECT_TRUE(Agent(name).IsOnNavMesh()) << name;
}

TEST_F(NavSceneTest, the_demo_script_dumps_every_walker_at_its_marker) {
  // The shipped script, with its dump sent to this test's folder.
  std::ifstream in(eng::Content::Path("scripts/nav_demo.txt"));
  ASSERT_TRUE(in) << "content/scripts/nav_demo.txt is missing";
  std::vector<std::string> lines;
  const std::filesystem::path dumpFile = dir / "nav_demo_dump.json";
  for (std::string line; std::getline(in, line);) {
    // The whole argument is replaced, not just its folder, so every dump line in the script would
    // write to this one file.
    lines.push_back(line.rfind("dump ", 0) == 0 ? "dump " + dumpFile.string() : line);
  }
  std::ostringstream out;
  eng::ScriptRunner runner(world, out);
  ASSERT_TRUE(runner.Run(lines)) << runner.Error();
  std::ifstream dumped(dumpFile);
  ASSERT_TRUE(dumped);
  const eng::Json snap = eng::Json::parse(dumped);
  std::map<std::string, Vec3> markers, walkers;
  std::map<std::string, Vec3> goals;
  for (const auto& o : snap["objects"]) {
    const std::string path = o["path"];
    const Vec3 p(o["position"][0].get<float>(), o["position"][1].get<float>(), o["position"][2].get<float>());
    // The 8 characters of "Markers/" are cut off, so "Markers/A" is stored as "A". Walkers keep
    // their full path as key.
    if (path.rfind("Markers/", 0) == 0) markers[path.substr(8)] = p;
    if (o["components"].contains("NavMeshAgent")) {
      walkers[path] = p;
      const auto& d = o["components"]["NavMeshAgent"]["destination"];
      goals[path] = Vec3(d[0].get<float>(), d[1].get<float>(), d[2].get<float>());
      EXPECT_EQ(o["components"]["NavMeshAgent"]["hasPath"], true) << path;
    }
  }
  ASSERT_EQ(walkers.size(), 3u);
  for (const auto& [name, at] : walkers) {
    // Each walker's destination is one of the markers, and it stands there (or within its
    // stopping distance of it) on the marker's floor.
    bool atMarker = false;
    for (const auto& [marker, m] : markers) {
      // One and the same marker must meet all three conditions. The 0.7 covers a stopping distance
      // of 0.5 plus 0.2 of slack, and the height test rejects a walker standing above or below its
      // marker on another floor.
      if (Flat(goals[name], m) < 0.1f && Flat(at, m) < 0.7f && std::abs(at.y - m.y) < 0.15f) atMarker = true;
    }
    EXPECT_TRUE(atMarker) << name << " at " << at.x << ", " << at.y << ", " << at.z;
  }
  EXPECT_NE(out.str().find("Walker1:NavMeshAgent.hasPath = true"), std::string::npos) << out.str();
}
