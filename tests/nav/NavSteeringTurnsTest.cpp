// Agents far from the crowd's focus steer in turns and walk on between them: they must still
// keep to the mesh, stop where asked and brake when told, as agents steering every frame do.
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestMap.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

using eng::NavMeshAgent;
using eng::NavStatus;
using eng::Vec3;

namespace {

/// Far enough from the whole two-storey map that every agent on it steers at the lowest rate.
const Vec3 kFarFocus{400, 0, 400};

class NavSteeringTurnsTest : public navtest::NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    navtest::BuildTwoFloorMap(world);
    nav = &eng::NavSystem::Of(world);
    ASSERT_TRUE(nav->Build().ok);
  }
  NavMeshAgent& AddAgent(const std::string& name, const Vec3& at) {
    eng::SceneObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(at);
    return o.AddComponent<NavMeshAgent>();
  }
  /// One frame; counts the agents that sat out the crowd's steering in it.
  void Frame() {
    world.Step(1.0 / 60);
    coasted += nav->CoastingAgents();
    ++frames;
  }
  template <class F>
  float RunUntil(float seconds, F&& done) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frame();
      if (done()) return (i + 1) / 60.0f;
    }
    return -1;
  }
  bool OnMesh(const Vec3& p, float tolerance = 0.2f) {
    eng::NavHit hit;
    return nav->Mesh()->SamplePosition(p, tolerance, hit) == NavStatus::Ok;
  }
  eng::NavSystem* nav = nullptr;
  long coasted = 0;
  long frames = 0;
};

float Flat(const Vec3& a, const Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

TEST_F(NavSteeringTurnsTest, a_far_agent_walks_up_the_ramp_on_the_mesh_and_stops_at_its_destination) {
  NavMeshAgent& agent = AddAgent("Walker", navtest::kGroundUnderUpper);
  nav->SetFocus(kFarFocus);
  ASSERT_TRUE(agent.SetDestination(navtest::kUpperFloor));
  const float pathLength = nav->Mesh()->CalculatePath(navtest::kGroundUnderUpper, navtest::kUpperFloor).Length();
  eng::Transform& t = agent.GetTransform();
  int offMesh = 0;
  float took = RunUntil(40, [&] {
    if (!OnMesh(t.Position(), 0.1f)) ++offMesh;
    return agent.ReachedDestination() && glm::length(agent.Velocity()) < 0.01f;
  });
  ASSERT_GT(took, 0) << "stopped at " << t.Position().x << ", " << t.Position().y << ", " << t.Position().z;
  EXPECT_EQ(offMesh, 0) << "held on the mesh between turns, on the ramp too";
  EXPECT_LT(glm::distance(t.Position(), navtest::kUpperFloor), 0.2f);
  EXPECT_GT(took, pathLength / agent.speed);
  EXPECT_LT(took, pathLength / agent.speed + 4) << "walking on between turns keeps the pace";
  // Ten turns a second at sixty frames: most frames are spent walking on.
  EXPECT_GT(coasted, frames / 2);
  const Vec3 held = t.Position();
  Run(1);
  EXPECT_LT(glm::distance(t.Position(), held), 0.02f) << "stays where it stopped";
}

TEST_F(NavSteeringTurnsTest, fifty_far_agents_reach_scattered_targets_without_leaving_the_mesh) {
  nav->SetFocus(kFarFocus);
  eng::Random rng(7);
  std::vector<Vec3> targets;
  auto farFromAll = [&](const Vec3& p) {
    for (const Vec3& q : targets) {
      if (glm::distance(p, q) < 1.5f) return false;
    }
    return true;
  };
  while (targets.size() < 50) {
    Vec3 p;
    ASSERT_EQ(nav->Mesh()->RandomPointNear({0, 0, 0}, 19, rng, p), NavStatus::Ok);
    if (farFromAll(p)) targets.push_back(p);
  }
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 50; ++i) {
    Vec3 start;
    ASSERT_EQ(nav->Mesh()->RandomPointNear({0, 0, 0}, 19, rng, start), NavStatus::Ok);
    NavMeshAgent& a = AddAgent("A" + std::to_string(i), start);
    ASSERT_TRUE(a.SetDestination(targets[i]));
    agents.push_back(&a);
  }
  int offMesh = 0;
  float took = RunUntil(90, [&] {
    int arrived = 0;
    for (int i = 0; i < 50; ++i) {
      const Vec3 p = agents[i]->GetTransform().Position();
      if (!OnMesh(p)) ++offMesh;
      if (glm::distance(p, targets[i]) < 0.3f) ++arrived;
    }
    return arrived == 50;
  });
  EXPECT_EQ(offMesh, 0);
  EXPECT_GT(took, 0);
  EXPECT_GT(coasted, 0);
}

