// Disposal: toilets and fireplaces take bodies (once, however many volumes a body enters in a
// frame), the incinerator's 17 s burn, the shower's wash and the dig site's cycle.
#include "PlayerFixture.h"
#include "engine/render/DecalPainter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel3D.h"
#include "game/appearance/EditorSwitches.h"
#include "game/npc/HumanAI.h"
#include "game/npc/NpcBody.h"
#include "game/player/Disposal.h"
#include "game/player/DollObj.h"
#include "game/player/EmbedObj.h"
#include "game/player/Incinerator.h"
#include "game/player/ItemWepon.h"
#include "game/player/Shawer.h"
#include "game/player/Shitai.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveManager.h"

using player_test::PlayerFixture;

namespace {

// Besides the save record and the death count, this resets the Blood switch on both sides of a
// test, because one test turns it off and the setting would otherwise stay off for those after it.
struct DisposalTest : PlayerFixture {
  void SetUp() override {
    PlayerFixture::SetUp();
    HumanAI::ResetDeadCount();
    SaveManager::m_data = std::make_unique<KestrelSaveData>();
    EditorSwitches::Blood = true;
  }
  void TearDown() override {
    SaveManager::m_data.reset();
    PlayerFixture::TearDown();
    HumanAI::ResetDeadCount();
    EditorSwitches::Blood = true;
  }
  /// A trigger volume of `size` centred at `pos`.
  eng::SceneObject& Volume(const std::string& name, const eng::Vec3& pos, const eng::Vec3& size) {
    eng::SceneObject& o = world->CreateObject(name);
    o.GetTransform().SetPosition(pos);
    auto& box = o.AddComponent<eng::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    return o;
  }
  // `no` is the number under which an erasure is saved and logged. Each body made here also raises
  // HumanAI::DeadCount by one, which the tests rely on when they count down.
  DollObj& Body(int no, const eng::Vec3& at) {
    eng::SceneObject* b = NpcBody::Make(*world, NpcBody::Kind::Girl, 0, at, eng::math::Identity);
    DollObj* d = b->GetComponent<DollObj>();
    d->SetDollNo(no, 0, 8, 21, 0, 0, 0);
    return *d;
  }
  int BodyCount() { return static_cast<int>(world->FindComponents<DollObj>().size()); }
};

}  // namespace

TEST_F(DisposalTest, a_toilet_takes_a_body_logs_its_erasure_and_counts_it_down) {
  // The volume spans z 4 to 6, so the body laid at z 5 is inside it from the first frame.
  Volume("Toilet", {0, 0.5f, 5}, {2, 2, 2}).AddComponent<ToiletObj>();
  Body(12, {0, 0, 5});
  // Fixes the starting count, so that the 0 at the end proves one count-down and not a body that
  // was never counted.
  ASSERT_EQ(HumanAI::DeadCount, 1);
  Frames(3);
  EXPECT_EQ(BodyCount(), 0);
  EXPECT_TRUE(SaveManager::m_data->bErasure[12]);
  EXPECT_TRUE(eng::Log::Contains("Erasure=12"));
  EXPECT_EQ(HumanAI::DeadCount, 0);
}

TEST_F(DisposalTest, toilet_and_fireplace_ignore_a_look_shitai_object_without_a_body) {
  Volume("Toilet", {0, 0.5f, 5}, {2, 2, 2}).AddComponent<ToiletObj>();
  Volume("Fire", {0, 0.5f, 9}, {2, 2, 2}).AddComponent<FirePlace>();
  // One fake for each volume, which span z 4 to 6 and 8 to 10 and so do not overlap. The fakes
  // carry the tag of a body part but belong to no DollObj.
  for (float z : {5.0f, 9.0f}) {
    eng::SceneObject& fake = Box("Fake body", {0, 0.5f, z}, {0.3f, 0.3f, 0.3f}, 27, "LookShitai");
    fake.AddComponent<eng::Rigidbody>().isKinematic = true;
  }
  Frames(3);
  EXPECT_EQ(world->FindAllWithTag("LookShitai").size(), 2u) << "nothing destroyed, nothing crashed";
}

