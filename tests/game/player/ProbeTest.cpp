// The interaction probe: its tag table, the talk-partner rule, the bed clock, items in reach and
// the grab through a breakable joint.
#include <functional>

#include "PlayerFixture.h"
#include "game/core/Location.h"
#include "game/player/ItemWepon.h"
#include "game/player/PickPointEnemy.h"

using namespace player_test;

namespace {

// Pairs a trigger's tag with a check on the player, so one loop can ask whether a spot is taken
// and whether it is free again. The check gets the player as const and can only read.
struct SpotCase {
  const char* tag;
  std::function<bool(const TPSPlayer&)> flag;
};

// Vehicle, VendingMachine and CashRegister need both the flag and the object reference to be set.
// After a leave, a false result for these three therefore shows that at least one of the two is
// gone, not which.
const SpotCase kSpots[] = {
    {"Pool", [](const TPSPlayer& p) { return p.bPoolF; }},
    {"Vehicle", [](const TPSPlayer& p) { return p.bVehicleF && p.VehicleObj; }},
    {"Chair", [](const TPSPlayer& p) { return p.bSitF; }},
    {"Bed", [](const TPSPlayer& p) { return p.bBedF; }},
    {"DressChange", [](const TPSPlayer& p) { return p.DressChangeF; }},
    {"HairChange", [](const TPSPlayer& p) { return p.HairChangeF; }},
    {"Incinerator", [](const TPSPlayer& p) { return p.IncineratorF; }},
    {"VendingMachine", [](const TPSPlayer& p) { return p.VendingMachineF && p.VendingMachineObj; }},
    {"CashRegister", [](const TPSPlayer& p) { return p.CashRegisterF && p.CashRegisterObj; }},
};

}  // namespace

// Adds a weather system to the player's world, because leaving a bed writes the day and night
// lengths and the bed test reads them back from it.
struct ProbeFixture : PlayerFixture {
  WeatherSystem* weather = nullptr;
  void SetUp() override {
    // The base has to run first, since it supplies the world that the weather object is created
    // in.
    PlayerFixture::SetUp();
    eng::SceneObject& w = world->CreateObject("WeatherSystem");
    weather = &w.AddComponent<WeatherSystem>();
    VariableMgr::weatherSystem = weather;
  }
  /// A trigger with a tag far from the player; the probe is told about it by hand.
  eng::Collider& Spot(const std::string& tag) {
    // The player starts near the origin, so at x 50 and z 50 physics has no contact to report.
    // What the probe knows of the spot comes from the test's own Overlap and Leave calls.
    eng::SceneObject& o = Box(tag, {50, 0, 50}, {1, 1, 1}, 0, tag);
    auto* c = o.GetComponent<eng::BoxCollider>();
    c->isTrigger = true;
    return *c;
  }
};

// No frame is stepped here. Overlap and Leave must change the flags within the call itself, and a
// change put off to the next update would fail the test.
TEST_F(ProbeFixture, each_spot_tag_sets_its_flag_while_overlapping_and_clears_it_on_leaving) {
  for (const SpotCase& c : kSpots) {
    SCOPED_TRACE(c.tag);
    eng::Collider& spot = Spot(c.tag);
    probe->Overlap(spot);
    EXPECT_TRUE(c.flag(*player));
    probe->Leave(spot);
    EXPECT_FALSE(c.flag(*player));
  }
  // The pool is the one spot checked on the animator as well, where bPool has to follow the flag
  // both ways.
  eng::Collider& pool = Spot("Pool");
  probe->Overlap(pool);
  EXPECT_TRUE(anim->GetBool("bPool"));
  probe->Leave(pool);
  EXPECT_FALSE(anim->GetBool("bPool"));
}

// All three spots are entered before one is left, so they have to be held side by side. Leaving
// clears the flags but keeps the object references, so a set anchor says nothing about being in
// reach: code has to ask the flag.
TEST_F(ProbeFixture, seat_bed_and_body_anchors_outlive_their_flags) {
  eng::Collider& chair = Spot("Chair");
  eng::Collider& bed = Spot("Bed");
  eng::Collider& body = Spot("LookShitai");
  for (eng::Collider* c : {&chair, &bed, &body}) probe->Overlap(*c);
  EXPECT_EQ(player->PositionSit.Get(), &chair.GetObject());
  EXPECT_EQ(player->PositionBed.Get(), &bed.GetObject());
  EXPECT_EQ(player->ShitaiTrans.Get(), &body.GetObject());
  EXPECT_TRUE(player->ShitaiLookF);
  for (eng::Collider* c : {&chair, &bed, &body}) probe->Leave(*c);
  EXPECT_FALSE(player->bSitF || player->bBedF || player->ShitaiLookF);
  EXPECT_EQ(player->PositionSit.Get(), &chair.GetObject());
  EXPECT_EQ(player->PositionBed.Get(), &bed.GetObject());
  EXPECT_EQ(player->ShitaiTrans.Get(), &body.GetObject());
}

