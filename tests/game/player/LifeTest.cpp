// Death, revival, warps, vehicles, holding poses and the hands.
#include "PlayerFixture.h"

using namespace player_test;

namespace {

/// A held item as the holder makes it: an object under the player.
eng::SceneObject& HoldItem(eng::World& world, TPSPlayer& player, int no) {
  // Fills in the held-item fields directly instead of going through SetWepon, so a test gets an
  // item in the hands without SaveData::WeponNo or the animator's "WeponNo" being written by this
  // helper. The object is a child of the player and belongs to the world; callers that outlive a
  // frame should watch it through an eng::Ref.
  eng::SceneObject& held = world.CreateObject("Held", &player.GetObject());
  held.GetTransform().SetLocalPosition({0.3f, 1.0f, 0.3f});
  player.WeaponData->WeaponObj = &held;
  player.WeponNo = no;
  player.bGrabWeaponFlag = TPSPlayer::IsWeaponNo(no);
  return held;
}

}  // namespace

// The first OnDead spends the item instead of the life and returns false; the second finds empty
// hands and returns true. The return value therefore says whether the player died by this very
// hit, which is why a third call on the dead player gives false again.
TEST_F(PlayerFixture, a_held_item_takes_the_first_hit_and_the_second_kills) {
  // The loose form is created from a template by name, so the test supplies its own. It needs the
  // Rigidbody, because the velocity of the dropped object is read from it below.
  content.Write("templates/LooseBat.json", R"({"objects": [{"name": "LooseBat", "tag": "PickUp", "components": [
      {"type": "BoxCollider", "size": [0.1, 0.1, 0.8]}, {"type": "Rigidbody", "mass": 1}]}]})");
  // The list is indexed by item number: four entries make index 3 valid, and the template name
  // there must match the file written above.
  player->DropWeponList.assign(4, "");
  player->DropWeponList[3] = "LooseBat";
  eng::SceneObject& held = HoldItem(*world, *player, 3);
  // A Ref turns false once its object is destroyed, so it can still be tested after the drop, when
  // the plain reference would dangle.
  eng::Ref<eng::SceneObject> heldRef = &held;

  EXPECT_FALSE(player->OnDead());
  EXPECT_FALSE(player->IsDead());
  EXPECT_EQ(player->WeponNo, 0);
  EXPECT_FALSE(player->IsGrabWepon());
  EXPECT_EQ(SaveData::WeponNo, 0);
  eng::SceneObject* loose = world->Find("LooseBat");
  // An ASSERT and not an EXPECT, since the pointer is dereferenced right after.
  ASSERT_NE(loose, nullptr) << "the item falls as its loose form";
  // Knocked away upwards and backwards: up x 10 - forward, the player facing +Z.
  eng::Vec3 v = loose->GetComponent<eng::Rigidbody>()->Velocity();
  // The velocity was read before any frame ran, so gravity has not changed it yet: (0, 1, 0) x 10
  // - (0, 0, 1) = (0, 10, -1).
  EXPECT_NEAR(v.x, 0, 1e-4f);
  EXPECT_NEAR(v.y, 10, 1e-4f);
  EXPECT_NEAR(v.z, -1, 1e-4f);
  // The held object is looked at after a full frame, which gives its destruction time to take
  // effect.
  Frames(1);
  EXPECT_FALSE(heldRef) << "the hand-held form is gone";

  EXPECT_TRUE(player->OnDead());
  EXPECT_TRUE(player->IsDead());
  EXPECT_TRUE(playerObj->GetComponent<eng::Rigidbody>()->isKinematic);
  for (auto* c : playerObj->GetComponentsInChildren<eng::CapsuleCollider>(true)) {
    EXPECT_FALSE(c->Enabled()) << c->GetObject().Name();
  }
  EXPECT_FALSE(player->OnDead()) << "already dead";
}

// The stick is pushed after the death, so the zeros at the end show that the controls are cleared
// while dead and not just at the moment of dying.
TEST_F(PlayerFixture, a_dead_player_ignores_the_stick_and_keeps_still) {
  ASSERT_TRUE(player->OnDead());
  Pad::m_InputX = 1;
  Pad::m_InputY = 1;
  eng::Vec3 start = Pos();
  Frames(10);
  EXPECT_EQ(Pos(), start);
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0);
  EXPECT_FLOAT_EQ(Pad::m_InputY, 0);
}

