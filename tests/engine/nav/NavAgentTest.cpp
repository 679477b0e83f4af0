// Agents on the crowd: walking, stopping, warping, switching off.
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestMap.h"
#include "engine/data/SceneFiles.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

using eng::NavMeshAgent;
using eng::NavStatus;
using eng::Vec3;

namespace {

// Drives navigation agents over a two-floor map with simulated frames and checks where they end
// up, how fast they move and what they report about their paths. The tests add agents through the
// fixture, give them a destination and then step the world. SetDestination only files a request
// and the first path arrives in a later step, so several tests step one frame before they measure.
// Flat compares positions without their height, and a positive result from RunUntil counts as
// having arrived. Some tests also search the shared log for the warning that a refused call leaves
// behind.
class NavAgentTest : public navtest::TwoFloorAgents {};

using navtest::Flat;

}  // namespace

TEST_F(NavAgentTest, an_agent_walks_up_the_ramp_to_the_floor_above) {
  NavMeshAgent& agent = AddAgent("Walker", navtest::kGroundUnderUpper);
  ASSERT_TRUE(agent.IsOnNavMesh());
  ASSERT_TRUE(agent.SetDestination(navtest::kUpperFloor));
  // Before the first step the request is only waiting: there is no path yet, and the distance is
  // reported as infinite, so nobody can mistake it for an arrival.
  EXPECT_TRUE(agent.PathPending());
  EXPECT_FALSE(agent.HasPath());
  EXPECT_TRUE(std::isinf(agent.RemainingDistance()));
  world.Step(1.0 / 60);
  EXPECT_TRUE(agent.HasPath());
  EXPECT_FALSE(agent.PathPending());
  // The expected length is asked of the mesh itself, so the checks below follow the map if its
  // measurements change.
  const float pathLength = nav->Mesh()->CalculatePath(navtest::kGroundUnderUpper, navtest::kUpperFloor).Length();
  EXPECT_NEAR(agent.RemainingDistance(), pathLength, 0.5f);

  eng::Transform& t = agent.GetTransform();
  // Starts far to the right of the map, so the first sampled position replaces it.
  float lowestX = 100;
  float took = RunUntil(40, [&] {
    lowestX = std::min(lowestX, t.Position().x);
    return glm::distance(t.Position(), navtest::kUpperFloor) < 0.2f;
  });
  ASSERT_GT(took, 0) << "stopped at " << t.Position().x << ", " << t.Position().y << ", " << t.Position().z;
  // Arriving is not proof enough, since the target lies above the start. Passing x = -7 shows that
  // the agent really walked out to the ramp and came back on the upper level.
  EXPECT_LT(lowestX, -7) << "went round by the ramp";
  // About 40 m at 3.5 m/s, with starting and braking.
  EXPECT_GT(took, pathLength / agent.speed);
  // With 40 m at 3.5 m/s the walk takes at least 11.4 s, and the 4 s on top cover speeding up,
  // braking and corners.
  EXPECT_LT(took, pathLength / agent.speed + 4);
  EXPECT_NEAR(t.Position().y, 3, 0.15f);
}

TEST_F(NavAgentTest, the_object_turns_towards_its_motion_at_the_angular_speed) {
  NavMeshAgent& agent = AddAgent("Turner", {-18, 0, 8});
  agent.angularSpeed = 90;
  eng::Transform& t = agent.GetTransform();
  // The turn is measured from this facing, so the test stops here if the object does not start out
  // looking forward.
  ASSERT_NEAR(eng::math::Angle(t.Forward(), eng::math::Forward), 0, 1e-3f);
  agent.SetDestination({-18, 0, -9});  // straight back (-z): a half turn
  Run(1.0f);
  // One second at 90 degrees a second: a quarter of the way round, not more.
  EXPECT_NEAR(eng::math::Angle(t.Forward(), eng::math::Forward), 90, 8);
  // Three seconds have now passed, while a half turn at 90 degrees a second needs two. The spare
  // second shows that the turning ends at the new direction and does not run past it.
  Run(2.0f);
  EXPECT_NEAR(eng::math::Angle(t.Forward(), eng::math::Back), 0, 8);
}

