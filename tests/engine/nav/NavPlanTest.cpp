// The crowd's plans: an agent sent across a wall walks the mesh's shortest way round it, whether
// it steers every frame or in turns.
#include <gtest/gtest.h>

#include "NavTestMap.h"

using eng::NavMeshAgent;
using eng::Vec3;

namespace {

class NavPlanTest : public navtest::NavFixture {};

}  // namespace

TEST_F(NavPlanTest, an_agent_sent_across_a_wall_walks_the_shortest_way_round) {
  navtest::AddBox(world, "Ground", {0, -0.1f, 0}, {64, 0.2f, 64});
  // A wall across the middle with gaps at both ends, and a funnel opening south towards it.
  navtest::AddBox(world, "Wall", {0, 1.5f, 0}, {58, 3, 0.6f});
  navtest::AddBox(world, "FunnelW", {-6, 1.5f, -6}, {0.6f, 3, 12});
  navtest::AddBox(world, "FunnelE", {6, 1.5f, -6}, {0.6f, 3, 12});
  auto& nav = eng::NavSystem::Of(world);
  ASSERT_TRUE(nav.Build().ok);
  // From inside the funnel the way out is back south; far from the focus the agent steers in turns.
  for (float startX : {0.0f, -3.0f, 2.0f}) {
    if (startX > 0) nav.SetFocus({300, 0, 300});
    const Vec3 start{startX, 0, -4}, goal{startX, 0, 20};
    eng::SceneObject& o = world.CreateObject("Walker");
    o.GetTransform().SetPosition(start);
    NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
    ASSERT_TRUE(agent.SetDestination(goal));
    const float shortest = nav.Mesh()->CalculatePath(start, goal).Length();
    float walked = 0;
    Vec3 last = o.GetTransform().Position();
    for (int i = 0; i < 60 * 60 && navtest::Flat(o.GetTransform().Position(), goal) > 0.2f; ++i) {
      world.Step(1.0 / 60);
      walked += navtest::Flat(o.GetTransform().Position(), last);
      last = o.GetTransform().Position();
    }
    EXPECT_LT(navtest::Flat(o.GetTransform().Position(), goal), 0.2f);
    EXPECT_LT(walked, shortest * 1.05f + 1) << "from x " << startX;
    world.Destroy(&o);
    world.Step(1.0 / 60);
  }
}