// Walks through the whole cycle: refused while alive, accepted once dead, protected for 16 s, then
// mortal again. Death made the body kinematic and switched its capsules off, and revival has to
// undo both or the player could neither move nor be hit.
TEST_F(PlayerFixture, revival_gives_sixteen_seconds_of_invulnerability) {
  EXPECT_FALSE(player->OnRevive()) << "only the dead revive";
  ASSERT_TRUE(player->OnDead());
  // Any value other than 0 would do here; it makes the reset to 0 visible.
  GameMgr::TaskIndex = 4;
  eng::Vec3 where = Pos();
  ASSERT_TRUE(player->OnRevive());
  EXPECT_FALSE(player->IsDead());
  EXPECT_FLOAT_EQ(player->m_MutekiCount, 16);
  EXPECT_EQ(GameMgr::TaskIndex, 0) << "the school day is back at play";
  EXPECT_FALSE(playerObj->GetComponent<eng::Rigidbody>()->isKinematic);
  for (auto* c : playerObj->GetComponentsInChildren<eng::CapsuleCollider>(true)) EXPECT_TRUE(c->Enabled());
  EXPECT_EQ(Pos(), where) << "revived where it died";

  EXPECT_FALSE(player->OnDead()) << "just revived";
  // At 0.02 s a step, 795 steps leave 0.1 s of the 16 s. The six that follow make 801 steps or
  // 16.02 s, one more than the 800 needed, so rounding in the countdown cannot leave a small rest
  // above zero.
  PlayerSteps(795);  // 15.9 s
  EXPECT_FALSE(player->OnDead());
  PlayerSteps(6);
  EXPECT_LE(player->m_MutekiCount, 0);
  EXPECT_TRUE(player->OnDead()) << "after 16 s the next hit kills";
}

// The item is put into the hands after the death on purpose: held earlier, it would have taken the
// hit and the player would not have died.
TEST_F(PlayerFixture, revival_destroys_a_held_item) {
  ASSERT_TRUE(player->OnDead());
  eng::SceneObject& held = HoldItem(*world, *player, 2);
  eng::Ref<eng::SceneObject> heldRef = &held;
  ASSERT_TRUE(player->OnRevive());
  Frames(1);
  EXPECT_FALSE(heldRef);
}

// Adds to the player a vehicle at (3, 0, 3) with a seat, pedals and handles, and two warp points.
// The base SetUp has to run first because it provides the world in which these objects are made.
struct VehicleFixture : PlayerFixture {
  eng::SceneObject* vehicle = nullptr;
  PoliceCar* car = nullptr;
  PositionMgr* posmgr = nullptr;

  void SetUp() override {
    PlayerFixture::SetUp();
    eng::SceneObject& reg = world->CreateObject("PositionMgr");
    posmgr = &reg.AddComponent<PositionMgr>();
    // Point 0 stands at (10, 0, 5) facing yaw 0, point 1 at (30, 0, 5) facing yaw 90, so a mix-up
    // of the index shows in both position and heading.
    for (int i = 0; i < 2; ++i) {
      eng::SceneObject& m = world->CreateObject("Warp" + std::to_string(i));
      m.GetTransform().SetPositionAndRotation({10.0f + i * 20, 0, 5}, eng::math::Euler(0, 90.0f * i, 0));
      posmgr->WarpPosObjList.emplace_back(&m);
    }
    VariableMgr::posmgr = posmgr;
    vehicle = &world->CreateObject("Car");
    vehicle->GetTransform().SetPosition({3, 0, 3});
    car = &vehicle->AddComponent<PoliceCar>();
    eng::SceneObject& seat = world->CreateObject("Seat", vehicle);
    // The seat's height of 1.5 is the figure from which the boarding test subtracts each vehicle's
    // depth.
    seat.GetTransform().SetLocalPosition({0, 1.5f, 0});
    car->Pos = &seat;
    // The four parts are made as children of the car, which is what lets the lookups below find
    // them by the path "Car/...".
    for (const char* n : {"PedalL", "PedalR", "HandleL", "HandleR"}) world->CreateObject(n, vehicle);
    car->PedalL = world->Find("Car/PedalL");
    car->PedalR = world->Find("Car/PedalR");
    car->HandleL = world->Find("Car/HandleL");
    car->HandleR = world->Find("Car/HandleR");
  }
};

