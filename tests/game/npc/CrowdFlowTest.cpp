// Two files of walkers meeting head-on in a corridor, the way the school empties in the evening:
// every walker has to get through to the far end within a time limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavBox.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "game/npc/AIEngine.h"

namespace {
using eng::Vec3;
using Node = AIEngine::Node;

constexpr float kFrame = 1.0f / 60;
constexpr int kPerSide = 20;

struct Layout {
  const char* name;
  float across;     ///< width of a door in a wall across the corridor; 0 for none
  float room;       ///< width of the door of a room beside the corridor; 0 for no room
  float timeLimit;  ///< game seconds for everyone to get through
};

class CrowdFixture : public ::testing::Test {
 protected:
  void SetUp() override { eng::Log::SetEcho(false); }

  eng::SceneObject& Wall(const std::string& name, const Vec3& center, const Vec3& size) {
    auto& o = world.CreateObject(name);
    o.SetLayer(13);
    o.GetTransform().SetPosition(center);
    o.AddComponent<eng::NavBox>().size = size;
    return o;
  }

  /// A corridor 4 m wide (z -2..2) from x -20 to 20, closed at both ends, with the exits just
  /// inside the ends. `across` puts a wall with a door of that width across its middle; `room`
  /// opens a room of 8 by 8 m onto its north side through a door of that width at x 0.
  void BuildCorridor(float across, float room) {
    Wall("Floor", {0, -0.5f, 0}, {44, 1, 24});
    Wall("Side S", {0, 1.5f, -2.1f}, {40.4f, 3, 0.2f});
    if (room > 0) {
      const float w = (40.4f - room) / 2;
      Wall("Side N west", {-20.2f + w / 2, 1.5f, 2.1f}, {w, 3, 0.2f});
      Wall("Side N east", {20.2f - w / 2, 1.5f, 2.1f}, {w, 3, 0.2f});
      Wall("Room W", {-4.1f, 1.5f, 6.1f}, {0.2f, 3, 8});
      Wall("Room E", {4.1f, 1.5f, 6.1f}, {0.2f, 3, 8});
      Wall("Room N", {0, 1.5f, 10.1f}, {8.4f, 3, 0.2f});
    } else {
      Wall("Side N", {0, 1.5f, 2.1f}, {40.4f, 3, 0.2f});
    }
    for (float x : {-20.1f, 20.1f}) Wall("End", {x, 1.5f, 0}, {0.2f, 3, 4.4f});
    if (across > 0) {
      const float post = (4 - across) / 2;
      Wall("Post N", {0, 1.5f, 2 - post / 2}, {0.2f, 3, post});
      Wall("Post S", {0, 1.5f, -2 + post / 2}, {0.2f, 3, post});
    }
    ASSERT_TRUE(eng::NavSystem::Of(world).Build().ok);
  }

  eng::SceneObject* Exit(const Vec3& at) {
    auto& exit = world.CreateObject("Exit");
    exit.GetTransform().SetPosition(at);
    return &exit;
  }

  /// A block of 20 walkers, five deep and `abreast` wide (0.9 m apart), its first row at
  /// `front`, the rows going back by `back`, all walking to `target`.
  void AddFile(const std::string& name, const Vec3& front, const Vec3& back, const Vec3& side,
               eng::SceneObject* target) {
    for (int i = 0; i < kPerSide; ++i) {
      const Vec3 p = front + back * static_cast<float>(i / 4) + side * (static_cast<float>(i % 4) - 1.5f);
      auto& o = world.CreateObject(name + " " + std::to_string(i));
      o.GetTransform().SetPosition(p);
      auto& agent = o.AddComponent<eng::NavMeshAgent>();
      agent.speed = 1;
      agent.radius = 0.3f;
      agent.angularSpeed = 360;
      agent.acceleration = 8;
      auto& ai = o.AddComponent<AIEngine>();
      ai.SetAI(nullptr, &agent);
      ai.targetObj = target;
      ai.Speed = 1;
      ai.bPos = false;
      walkers.push_back(&ai);
    }
  }

  /// Two files meeting head-on in the corridor, each bound for the far end.
  void AddCorridorFiles() {
    eng::SceneObject* west = Exit({-19, 0, 0});
    eng::SceneObject* east = Exit({19, 0, 0});
    AddFile("West", {-8, 0, 0}, {-1.1f, 0, 0}, {0, 0, 0.9f}, east);
    AddFile("East", {8, 0, 0}, {1.1f, 0, 0}, {0, 0, 0.9f}, west);
  }