TEST_F(NavAgentTest, fifty_agents_reach_scattered_targets_without_leaving_the_mesh) {
  ScatteredWalk walk;
  // A fatal assertion inside a helper only leaves that helper. The wrapper makes it end this test
  // too, before the walk's results are read.
  ASSERT_NO_FATAL_FAILURE(WalkFiftyToScatteredTargets(2024, walk));
  EXPECT_EQ(nav->AgentCount(), 50u);
  EXPECT_EQ(walk.offMesh, 0);
  // The distances are checked one by one only when took is negative, so that the messages name the
  // agents which are still 0.3 m or more from their targets.
  if (walk.took < 0) {
    for (int i = 0; i < 50; ++i) {
      const Vec3 p = walk.agents[i]->GetTransform().Position();
      EXPECT_LT(glm::distance(p, walk.targets[i]), 0.3f)
          << "agent " << i << " at " << p.x << ", " << p.y << ", " << p.z;
    }
  }
}

TEST_F(NavAgentTest, stopping_distance_ends_the_walk_short_of_the_destination) {
  struct Case {
    float stoppingDistance;
    bool autoBraking;
    // How far the final gap may differ from the stopping distance. The unbraked case needs a full
    // metre: it may halt anywhere from 1 m to 2.05 m from the goal, the upper end being set by the
    // separate limit below.
    float tolerance;
  };
  // Without braking the agent slows only once it is inside the stopping distance.
  const Case cases[] = {{2, true, 0.15f}, {0.5f, true, 0.15f}, {2, false, 1.0f}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own lane, at z = -8, -4 and 0, because the agents of earlier cases stay
    // where they stopped.
    const Vec3 start{-18, 0, -8 + 4.0f * n}, goal{-2, 0, -8 + 4.0f * n};
    // The increment comes after start and goal were worked out, so the failure messages below
    // count the cases from 1.
    NavMeshAgent& agent = AddAgent("Stopper" + std::to_string(n++), start);
    agent.stoppingDistance = c.stoppingDistance;
    agent.autoBraking = c.autoBraking;
    // Keeps the agents already standing in the other lanes from influencing this one's course.
    agent.obstacleAvoidance = eng::NavAvoidance::None;
    ASSERT_TRUE(agent.SetDestination(goal));
    // Being inside the stopping distance is not enough, as the agent may still be rolling. Waiting
    // until it is almost still makes the gap measured next the final one.
    float took = RunUntil(20, [&] { return agent.ReachedDestination() && glm::length(agent.Velocity()) < 0.01f; });
    ASSERT_GT(took, 0) << "case " << n;
    const float gap = Flat(agent.GetTransform().Position(), goal);
    EXPECT_NEAR(gap, c.stoppingDistance, c.tolerance) << "case " << n;
    EXPECT_LE(gap, c.stoppingDistance + 0.05f) << "case " << n;
    // The remaining distance runs to the goal itself, not to the edge of the stopping distance: an
    // agent that halts 2 m short reports about 2, not 0.
    EXPECT_NEAR(agent.RemainingDistance(), gap, 0.05f) << "case " << n;
    EXPECT_TRUE(agent.HasPath());
    Run(1);
    EXPECT_NEAR(Flat(agent.GetTransform().Position(), goal), gap, 0.02f) << "stays stopped";
  }
}

