// Every prop of the generated "world" scene that looks solid is solid: walking the whole scene,
// each shape with some thickness has a collider (its own or its body's) that the player's body
// meets and that covers the shape. Flat marks, floors and water are looks only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/PoolManager.h"
#include "game/player/Pad.h"
#include "game/player/TPSPlayer.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace {

constexpr float kFlat = 0.05f;  // metres: lower than this a shape is a mark or floor to walk over

struct SolidPropsTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    SaveData::ResetToDefaults();
    eng::SceneFiles::Install(world);
    std::string err;
    ASSERT_TRUE(world.LoadScene("world", &err)) << err;
  }
  void TearDown() override {
    SaveManager::m_data.reset();
    SaveData::ResetToDefaults();
  }
  /// The solid collider of the shape: on its own object, else on the nearest object above it.
  static const eng::Collider* SolidOf(const eng::SceneObject& o) {
    for (const eng::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
      for (const eng::Collider* c : t->GetObject().GetComponents<eng::Collider>()) {
        if (!c->isTrigger) return c;
      }
    }
    return nullptr;
  }
  /// People (the player, anyone with an animated body) are not props.
  static bool InPerson(const eng::SceneObject& o) {
    for (const eng::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
      if (t->GetObject().CompareTag("Player") || t->GetObject().GetComponent<eng::Animator>()) return true;
    }
    return false;
  }
  eng::World world;
};

}  // namespace

TEST_F(SolidPropsTest, every_solid_looking_prop_of_the_world_has_a_collider_the_player_meets) {
  const int playerLayer = world.Find("Player")->Layer();
  const TPSPlayer* walker = world.Find("Player")->GetComponent<TPSPlayer>();
  ASSERT_NE(walker, nullptr);
  int solids = 0;
  std::vector<std::string> lockers;
  for (eng::MeshRenderer* r : world.FindComponents<eng::MeshRenderer>(true)) {
    const eng::SceneObject& o = r->GetObject();
    if (InPerson(o) || !r->GetMesh()) continue;
    // Effects waiting in their pools (or shown for a moment) are not props.
    if (o.GetComponentInParent<PoolManager>()) continue;
    const eng::Bounds b = r->WorldBounds();
    if (b.max.y - b.min.y < kFlat) continue;
    SCOPED_TRACE(o.Path());
    const eng::Collider* c = SolidOf(o);
    ASSERT_NE(c, nullptr) << "looks solid and has no collider";
    const eng::LayerMask layer = eng::LayerBit(c->GetObject().Layer());
    EXPECT_TRUE(eng::Physics::CollisionMask(playerLayer) & layer) << "the player's body passes through its layer";
    // The player's walk is moved by hand and stops only at its own layers; a loose body (a crate,
    // an item) is pushed by the player's body instead.
    const eng::Rigidbody* rb = c->GetObject().GetComponentInParent<eng::Rigidbody>();
    EXPECT_TRUE((walker->CollisionLayerMask & layer) || (rb && !rb->isKinematic))
        << "the player's walk does not stop at its layer";
    ++solids;
    if (o.Path().find("ShoeLockers/") == 0) lockers.push_back(o.Path());
    // The collider is there in the physics world where the shape is (inactive shapes, such as a
    // bag not yet on its chair, have it on their object for when they show).
    if (!o.ActiveInHierarchy()) continue;
    bool found = false;
    for (eng::Collider* hit : eng::Physics::OverlapSphere(b.Center(), 0.01f)) found = found || hit == c;
    EXPECT_TRUE(found) << "its collider does not cover the middle of the shape";
  }
  EXPECT_GT(solids, 500) << "the walk found the school's furniture";
  EXPECT_EQ(lockers.size(), 7u) << "six classes' lockers and the staff's";
}

