// What each animation event does to the player, delivered the way the animator delivers it: a
// message to the model, passed on by the relay.
#include <functional>

#include "ActionsFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/PositionMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/SenseiAI.h"
#include "game/player/CameraMode.h"
#include "game/player/DrinkModel.h"
#include "game/player/ItemWepon.h"
#include "game/player/OrbitCam.h"
#include "game/save/KestrelSaveData.h"
#include "tests/support/TempContent.h"

using eng::Vec3;

namespace {
// Sends animation events to the player's model and checks what they do to the player, probe, held
// item, camera and save data. An event travels by name from Event() through SendMessage to the
// relay on the model, which hands it to TPSPlayer; flags and item numbers can be read straight
// afterwards. Work left to a frame, such as a ball throw, growth or the head look, needs Frames()
// first. The probe's fields, DrinkNo and the seat or bed anchor must be set before the event,
// because the handlers use them when it arrives.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

using AnimationEventTest = ActionsFixture;

TEST_F(AnimationEventTest, phase_events_set_and_clear_their_flags_only_for_exactly_start_and_end) {
  struct Case {
    const char* event;
    std::function<bool(const TPSPlayer&)> flag;
  };
  // Three of the phases keep a bool, while the pick-up shows as the value 2 in StateWalk, so each
  // case brings its own way to read its flag.
  const Case cases[] = {
      {"AnimationDokidoki", [](const TPSPlayer& p) { return p.DokidokiF; }},
      {"AnimDash", [](const TPSPlayer& p) { return p.bDashF; }},
      {"AnimPickUp", [](const TPSPlayer& p) { return p.StateWalk == 2; }},
      {"AnimNageru", [](const TPSPlayer& p) { return p.bNageruF; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // These are near misses of the real text: a capital letter, another word, nothing, and a
    // trailing space.
    for (const char* other : {"Start", "begin", "", "start "}) {
      Event(c.event, other);
      EXPECT_FALSE(c.flag(*player)) << "argument \"" << other << "\"";
    }
    // Here the argument is a null JSON value rather than a string, and the handler has to cope
    // with that too.
    Event(c.event);  // no argument at all
    EXPECT_FALSE(c.flag(*player));
    Event(c.event, "start");
    EXPECT_TRUE(c.flag(*player));
    // Sent while the phase is running, so a comparison that ignored case would end it here.
    Event(c.event, "END");
    EXPECT_TRUE(c.flag(*player)) << "only the exact text ends the phase";
    Event(c.event, "end");
    EXPECT_FALSE(c.flag(*player));
  }
}

TEST_F(AnimationEventTest, the_heart_pounding_end_also_clears_the_animator_bool) {
  // The bool is set by hand to give the end event something to clear; the start event must leave
  // it as it is.
  anim->SetBool("bDokidoki", true);
  Event("AnimationDokidoki", "start");
  EXPECT_TRUE(anim->GetBool("bDokidoki"));
  Event("AnimationDokidoki", "end");
  EXPECT_FALSE(player->DokidokiF);
  EXPECT_FALSE(anim->GetBool("bDokidoki"));
}

TEST_F(AnimationEventTest, sitting_down_takes_the_seat_placement_and_the_end_moves_nothing) {
  eng::SceneObject& seat = Anchor("Seat 3", {-104.5f, 0.45f, 18.25f}, 270);
  player->PositionSit = &seat;
  Event("AnimationSit", "start");
  ExpectNear(player->GetTransform().Position(), seat.GetTransform().Position());
  // The angle between the two rotations is compared, so 270 and -90 degrees count as the same
  // turn.
  EXPECT_LT(eng::math::Angle(player->GetTransform().Rotation(), seat.GetTransform().Rotation()), 0.01f);
  // The player is moved off the seat so that an end event that placed it there again would show.
  player->GetTransform().SetPosition({1, 2, 3});
  Event("AnimationSit", "end");
  ExpectNear(player->GetTransform().Position(), {1, 2, 3});
}

TEST_F(AnimationEventTest, a_seated_player_who_warps_stands_up_and_a_swing_does_not_bring_the_seat_back) {
  eng::SceneObject& floor = world->CreateObject("Floor");
  // The box is 1 high and centred at -0.5, which puts its top at 0, the height of both the gate
  // and the bench.
  floor.GetTransform().SetPosition({0, -0.5f, 0});
  floor.SetLayer(13);  // a map layer, which the controller stands on
  floor.AddComponent<eng::BoxCollider>().size = {200, 1, 200};
  eng::SceneObject& reg = world->CreateObject("PositionMgr");
  auto& posmgr = reg.AddComponent<PositionMgr>();
  eng::SceneObject& gate = Anchor("Gate", {0, 0, -72}, 0);
  // The gate is the place that Warp(0) looks up in this list.
  posmgr.WarpPosObjList.emplace_back(&gate);
  VariableMgr::posmgr = &posmgr;
  eng::SceneObject& seat = Anchor("Bench", {-40, 0, 36.5f}, 180);
  player->PositionSit = &seat;
  // The anchor and this flag together stand for a bench within reach, which is what lets Y sit the
  // player down.
  player->bSitF = true;

  struct Case {
    const char* name;
    std::function<void()> warp;
  };
  // Both ways of moving the player lead to the same spot, so one set of checks serves them both.
  const Case cases[] = {{"Warp", [&] { player->Warp(0); }},
                        {"SetPosition", [&] { player->SetPosition(gate.GetTransform().Position()); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first pass leaves the bat in the hands, so they are emptied before the player sits down
    // again.
    player->SetWepon(0);
    player->OnAisatsu_Y();  // Y at the seat sits down
    Frames(90);
    ASSERT_TRUE(anim->GetBool("bSit"));
    ExpectNear(player->GetTransform().Position(), seat.GetTransform().Position(), 1e-3f);

    c.warp();
    EXPECT_FALSE(anim->GetBool("bSit")) << "the warp stands the player up";
    ExpectNear(player->GetTransform().Position(), {0, 0, -72}, 1e-3f);
    Frames(30);
    player->SetWepon(3);
    player->OnCrouch_X();  // a swing of the bat, back to idle afterwards
    // 150 frames are 2.5 seconds, time for the swing and the return to idle. A seat still
    // remembered would pull the player back to the bench, about 116 away from the gate.
    Frames(150);
    ExpectNear(player->GetTransform().Position(), {0, 0, -72}, 1e-3f);
    EXPECT_FALSE(anim->GetBool("bSit"));
  }
  // The fixture's TearDown does not reset this static reference, so the test has to clear it
  // before the next one runs.
  VariableMgr::posmgr.Reset();
}

TEST_F(AnimationEventTest, lying_down_speeds_the_clock_and_takes_the_bed_placement) {
  eng::SceneObject& bed = Anchor("Bed", {40, 0.5f, -20}, 90);
  player->PositionBed = &bed;
  Event("AnimationBed", "start");
  EXPECT_FLOAT_EQ(weather->DayLength, 1);
  EXPECT_FLOAT_EQ(weather->NightLength, 0.5f);
  ExpectNear(player->GetTransform().Position(), {40, 0.5f, -20});
  EXPECT_LT(eng::math::Angle(player->GetTransform().Rotation(), bed.GetTransform().Rotation()), 0.01f);
}

TEST_F(AnimationEventTest, a_seat_event_without_a_seat_anchor_leaves_the_player_where_it_is) {
  // A place away from the origin is used, so that a fallback to a zero position would be noticed.
  player->GetTransform().SetPosition({5, 0, 5});
  Event("AnimationSit", "start");
  Event("AnimationBed", "start");
  ExpectNear(player->GetTransform().Position(), {5, 0, 5});
}

TEST_F(AnimationEventTest, picking_up_a_drink_in_reach_equips_it_with_its_number_and_removes_it_from_the_ground) {
  eng::SceneObject& can = world->CreateObject("Drink");
  can.SetTag("PickUp");
  can.AddComponent<ItemWepon>().No = 16;
  // The drink's number sits on a child of the can, so the pick-up has to look below the object the
  // probe holds.
  eng::SceneObject& look = world->CreateObject("Look", &can);
  look.AddComponent<DrinkModel>().m_No = 2;
  probe->PickUpNo = 16;
  probe->ItemObj = &can;
  // The probe describes one find in three fields, the number, the object and this flag, and the
  // end of the pick-up clears the flag again.
  probe->PickUpFlag = true;

  Event("AnimPickUp", "start");
  EXPECT_EQ(player->StateWalk, 2) << "standing still while bending down";
  Event("AnimPickUp", "end");
  EXPECT_EQ(player->StateWalk, 0);
  EXPECT_EQ(player->DrinkNo, 2);
  EXPECT_EQ(player->GiftNo, 0);
  EXPECT_EQ(player->WeponNo, 16);
  EXPECT_EQ(anim->GetInteger("WeponNo"), 16);
  EXPECT_EQ(SaveData::WeponNo, 16);
  EXPECT_FALSE(probe->PickUpFlag);
  // The can is only marked for removal at this point; no frame has run since the event, so it can
  // still be read here.
  EXPECT_TRUE(can.IsDestroyPending());
}

TEST_F(AnimationEventTest, picking_up_a_present_records_its_model_number) {
  eng::SceneObject& box = world->CreateObject("Present");
  box.AddComponent<ItemWepon>().No = 17;
  // Unlike the drink above, the present carries its model number on the picked object itself.
  box.AddComponent<GiftModel>().m_No = 1;
  probe->PickUpNo = 17;
  probe->ItemObj = &box;
  probe->PickUpFlag = true;
  // The end event alone does the equipping, so no start is needed here.
  Event("AnimPickUp", "end");
  EXPECT_EQ(player->GiftNo, 1);
  EXPECT_EQ(player->WeponNo, 17);
  // A present in the hands does not count as a weapon, whereas item 5 in the next test does set
  // this flag.
  EXPECT_FALSE(player->bGrabWeaponFlag);
}

TEST_F(AnimationEventTest, equipping_by_number_leaves_an_item_the_player_walked_away_from) {
  // The probe still remembers a bat the player passed; the item button then picks item 5.
  eng::SceneObject& bat = world->CreateObject("Bat");
  bat.AddComponent<ItemWepon>().No = 3;
  probe->ItemObj = &bat;
  // The number now says 5 while ItemObj still points at the bat. The end event must go by the
  // number and leave the bat lying.
  probe->SetPickUpNo(5);
  Event("AnimPickUp", "end");
  EXPECT_EQ(player->WeponNo, 5);
  EXPECT_TRUE(player->bGrabWeaponFlag);
  EXPECT_FALSE(bat.IsDestroyPending());
  EXPECT_EQ(player->DrinkNo, 0);
}

// One setup of the thrower and the strength it should give, where factor 1 stands for a throw
// speed of 10.
struct ThrowCase {
  const char* name;
  int glasses;
  bool giant;
  float factor;
};

class ThrowTest : public ActionsFixture, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowTest, the_throw_end_sends_every_body_of_the_held_object_over_the_shoulder) {
  const ThrowCase& c = GetParam();
  SaveData::MeganeNo_Female = c.glasses;
  player->m_bBigMode = c.giant;
  player->GetTransform().SetRotation(eng::math::Euler(0, 90, 0));  // facing +X
  // A body and a crate lying in one folder of the scene, as the world files its props.
  eng::SceneObject& folder = world->CreateObject("Props");
  // The doll has a body at its root and another on its arm, so a throw that moved only the held
  // part would show up.
  eng::SceneObject& doll = world->CreateObject("Doll", &folder);
  auto& hips = doll.AddComponent<eng::Rigidbody>();
  eng::SceneObject& arm = world->CreateObject("Arm", &doll);
  auto& armBody = arm.AddComponent<eng::Rigidbody>();
  // The crate shares the doll's folder, which has no body of its own. If the search upwards from
  // the arm went past the doll, the crate would fly too.
  eng::SceneObject& crate = world->CreateObject("Crate", &folder);
  auto& crateBody = crate.AddComponent<eng::Rigidbody>();
  // The probe holds the arm; the whole body it belongs to is thrown, and nothing else.
  probe->heldObj = &arm;
  probe->PushFlag = true;

  Event("AnimNageru", "start");
  EXPECT_TRUE(player->bNageruF);
  Event("AnimNageru", "end");
  // The player faces +X, so the object goes back to -X and up: (-10, 5, 0) for a plain throw and
  // (-50, 25, 0) with factor 5.
  const Vec3 expected = Vec3{-1, 0.5f, 0} * (10 * c.factor);
  ExpectNear(hips.Velocity(), expected, 1e-3f);
  ExpectNear(armBody.Velocity(), expected, 1e-3f);
  ExpectNear(crateBody.Velocity(), {0, 0, 0});
  EXPECT_FALSE(player->bNageruF);
  EXPECT_FALSE(probe->PushFlag) << "the throw lets go";
  EXPECT_FALSE(probe->heldObj);
}

// Glasses 3 and giant mode each give factor 5, and both together still give 5 rather than 25.
// Glasses 1 add nothing. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(Strength, ThrowTest,
                         ::testing::Values(ThrowCase{"plain", 0, false, 1}, ThrowCase{"other_glasses", 1, false, 1},
                                           ThrowCase{"glasses_3", 3, false, 5}, ThrowCase{"giant", 0, true, 5},
                                           ThrowCase{"both_once", 3, true, 5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnimationEventTest, a_thrown_crate_flies_alone_and_leaves_the_props_filed_beside_it) {
  // The world's layout: props in folders under one parent, none of which is a rigid body.
  eng::SceneObject& props = world->CreateObject("Props");
  eng::SceneObject& pushables = world->CreateObject("Pushables", &props);
  eng::SceneObject& items = world->CreateObject("Items", &props);
  auto body = [&](const char* name, eng::SceneObject& parent) -> eng::Rigidbody& {
    return world->CreateObject(name, &parent).AddComponent<eng::Rigidbody>();
  };
  eng::Rigidbody& held = body("Crate 2", pushables);
  eng::Rigidbody& lid = world->CreateObject("Lid", &held.GetObject()).AddComponent<eng::Rigidbody>();
  // Two of these lie in the held crate's own folder and one in the folder next to it, so a search
  // that climbs one level or two levels too far is caught either way.
  eng::Rigidbody* others[] = {&body("Crate 1", pushables), &body("Cart", pushables), &body("Bat", items)};
  player->GetTransform().SetRotation(eng::math::Euler(0, 90, 0));
  probe->heldObj = &held.GetObject();
  probe->PushFlag = true;

  Event("AnimNageru", "start");
  Event("AnimNageru", "end");
  ExpectNear(held.Velocity(), Vec3{-1, 0.5f, 0} * 10.0f, 1e-3f);
  ExpectNear(lid.Velocity(), Vec3{-1, 0.5f, 0} * 10.0f, 1e-3f);  // part of the crate, it goes along
  for (eng::Rigidbody* other : others) {
    SCOPED_TRACE(other->GetObject().Name());
    ExpectNear(other->Velocity(), {0, 0, 0});
  }
}

TEST_F(AnimationEventTest, a_throw_end_with_nothing_held_still_ends_the_throw_and_releases) {
  // The probe claims to be pushing although heldObj is empty. Both probe flags, PickFlag and the
  // animator's bool must still be cleared, or the player would stay in the pushing state.
  probe->PushFlag = true;
  probe->HitFlag = true;
  player->PickFlag = true;
  anim->SetBool("bPush", true);
  Event("AnimNageru", "start");
  Event("AnimNageru", "end");
  EXPECT_FALSE(player->bNageruF);
  EXPECT_FALSE(player->PickFlag);
  EXPECT_FALSE(anim->GetBool("bPush"));
  EXPECT_FALSE(probe->PushFlag);
  EXPECT_FALSE(probe->HitFlag);
}

TEST_F(AnimationEventTest, drink_2_toggles_giant_mode_each_time_and_other_drinks_do_nothing) {
  BigMode* big = playerObj->GetComponent<BigMode>();
  player->DrinkNo = 1;
  Event("AnimDrink", "start");
  EXPECT_FALSE(player->m_bBigMode);
  // In the scaler 0 means that no change was asked for; the steps below expect 2 for growing and 1
  // for shrinking.
  EXPECT_EQ(big->m_Index, 0);

  player->DrinkNo = 2;
  Event("AnimDrink", "start");
  EXPECT_TRUE(player->m_bBigMode);
  EXPECT_EQ(big->m_Index, 2) << "growing";
  Event("AnimDrink", "end");
  EXPECT_TRUE(player->m_bBigMode) << "the end of the drink changes nothing";
  EXPECT_EQ(player->DrinkNo, 2) << "the drink stays in the hands";
  // The same drink is still in the hands, so a second start without a new pick-up is what turns
  // giant mode off.
  Event("AnimDrink", "start");
  EXPECT_FALSE(player->m_bBigMode);
  EXPECT_EQ(big->m_Index, 1) << "shrinking";
}

TEST_F(AnimationEventTest, giant_mode_grows_the_player_to_its_big_scale) {
  player->DrinkNo = 2;
  Event("AnimDrink", "start");
  // 60 frames are one second, enough for the scale to settle at 1.62 within the tolerance, and the
  // same time is allowed for the way back to 1.
  Frames(60);
  EXPECT_NEAR(playerObj->GetTransform().LocalScale().x, 1.62f, 1e-4f);
  Event("AnimDrink", "start");
  Frames(60);
  EXPECT_NEAR(playerObj->GetTransform().LocalScale().y, 1.0f, 1e-4f);
}

TEST_F(AnimationEventTest, handing_the_present_to_a_student_makes_her_the_lover_and_empties_the_hands) {
  // The lover's number is kept in this save record, so the test creates one before any event needs
  // it.
  SaveManager::m_data = std::make_unique<KestrelSaveData>();
  SaveManager::m_data->LoverNo = 0;
  player->SetWepon(17);
  PlayerWeapon* hands = player->WeaponData.Get();
  eng::SceneObject& box = world->CreateObject("PresentBox");
  // The box stands for the present shown in the hand; besides clearing the item number, the end
  // event has to remove this object.
  hands->WeaponObj = &box;
  anim->SetBool("bPickUp", true);
  eng::SceneObject& girl = world->CreateObject("Student 12");
  // The lover is recorded by this index, not by the number in the object's name.
  girl.AddComponent<GirlAI>().m_Index = 12;
  player->playerTalk->TalkGirlObj = &girl;

  Event("PresentAnimation", "start");
  EXPECT_EQ(player->WeponNo, 17) << "the start only turns her to talk";
  Event("PresentAnimation", "end");
  EXPECT_EQ(SaveManager::m_data->LoverNo, 12);
  EXPECT_EQ(player->WeponNo, 0);
  EXPECT_EQ(SaveData::WeponNo, 0);
  EXPECT_FALSE(anim->GetBool("bPickUp"));
  EXPECT_TRUE(box.IsDestroyPending());
  // She is removed without a frame having run since she was created, so her AI is not stepped on
  // this small stage.
  world->DestroyImmediate(&girl);
}

TEST_F(AnimationEventTest, the_present_stays_in_the_hands_without_a_student_to_take_it) {
  SaveManager::m_data = std::make_unique<KestrelSaveData>();
  // 4 differs from both 0 and the teacher's index 2, so a wrong write from either attempt below
  // would be noticed.
  SaveManager::m_data->LoverNo = 4;
  player->SetWepon(17);
  anim->SetBool("bPickUp", true);
  Event("PresentAnimation", "end");  // nobody targeted
  EXPECT_EQ(player->WeponNo, 17);

  eng::SceneObject& teacher = world->CreateObject("Sensei 2");
  teacher.AddComponent<SenseiAI>().m_Index = 2;
  player->playerTalk->TalkGirlObj = &teacher;
  Event("PresentAnimation", "end");  // a teacher is no student
  EXPECT_EQ(player->WeponNo, 17);
  EXPECT_EQ(SaveManager::m_data->LoverNo, 4);
  EXPECT_TRUE(anim->GetBool("bPickUp"));
  world->DestroyImmediate(&teacher);
}

TEST_F(AnimationEventTest, ball_events_request_the_throw_that_the_next_frame_carries_out) {
  struct Case {
    const char* event;
    int no;
  };
  // The event only stores a request number, and the frame acts on it and sets it back to 0. That
  // happens here although the test has given the player no ball.
  for (const Case c : {Case{"ThrowAnimation", 1}, Case{"BasketThrowAnimation", 2}, Case{"SoccerAnimation", 3}}) {
    SCOPED_TRACE(c.event);
    Event(c.event);
    EXPECT_EQ(player->WeponThrowNo, c.no);
    Frames(1);
    EXPECT_EQ(player->WeponThrowNo, 0) << "consumed by the frame";
  }
}

TEST_F(AnimationEventTest, the_ball_leaves_the_hands_with_its_throw_velocity) {
  TempContent content;  // after the controller has loaded: only templates are read from here
  content.Write(
      "templates/LooseBall.json",
      R"({"objects": [{"name": "Ball", "tag": "PickUp", "components": [{"type": "SphereCollider", "radius": 0.12},
                    {"type": "Rigidbody", "mass": 0.3}, {"type": "ItemWepon", "No": 9}]}]})");
  struct Case {
    int throwNo;
    Vec3 velocity;  // facing +X: forward is +X, up is +Y
  };
  // The first number is the speed forward and the second the lift: throw 1 is fast and flat, 2
  // slow and high, 3 the fastest with a strong lift.
  const Case cases[] = {{1, {12, 1, 0}}, {2, {3, 7.5f, 0}}, {3, {16, 7, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.throwNo);
    player->GetTransform().SetPositionAndRotation({0, 0, 0}, eng::math::Euler(0, 90, 0));
    // The list is indexed by item number, so it needs ten entries for item 9 to find its template;
    // the others stay empty.
    player->DropWeponList.assign(10, "");
    player->DropWeponList[9] = "LooseBall";
    player->SetWepon(9);
    eng::SceneObject& inHand = world->CreateObject("Ball in hand");
    inHand.GetTransform().SetPosition({0.3f, 1.2f, 0});
    player->WeaponData->WeaponObj = &inHand;
    Event(c.throwNo == 1 ? "ThrowAnimation" : c.throwNo == 2 ? "BasketThrowAnimation" : "SoccerAnimation");
    // This frame carries out the throw: the hands are emptied and a new loose ball appears,
    // separate from the object that was held.
    Frames(1);
    EXPECT_EQ(player->WeponNo, 0);
    eng::SceneObject* loose = nullptr;
    for (eng::SceneObject* o : world->FindAllWithTag("PickUp")) {
      // The template's name and tag identify the ball, and one already marked for removal is
      // skipped, so the search finds the ball of this throw.
      if (o->Name() == "Ball" && !o->IsDestroyPending()) loose = o;
    }
    ASSERT_NE(loose, nullptr) << "the loose ball is in the world";
    // The wide tolerance leaves room for the frame that has already run, in which gravity of 9.8
    // would take about 0.16 from the lift.
    ExpectNear(loose->GetComponent<eng::Rigidbody>()->Velocity(), c.velocity, 0.5f);
    // The ball is removed before the next case, which would otherwise find two of them.
    world->Destroy(loose);
    Frames(1);
  }
}

TEST_F(AnimationEventTest, only_the_kiss_start_reaches_the_partner_and_untargeted_greetings_are_harmless) {
  // With no partner every greeting just plays; nothing of the player changes.
  for (const char* e : {"OhayouAnimation", "FollowMeAnimation", "ByeByeAnimation", "StopAnimation", "CallAnimation",
                        "ClubAnimation", "MopAnimation"}) {
    Event(e);
  }
  // No partner is targeted here either, so the start has nobody to pass the kiss on to and must do
  // without.
  Event("AnimKiss", "start");
  Event("AnimKiss", "end");
  EXPECT_EQ(player->WeponNo, 0);
  EXPECT_FALSE(player->DokidokiF);
}

TEST_F(AnimationEventTest, the_head_turns_to_a_body_in_reach_with_empty_hands_and_back_when_it_is_gone) {
  eng::SceneObject& body = world->CreateObject("Shitai");
  player->ShitaiTrans = &body;
  // The look needs a body, this flag and empty hands together. The steps below take away the empty
  // hands and then the flag, each time with a frame in between for the relay to notice.
  player->ShitaiLookF = true;
  Frames(1);
  EXPECT_TRUE(relay->bLookF);
  player->SetWepon(4);  // armed: no looking at bodies
  Frames(1);
  EXPECT_FALSE(relay->bLookF);
  player->SetWepon(0);
  Frames(1);
  EXPECT_TRUE(relay->bLookF);
  player->ShitaiLookF = false;
  Frames(1);
  EXPECT_FALSE(relay->bLookF);
}

TEST_F(AnimationEventTest, enabling_the_relay_finds_its_animator_and_forgets_a_look) {
  // The look is set by hand, so if it is gone afterwards, switching the relay off and on has
  // cleared it.
  relay->bLookF = true;
  relay->SetEnabled(false);
  relay->SetEnabled(true);
  EXPECT_FALSE(relay->bLookF);
  EXPECT_EQ(relay->anim.Get(), anim);
}

TEST_F(AnimationEventTest, drinking_drink_2_switches_the_camera_preset_with_giant_mode) {
  eng::SceneObject& cam = world->CreateObject("Camera rig");
  auto& mode = cam.AddComponent<CameraMode>();
  // The camera is optional for giant mode: the tests above change size without one.
  player->m_CameraMode = &mode;
  player->DrinkNo = 2;
  Event("AnimDrink", "start");
  // The numbers run opposite to the scaler's: growing is 1 here but 2 in BigMode, and shrinking is
  // 2 here but 1 there.
  EXPECT_EQ(mode.m_Index, 1) << "growing: the far preset";
  Event("AnimDrink", "start");
  EXPECT_EQ(mode.m_Index, 2) << "back to normal: the usual preset";
  EXPECT_FALSE(player->m_bBigMode);
}

TEST_F(AnimationEventTest, picking_up_the_gun_swings_the_camera_behind_and_then_follows_behind) {
  eng::SceneObject& cam = world->CreateObject("Orbit");
  auto& orbit = cam.AddComponent<OrbitCam>();
  player->m_OrbitCom = &orbit;
  orbit.Smoothing = false;
  // Smoothing and following both begin switched off, so each change seen below comes from the
  // events.
  orbit.FollowBehind = false;
  player->GetTransform().SetRotation(eng::math::Euler(0, 90, 0));  // facing +X, its back to -X
  probe->SetPickUpNo(TPSPlayer::kItemGun);
  Event("AnimPickUp", "start");
  // The orbit takes over the player's yaw of 90. Smoothing is on only between start and end, then
  // following behind replaces it.
  EXPECT_NEAR(orbit.Rotation, 90, 1e-3f);
  EXPECT_TRUE(orbit.Smoothing);
  Event("AnimPickUp", "end");
  EXPECT_TRUE(orbit.FollowBehind);
  EXPECT_FALSE(orbit.Smoothing);
  EXPECT_EQ(player->WeponNo, TPSPlayer::kItemGun);

  // Any other item leaves the camera alone.
  orbit.Rotation = 10;
  // The player still faces 90, so if the camera swung for this item too, the 10 would turn into
  // 90.
  probe->SetPickUpNo(3);
  Event("AnimPickUp", "start");
  EXPECT_FLOAT_EQ(orbit.Rotation, 10);
}

TEST_F(AnimationEventTest, the_head_look_follows_the_body_and_lets_go_when_it_is_out_of_reach) {
  eng::SceneObject& body = world->CreateObject("Shitai");
  player->ShitaiTrans = &body;
  player->ShitaiLookF = true;
  // One frame is enough for the relay's flag, as shown above; the second gives the look component
  // time to act on it.
  Frames(2);
  EXPECT_TRUE(look->Looking);
  EXPECT_EQ(look->target.Get(), &body);
  player->ShitaiLookF = false;
  // Looking stays set while the head turns back, so a second is allowed for the blend to finish.
  Frames(60);
  EXPECT_FALSE(look->Looking) << "the look has blended out";
}

TEST_F(AnimationEventTest, the_actions_can_be_called_by_name) {
  SaveData::GenderNo = 1;
  // With GenderNo 1 it is the male face that changes, and 13 is followed by 0 instead of 14.
  SaveData::FaceNo_Male = 13;
  EXPECT_TRUE(player->CallOperation("ChangeFace"));
  EXPECT_EQ(SaveData::FaceNo_Male, 0);
  EXPECT_TRUE(player->CallOperation("AnimDash_Start"));
  EXPECT_TRUE(player->bDashF);
  EXPECT_TRUE(player->CallOperation("AnimKiss", "start"));
}

TEST_F(AnimationEventTest, the_shovel_event_puts_a_digging_hit_one_step_in_front_of_the_player) {
  TempContent content;
  content.Write("templates/DigHit.json",
                R"({"objects": [{"name": "DigHit", "tag": "ShovelCollision",
                    "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.3}]}]})");
  // The field holds a template name, which leads to the file written above; its tag is how the
  // test finds the result.
  player->ShovelCollision = "DigHit";
  player->GetTransform().SetPositionAndRotation({10, 0, 5}, eng::math::Euler(0, 180, 0));  // facing -Z
  Event("ShovelAnimation");
  eng::SceneObject* hit = world->FindWithTag("ShovelCollision");
  ASSERT_NE(hit, nullptr);
  // Facing -Z from z = 5, one step ahead is z = 4. The hit itself keeps the identity rotation and
  // does not turn with the player.
  ExpectNear(hit->GetTransform().Position(), {10, 0, 4});
  EXPECT_LT(eng::math::Angle(hit->GetTransform().Rotation(), eng::math::Identity), 0.01f);

  // Without a template named nothing is made.
  world->DestroyImmediate(hit);
  // The first hit is already gone, so anything found under the tag now would have come from the
  // event with the empty name.
  player->ShovelCollision.clear();
  Event("ShovelAnimation");
  EXPECT_EQ(world->FindWithTag("ShovelCollision"), nullptr);
}