// The partner is a bare object without components, so the rule depends on a target being set and
// not on what that target is.
TEST_F(ProbeFixture, no_spot_is_taken_while_a_talk_partner_is_targeted) {
  eng::SceneObject& partner = world->CreateObject("Student");
  player->playerTalk = playerObj->GetComponent<PlayerTalk>();
  player->playerTalk->TalkGirlObj = &partner;
  for (const SpotCase& c : kSpots) {
    SCOPED_TRACE(c.tag);
    probe->Overlap(Spot(c.tag));
    EXPECT_FALSE(c.flag(*player));
  }
  // The component carries number 4 while the player's number stays 0, which shows that the overlap
  // was ignored and not that the location had no number.
  eng::SceneObject& loc = Spot("Location").GetObject();
  loc.AddComponent<Location>().No = 4;
  probe->Overlap(*loc.GetComponent<eng::BoxCollider>());
  EXPECT_EQ(player->LocationNo, 0);
  // Bodies, pushables and items still count.
  probe->Overlap(Spot("LookShitai"));
  EXPECT_TRUE(player->ShitaiLookF);
  probe->Overlap(Spot("Pushable"));
  EXPECT_TRUE(probe->IsHit());
}

TEST_F(ProbeFixture, leaving_a_bed_restores_the_day_and_night_lengths_even_without_lying_down) {
  // Both lengths start away from the 45 and 1 expected below, otherwise an untouched value would
  // pass as a restored one. The first Leave has no Overlap before it, so the restore cannot hang
  // on the bed flag.
  weather->DayLength = 1;
  weather->NightLength = 0.5f;
  eng::Collider& bed = Spot("Bed");
  probe->Leave(bed);
  EXPECT_FLOAT_EQ(weather->DayLength, 45);
  EXPECT_FLOAT_EQ(weather->NightLength, 1);
  // Also while a partner is targeted, which keeps the bed flag from being set at all.
  eng::SceneObject& partner = world->CreateObject("Student");
  playerObj->GetComponent<PlayerTalk>()->TalkGirlObj = &partner;
  weather->DayLength = 1;
  probe->Overlap(bed);
  probe->Leave(bed);
  EXPECT_FLOAT_EQ(weather->DayLength, 45);
}

// Zero is the number for being in no location, so the component uses 3 to tell the two apart.
TEST_F(ProbeFixture, a_location_sets_the_area_number_and_leaving_resets_it) {
  eng::SceneObject& loc = Spot("Location").GetObject();
  loc.AddComponent<Location>().No = 3;
  auto& c = *loc.GetComponent<eng::BoxCollider>();
  probe->Overlap(c);
  EXPECT_EQ(player->LocationNo, 3);
  probe->Leave(c);
  EXPECT_EQ(player->LocationNo, 0);
}

TEST_F(ProbeFixture, an_item_in_reach_is_recorded_unless_a_grab_is_armed) {
  eng::Collider& item = Spot("PickUp");
  item.GetObject().AddComponent<ItemWepon>().No = 5;
  // An armed push makes the probe pass over the item. The same collider is accepted once the flag
  // is down, so the flag alone decides.
  probe->PushFlag = true;
  probe->Overlap(item);
  EXPECT_FALSE(probe->IsItemHit());
  probe->PushFlag = false;
  probe->Overlap(item);
  EXPECT_TRUE(probe->IsItemHit());
  EXPECT_EQ(probe->GetPickUpNo(), 5);
  EXPECT_EQ(probe->ItemObj.Get(), &item.GetObject());
  probe->Leave(item);
  EXPECT_FALSE(probe->IsItemHit());

  // An object tagged for pick-up without an item on it is not one.
  eng::Collider& bare = Spot("PickUp");
  probe->Overlap(bare);
  EXPECT_FALSE(probe->IsItemHit());

  probe->Overlap(item);
  // The hit ends inside DeleteItem, but the object itself is only checked after a frame. The
  // reference empties itself when its object is destroyed, while the plain reference named item
  // must not be used after that frame.
  eng::Ref<eng::SceneObject> itemRef = &item.GetObject();
  probe->DeleteItem();
  EXPECT_FALSE(probe->IsItemHit());
  Frames(1);
  EXPECT_FALSE(itemRef);
  // Setting the number by hand does not count as having an item in reach, so callers must ask
  // IsItemHit before they trust the number.
  probe->SetPickUpNo(12);
  EXPECT_EQ(probe->GetPickUpNo(), 12);
  EXPECT_FALSE(probe->IsItemHit());
}