// One vehicle object is reused with different numbers, and every round boards, rides and gets off
// again, so each case starts on foot.
TEST_F(VehicleFixture, boarding_seats_the_player_by_the_vehicle_number) {
  struct Case {
    int no;
    // How far below the seat object the player's origin is placed. For number 0 that gives 1.5 -
    // 0.3 = 1.2, for number 2 it gives 1.5 - 1.15 = 0.35.
    float depth;
  } cases[] = {{0, 0.3f}, {1, 0.5f}, {2, 1.15f}, {3, 1.1f}, {7, 1.1f}, {10, 0.4f}, {11, 0.8f}, {5, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    // Set before boarding, because SetCar picks the sitting height by this number.
    car->No = c.no;
    player->SetCar(vehicle);
    ASSERT_TRUE(player->IsCar());
    EXPECT_EQ(player->car.Get(), car);
    EXPECT_NEAR(Pos().y, 1.5f - c.depth, 1e-5f);
    EXPECT_TRUE(playerObj->GetComponent<eng::Rigidbody>()->isKinematic);
    EXPECT_EQ(anim->GetIKTarget(eng::AvatarIKGoal::LeftFoot), car->PedalL.Get());
    EXPECT_EQ(anim->GetIKTarget(eng::AvatarIKGoal::RightHand), car->HandleR.Get());
    // Full weight ties the foot to the pedal; getting off must bring it back to 0, or the foot
    // would keep reaching for the vehicle.
    EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(eng::AvatarIKGoal::RightFoot), 1);
    // Riding: the step only zeroes the animator's speed.
    Pad::m_InputY = 1;
    eng::Vec3 seated = Pos();
    PlayerSteps(5);
    EXPECT_EQ(Pos(), seated);
    EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 0);
    // The stick is static and would otherwise stay pushed into the next case.
    Pad::m_InputY = 0;

    player->GetOffCar();
    EXPECT_FALSE(player->IsCar());
    EXPECT_FALSE(playerObj->GetComponent<eng::Rigidbody>()->isKinematic);
    EXPECT_NEAR(Pos().x, 3 - 0.4f, 1e-5f) << "stepped off to the left";
    EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(eng::AvatarIKGoal::RightFoot), 0);
    // The hand goes back to the player's own target, so it no longer follows the handle of a
    // vehicle that was left.
    EXPECT_EQ(anim->GetIKTarget(eng::AvatarIKGoal::RightHand), player->RightHand_IK.Get());
  }
}

// The same two calls, Warp and SetPosition, act on the player when on foot and on the vehicle when
// riding, with the player staying aboard.
TEST_F(VehicleFixture, a_warp_on_foot_lands_on_the_point_and_riding_moves_the_vehicle_above_it) {
  player->Warp(1);
  EXPECT_EQ(Pos(), (eng::Vec3{30, 0, 5}));
  EXPECT_NEAR(playerObj->GetTransform().EulerAngles().y, 90, 1e-3f);

  player->SetCar(vehicle);
  // Point 0 is at height 0, so a vehicle is set down 2 units above it. SetPosition further down
  // adds no such lift: the requested height 1 stays 1.
  player->Warp(0);
  EXPECT_NEAR(vehicle->GetTransform().Position().x, 10, 1e-5f);
  EXPECT_NEAR(vehicle->GetTransform().Position().y, 2, 1e-5f);
  EXPECT_NEAR(vehicle->GetTransform().Position().z, 5, 1e-5f);
  EXPECT_TRUE(player->IsCar()) << "still aboard";

  player->SetPosition(eng::Vec3{-4, 1, -4});
  EXPECT_EQ(vehicle->GetTransform().Position(), (eng::Vec3{-4, 1, -4})) << "riding, the vehicle is placed";
  player->GetOffCar();
  player->SetPosition(eng::Vec3{7, 0, 7});
  EXPECT_EQ(Pos(), (eng::Vec3{7, 0, 7}));
}

TEST_F(VehicleFixture, a_warp_lets_go_of_a_grabbed_object) {
  eng::SceneObject& crate = Box("Crate", {0, 0.8f, 0.8f}, {0.4f, 0.4f, 0.4f}, 0, "Pushable");
  crate.AddComponent<eng::Rigidbody>().mass = 1;
  Frames(1);
  ASSERT_TRUE(player->OnPush());
  // OnPush is called directly here, so the flag that is set after a grab with B is raised by hand.
  // The warp must clear both it and the grip.
  player->PickFlag = true;
  Frames(1);
  ASSERT_TRUE(player->IsGrabHuman());
  player->Warp(0);
  EXPECT_FALSE(player->IsGrabHuman());
  EXPECT_FALSE(player->PickFlag);
}