TEST_F(DisposalTest, a_body_in_two_volumes_in_one_frame_is_counted_down_once) {
  Volume("Toilet", {0, 0.5f, 5}, {2, 2, 2}).AddComponent<ToiletObj>();
  // Same place and size as the toilet, so the body enters both volumes in the same frame.
  Volume("Fire", {0, 0.5f, 5}, {2, 2, 2}).AddComponent<FirePlace>();
  Body(3, {0, 0, 5});
  Body(4, {0, 0, 30});  // another body lying elsewhere keeps the count above zero
  ASSERT_EQ(HumanAI::DeadCount, 2);
  Frames(3);
  // One body taken from two leaves 1; counting it down in both volumes would give 0.
  EXPECT_EQ(HumanAI::DeadCount, 1);
  int lines = 0;
  // Each line whose whole text matches adds one, so a second report of the same body would show as
  // 2.
  for (const auto& l : eng::Log::Lines()) lines += l.text == "Erasure=3";
  EXPECT_EQ(lines, 1);
}

TEST_F(DisposalTest, a_fireplace_burns_lying_items_too) {
  Volume("Fire", {0, 0.5f, 5}, {2, 2, 2}).AddComponent<FirePlace>();
  eng::SceneObject& item = Box("Bat", {0, 0.3f, 5}, {0.1f, 0.1f, 0.9f}, 0, "PickUp");
  item.AddComponent<eng::Rigidbody>().isKinematic = true;
  item.AddComponent<ItemWepon>().No = 3;
  // The stone has the same tag as the bat and also lies inside the volume, so its survival shows
  // that the ItemWepon component decides and not the tag.
  eng::SceneObject& plain = Box("Stone", {0.5f, 0.3f, 5}, {0.1f, 0.1f, 0.1f}, 0, "PickUp");
  plain.AddComponent<eng::Rigidbody>().isKinematic = true;
  Frames(3);
  EXPECT_EQ(world->Find("Bat"), nullptr);
  EXPECT_NE(world->Find("Stone"), nullptr) << "no ItemWepon, not an item";
}

namespace {

// Builds an incinerator by hand and wires up its parts. FirePlace does the destroying, while
// Incinerator decides when by switching that volume's collider on and off. The pointers belong to
// the world and are valid only until tear-down.
struct IncineratorTest : DisposalTest {
  Incinerator* inc = nullptr;
  eng::SceneObject* sign = nullptr;
  eng::SceneObject* doorR = nullptr;
  void SetUp() override {
    DisposalTest::SetUp();
    eng::SceneObject& root = world->CreateObject("Incinerator");
    root.GetTransform().SetPosition({0, 0, 10});
    eng::SceneObject& burn = Volume("BurnVolume", {0, 0.8f, 10}, {2, 1.6f, 3});
    // The volume keeps its world place when it is attached, so it stays at z 10 with the root.
    // Reading the same numbers as local would put it at z 20.
    burn.GetTransform().SetParent(&root.GetTransform(), true);
    burn.AddComponent<FirePlace>();
    doorR = &world->CreateObject("DoorR", &root);
    // x 0.3 is the shut position, to which the door must return at the end of a burn.
    doorR->GetTransform().SetLocalPosition({0.3f, 0.8f, 1});
    eng::SceneObject& doorL = world->CreateObject("DoorL", &root);
    sign = &world->CreateObject("ActionText", &root);
    sign->AddComponent<eng::TextLabel3D>();
    eng::SceneObject& fire = world->CreateObject("Fire", &root);
    auto& fp = fire.AddComponent<eng::ParticleSystem>();
    // Fire and smoke must not start by themselves, or seeing smoke later would say nothing about
    // the burn.
    fp.playOnAwake = false;
    eng::SceneObject& smoke = world->CreateObject("Smoke", &root);
    auto& sp = smoke.AddComponent<eng::ParticleSystem>();
    sp.playOnAwake = false;
    inc = &root.AddComponent<Incinerator>();
    inc->Collision = burn.GetComponent<eng::BoxCollider>();
    inc->doormoveR = doorR;
    inc->doormoveL = &doorL;
    inc->ActionText = sign;
    inc->FireParticle = &fp;
    inc->SmokeParticle = &sp;
    // One frame lets the incinerator set its sign's text and close its volume, which the first
    // test checks without stepping further.
    Frames(1);
  }
  // Adding 0.5 rounds to the nearest frame. Without it a quotient just under a whole number, such
  // as 109.99 for 2.2 s, would lose a frame, and the checks close to a change of stage could
  // drift.
  void Seconds(float s) { Frames(static_cast<int>(s / player_test::kStep + 0.5f)); }
};

}  // namespace

