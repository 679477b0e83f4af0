// The small shared helpers: angle wrapping, button sounds, singletons, survivors of scene loads,
// the zone marker and the deep search.
#include <cmath>

#include "RegistryFixture.h"
#include "game/audio/BgmManager.h"
#include "game/core/DontDestory.h"
#include "game/core/FindDeep.h"
#include "game/core/Global.h"
#include "game/core/Location.h"
#include "game/core/ManagerList.h"
#include "game/core/SingletonObject.h"

using Common::Global;

namespace {

// Tests small helpers that share no code with one another but mostly need a world and a clean log,
// which RegistryFixture supplies. Several keep a static reference to an object found earlier, so
// their tests reset it first and then follow it through destruction or a scene load. The local
// TestSingleton exists to try the singleton base on a type that nothing else uses.
class TestSingleton : public SingletonComponent<TestSingleton> {
  KW_COMPONENT(TestSingleton, SingletonComponent<TestSingleton>)
};
KW_REGISTER_COMPONENT(TestSingleton, "TestSingleton") {}

using SharedHelpersTest = RegistryFixture;

}  // namespace

// Both half turns are legal results, and the sign of the input decides between them: 540 becomes
// 180 and -540 becomes -180. For -1000, three whole turns are added: -1000 + 1080 = 80.
TEST(WrapAngle, brings_any_angle_into_the_half_turns_by_whole_turns) {
  struct Case {
    float in, out;
  } cases[] = {
      {540, 180},  {-190, 170}, {180, 180},   {-180, -180}, {0, 0},         {360, 0},    {181, -179},
      {-181, 179}, {720, 0},    {-540, -180}, {900, 180},   {45.5f, 45.5f}, {-1000, 80},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Global::WrapAngle(c.in), c.out) << c.in;
  // Floats near 3.6e9 lie 256 apart, so the added 90 disappears in rounding; the check is
  // therefore on the range and not on a value.
  const float huge = Global::WrapAngle(3.6e9f + 90);
  EXPECT_GE(huge, -180);
  EXPECT_LE(huge, 180) << "a huge angle is wrapped without looping turn by turn";
  // NaN compares unequal even to itself, hence isnan instead of a comparison.
  EXPECT_TRUE(std::isnan(Global::WrapAngle(NAN)));
}

TEST_F(SharedHelpersTest, button_sounds_go_through_the_music_manager_when_there_is_one) {
  Global::PlaySe(2);
  EXPECT_TRUE(eng::Log::Lines().empty()) << "no BgmManager object: nothing happens, nothing is logged";
  eng::SceneObject& bare = world->CreateObject("BgmManager");
  Global::PlaySe(1);
  EXPECT_TRUE(eng::Log::Lines().empty()) << "an object without the manager is ignored as well";
  // The bare object has the same name, so it must be gone at once, before the real manager is
  // created and looked up.
  world->DestroyImmediate(&bare);
  BgmManager& mgr = world->CreateObject("BgmManager").AddComponent<BgmManager>();
  // The test adds no AudioSource itself, so finding one shows that the manager provides it when
  // added.
  eng::AudioSource* first = mgr.GetObject().GetComponent<eng::AudioSource>();
  ASSERT_NE(first, nullptr) << "the manager's interface-sound source";
  Global::PlaySe(2);
  EXPECT_EQ(first->OneShotCount(), 1) << "sound 2 plays once on the manager's first source";
  SaveData::bSeOffFlag = true;
  Global::PlaySe(0);
  // The count stays at 1 because the flag is consulted on each call, after the source has already
  // been used.
  EXPECT_EQ(first->OneShotCount(), 1) << "sound effects switched off";
}

TEST_F(SharedHelpersTest, a_singleton_is_found_once_remembered_and_found_again_after_destruction) {
  // The remembered instance is static and could still come from an earlier test.
  TestSingleton::instance.Reset();
  EXPECT_EQ(TestSingleton::Instance(), nullptr);
  EXPECT_TRUE(eng::Log::Contains("TestSingletonis nothing")) << "type name and text with no space between";
  auto& first = world->CreateObject("One").AddComponent<TestSingleton>();
  auto& second = world->CreateObject("Two").AddComponent<TestSingleton>();
  // With two candidates the one created first is chosen, and the next check shows that it was
  // stored.
  EXPECT_EQ(TestSingleton::Instance(), &first);
  EXPECT_EQ(TestSingleton::instance.Get(), &first);
  world->Destroy(&first.GetObject());
  world->Step(1.0 / 60);
  // Destroying the first empties the stored reference, so Instance has to search again and now
  // finds the second.
  EXPECT_EQ(TestSingleton::Instance(), &second);
}