TEST_F(VehicleFixture, death_while_riding_gets_off_first) {
  player->SetCar(vehicle);
  ASSERT_TRUE(player->OnDead());
  EXPECT_FALSE(player->IsCar());
}

TEST_F(PlayerFixture, holding_poses_follow_the_item) {
  eng::SceneObject& right = world->CreateObject("RightHandTarget", playerObj);
  eng::SceneObject& left = world->CreateObject("LeftHandTarget", playerObj);
  // Clearing the animator's own targets forces the refresh to fall back on the two child objects
  // made above. Their names matter, as the refresh has nothing else to tell them by.
  anim->SetIKTarget(eng::AvatarIKGoal::RightHand, nullptr);
  anim->SetIKTarget(eng::AvatarIKGoal::LeftHand, nullptr);
  player->RefreshComponent();
  ASSERT_EQ(player->RightHand_IK.Get(), &right) << "a model without targets gets the player's own";
  ASSERT_EQ(player->LeftHand_IK.Get(), &left);

  player->WeponNo = 15;
  player->SetIK();
  EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(eng::AvatarIKGoal::RightHand), 1);
  EXPECT_FLOAT_EQ(anim->GetIKRotationWeight(eng::AvatarIKGoal::LeftHand), 1);
  EXPECT_EQ(right.GetTransform().LocalPosition(), (eng::Vec3{0.3f, 4.5f, 0}));
  EXPECT_EQ(left.GetTransform().LocalPosition(), (eng::Vec3{-0.3f, 4.5f, 0}));

  // The pose for item 12 depends on the gender as well: 1 gives the 0.8 weight and the height
  // 5.61, 0 gives the other set checked after the next SetIK.
  SaveData::GenderNo = 1;
  player->WeponNo = 12;
  player->SetIK();
  EXPECT_FLOAT_EQ(anim->GetIKRotationWeight(eng::AvatarIKGoal::RightHand), 0.8f);
  EXPECT_EQ(right.GetTransform().LocalPosition(), (eng::Vec3{0.5f, 5.61f, 0}));
  SaveData::GenderNo = 0;
  player->SetIK();
  EXPECT_EQ(left.GetTransform().LocalPosition(), (eng::Vec3{-0.139f, 4.41f, 0.058f}));

  // SetIK has to lower the weights too; otherwise the arms would stay in the pose of the item held
  // before.
  player->WeponNo = 2;
  player->SetIK();
  EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(eng::AvatarIKGoal::RightHand), 0) << "other items need no pose";

  player->GrabIKPosition();
  EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(eng::AvatarIKGoal::LeftHand), 1);
  EXPECT_EQ(right.GetTransform().LocalPosition(), (eng::Vec3{0.5f, 0, 0}));
  EXPECT_EQ(left.GetTransform().LocalPosition(), (eng::Vec3{-0.5f, 0, 0}));
}

