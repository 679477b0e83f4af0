// Combat: the melee window, hits that kill at once (one body, one splash, one count however many
// hits land in a frame), the gun's aiming line and shot, giant mode, and the held-item faults.
#include "PlayerFixture.h"
#include "engine/render/Lines.h"
#include "game/effects/BlowCollision.h"
#include "game/npc/GirlAI.h"
#include "game/npc/HumanAI.h"
#include "game/player/BigMode.h"
#include "game/player/BloodCollision.h"
#include "game/player/DollObj.h"
#include "game/player/PlayerAttack.h"
#include "game/player/PlayerGun.h"
#include "game/player/Shitai.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveManager.h"

using player_test::PlayerFixture;

namespace {

// Holds the two things that outlive a test's world, the save record and HumanAI::DeadCount, so
// each test must start and end with them clean. Bodies and Splashes count components in the world
// itself, which lets a test compare what was made with what was counted.
struct CombatTest : PlayerFixture {
  void SetUp() override {
    PlayerFixture::SetUp();
    HumanAI::ResetDeadCount();
    SaveManager::m_data = std::make_unique<KestrelSaveData>();
  }
  // The count is zeroed after the base tear-down, so a change made while the world goes away is
  // not carried into the next test.
  void TearDown() override {
    SaveManager::m_data.reset();
    PlayerFixture::TearDown();
    HumanAI::ResetDeadCount();
  }
  /// A student standing at `pos` (tag "Enemy", a capsule) with roster number `index`.
  GirlAI& Student(int index, const eng::Vec3& pos) {
    // Tests look the student up by this name, "Girl 4" for index 4, to see whether the living
    // object still exists.
    eng::SceneObject& o = world->CreateObject("Girl " + std::to_string(index));
    o.SetTag("Enemy");
    o.SetLayer(15);
    o.GetTransform().SetPosition(pos);
    auto& cap = o.AddComponent<eng::CapsuleCollider>();
    // `pos` is where the feet are. The capsule's centre is 0.9 above it, so strikes and shots at
    // height 1 pass close to its middle.
    cap.center = {0, 0.9f, 0};
    cap.height = 1.6f;
    cap.radius = 0.3f;
    o.AddComponent<eng::Rigidbody>().isKinematic = true;
    GirlAI& g = o.AddComponent<GirlAI>();
    // The same number indexes bKill in the save record: killing Student(4) sets bKill[4].
    g.m_Index = index;
    return g;
  }
  int Bodies() const { return static_cast<int>(world->FindComponents<DollObj>().size()); }
  int Splashes() const { return static_cast<int>(world->FindComponents<BloodCollision>().size()); }
  int Sprays() {
    int n = 0;
    for (eng::SceneObject* o : world->FindAllWithTag("Untagged")) n += o->Name() == "BloodSlash";
    return n;
  }
};

}  // namespace

TEST_F(CombatTest, a_hit_outside_the_attack_window_does_nothing) {
  GirlAI& g = Student(4, {0, 0, 1});
  // AttackAnimation_Start has not been called, so the hit is refused. The checks below cover each
  // trace a kill would leave: the flag, the body, the count and the save entry.
  EXPECT_FALSE(player->AttackHit(&g.GetObject(), {0, 1, 1}, false));
  EXPECT_FALSE(g.DeadFlag);
  EXPECT_EQ(Bodies(), 0);
  EXPECT_EQ(HumanAI::DeadCount, 0);
  EXPECT_FALSE(SaveManager::m_data->bKill[4]);
}