TEST_F(NavAgentTest, remaining_distance_shrinks_with_the_walk) {
  NavMeshAgent& agent = AddAgent("Walker", {-18, 0, -5});
  // No path at all reads as 0, unlike a path still being worked out, which reads as infinite.
  EXPECT_EQ(agent.RemainingDistance(), 0) << "no path yet";
  agent.SetDestination({-18, 0, 9});  // straight along the west side, past the pillar
  world.Step(1.0 / 60);
  float last = agent.RemainingDistance();
  EXPECT_NEAR(last, 14, 0.5f);
  // 120 frames of 1/60 s make two seconds. The distance may stay level between frames but not
  // grow, apart from a millimetre of rounding.
  for (int i = 0; i < 120; ++i) {
    world.Step(1.0 / 60);
    float now = agent.RemainingDistance();
    EXPECT_LE(now, last + 1e-3f) << "frame " << i;
    last = now;
  }
  // Two seconds at up to 3.5 m/s, starting from rest.
  EXPECT_LT(last, 14 - 4);
  // Takes effect at once: the checks below run without another step.
  agent.ResetPath();
  EXPECT_FALSE(agent.HasPath());
  EXPECT_EQ(agent.RemainingDistance(), 0);
}

TEST_F(NavAgentTest, speed_and_acceleration_limit_the_motion) {
  NavMeshAgent& agent = AddAgent("Runner", {-18, 0, -9});
  agent.speed = 2;
  agent.acceleration = 4;
  agent.obstacleAvoidance = eng::NavAvoidance::None;
  agent.SetDestination({18, 0, -9});
  // This step brings the path in, so the time measured next is spent accelerating and not waiting.
  world.Step(1.0 / 60);
  // Half a second of acceleration at 4 m/s² reaches 2 m/s.
  Run(0.25f);
  // A quarter of a second at 4 m/s² gives 1 m/s. One frame adds about 0.07 m/s, so the tolerance
  // allows for roughly two frames either way.
  EXPECT_NEAR(glm::length(agent.Velocity()), 1.0f, 0.15f);
  float top = 0;
  for (int i = 0; i < 120; ++i) {
    world.Step(1.0 / 60);
    top = std::max(top, glm::length(agent.Velocity()));
  }
  // Checks both sides: the agent gets up to its set speed and does not exceed it in any sampled
  // frame.
  EXPECT_NEAR(top, 2, 0.05f);
}

TEST_F(NavAgentTest, a_stopped_agent_brakes_keeps_its_path_and_walks_on_when_resumed) {
  NavMeshAgent& agent = AddAgent("Pauser", {-18, 0, -9});
  agent.SetDestination({18, 0, -9});
  Run(2);
  agent.Stop();
  // Time to brake. The position is noted only after this, so that the last of the braking is not
  // taken for drifting.
  Run(1.5f);
  EXPECT_LT(glm::length(agent.Velocity()), 0.01f);
  const Vec3 held = agent.GetTransform().Position();
  Run(1);
  EXPECT_LT(glm::distance(agent.GetTransform().Position(), held), 0.01f);
  EXPECT_TRUE(agent.HasPath());
  EXPECT_TRUE(agent.IsStopped());
  // No new SetDestination follows, so arriving shows that the path kept during the stop is the one
  // being walked.
  agent.Resume();
  float took = RunUntil(20, [&] { return Flat(agent.GetTransform().Position(), {18, 0, -9}) < 0.2f; });
  EXPECT_GT(took, 0);
}

