// The mesh built on a worker thread: a world that holds its frames meanwhile, one that waits for
// it, the cache still read at once, and builds dropped when their scene goes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "NavTestMap.h"

using eng::NavCacheState;

namespace {

/// Counts its frames: a stand-in for the scene's behaviour, or (kept across loads) the loading
/// screen.
class FrameCounter : public eng::Component {
  KW_COMPONENT(FrameCounter, eng::Component)
 public:
  int frames = 0;
  void OnFrame() override { ++frames; }
};
KW_REGISTER_COMPONENT(FrameCounter, "TestFrameCounter") {}

class NavBackgroundBuildTest : public navtest::NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    navtest::BuildTwoFloorMap(world);
    nav = &eng::NavSystem::Of(world);
    nav->SetCacheKey("background");
    agent = &world.CreateObject("Walker");
    agent->GetTransform().SetPosition(navtest::kGroundUnderUpper);
    agent->AddComponent<eng::NavMeshAgent>();
    sceneCounter = &agent->AddComponent<FrameCounter>();
    auto& screen = world.CreateObject("Loading screen");
    world.MarkSurvivesLoad(screen);
    screenCounter = &screen.AddComponent<FrameCounter>();
    world.Step(1.0 / 60);  // first runs, and the first mesh, built in that frame
    std::filesystem::remove_all(eng::UserFolders::CacheDir());
  }

  eng::NavSystem* nav = nullptr;
  eng::SceneObject* agent = nullptr;
  FrameCounter* sceneCounter = nullptr;
  FrameCounter* screenCounter = nullptr;
};

TEST_F(NavBackgroundBuildTest, a_held_world_runs_only_what_survives_loads_until_the_mesh_is_in) {
  world.SetHoldForLoadWork(true);
  nav->BuildInBackground();
  ASSERT_TRUE(nav->Building()) << "nothing in the cache: the build runs on a worker";
  EXPECT_FALSE(agent->GetComponent<eng::NavMeshAgent>()->IsOnNavMesh()) << "agents wait off the mesh";
  std::vector<float> progress;
  int held = 0;
  for (int i = 0; i < 10000 && nav->Building(); ++i) {
    const float p = world.LoadWorkProgress();  // may take the mesh in, when it is done
    if (p < 0) break;
    progress.push_back(p);
    const int scene = sceneCounter->frames, screen = screenCounter->frames;
    const double time = world.GetClock().time;
    world.Step(1.0 / 60);
    if (!nav->Building()) break;  // taken in at the start of this frame, which then ran
    ++held;
    EXPECT_EQ(sceneCounter->frames, scene) << "the scene's behaviour waits";
    EXPECT_EQ(world.GetClock().time, time) << "the scene's clock stands still";
    EXPECT_EQ(screenCounter->frames, screen + 1) << "the loading screen runs on";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // as a window's frames would
  }
  ASSERT_FALSE(nav->Building()) << "the build never finished";
  EXPECT_GT(held, 0);
  EXPECT_LT(world.LoadWorkProgress(), 0) << "no work left";
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_GE(progress[i], 0);
    EXPECT_LE(progress[i], 1);
    if (i > 0) {
      EXPECT_LE(progress[i - 1], progress[i]) << "the progress only climbs";
    }
  }
  EXPECT_EQ(nav->LastReport().cache, NavCacheState::Missing);
  EXPECT_TRUE(nav->LastReport().ok);
  EXPECT_TRUE(std::filesystem::exists(nav->LastReport().cacheFile)) << "the built mesh is cached";
  EXPECT_TRUE(agent->GetComponent<eng::NavMeshAgent>()->IsOnNavMesh()) << "waiting agents are placed";
}

TEST_F(NavBackgroundBuildTest, a_world_that_does_not_hold_waits_for_the_mesh_in_its_next_frame) {
  const int before = sceneCounter->frames;
  nav->BuildInBackground();
  world.Step(1.0 / 60);
  EXPECT_FALSE(nav->Building());
  EXPECT_TRUE(nav->LastReport().ok);
  EXPECT_EQ(sceneCounter->frames, before + 1);
  EXPECT_TRUE(agent->GetComponent<eng::NavMeshAgent>()->IsOnNavMesh());
}

TEST_F(NavBackgroundBuildTest, a_query_during_the_build_waits_for_it_and_gets_the_same_mesh) {
  const int polygons = nav->Build().polygons;
  std::filesystem::remove_all(eng::UserFolders::CacheDir());
  nav->BuildInBackground();
  ASSERT_TRUE(nav->Building());
  ASSERT_NE(nav->Mesh(), nullptr);
  EXPECT_FALSE(nav->Building());
  EXPECT_EQ(nav->Mesh()->PolygonCount(), polygons);
}

TEST_F(NavBackgroundBuildTest, a_cached_mesh_is_read_at_once) {
  ASSERT_EQ(nav->Build().cache, NavCacheState::Missing);
  nav->BuildInBackground();
  EXPECT_FALSE(nav->Building());
  EXPECT_EQ(nav->LastReport().cache, NavCacheState::Hit);
  EXPECT_LT(world.LoadWorkProgress(), 0);
}

TEST_F(NavBackgroundBuildTest, a_build_is_dropped_with_its_scene_or_its_world) {
  world.SetHoldForLoadWork(true);
  nav->BuildInBackground();
  ASSERT_TRUE(nav->Building());
  const std::filesystem::path file = eng::UserFolders::CacheDir() / "navmesh" / "background.navmesh";
  nav->OnSceneUnload();
  EXPECT_FALSE(nav->Building());
  EXPECT_LT(world.LoadWorkProgress(), 0);
  EXPECT_FALSE(agent->GetComponent<eng::NavMeshAgent>()->IsOnNavMesh()) << "nothing of it was taken in";
  EXPECT_FALSE(std::filesystem::exists(file)) << "nor cached";
  // A world that goes while its build runs waits for the worker to stop (the sanitizers would
  // catch a worker left writing into it).
  auto other = std::make_unique<eng::World>();
  navtest::BuildTwoFloorMap(*other);
  auto& otherNav = eng::NavSystem::Of(*other);
  otherNav.SetCacheKey("background-other");
  otherNav.BuildInBackground();
  EXPECT_TRUE(otherNav.Building());
  other.reset();
}

}  // namespace