TEST_F(CombatTest, a_melee_hit_in_the_window_kills_at_once_and_leaves_one_body_and_one_splash) {
  GirlAI& g = Student(4, {0, 0, 1});
  player->AttackAnimation_Start();
  ASSERT_TRUE(player->AttackFlag);
  // Two lethal hits in the same frame: the second finds the student already dead.
  EXPECT_TRUE(player->AttackHit(&g.GetObject(), {0, 1, 1}, false));
  EXPECT_FALSE(player->AttackHit(&g.GetObject(), {0, 1, 1}, false));
  EXPECT_TRUE(player->AttackHit(&g.GetObject(), {0, 1, 1}, true) == false);
  // No frame has run yet, so the body, the splash and both counts come from the first AttackHit
  // call itself.
  EXPECT_EQ(Bodies(), 1);
  EXPECT_EQ(Splashes(), 1);
  EXPECT_EQ(player->KillCount, 1);
  EXPECT_EQ(HumanAI::DeadCount, 1);
  EXPECT_TRUE(SaveManager::m_data->bKill[4]);
  player->AttackAnimation_End();
  EXPECT_FALSE(player->AttackFlag);
  // The student is looked for only after a frame, which leaves room for its removal to take
  // effect. `g` must not be used from here on.
  Frames(1);
  EXPECT_EQ(world->Find("Girl 4"), nullptr) << "the living student is replaced by its body";
}

TEST_F(CombatTest, the_hit_volume_passes_only_what_touches_it_while_open) {
  eng::SceneObject& vol = world->CreateObject("AttackCollision", playerObj);
  // Centre 0.7 and depth 1.2 make the box reach from 0.1 to 1.3 ahead of the player, so the
  // student placed at z 0.8 is inside it from the start.
  vol.GetTransform().SetLocalPosition({0, 1, 0.7f});
  auto& box = vol.AddComponent<eng::BoxCollider>();
  box.isTrigger = true;
  box.size = {1, 1.4f, 1.2f};
  PlayerAttack& attack = vol.AddComponent<PlayerAttack>();
  Frames(1);
  EXPECT_FALSE(attack.IsOpen()) << "closed until the attack's start event";
  GirlAI& g = Student(5, {0, 0, 0.8f});
  g.DeadFlag = false;
  // A student standing in the closed volume for a while: nothing.
  Frames(5);
  EXPECT_EQ(HumanAI::DeadCount, 0);
  ASSERT_NE(world->Find("Girl 5"), nullptr);
  // The player's start event also opens the volume. The student was inside before that, so the
  // kill must not depend on a fresh entry after opening.
  player->AttackAnimation_Start();
  EXPECT_TRUE(attack.IsOpen());
  Frames(3);
  EXPECT_EQ(HumanAI::DeadCount, 1);
  EXPECT_EQ(world->Find("Girl 5"), nullptr);
  player->AttackAnimation_End();
  EXPECT_FALSE(attack.IsOpen());
}

TEST_F(CombatTest, the_player_never_hits_itself) {
  // The window is opened first, so the two refusals below come from the target, the player or
  // null, and not from a closed window.
  player->AttackAnimation_Start();
  EXPECT_FALSE(player->AttackHit(playerObj, {0, 1, 0}, true));
  EXPECT_FALSE(player->AttackHit(nullptr, {0, 1, 0}, true));
  EXPECT_FALSE(player->bDeadFlag);
}