TEST_F(NavAgentTest, warp_moves_the_agent_onto_the_mesh_and_drops_its_path) {
  NavMeshAgent& agent = AddAgent("Jumper", {-10, 0, 0});
  agent.SetDestination({-18, 0, -9});
  // Lets the agent get under way first; dropping the path means something only if there is one.
  Run(0.5f);
  ASSERT_TRUE(agent.HasPath());
  // A little above the upper floor: the agent lands on it.
  ASSERT_TRUE(agent.Warp({12, 3.5f, 4}));
  EXPECT_FALSE(agent.HasPath());
  EXPECT_NEAR(agent.GetTransform().Position().x, 12, 1e-3f);
  EXPECT_NEAR(agent.GetTransform().Position().y, 3, 0.15f);
  Run(1);
  EXPECT_LT(Flat(agent.GetTransform().Position(), {12, 0, 4}), 0.01f) << "no old path pulls it away";
  // From there it walks down the ramp like anyone else.
  ASSERT_TRUE(agent.SetDestination({-18, 0, -9}));
  EXPECT_GT(RunUntil(30, [&] { return Flat(agent.GetTransform().Position(), {-18, 0, -9}) < 0.3f; }), 0);

  // Far from any mesh: refused, reported, and the agent stays put.
  const Vec3 before = agent.GetTransform().Position();
  EXPECT_FALSE(agent.Warp({100, 0, 100}));
  // Compared exactly: a refused warp must not even nudge the object to a nearby point.
  EXPECT_EQ(agent.GetTransform().Position(), before);
  EXPECT_TRUE(agent.IsOnNavMesh());
  bool warned = false;
  for (const auto& line : eng::Log::Lines())
    warned |= line.text.find("no navigation mesh near (100.00") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(NavAgentTest, a_disabled_agent_leaves_the_crowd_and_rejoins_where_it_stands) {
  NavMeshAgent& a = AddAgent("A", {-18, 0, -9});
  NavMeshAgent& b = AddAgent("B", {-18, 0, 9});
  EXPECT_EQ(nav->AgentCount(), 2u);
  a.SetDestination({18, 0, -9});
  Run(1);
  // The checks that follow run without a step, so leaving the mesh, losing the path and freeing
  // the place in the crowd all have to happen inside this call.
  a.SetEnabled(false);
  EXPECT_FALSE(a.IsOnNavMesh());
  EXPECT_FALSE(a.HasPath());
  EXPECT_EQ(nav->AgentCount(), 1u);
  const Vec3 held = a.GetTransform().Position();
  Run(1);
  EXPECT_EQ(a.GetTransform().Position(), held);
  // Moved while off, it joins the crowd where it now stands.
  a.GetTransform().SetPosition({5, 3, 5});
  a.SetEnabled(true);
  EXPECT_TRUE(a.IsOnNavMesh());
  EXPECT_NEAR(a.NextPosition().y, 3, 0.15f);
  // Switching off the whole object must take its agent out of the crowd just as disabling the
  // component did. Only the first agent is left.
  b.GetObject().SetActive(false);
  EXPECT_EQ(nav->AgentCount(), 1u);
  world.Destroy(&a.GetObject());
  // The count is read after a step here, whereas disabling above showed at once.
  world.Step(1.0 / 60);
  EXPECT_EQ(nav->AgentCount(), 0u);
}

TEST_F(NavAgentTest, asking_for_the_same_or_a_creeping_destination_every_frame_keeps_the_path) {
  // The walking behaviours set the destination every frame and read hasPath straight after.
  NavMeshAgent& agent = AddAgent("Chaser", {-18, 0, -9});
  Vec3 target{10, 0, -9};
  agent.SetDestination(target);
  world.Step(1.0 / 60);
  int framesWithoutPath = 0;
  // The condition also does the chasing: each time it is asked it moves the target and sets the
  // destination again, as a behaviour would in its own frame.
  float took = RunUntil(30, [&] {
    target.z += 0.02f;  // a target walking away at 1.2 m/s
    agent.SetDestination(target);
    // Read straight after the request, before another step could deliver a path. Dropping the old
    // path while a new one is pending would be counted here.
    if (!agent.HasPath()) ++framesWithoutPath;
    return Flat(agent.GetTransform().Position(), target) < 0.5f;
  });
  EXPECT_GT(took, 0);
  EXPECT_EQ(framesWithoutPath, 0);
}

TEST_F(NavAgentTest, code_moving_the_object_moves_the_agent) {
  NavMeshAgent& agent = AddAgent("Sitter", {-18, 0, -9});
  world.Step(1.0 / 60);
  // A snap onto a seat: the object goes where the code says, and the agent with it.
  agent.GetTransform().SetPosition({-5, 0.05f, 8});
  world.Step(1.0 / 60);
  // The height of 0.05 must survive as well, so the comparison is exact and the object is not
  // pulled down to the mesh.
  EXPECT_EQ(agent.GetTransform().Position(), Vec3(-5, 0.05f, 8)) << "a standing agent leaves the object be";
  EXPECT_LT(Flat(agent.NextPosition(), {-5, 0, 8}), 0.01f);
  agent.SetDestination({-5, 0, 2});
  EXPECT_GT(RunUntil(10, [&] { return Flat(agent.GetTransform().Position(), {-5, 0, 2}) < 0.2f; }), 0);
  // Turning the object is not a move.
  agent.GetTransform().SetEulerAngles({0, 45, 0});
  world.Step(1.0 / 60);
  EXPECT_TRUE(agent.HasPath());
}

TEST_F(NavAgentTest, without_update_position_the_object_stays_and_the_agent_walks) {
  NavMeshAgent& agent = AddAgent("Ghost", {-18, 0, -9});
  agent.updatePosition = false;
  agent.SetDestination({-10, 0, -9});
  // The walk is 8 m, a little over two seconds at 3.5 m/s, so the agent has arrived by now. Only
  // NextPosition shows it, as the object is not moved.
  Run(4);
  EXPECT_EQ(agent.GetTransform().Position(), Vec3(-18, 0, -9));
  EXPECT_LT(Flat(agent.NextPosition(), {-10, 0, -9}), 0.2f);
}

TEST_F(NavAgentTest, unreachable_and_off_mesh_destinations_are_refused_or_partial) {
  NavMeshAgent& agent = AddAgent("Lost", {-18, 0, -9});
  EXPECT_FALSE(agent.SetDestination({100, 0, 100}));
  EXPECT_FALSE(agent.SetDestination({NAN, 0, 0}));
  int notNear = 0;
  for (const auto& line : eng::Log::Lines())
    notNear += line.text.find("is not near the navigation mesh") != std::string::npos;
  // Both destinations are refused, but just one of the two refusals is logged in these words.
  EXPECT_EQ(notNear, 1);
  // An agent placed far from the mesh is off it, and says so.
  NavMeshAgent& far = AddAgent("Far", {0, 50, 0});
  EXPECT_FALSE(far.IsOnNavMesh());
  // The agent itself has no place on the mesh, so it refuses a destination whatever point is asked
  // for.
  EXPECT_FALSE(far.SetDestination({0, 0, 0}));
  EXPECT_TRUE(eng::Log::Contains("NavMeshAgent Far: no navigation mesh near (0.00, 50.00, 0.00)"));
}

TEST_F(NavAgentTest, more_agents_than_the_first_crowd_holds_all_get_places) {
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 150; ++i) {
    // Five rows of 30, spaced 1.2 m apart: x runs from -19 to 15.8 and z from -9 to -4.2.
    agents.push_back(&AddAgent("M" + std::to_string(i), {-19.0f + (i % 30) * 1.2f, 0, -9.0f + (i / 30) * 1.2f}));
  }
  for (auto* a : agents) EXPECT_TRUE(a->IsOnNavMesh()) << a->GetObject().Name();
  // One from the northern row walks out into the open.
  NavMeshAgent& walker = *agents[125];
  walker.SetDestination({0, 0, 5});
  EXPECT_GT(RunUntil(20, [&] { return Flat(walker.GetTransform().Position(), {0, 0, 5}) < 0.3f; }), 0);
}