TEST_F(ProbeFixture, pushing_with_nothing_in_reach_arms_nothing) {
  EXPECT_FALSE(player->OnPush());
  EXPECT_FALSE(probe->PushFlag);
  eng::Collider& crate = Spot("Pushable");
  probe->Overlap(crate);
  EXPECT_TRUE(player->OnPush());
  EXPECT_TRUE(probe->PushFlag);
  probe->Leave(crate);
  EXPECT_FALSE(probe->IsHit());
}

// Here the trigger contact comes from the physics step, not from a direct call. The chair's near
// face lies at z 3 - 0.3 = 2.7, so the player stands clear of it during the first two frames.
TEST_F(ProbeFixture, walking_into_a_chair_trigger_reaches_the_probe_through_physics) {
  eng::SceneObject& chair = Box("Chair", {0, 0.5f, 3}, {0.6f, 1, 0.6f}, 0, "Chair");
  chair.GetComponent<eng::BoxCollider>()->isTrigger = true;
  Frames(2);
  EXPECT_FALSE(player->bSitF);
  Pad::m_InputY = 1;
  Frames(25);  // 3 m at 6 per second
  Pad::m_InputY = 0;
  Frames(1);
  EXPECT_TRUE(player->bSitF);
  EXPECT_EQ(player->PositionSit.Get(), &chair);
  Pad::m_InputY = -1;
  // Walking back takes 40 frames against 25 on the way in, enough to get the probe wholly out of
  // the trigger so that the leave is reported.
  Frames(40);
  EXPECT_FALSE(player->bSitF);
}

// Puts a crate in front of the player and lets physics find it. MakeCrate has to come before Grab,
// because OnPush refuses when nothing is in reach.
struct GrabFixture : ProbeFixture {
  eng::SceneObject* crate = nullptr;
  eng::Rigidbody* crateBody = nullptr;
  void MakeCrate(float mass) {
    crate = &Box("Crate", {0, 1.0f, 0.9f}, {0.3f, 0.3f, 0.3f}, 0, "Pushable");
    crateBody = &crate->AddComponent<eng::Rigidbody>();
    crateBody->mass = mass;
    crateBody->useGravity = false;  // lying still in reach until grabbed
    Frames(1);
    ASSERT_TRUE(probe->IsHit());
  }
  // The order matters: OnPush arms the probe, PickFlag tells the controller that a grab is under
  // way, and the joint is only made during the following frame. The helper returns void because
  // fatal assertions need that, and a failure leaves only the helper, not the test.
  void Grab() {
    ASSERT_TRUE(player->OnPush());
    player->PickFlag = true;
    Frames(1);
    ASSERT_TRUE(player->IsGrabHuman());
  }
};

TEST_F(GrabFixture, a_grab_joints_the_object_to_the_grab_box_with_a_breakable_joint) {
  // 0.2 kg weighs about 2 N, far below the 45 the joint bears, so gravity and walking do not tear
  // it off.
  MakeCrate(0.2f);
  // Switched off beforehand so that both changes show: the grab turns it on, and the release must
  // bring back this value, not a fixed one.
  crateBody->interpolate = false;
  Grab();
  auto* joint = probe->joint.Get();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(&joint->GetObject(), crate);
  EXPECT_EQ(joint->connectedBody.Get(), grabBox->GetComponent<eng::Rigidbody>());
  EXPECT_FLOAT_EQ(joint->breakForce, 45);
  EXPECT_FLOAT_EQ(joint->breakTorque, 45);
  EXPECT_TRUE(crateBody->interpolate) << "held bodies are smoothed";
  EXPECT_FALSE(probe->IsHit());
  EXPECT_EQ(grabBox->GetTransform().LocalPosition(), (eng::Vec3{0, 0, 0})) << "the box stays on the player";

  // Held at the grab box, against gravity, and carried along.
  crateBody->useGravity = true;
  Frames(30);
  eng::Vec3 boxAt = grabBox->GetTransform().Position();
  EXPECT_NEAR(glm::length(crate->GetTransform().Position() - boxAt), 0, 0.05f);
  Pad::m_InputY = 0.5f;
  Frames(50);
  Pad::m_InputY = 0;
  Frames(5);
  ASSERT_TRUE(player->IsGrabHuman());
  EXPECT_GT(Pos().z, 1.0f) << "the player walked";
  EXPECT_NEAR(glm::length(crate->GetTransform().Position() - grabBox->GetTransform().Position()), 0, 0.1f);

  player->OnRelease();
  EXPECT_FALSE(player->IsGrabHuman());
  EXPECT_FALSE(player->PickFlag);
  EXPECT_FALSE(crateBody->interpolate) << "its own interpolation back";
  // The release counts at once, while the joint component is looked for only after a frame has
  // passed.
  Frames(1);
  EXPECT_EQ(crate->GetComponent<eng::FixedJoint>(), nullptr);
}