TEST_F(IncineratorTest, the_17_s_burn_opens_lights_closes_burns_and_invites_again) {
  EXPECT_EQ(sign->GetComponent<eng::TextLabel3D>()->text, "(Y) Fire");
  EXPECT_FALSE(inc->Collision->Enabled());
  // Starting takes effect within the call: a second Fire is refused and the sign is hidden before
  // any frame runs.
  ASSERT_TRUE(inc->Fire());
  EXPECT_FALSE(inc->Fire()) << "a burn is running";
  EXPECT_TRUE(inc->Flag);
  EXPECT_FALSE(sign->ActiveSelf());
  Seconds(1);
  EXPECT_GT(doorR->GetTransform().LocalPosition().x, 0.6f) << "the doors slid open";
  Seconds(2.2f);  // 3.2 s
  EXPECT_EQ(inc->TaskIndex, 2);
  EXPECT_TRUE(inc->SmokeParticle->IsEmitting());
  // The waits add up from the start of the burn. This check and the next lie 0.2 s either side of
  // 13 s, when the burn volume opens.
  Seconds(9.6f);  // 12.8 s
  EXPECT_FALSE(inc->Collision->Enabled());
  Seconds(0.4f);  // 13.2 s
  EXPECT_TRUE(inc->Collision->Enabled());
  // Flag is down here although the cycle goes on until 17 s, so it does not mean that a new burn
  // can start; TaskIndex 0 and the shown sign do.
  EXPECT_FALSE(inc->Flag);
  Seconds(3.6f);  // 16.8 s
  EXPECT_FALSE(sign->ActiveSelf());
  Seconds(0.4f);  // 17.2 s
  EXPECT_TRUE(sign->ActiveSelf());
  EXPECT_EQ(inc->TaskIndex, 0);
  EXPECT_FALSE(inc->Collision->Enabled());
  EXPECT_NEAR(doorR->GetTransform().LocalPosition().x, 0.3f, 1e-4f) << "shut again";
}

TEST_F(IncineratorTest, a_body_put_in_at_14_s_burns_and_one_after_17_s_stays) {
  ASSERT_TRUE(inc->Fire());
  // 14 s falls between the opening of the volume at 13 s and its closing at 17 s, so a body that
  // appears now is taken.
  Seconds(14);
  DollObj& first = Body(20, {0, 0, 10});
  (void)first;
  Seconds(1);
  EXPECT_TRUE(SaveManager::m_data->bErasure[20]);
  Seconds(2.5f);  // 17.5 s
  ASSERT_EQ(inc->TaskIndex, 0);
  Body(21, {0, 0, 10});
  Seconds(3);
  EXPECT_FALSE(SaveManager::m_data->bErasure[21]);
  // Two bodies were made and only the first was counted down, which leaves 1.
  EXPECT_EQ(HumanAI::DeadCount, 1);
}

TEST_F(IncineratorTest, without_its_sign_shown_the_incinerator_refuses_to_fire) {
  // The sign is also the condition for firing: this incinerator is idle and would otherwise
  // accept.
  sign->SetActive(false);
  EXPECT_FALSE(inc->Fire());
  EXPECT_EQ(inc->TaskIndex, 0);
}

