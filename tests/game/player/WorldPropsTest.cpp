// The props of the generated "world" scene: every tag the probe reads is there on the right kind of
// collider, seats stand in every classroom, the hair corner has its chair, and loose things come to
// rest on the ground instead of falling through it.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/OnScreenControls.h"
#include "game/core/Location.h"
#include "game/core/VariableMgr.h"
#include "game/player/DrinkModel.h"
#include "game/player/ItemWepon.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/TPSPlayer.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace {

// Checks the generated "world" scene against what the player's code expects to find in it: tagged
// props with the right colliders and components, seats in their places, items whose numbers fit
// the player's lists, and touch controls that hide and show. Most checks gather objects by tag
// from the tree below "Props", so a prop placed elsewhere in the scene would not be seen by them.
// The scene is loaded afresh for each test, and the static settings are reset on both sides of it.
struct WorldPropsTest : ::testing::Test {
  eng::World world;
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
  std::vector<eng::SceneObject*> Tagged(const std::string& tag) const {
    std::vector<eng::SceneObject*> out;
    eng::SceneObject* props = world.Find("Props");
    // Without a "Props" object the list is empty, so the tests that demand a minimum count fail
    // instead of crashing here.
    if (!props) return out;
    for (eng::Transform* t : AllBelow(props->GetTransform())) {
      if (t->GetObject().CompareTag(tag)) out.push_back(&t->GetObject());
    }
    return out;
  }
  // Walks the tree depth first and returns the starting transform itself, then each child followed
  // by everything below it.
  static std::vector<eng::Transform*> AllBelow(eng::Transform& t) {
    std::vector<eng::Transform*> out{&t};
    for (eng::Transform* c : t.Children()) {
      auto below = AllBelow(*c);
      out.insert(out.end(), below.begin(), below.end());
    }
    return out;
  }
  // Compares in plan only and leaves height to the caller. A point exactly on an edge counts as
  // outside, so it can't belong to two neighbouring rooms.
  static bool Inside(const eng::Vec3& p, float x0, float z0, float x1, float z1) {
    return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1;
  }
};

}  // namespace

TEST_F(WorldPropsTest, every_probe_tag_is_on_the_collider_kind_it_needs) {
  // Each row gives the tag, whether its collider must be a trigger, and the fewest objects the
  // scene may hold. Places the player steps into are triggers, while things to push or pick up are
  // solid.
  const struct {
    const char* tag;
    bool trigger;
    std::size_t atLeast;
  } kinds[] = {{"Chair", true, 6}, {"Bed", true, 1},      {"DressChange", true, 1}, {"HairChange", true, 1},
               {"Pool", true, 1},  {"Location", true, 4}, {"Pushable", false, 2},   {"PickUp", false, 5}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.tag);
    auto objects = Tagged(k.tag);
    EXPECT_GE(objects.size(), k.atLeast);
    for (eng::SceneObject* o : objects) {
      auto* c = o->GetComponent<eng::Collider>();
      ASSERT_NE(c, nullptr) << o->Path();
      EXPECT_EQ(c->isTrigger, k.trigger) << o->Path();
      // The layer must share no bit with the map mask, because sight rays are stopped by what is
      // on it.
      EXPECT_EQ(eng::LayerBit(o->Layer()) & VariableMgr::LayerMaskMap, 0u) << o->Path() << " would stop sight rays";
      if (!k.trigger) {
        EXPECT_NE(o->GetComponent<eng::Rigidbody>(), nullptr) << o->Path() << " cannot be moved";
      }
    }
  }
  // The tag merely finds the object. The component beside it says which item it is, by the number
  // that indexes the player's lists.
  for (eng::SceneObject* o : Tagged("PickUp")) EXPECT_NE(o->GetComponent<ItemWepon>(), nullptr) << o->Path();
  for (eng::SceneObject* o : Tagged("Location")) EXPECT_NE(o->GetComponent<Location>(), nullptr) << o->Path();
}

TEST_F(WorldPropsTest, each_classroom_has_a_free_seat_and_the_hair_corner_its_chair) {
  auto chairs = Tagged("Chair");
  for (int c = 0; c < 6; ++c) {
    // The rooms are 16 wide and stand in two rows of three. For c = 4, x0 is -112 + 16 = -96 and
    // the room lies in the southern row, between z -6 and 10.
    const float x0 = -112 + (c % 3) * 16.0f;
    const bool north = c < 3;
    const float z0 = north ? 14.0f : -6.0f, z1 = north ? 30.0f : 10.0f;
    int inside = 0;
    for (eng::SceneObject* ch : chairs) {
      const eng::Vec3 p = ch->GetTransform().Position();
      // The height limit keeps out a chair that stands above the ground floor over the same spot.
      if (Inside(p, x0, z0, x0 + 16, z1) && p.y < 1) ++inside;
    }
    EXPECT_EQ(inside, 1) << "Class" << c + 1;
  }
  auto salons = Tagged("HairChange");
  // Exactly one is demanded with ASSERT, because the next lines read the first element.
  ASSERT_EQ(salons.size(), 1u);
  eng::Vec3 lo, hi;
  salons[0]->GetComponent<eng::Collider>()->GetBounds(lo, hi);
  bool seated = false;
  for (eng::SceneObject* ch : chairs) {
    const eng::Vec3 p = ch->GetTransform().Position();
    // One chair within the collider's bounds is enough, and height is not compared.
    seated = seated || (p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z);
  }
  EXPECT_TRUE(seated) << "the hair cycles need the player seated inside the hair corner";
}