TEST_F(SolidPropsTest, a_player_walking_into_furniture_stops_at_its_face) {
  // The stick held towards a tall, a low, a thin and a lying-down prop from a little way off; the
  // player stops with its body (0.3 across the middle) outside the prop's face.
  const struct {
    const char* what;
    eng::Vec3 start;
    eng::Vec2 stick;  ///< x right (+X), y forward (+Z): the camera looks along +Z
    float face;       ///< the prop's face across the walk, on the walk's axis
  } cases[] = {
      {"the first class's shoe lockers", {-104, 0, 10.9f}, {0, 1}, 13.655f},
      {"the desk of the first seat", {-109, 0, 18.25f}, {1, 0}, -107.74f},
      {"the staff room's bed", {-101, 4, 26.2f}, {0, 1}, 27.0f},
      {"the changing booth's curtain", {-3, 0, 47.5f}, {0, 1}, 49.125f},
  };
  eng::SceneObject* player = world.Find("Player");
  ASSERT_NE(player, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player->GetTransform().SetPosition(c.start);
    player->GetTransform().SetEulerAngles({0, 0, 0});
    world.Step(1.0 / 60);
    for (int i = 0; i < 120; ++i) {
      Pad::m_InputX = c.stick.x;
      Pad::m_InputY = c.stick.y;
      world.Step(1.0 / 60);
    }
    Pad::Clear();
    for (int i = 0; i < 10; ++i) world.Step(1.0 / 60);
    const eng::Vec3 p = player->GetTransform().Position();
    const float along = c.stick.y != 0 ? p.z : p.x;
    const float from = c.stick.y != 0 ? c.start.z : c.start.x;
    const float across = c.stick.y != 0 ? p.x - c.start.x : p.z - c.start.z;
    EXPECT_GT(along, from + 0.2f) << "the player did not walk";
    EXPECT_LT(along, c.face - 0.25f) << "walked into it";
    EXPECT_NEAR(across, 0, 0.3f);
    EXPECT_NEAR(p.y, c.start.y, 0.05f) << "climbed onto it";
  }
}

TEST_F(SolidPropsTest, a_solid_seat_or_bed_holds_the_player_at_its_placement_and_lets_it_walk_off) {
  // Interact beside the prop: the player sits or lies at the prop's placement (a seat's on the
  // floor, a bed's on the mattress), stays there for seconds inside the prop's collider, and the
  // stick held back walks it off again, onto the floor.
  const struct {
    const char* what;
    const char* prop;
    eng::Vec3 start;
  } cases[] = {
      {"the barber chair", "Props/Spots/Barber chair", {-3, 0, 70.3f}},
      {"the staff room's first bed", "Props/Beds/Bed 0", {-101, 4, 26.3f}},
  };
  eng::SceneObject* player = world.Find("Player");
  ASSERT_NE(player, nullptr);
  TPSPlayer* tps = player->GetComponent<TPSPlayer>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const eng::SceneObject* prop = world.Find(c.prop);
    ASSERT_NE(prop, nullptr);
    player->GetTransform().SetPosition(c.start);
    player->GetTransform().SetEulerAngles({0, 0, 0});
    for (int i = 0; i < 30; ++i) world.Step(1.0 / 60);
    tps->OnAisatsu_Y();
    for (int i = 0; i < 180; ++i) world.Step(1.0 / 60);
    const eng::Vec3 placed = prop->GetTransform().Position();
    EXPECT_LT(glm::distance(player->GetTransform().Position(), placed), 0.02f) << "pushed off or lifted";
    for (int i = 0; i < 90; ++i) {
      Pad::m_InputY = -1;
      world.Step(1.0 / 60);
    }
    Pad::Clear();
    for (int i = 0; i < 10; ++i) world.Step(1.0 / 60);
    const eng::Vec3 p = player->GetTransform().Position();
    EXPECT_LT(p.z, placed.z - 1.0f) << "did not walk off";
    EXPECT_NEAR(p.y, c.start.y, 0.05f) << "not back on the floor";
  }
}