TEST_F(DisposalTest, more_than_a_second_in_the_shower_washes_the_blood_off_once_per_entry) {
  eng::SceneObject& shower = Volume("Shower", {0, 1, 0}, {3, 3, 3});
  eng::SceneObject& water = world->CreateObject("Water", &shower);
  Shawer& s = shower.AddComponent<Shawer>();
  s.EffectObj = &water;
  // Gives the painter a mesh to put spots on. The check that something was painted matters, since
  // otherwise finding no paint after the wash would prove nothing.
  auto& look = world->CreateObject("Look", playerObj).AddComponent<eng::MeshRenderer>();
  look.mesh.name = "box";
  player->bBloodF = true;
  ASSERT_GT(
      eng::DecalPainter::Paint(*playerObj, look.GetTransform().Position(), eng::math::Identity, 1, {0.6f, 0, 0, 1}), 0);
  // 30 steps stay under the 1 s the wash needs, and 25 more bring the total to 1.1 s. The player
  // is inside the volume from the start.
  Frames(30);  // 0.6 s
  EXPECT_TRUE(water.ActiveSelf());
  EXPECT_TRUE(player->bBloodF);
  Frames(25);  // 1.1 s
  EXPECT_FALSE(player->bBloodF);
  EXPECT_FALSE(eng::DecalPainter::HasPaint(*playerObj));
  // bEnter drops although the player is still inside, so staying on does not wash again, while the
  // water keeps running.
  EXPECT_FALSE(s.bEnter) << "one wash per entry";
  EXPECT_TRUE(water.ActiveSelf());
}

TEST_F(DisposalTest, with_blood_off_the_shower_leaves_flag_and_spots) {
  EditorSwitches::Blood = false;
  eng::SceneObject& shower = Volume("Shower", {0, 1, 0}, {3, 3, 3});
  shower.AddComponent<Shawer>();
  auto& look = world->CreateObject("Look", playerObj).AddComponent<eng::MeshRenderer>();
  look.mesh.name = "box";
  player->bBloodF = true;
  eng::DecalPainter::Paint(*playerObj, look.GetTransform().Position(), eng::math::Identity, 1, {0.6f, 0, 0, 1});
  // 2 s, about twice the time a wash needs, so a slow wash cannot pass for none.
  Frames(100);
  EXPECT_TRUE(player->bBloodF);
  EXPECT_TRUE(eng::DecalPainter::HasPaint(*playerObj));
}

TEST_F(DisposalTest, the_dig_site_cycles_dug_deeper_filled_with_each_shovel_stroke) {
  eng::SceneObject& site = Volume("DigSite", {0, 0.5f, 8}, {2, 1, 2});
  EmbedObj& e = site.AddComponent<EmbedObj>();
  std::vector<eng::SceneObject*> looks;
  for (const char* n : {"Filled", "Dug", "Deep"}) {
    looks.push_back(&world->CreateObject(n, &site));
    // The order in ObjList is the order of the cycle: `index` selects the one look that is shown,
    // starting with the filled ground at 0.
    e.ObjList.emplace_back(looks.back());
  }
  Frames(1);
  EXPECT_TRUE(looks[0]->ActiveSelf());
  EXPECT_FALSE(looks[1]->ActiveSelf());
  // Each stroke moves the index on by one and wraps after 2, so three strokes give 1, 2 and 0.
  for (int expected : {1, 2, 0}) {
    eng::SceneObject& stroke = Box("Stroke", {0, 0.5f, 8}, {0.3f, 0.3f, 0.3f}, 0, "ShovelCollision");
    auto& box = *stroke.GetComponent<eng::BoxCollider>();
    box.isTrigger = true;
    stroke.AddComponent<eng::Rigidbody>().isKinematic = true;
    // The stroke stays in place for three frames yet must count once. Its removal ensures that,
    // and lets the next box be taken as a new stroke.
    Frames(3);
    EXPECT_EQ(e.index, expected);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(looks[static_cast<std::size_t>(i)]->ActiveSelf(), i == expected);
    EXPECT_EQ(world->Find("Stroke"), nullptr) << "the stroke is used up";
  }
}