TEST_F(WorldPropsTest, the_giant_drink_is_drink_2_and_loose_things_settle_on_the_ground) {
  eng::SceneObject* drink = world.Find("Props/Items/Giant drink");
  ASSERT_NE(drink, nullptr);
  ASSERT_NE(drink->GetComponent<DrinkModel>(), nullptr);
  EXPECT_EQ(drink->GetComponent<DrinkModel>()->m_No, 2);
  // 120 steps are two seconds, time for loose things to drop and come to rest.
  for (int i = 0; i < 120; ++i) world.Step(1.0 / 60);
  for (const char* tag : {"PickUp", "Pushable"}) {
    for (eng::SceneObject* o : Tagged(tag)) {
      const eng::Vec3 p = o->GetTransform().Position();
      // The small allowance below zero covers the slight sinking of a resting body. The upper
      // limit catches things that never came down.
      EXPECT_GT(p.y, -0.05f) << o->Path() << " fell through";
      EXPECT_LT(p.y, 1.0f) << o->Path();
    }
  }
}

TEST_F(WorldPropsTest, the_players_item_lists_name_loose_and_held_forms_that_load) {
  eng::SceneObject* p = world.Find("Player");
  ASSERT_NE(p, nullptr);
  auto* tps = p->GetComponent<TPSPlayer>();
  auto* hands = p->GetComponent<PlayerWeapon>();
  ASSERT_TRUE(tps && hands);
  // The two lists run in parallel, indexed by item number, so they must be equally long before the
  // loop reads both with one index. An empty name marks a number without an item.
  ASSERT_EQ(tps->DropWeponList.size(), hands->WeponList.size());
  int forms = 0;
  for (std::size_t no = 0; no < tps->DropWeponList.size(); ++no) {
    SCOPED_TRACE(no);
    EXPECT_EQ(tps->DropWeponList[no].empty(), hands->WeponList[no].empty()) << "a loose form needs a held one";
    if (tps->DropWeponList[no].empty()) continue;
    ++forms;
    eng::SceneObject* loose = eng::Instantiate(tps->DropWeponList[no]);
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(loose->CompareTag("PickUp"));
    ASSERT_NE(loose->GetComponent<ItemWepon>(), nullptr);
    // The number on the loose form must equal its slot, or an item dropped and picked up again
    // would turn into another one.
    EXPECT_EQ(loose->GetComponent<ItemWepon>()->No, static_cast<int>(no));
    eng::SceneObject* held = eng::Instantiate(hands->WeponList[no]);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetComponent<eng::Collider>(), nullptr) << "a held form must not collide with its holder";
  }
  // Guards against a hollow pass: with every slot empty, the loop above would have checked
  // nothing.
  EXPECT_GE(forms, 8);
  // Every item lying in the world can be dropped again as what it was.
  for (eng::SceneObject* o : Tagged("PickUp")) {
    const int no = o->GetComponent<ItemWepon>()->No;
    // A negative number would become a huge value in this cast, so the one comparison rejects it
    // as well.
    ASSERT_LT(static_cast<std::size_t>(no), tps->DropWeponList.size()) << o->Path();
    EXPECT_FALSE(tps->DropWeponList[static_cast<std::size_t>(no)].empty()) << o->Path();
  }
}

TEST_F(WorldPropsTest, the_touch_controls_stay_hidden_on_a_desktop_and_show_when_asked_for) {
  eng::SceneObject* kit = world.Find("Main Camera/TouchControls");
  ASSERT_NE(kit, nullptr);
  ASSERT_NE(kit->GetComponent<eng::ui::TouchOnly>(), nullptr);
  // This flag is static, so a touch seen earlier in the same process would otherwise bring the
  // controls up.
  eng::ui::TouchOnly::TouchSeen = false;
  for (int i = 0; i < 3; ++i) world.Step(1.0 / 60);
  // The kit itself stays in place and its children are switched off. Without children the loop
  // below would pass without checking anything.
  ASSERT_FALSE(kit->GetTransform().Children().empty());
  for (eng::Transform* c : kit->GetTransform().Children())
    EXPECT_FALSE(c->GetObject().ActiveSelf()) << c->GetObject().Path();
  eng::ui::TouchOnly::Mode = eng::ui::TouchControlsMode::On;
  world.Step(1.0 / 60);
  // The mode is static as well, so it goes back to Auto before a check can fail. No step runs in
  // between, so the children still show what On did.
  eng::ui::TouchOnly::Mode = eng::ui::TouchControlsMode::Auto;
  for (eng::Transform* c : kit->GetTransform().Children())
    EXPECT_TRUE(c->GetObject().ActiveSelf()) << c->GetObject().Path();
  // Still wired to the player.
  auto* stick = world.Find("Main Camera/TouchControls/MoveStick")->GetComponent<eng::ui::Joystick>();
  ASSERT_NE(stick, nullptr);
  // Exactly one binding is demanded first, because the next line reads it by index.
  ASSERT_EQ(stick->onMove.size(), 1u);
  EXPECT_EQ(stick->onMove[0].operation, "Move");
}