TEST_F(NavSteeringTurnsTest, a_far_agent_stops_at_its_stopping_distance_and_brakes_when_told) {
  nav->SetFocus(kFarFocus);
  NavMeshAgent& stopper = AddAgent("Stopper", {-18, 0, -8});
  stopper.stoppingDistance = 2;
  stopper.obstacleAvoidance = eng::NavAvoidance::None;
  ASSERT_TRUE(stopper.SetDestination({-2, 0, -8}));
  float took = RunUntil(20, [&] { return stopper.ReachedDestination() && glm::length(stopper.Velocity()) < 0.01f; });
  ASSERT_GT(took, 0);
  EXPECT_NEAR(Flat(stopper.GetTransform().Position(), {-2, 0, -8}), 2, 0.15f);

  NavMeshAgent& pauser = AddAgent("Pauser", {-18, 0, 8});
  ASSERT_TRUE(pauser.SetDestination({18, 0, 8}));
  Run(2);
  ASSERT_GT(glm::length(pauser.Velocity()), 1);
  pauser.Stop();
  // From 3.5 m/s at 8 m/s² the brakes take under half a second; a stop is not left for a turn.
  Run(0.6f);
  EXPECT_LT(glm::length(pauser.Velocity()), 0.01f);
  pauser.Resume();
  EXPECT_GT(RunUntil(20, [&] { return Flat(pauser.GetTransform().Position(), {18, 0, 8}) < 0.2f; }), 0);
}

TEST_F(NavSteeringTurnsTest, agents_near_the_focus_or_without_one_steer_every_frame) {
  NavMeshAgent& near = AddAgent("Near", {-18, 0, -9});
  NavMeshAgent& far = AddAgent("Far", {-18, 0, 9});
  near.SetDestination({18, 0, -9});
  far.SetDestination({18, 0, 9});
  Run(0.5f);
  EXPECT_FALSE(nav->HasFocus());
  RunUntil(1, [] { return false; });
  EXPECT_EQ(coasted, 0) << "no focus: every agent steers every frame";

  // A focus between the two, as a camera between them: both are within 15 m and steer every frame.
  ASSERT_GT(Flat(near.GetTransform().Position(), far.GetTransform().Position()), 16);
  auto middle = [&] { return (near.GetTransform().Position() + far.GetTransform().Position()) * 0.5f; };
  coasted = 0;
  RunUntil(0.5f, [&] {
    nav->SetFocus(middle());
    return false;
  });
  EXPECT_EQ(coasted, 0) << "within 15 m of the focus both steer every frame";
  // The focus following one of them, 18 m from the other: only the other waits for its turns.
  coasted = 0;
  long framesBefore = frames;
  int most = 0;
  RunUntil(0.5f, [&] {
    nav->SetFocus(near.GetTransform().Position());
    most = std::max(most, nav->CoastingAgents());
    return false;
  });
  EXPECT_EQ(most, 1);
  // Twenty turns a second at sixty frames: it sits out two frames in three.
  EXPECT_NEAR(static_cast<double>(coasted) / static_cast<double>(frames - framesBefore), 2.0 / 3, 0.1);
  nav->SetFocus(kFarFocus);
  RunUntil(0.5f, [] { return false; });
  EXPECT_GT(coasted, 0);
  nav->ClearFocus();
  coasted = 0;
  RunUntil(0.5f, [] { return false; });
  EXPECT_EQ(coasted, 0);
}

TEST_F(NavSteeringTurnsTest, a_focus_that_is_not_a_point_is_refused) {
  nav->SetFocus({NAN, 0, 0});
  EXPECT_FALSE(nav->HasFocus());
  EXPECT_TRUE(eng::Log::Contains("navigation: the focus must be a point"));
}

TEST_F(NavSteeringTurnsTest, agents_walking_head_on_step_aside_whether_they_steer_in_turns_or_not) {
  for (bool focus : {false, true}) {
    if (focus) nav->SetFocus(kFarFocus);
    const float z = focus ? -7.0f : 7.0f;
    NavMeshAgent& a = AddAgent(focus ? "EastF" : "East", {-18, 0, z});
    NavMeshAgent& b = AddAgent(focus ? "WestF" : "West", {18, 0, z});
    a.SetDestination({18, 0, z});
    b.SetDestination({-18, 0, z});
    float closest = 100;
    float took = RunUntil(30, [&] {
      closest = std::min(closest, Flat(a.GetTransform().Position(), b.GetTransform().Position()));
      return Flat(a.GetTransform().Position(), {18, 0, z}) < 0.2f &&
             Flat(b.GetTransform().Position(), {-18, 0, z}) < 0.2f;
    });
    EXPECT_GT(took, 0) << (focus ? "in turns" : "every frame");
    // Two radii of 0.3 m: they may brush shoulders, not walk through each other.
    EXPECT_GT(closest, 0.5f) << (focus ? "in turns" : "every frame");
    a.GetObject().SetActive(false);
    b.GetObject().SetActive(false);
  }
}