TEST_F(NavAgentTest, a_rebuilt_mesh_keeps_agents_where_they_stand) {
  NavMeshAgent& agent = AddAgent("Stayer", {-10, 0, 0});
  Run(0.1f);
  // The new floor covers x from -40 to -20 with its top at height 0. The destination at x = -35
  // therefore lies on ground that only the rebuilt mesh contains.
  navtest::AddBox(world, "NewWing", {-30, -0.1f, 0}, {20, 0.2f, 20});
  ASSERT_TRUE(nav->Build().ok);
  EXPECT_TRUE(agent.IsOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({-35, 0, 0}));
  EXPECT_GT(RunUntil(20, [&] { return Flat(agent.GetTransform().Position(), {-35, 0, 0}) < 0.3f; }), 0);
}

TEST_F(NavAgentTest, agents_stand_still_while_time_is_paused) {
  NavMeshAgent& agent = AddAgent("Walker", {-18, 0, -9});
  agent.SetDestination({18, 0, -9});
  Run(1);
  const Vec3 at = agent.GetTransform().Position();
  // Frames are still stepped below, but no game time passes in them, so the position must match
  // exactly.
  eng::Time::SetTimeScale(0);
  Run(1);
  EXPECT_EQ(agent.GetTransform().Position(), at);
  // The time scale is shared by everything, so it has to be put back. The check above does not end
  // the test when it fails, so this line is still reached.
  eng::Time::SetTimeScale(1);
  Run(0.5f);
  EXPECT_GT(agent.GetTransform().Position().x, at.x + 0.5f);
}