// SetWepon keeps three copies of the number in step: the player's, the saved one and the
// animator's. The weapon flag is worked out anew on each call, so a weapon followed by a harmless
// item, such as 1 and then 2, must clear it.
TEST_F(PlayerFixture, putting_items_into_the_hands_sets_the_weapon_flag) {
  struct Case {
    int no;
    bool weapon;
  } cases[] = {{1, true},  {2, false},  {3, true},   {7, true},   {8, false}, {11, false}, {12, true},
               {13, true}, {14, false}, {15, false}, {17, false}, {18, true}, {30, true},  {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    player->SetWepon(c.no);
    EXPECT_EQ(player->WeponNo, c.no);
    EXPECT_EQ(SaveData::WeponNo, c.no) << "the item survives a scene change";
    EXPECT_EQ(anim->GetInteger("WeponNo"), c.no);
    EXPECT_EQ(player->IsGrabWepon(), c.weapon);
  }
}

TEST_F(PlayerFixture, refresh_drops_the_item_and_clears_the_spot_flags) {
  HoldItem(*world, *player, 2);
  // Every flag is raised first, so that finding it false afterwards proves the refresh cleared it.
  player->bSitF = player->bBedF = player->bPoolF = player->bVehicleF = player->DokidokiF = true;
  player->bBloodF = player->IncineratorF = player->CashRegisterF = player->bDashF = true;
  player->PickFlag = true;
  Pad::m_InputX = Pad::m_RotationY = 1;
  player->RefreshComponent();
  EXPECT_EQ(player->WeponNo, 0);
  EXPECT_FALSE(player->bSitF || player->bBedF || player->bPoolF || player->bVehicleF || player->DokidokiF);
  EXPECT_FALSE(player->bBloodF || player->IncineratorF || player->CashRegisterF || player->bDashF);
  EXPECT_FALSE(player->PickFlag);
  EXPECT_FLOAT_EQ(Pad::m_InputX, 0);
  EXPECT_FLOAT_EQ(Pad::m_RotationY, 0);
  EXPECT_TRUE(eng::Log::Contains("RefreshComponent"));
}

TEST_F(PlayerFixture, a_lost_animator_is_found_again_on_the_next_frame) {
  world->Destroy(anim);
  // This frame passes without an animator. The log is cleared after it, so the "RefreshComponent"
  // line found at the end comes from the frame that met the new animator.
  Frames(1);
  eng::Animator& fresh = playerObj->AddComponent<eng::Animator>();
  fresh.SetController(TestController());
  eng::Log::Clear();
  Frames(1);
  EXPECT_EQ(player->anim.Get(), &fresh);
  EXPECT_TRUE(eng::Log::Contains("RefreshComponent"));
}

TEST_F(VehicleFixture, riding_switches_the_movement_sticks_vertical_axis_off) {
  auto& stick = world->CreateObject("MoveStick").AddComponent<eng::ui::Joystick>();
  // Boarding switches the axis off for number 0 and getting off switches it on again. Number 11
  // leaves it on, so the vehicle number has to be set before SetCar.
  player->m_JoyStickL = &stick;
  car->No = 0;
  player->SetCar(vehicle);
  EXPECT_FALSE(stick.vertical);
  player->GetOffCar();
  EXPECT_TRUE(stick.vertical);
  car->No = 11;  // this one is steered with the vertical axis too
  player->SetCar(vehicle);
  EXPECT_TRUE(stick.vertical);
}

TEST(PlayerModelRefresh, a_rebuilt_model_is_found_again_by_the_refresh) {
  eng::Log::SetEcho(false);
  // The save data is static and shared by all tests in the process, so it is put back at the start
  // and again at the end.
  SaveData::ResetToDefaults();
  eng::World world;
  eng::SceneFiles::Install(world);
  eng::SceneObject& p = world.CreateObject("Player");
  world.BeginCreation();
  p.AddComponent<PlayerModel>();
  p.AddComponent<PlayerWeapon>();
  auto& player = p.AddComponent<TPSPlayer>();
  world.EndCreation();
  world.Step(kStep);
  PlayerModel* model = player.GetPlayerModel();
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->model) << "the controller built the model at its creation";
  ASSERT_TRUE(player.anim);
  EXPECT_TRUE(player.PositionHead);
  const eng::Vec3 fallback = p.GetTransform().Position() + eng::Vec3{0, 1.5f, 0};
  EXPECT_NE(player.GetHeadPosition(), fallback) << "the real head";
  ASSERT_FALSE(player.WeaponData->ModelRender.empty());
  eng::Ref<eng::Animator> oldAnim = player.anim;

  model->SetCostume(&p, 0, 3);
  world.Step(kStep);  // the old model goes at the end of the frame
  // Refreshing comes after the step because the old model's objects exist until the frame ends,
  // and an earlier search could pick them up again.
  player.RefreshComponent();
  ASSERT_TRUE(player.anim);
  EXPECT_NE(player.anim.Get(), oldAnim.Get());
  for (auto& r : player.WeaponData->ModelRender) EXPECT_TRUE(r) << "no renderer of the old model is left";
  // SwitchRender goes through the stored renderer list, so it works on the new model just because
  // the refresh rebuilt that list.
  player.SwitchRender(false);
  for (auto& r : player.WeaponData->ModelRender) EXPECT_FALSE(r->Enabled());
  player.SwitchRender(true);
  for (auto& r : player.WeaponData->ModelRender) EXPECT_TRUE(r->Enabled());
  EXPECT_TRUE(player.rightHandObj) << "the hand bone of the new model";
  EXPECT_TRUE(player.rightFootObj);
  EXPECT_TRUE(player.WeaponData->RightHandObj);
  SaveData::ResetToDefaults();
}