TEST_F(CombatTest, the_gun_line_shows_after_a_tenth_of_a_second_and_ends_at_the_first_hit) {
  // The held form names its muzzle and its line by path from the template's root. Those paths must
  // match the children's names, or the gun has no line to show.
  content.Write("templates/GunHeld.json", R"J({"objects": [{"name": "Gun (held)",
      "components": [{"type": "PlayerGun", "StartPos": "Gun (held)/Muzzle", "lineRenderer": "Gun (held)/AimLine"}],
      "children": [{"name": "Muzzle", "position": [0, 0, 0.1]},
                   {"name": "AimLine", "components": [{"type": "LineRenderer"}]}]}]})J");
  content.Write("templates/GunLoose.json", R"J({"objects": [{"name": "Gun", "tag": "PickUp"}]})J");
  PlayerWeapon* w = playerObj->GetComponent<PlayerWeapon>();
  // Both lists are indexed by item number, so 13 entries are the fewest that make item 12 valid.
  w->WeponList.assign(13, "");
  w->WeponList[12] = "GunHeld";
  player->DropWeponList.assign(13, "");
  player->DropWeponList[12] = "GunLoose";
  // The wall is centred at z 30 and 1 deep, so its near face is at 30 - 0.5 = 29.5, where the line
  // has to end.
  Box("Wall", {0, 1, 30}, {10, 4, 1}, player_test::kMapLayer);
  player->SetWepon(12);
  ASSERT_TRUE(w->WeaponObj);
  PlayerGun* gun = w->WeaponObj->GetComponent<PlayerGun>();
  ASSERT_NE(gun, nullptr);
  eng::LineRenderer* line = gun->lineRenderer.Get();
  ASSERT_NE(line, nullptr);
  // The two waits lie on either side of the 0.1 s delay: 2 steps of 0.02 s fall short of it, and 4
  // more pass it.
  Frames(2);  // 0.04 s
  EXPECT_FALSE(line->Enabled()) << "hidden just after equipping";
  Frames(4);  // 0.12 s
  EXPECT_TRUE(line->Enabled());
  ASSERT_EQ(line->positions.size(), 2u);
  EXPECT_NEAR(line->positions[1].z, 29.5f, 0.05f) << "the line stops at the wall's face";
  // The length equals the z difference only if the line runs straight along z; a sideways or
  // vertical tilt would make it longer.
  EXPECT_NEAR(glm::length(gun->pos2 - gun->pos1), gun->pos2.z - gun->pos1.z, 0.05f);

  // Nothing in the way but the wall: the line is cut there, not 500 ahead.
  player->RelaseWepon({0, 0, 0});
  EXPECT_FALSE(w->WeaponObj);
}

TEST_F(CombatTest, a_shot_kills_the_first_person_ahead_within_range) {
  content.Write("templates/GunHeld.json", R"J({"objects": [{"name": "Gun (held)",
      "components": [{"type": "PlayerGun"}]}]})J");
  PlayerWeapon* w = playerObj->GetComponent<PlayerWeapon>();
  w->WeponList.assign(13, "");
  w->WeponList[12] = "GunHeld";
  player->DropWeponList.assign(13, "");
  player->SetWepon(12);
  ASSERT_TRUE(w->WeaponObj);
  // Two students stand in line at 20 and 25. The third is off to the side and past the range, so
  // only the nearer of the first two may die.
  GirlAI& near = Student(7, {0, 0, 20});
  GirlAI& behind = Student(8, {0, 0, 25});
  GirlAI& beyond = Student(9, {3, 0, 650});
  (void)beyond;
  // Raise the muzzle to chest height, where the capsules are.
  w->WeaponObj->GetTransform().SetPosition({0, 1, 0.5f});
  // A step is run between placing and shooting, so the shot is tested against settled positions.
  world->Step(player_test::kStep);
  // This one call opens the attack window and fires. `near` is read before another frame runs,
  // because a killed student's object gives way to its body.
  player->AnimGun_Start();
  EXPECT_TRUE(player->AttackFlag);
  EXPECT_TRUE(near.DeadFlag);
  EXPECT_FALSE(behind.DeadFlag) << "the first one hit stops the shot";
  player->AnimGun_End();
  EXPECT_FALSE(player->AttackFlag);
  EXPECT_EQ(HumanAI::DeadCount, 1);
}

TEST_F(CombatTest, a_shot_past_600_or_at_an_untagged_object_hits_no_one) {
  content.Write("templates/GunHeld.json",
                R"J({"objects": [{"name": "Gun (held)", "components": [{"type": "PlayerGun"}]}]})J");
  PlayerWeapon* w = playerObj->GetComponent<PlayerWeapon>();
  w->WeponList.assign(13, "");
  w->WeponList[12] = "GunHeld";
  player->DropWeponList.assign(13, "");
  player->SetWepon(12);
  ASSERT_TRUE(w->WeaponObj);
  w->WeaponObj->GetTransform().SetPosition({0, 1, 0.5f});
  GirlAI& far = Student(7, {0, 0, 610});
  world->Step(player_test::kStep);
  PlayerGun* gun = w->WeaponObj->GetComponent<PlayerGun>();
  // OnAttack is called directly for its result, null when no person is hit. The range of 600 from
  // the gun at z 0.5 ends at 600.5, short of the capsule's near side at 609.7.
  EXPECT_EQ(gun->OnAttack(), nullptr);
  EXPECT_FALSE(far.DeadFlag);
  Box("Crate", {0, 1, 5}, {1, 1, 1});
  // The student is brought well within range, behind the crate that fills z 4.5 to 5.5, so
  // distance can no longer explain the miss.
  far.GetTransform().SetPosition({0, 0, 10});
  world->Step(player_test::kStep);
  EXPECT_EQ(gun->OnAttack(), nullptr) << "the crate takes the shot";
  EXPECT_FALSE(far.DeadFlag);
}