TEST_F(GrabFixture, a_heavy_object_breaks_the_joint_and_the_controller_lets_go) {
  MakeCrate(20);
  Grab();
  crateBody->useGravity = true;  // 20 kg hangs on the joint with about 196 N
  // 196 N is more than four times the limit of 45, so the joint goes within a few frames. PickFlag
  // is still up then, and the next 30 frames see it drop.
  Frames(3);
  EXPECT_FALSE(player->IsGrabHuman()) << "the joint broke";
  EXPECT_TRUE(player->PickFlag) << "the controller waits out its grace time";
  Frames(30);
  EXPECT_FALSE(player->PickFlag);
  EXPECT_FALSE(probe->PushFlag);
  EXPECT_EQ(probe->GetPushObject(), nullptr);
}

TEST_F(GrabFixture, a_grab_that_catches_nothing_gives_up_after_half_a_second) {
  MakeCrate(1);
  ASSERT_TRUE(player->OnPush());
  player->PickFlag = true;
  // The crate is moved between arming and the next frame, so OnPush succeeds but no joint is made.
  // The flag still stands after 20 frames and is down after 30, either side of the half second.
  crate->GetTransform().SetPosition({30, 1, 30});  // gone before the grab
  Frames(20);
  EXPECT_TRUE(player->PickFlag);
  Frames(10);
  EXPECT_FALSE(player->PickFlag);
  EXPECT_FALSE(probe->PushFlag);
}

// The enemy probe is driven by direct calls, 20 units from the player. The first Overlap records
// the hit, OnPush arms, and the second Overlap makes the joint. Unlike the player's probe, it
// still has its hit after the grab and the release, until Leave.
TEST_F(GrabFixture, the_enemy_probe_grabs_and_keeps_its_hit_on_release) {
  eng::SceneObject& npc = world->CreateObject("Npc");
  npc.GetTransform().SetPosition({20, 0, 0});
  npc.AddComponent<eng::Rigidbody>().isKinematic = true;
  eng::SceneObject& box = world->CreateObject("EnemyGrabBox", &npc);
  box.AddComponent<eng::Rigidbody>().isKinematic = true;
  box.AddComponent<eng::SphereCollider>().isTrigger = true;
  auto& enemy = npc.AddComponent<PickPointEnemy>();
  enemy.grabBox = &box;
  eng::SceneObject& crateObj = Box("Crate2", {20, 1, 1}, {0.3f, 0.3f, 0.3f}, 0, "Pushable");
  crateObj.AddComponent<eng::Rigidbody>().useGravity = false;
  auto& c = *crateObj.GetComponent<eng::BoxCollider>();
  enemy.Overlap(c);
  EXPECT_TRUE(enemy.IsHit());
  EXPECT_TRUE(enemy.OnPush());
  enemy.Overlap(c);
  EXPECT_TRUE(enemy.IsPush());
  // The logged text is the crate's name followed directly by its tag.
  EXPECT_TRUE(eng::Log::Contains("Crate2Pushable"));
  EXPECT_FLOAT_EQ(enemy.joint->breakForce, 45);
  enemy.OnRelease();
  EXPECT_FALSE(enemy.IsPush());
  EXPECT_FALSE(enemy.PushFlag);
  EXPECT_TRUE(enemy.IsHit()) << "the enemy probe keeps its hit";
  enemy.Leave(c);
  EXPECT_FALSE(enemy.IsHit());
}