TEST_F(SharedHelpersTest, a_singleton_object_survives_loads_and_later_copies_remove_themselves) {
  SingletonObject::instance.Reset();
  content.Write("scenes/a.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "SingletonObject"}]},
                                               {"name": "Other"}]})");
  content.Write("scenes/b.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "SingletonObject"}]}]})");
  ASSERT_TRUE(world->LoadScene("a"));
  // A Ref turns empty when its object is destroyed, so it can be tested safely after the load,
  // where a raw pointer might dangle.
  eng::Ref<eng::SceneObject> keeper(world->Find("Keeper"));
  EXPECT_TRUE(keeper->SurvivesLoad());
  ASSERT_TRUE(world->LoadScene("b"));
  // The copy from scene b removes itself; the step gives that removal the chance to happen before
  // objects are counted.
  world->Step(1.0 / 60);
  EXPECT_TRUE(keeper) << "the first copy lives on";
  // The scenes set no tags, so this counts the objects left: the first Keeper and nothing else.
  EXPECT_EQ(world->FindAllWithTag("Untagged").size(), 1u) << "the copy from scene b is gone";
  EXPECT_EQ(world->Find("Other"), nullptr);
  EXPECT_EQ(SingletonObject::Instance(), keeper->GetComponent<SingletonObject>());
}

TEST_F(SharedHelpersTest, dont_destroy_and_the_manager_list_keep_their_roots_through_a_load) {
  content.Write("scenes/a.json", R"({"objects": [
    {"name": "Music", "children": [{"name": "Inner", "components": [{"type": "DontDestory"}]}]},
    {"name": "Managers", "components": [{"type": "ManagerList"}]},
    {"name": "Scenery"}]})");
  content.Write("scenes/b.json", R"({"objects": []})");
  ASSERT_TRUE(world->LoadScene("a"));
  world->Step(1.0 / 60);  // the marks are made at the first run
  ASSERT_TRUE(world->LoadScene("b"));
  // The mark sits on the child Inner, yet a child can only survive together with its parents, so
  // the whole root has to be kept.
  EXPECT_NE(world->Find("Music"), nullptr) << "the root of a marked child survives with it";
  EXPECT_NE(world->Find("Music/Inner"), nullptr);
  EXPECT_NE(world->Find("Managers"), nullptr);
  EXPECT_EQ(world->Find("Scenery"), nullptr);
}

TEST_F(SharedHelpersTest, a_location_marker_reads_its_number_from_the_scene) {
  content.Write("scenes/a.json", R"({"objects": [{"name": "Zone", "components": [{"type": "Location", "No": 4}]},
                                               {"name": "Plain", "components": [{"type": "Location"}]}]})");
  ASSERT_TRUE(world->LoadScene("a"));
  EXPECT_EQ(world->Find("Zone")->GetComponent<Location>()->GetNo(), 4);
  // A field absent from the scene leaves the component's default, here 1.
  EXPECT_EQ(world->Find("Plain")->GetComponent<Location>()->GetNo(), 1);
}

TEST_F(SharedHelpersTest, deep_search_finds_the_first_exact_name_depth_first) {
  eng::World& w = *world;
  auto& root = w.CreateObject("Body");
  auto& hips = w.CreateObject("Hips", &root);
  auto& spine = w.CreateObject("Spine", &hips);
  auto& head = w.CreateObject("Head", &spine);
  auto& hidden = w.CreateObject("Hidden", &root);
  auto& hiddenHead = w.CreateObject("Hair", &hidden);
  auto& laterHead = w.CreateObject("Head", &root);  // a later sibling with the same name
  // Hiding the parent is enough: Hair itself is never switched off, but the search does not enter
  // an inactive branch unless the last argument is true.
  hidden.SetActive(false);
  (void)laterHead;
  // Any component will do here; the component overload starts its search at the object that
  // carries it.
  auto& marker = root.AddComponent<Location>();

  EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Head"), &head) << "depth first: the deeper earlier one wins";
  EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Body"), &root) << "the start itself counts";
  EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "head"), nullptr) << "names match exactly";
  EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Hea"), nullptr);
  EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Hair"), nullptr) << "inactive branches are skipped";
  EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Hair", true), &hiddenHead);
  EXPECT_EQ(SceneObjectExtensions::FindDeep(spine, "Hips"), nullptr) << "only descendants, never ancestors";
  EXPECT_EQ(ComponentExtensions2::FindDeep(marker, "Spine"), &spine);
  EXPECT_EQ(ComponentExtensions2::FindDeep(marker, "Hair", true), &hiddenHead);
}
