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

class NavSteeringTurnsTest : public navtest::TwoFloorAgents {};

using navtest::Flat;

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
  ScatteredWalk walk;
  ASSERT_NO_FATAL_FAILURE(WalkFiftyToScatteredTargets(7, walk));
  EXPECT_EQ(walk.offMesh, 0);
  EXPECT_GT(walk.took, 0);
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