TEST_F(NavAgentTest, out_of_range_settings_are_reported_once_and_clamped) {
  NavMeshAgent& agent = AddAgent("Odd", {-18, 0, -9});
  agent.speed = -2;
  agent.radius = NAN;
  agent.SetDestination({18, 0, -9});
  Run(1);
  std::size_t reports = 0;
  for (const auto& line : eng::Log::Lines()) {
    // A result of 0 means the line begins with this text. One second of frames with the same bad
    // values must yield a single such line, naming both settings.
    if (line.text.find("NavMeshAgent Odd: out of range:") == 0) {
      ++reports;
      EXPECT_NE(line.text.find("speed -2"), std::string::npos) << line.text;
      EXPECT_NE(line.text.find("radius nan"), std::string::npos) << line.text;
    }
  }
  EXPECT_EQ(reports, 1u);
  EXPECT_LT(glm::distance(agent.GetTransform().Position(), Vec3(-18, 0, -9)), 0.05f) << "a negative speed stands";
  // Usable values take hold without a new destination: at 3 m/s the agent gets past x = -17 within
  // the second.
  agent.speed = 3;
  agent.radius = 0.3f;
  Run(1);
  EXPECT_GT(agent.GetTransform().Position().x, -17);
}

TEST_F(NavAgentTest, a_copy_of_an_idle_agent_stays_and_a_copy_of_a_walker_walks_the_same_way) {
  NavMeshAgent& idle = AddAgent("Idle", {-18, 0, -9});
  NavMeshAgent& walker = AddAgent("Walker", {-18, 0, 9});
  walker.SetDestination({18, 0, 9});
  // The walker has to be under way before it is cloned, so that there is a walk for the copy to
  // carry on.
  Run(0.5f);
  eng::SceneObject* idleCopy = eng::Clone(idle.GetObject());
  eng::SceneObject* walkerCopy = eng::Clone(walker.GetObject());
  ASSERT_TRUE(idleCopy && walkerCopy);
  // The copy is moved away at once, as a pool would place it.
  idleCopy->GetTransform().SetPosition({-10, 0, -9});
  Run(2);
  // Had the copy taken the original's standing place as a destination, it would walk back there
  // after being moved.
  EXPECT_FALSE(idleCopy->GetComponent<NavMeshAgent>()->HasDestination());
  EXPECT_LT(Flat(idleCopy->GetTransform().Position(), {-10, 0, -9}), 0.01f) << "the copy stays where it was put";
  EXPECT_TRUE(walkerCopy->GetComponent<NavMeshAgent>()->HasPath());
  EXPECT_LT(Flat(walkerCopy->GetComponent<NavMeshAgent>()->Destination(), {18, 0, 9}), 0.05f);
  EXPECT_EQ(Flat(idle.Destination(), {-18, 0, -9}), 0) << "an idle agent's destination is where it stands";
}