  /// One file leaving the room for the corridor's west end while the other comes down the
  /// corridor from the east and into the room: the evening at a classroom door.
  void AddRoomFiles() {
    AddFile("Out", {0, 0, 4}, {0, 0, 1.1f}, {0.9f, 0, 0}, Exit({-19, 0, 0}));
    AddFile("In", {6, 0, 0}, {1.1f, 0, 0}, {0, 0, 0.9f}, Exit({0, 0, 9.5f}));
  }

  /// Steps until every walker has reached its exit (each leaves the corridor there, as a student
  /// leaves the school) or `limit` game seconds have passed; returns the time taken.
  float RunUntilClear(float limit) {
    float t = 0;
    while (t < limit) {
      world.Step(kFrame);
      t += kFrame;
      for (AIEngine*& w : walkers) {
        if (w && w->GetNode() == Node::Goal) {
          world.Destroy(&w->GetObject());
          w = nullptr;
        }
      }
      if (Left() == 0) break;
    }
    return t;
  }

  int Left() const {
    int n = 0;
    for (AIEngine* w : walkers) n += w != nullptr;
    return n;
  }

  std::string Stragglers() const {
    std::string s;
    for (AIEngine* w : walkers) {
      if (!w) continue;
      const Vec3 p = w->GetTransform().Position();
      s += " " + w->GetObject().Name() + " at (" + std::to_string(p.x) + ", " + std::to_string(p.z) +
           "), stepped aside " + std::to_string(w->giveWayTimes) + "x;";
    }
    return s;
  }

  eng::World world;
  std::vector<AIEngine*> walkers;
};

class CrowdFlowTest : public CrowdFixture, public ::testing::WithParamInterface<Layout> {};
using StuckWalkerTest = CrowdFixture;

TEST_P(CrowdFlowTest, two_opposite_files_of_twenty_all_get_through) {
  const Layout& layout = GetParam();
  BuildCorridor(layout.across, layout.room);
  if (layout.room > 0) {
    AddRoomFiles();
  } else {
    AddCorridorFiles();
  }
  world.Step(kFrame);
  for (AIEngine* w : walkers) w->SetNode(Node::GotoMove);
  const float took = RunUntilClear(layout.timeLimit);
  EXPECT_EQ(Left(), 0) << layout.name << ": after " << took << " s still walking:" << Stragglers();
}

// The walks are 30 m at most; the limits leave room for a queue at a door, not for a stand-off.
INSTANTIATE_TEST_SUITE_P(Corridors, CrowdFlowTest,
                         ::testing::Values(Layout{"open corridor", 0, 0, 75}, Layout{"door across", 2.4f, 0, 90},
                                           Layout{"narrow door across", 1.8f, 0, 110},
                                           Layout{"classroom door", 0, 2.4f, 90},
                                           Layout{"narrow classroom door", 0, 1.8f, 110}),
                         [](const ::testing::TestParamInfo<Layout>& p) {
                           std::string n = p.param.name;
                           for (char& c : n) c = c == ' ' ? '_' : c;
                           return n;
                         });

TEST_F(StuckWalkerTest, a_walker_held_up_steps_aside_and_then_walks_on_to_its_target) {
  BuildCorridor(0, 0);
  AddFile("File", {-8, 0, 0}, {-1.1f, 0, 0}, {0, 0, 0.9f}, Exit({19, 0, 0}));
  // One walker from the other end, shut in by a file that stands still in the narrow corridor.
  for (AIEngine* w : walkers) w->SetNode(Node::Stop);
  world.Step(kFrame);
  AIEngine* blocked = walkers.front();
  blocked->GetTransform().SetPosition({-4, 0, 0});
  blocked->targetObj = Exit({-19, 0, 0});
  blocked->SetNode(Node::GotoMove);
  world.Step(kFrame);
  // Without a way past the standing file (it fills the corridor) the walker must notice it makes
  // no headway and step aside, more than once.
  for (int i = 0; i < 60 * 15; ++i) world.Step(kFrame);
  EXPECT_EQ(blocked->GetNode(), Node::GotoMove);
  EXPECT_GE(blocked->giveWayTimes, 1);
  // The file leaves; the walker then gets through.
  for (AIEngine* w : walkers) {
    if (w != blocked) world.Destroy(&w->GetObject());
  }
  for (int i = 0; i < 60 * 40 && blocked->GetNode() != Node::Goal; ++i) world.Step(kFrame);
  EXPECT_EQ(blocked->GetNode(), Node::Goal);
}

}  // namespace