TEST_F(CombatTest, giant_mode_grows_to_1_62_in_0_62_s_and_shrinks_back) {
  BigMode& big = playerObj->AddComponent<BigMode>();
  big.SetBigScale();
  // 31 steps of 0.02 s make exactly the 0.62 s of growth. m_Index is back at 0 when a change of
  // size is over, and shrinking is asked for only then.
  for (int i = 0; i < 31; ++i) world->Step(0.02f);  // 0.62 s
  EXPECT_NEAR(playerObj->GetTransform().LocalScale().x, 1.62f, 1e-3f);
  EXPECT_EQ(big.m_Index, 0);
  big.SetNormalScale();
  for (int i = 0; i < 31; ++i) world->Step(0.02f);
  EXPECT_NEAR(playerObj->GetTransform().LocalScale().y, 1.0f, 1e-3f);
  EXPECT_EQ(big.m_Index, 0);
}

TEST_F(CombatTest, an_item_number_outside_the_lists_means_empty_hands) {
  player->DropWeponList.assign(18, "");
  // With 18 entries the valid numbers are 0 to 17, so 18 and -1 are the nearest numbers outside on
  // each side; 40 and -7 lie further out.
  for (int no : {18, 40, -1, -7}) {
    SCOPED_TRACE(no);
    // Cleared in each round, so the message found below was written by this call.
    eng::Log::Clear();
    player->SetWepon(no);
    // What is held is recorded in the player, the save data, the grab flag and the animator; all
    // four must agree that the hands are empty.
    EXPECT_EQ(player->WeponNo, 0);
    EXPECT_EQ(SaveData::WeponNo, 0);
    EXPECT_FALSE(player->bGrabWeaponFlag);
    EXPECT_EQ(anim->GetInteger("WeponNo"), 0);
    EXPECT_TRUE(
        eng::Log::Contains("TPSPlayer: no item " + std::to_string(no) + " in the item lists; the hands stay empty"));
  }
}

TEST_F(CombatTest, dropping_an_item_whose_held_object_is_missing_leaves_nothing_saying_armed) {
  // Item 1 has no held form here, as the fault was seen: the button gives 1, B then drops it.
  player->DropWeponList.assign(18, "");
  // The player counts as armed after this even though no held object appears, which is the state
  // the drop must be able to undo.
  player->SetWepon(1);
  // Set by hand, so that the drop has a raised pick-up flag to clear.
  anim->SetBool("bPickUp", true);
  ASSERT_TRUE(player->bGrabWeaponFlag);
  ASSERT_EQ(SaveData::WeponNo, 1);
  player->RelaseWepon(player->GetTransform().Forward() * -0.5f);
  EXPECT_EQ(player->WeponNo, 0);
  EXPECT_FALSE(player->bGrabWeaponFlag);
  EXPECT_EQ(SaveData::WeponNo, 0);
  EXPECT_EQ(anim->GetInteger("WeponNo"), 0);
  EXPECT_FALSE(anim->GetBool("bPickUp"));
}

TEST_F(CombatTest, the_item_button_with_fewer_than_two_list_entries_does_nothing) {
  // With no entries or only entry 0, which stands for empty hands, there is no item to step to.
  // Both values are reset each round so one round cannot affect the next.
  for (std::size_t n : {0u, 1u}) {
    player->DropWeponList.assign(n, "");
    player->ChengeWepon = 0;
    anim->SetBool("bPickUp", false);
    player->OnButtonWepon();
    EXPECT_EQ(player->ChengeWepon, 0);
    EXPECT_FALSE(anim->GetBool("bPickUp"));
  }
}

TEST_F(CombatTest, the_item_button_steps_1_to_17_and_back_to_1_with_the_game_lists) {
  player->DropWeponList.assign(18, "");
  std::vector<int> taken;
  for (int i = 0; i < 18; ++i) {
    // The 18th press follows item 17 and must give 1, not 0: the button never steps to empty
    // hands.
    player->OnButtonWepon();
    taken.push_back(probe->PickUpNo);
  }
  for (int i = 0; i < 17; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)], i + 1);
  EXPECT_EQ(taken.back(), 1);
}

TEST_F(CombatTest, a_blow_spares_its_own_attacker_but_not_others_of_the_same_name) {
  // Roster people share the name of their template: both are "Girl".
  GirlAI& attacker = Student(1, {0, 0, 5});
  GirlAI& victim = Student(2, {0.3f, 0, 5});
  attacker.GetObject().SetName("Girl");
  victim.GetObject().SetName("Girl");
  eng::SceneObject& hand = world->CreateObject("RightHand", &attacker.GetObject());
  // The hand is at x 0.15, midway between the girls at 0 and 0.3, so a sphere of radius 0.5 around
  // it reaches both.
  hand.GetTransform().SetLocalPosition({0.15f, 1, 0});
  eng::SceneObject& vol = world->CreateObject("BlowCollision");
  auto& box = vol.AddComponent<eng::SphereCollider>();
  box.isTrigger = true;
  box.radius = 0.5f;
  vol.AddComponent<eng::Rigidbody>().isKinematic = true;
  BlowCollision& blow = vol.AddComponent<BlowCollision>();
  // The volume has no position of its own and must take the hand's to strike at z 5. The stored
  // name fits both girls, so only the attacker object passed here can tell them apart.
  blow.SetUp(&hand.GetTransform(), &attacker.GetObject(), 1);
  EXPECT_EQ(blow.m_name, "Girl");
  // These references become empty when their object is destroyed, so the victim can be checked
  // after her death, when `victim` itself must not be touched.
  eng::Ref<GirlAI> a = &attacker, v = &victim;
  Frames(3);
  EXPECT_FALSE(v) << "the other girl is hit, and gone for her body";
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->DeadFlag) << "the attacker is not";
  EXPECT_EQ(HumanAI::DeadCount, 1);
}

TEST_F(CombatTest, a_blow_pushes_a_body_away_from_it) {
  GirlAI& g = Student(3, {0, 0, 3});
  player->AttackAnimation_Start();
  ASSERT_TRUE(player->AttackHit(&g.GetObject(), {0, 1, 3}, false));
  player->AttackAnimation_End();
  // 1.2 s for the body to come to rest before the position of its part is read.
  Frames(60);
  DollObj* doll = world->FindComponents<DollObj>().front();
  Shitai* part = doll->GetObject().GetComponentInChildren<Shitai>(true);
  ASSERT_NE(part, nullptr);
  const eng::Vec3 at = part->GetTransform().Position();
  eng::SceneObject& vol = world->CreateObject("BlowCollision");
  // Set 0.3 behind the part with radius 0.5, so they overlap and the push away points along +z.
  vol.GetTransform().SetPosition(at - eng::Vec3{0, 0, 0.3f});
  auto& box = vol.AddComponent<eng::SphereCollider>();
  box.isTrigger = true;
  box.radius = 0.5f;
  vol.AddComponent<eng::Rigidbody>().isKinematic = true;
  // With no hand to follow, the volume stays where it was put.
  vol.AddComponent<BlowCollision>().SetUp(nullptr, playerObj, 1);
  Frames(1);
  eng::Rigidbody* rb = part->GetObject().GetComponent<eng::Rigidbody>();
  // Upward speed counts twice and downward speed cancels out: a part merely falling at 0.2 gives
  // -0.2 + 0.2 = 0, while one thrown up at 0.6 gives 1.2.
  EXPECT_GT(rb->Velocity().y + glm::length(rb->Velocity()), 1.0f) << "blown up and away";
}
