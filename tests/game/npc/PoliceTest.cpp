// The police in the generated world: reports by number, the alert, officers coming and going,
// their shots, their death and their talk with the player.
#include <gtest/gtest.h>

#include "PoliceFixture.h"

#include "engine/anim/Animator.h"
#include "game/audio/BgmManager.h"
#include "game/core/GameMgr.h"
#include "game/core/StudentMgr.h"
#include "game/npc/AIEngine.h"
#include "game/npc/GirlAI.h"
#include "game/npc/SenseiAI.h"
#include "game/player/ItemWepon.h"

namespace {
using K = KeisatsuAI::StateTypeKeisatsu;

// Drives the police through reports and checks what follows in the world, frame by frame. A test
// usually calls Report, which returns the officer sent, then steps time with Run and reads the
// officer's state, its AIEngine and the PoliceMgr flags and count. Writing DiscoveryTime steers
// the alert: a tiny value ends it on the next steps, while a middling one such as 50 or 60 makes a
// restart to 120 visible. Officers, bodies and bullets are looked up afresh after deaths and
// departures, since the objects behind earlier pointers may be gone by then.
struct PoliceTest : npctest::PoliceFixture {};

TEST_F(PoliceTest, a_report_sends_an_officer_from_the_station_to_the_place_at_walking_pace) {
  KeisatsuAI* officer = Report(kField, 40);
  ASSERT_NE(officer, nullptr);
  // Read before any step has run, so the officer must still be where it was created.
  EXPECT_LT(eng::math::Distance(officer->GetTransform().Position(), Station()), 0.5f);
  EXPECT_TRUE(PoliceMgr::IsAppear(40));
  EXPECT_TRUE(police->IsDiscovery());
  EXPECT_FLOAT_EQ(police->DiscoveryTime, 120);
  ASSERT_TRUE(VariableMgr::bgmMgr);
  EXPECT_EQ(VariableMgr::bgmMgr->PlayingTrack(), "MM_NOSFX_full");
  Run(0.5);
  EXPECT_EQ(officer->state, K::GotoSchool);
  AIEngine* e = officer->aiEngine.Get();
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->Speed, 2);
  ASSERT_NE(e->targetObj.Get(), nullptr);
  EXPECT_LT(eng::math::Distance(e->targetObj->GetTransform().Position(), kField), 0.01f);
  const float before = eng::math::Distance(officer->GetTransform().Position(), kField);
  Run(10);
  const float after = eng::math::Distance(officer->GetTransform().Position(), kField);
  // Ten seconds at speed 2 is 20 units of path. The distances are straight lines, so a path with
  // bends gains less than 20; the upper bound leaves one unit of slack.
  EXPECT_GT(before - after, 12) << "about 2 m/s along its path";
  EXPECT_LT(before - after, 21);
}

TEST_F(PoliceTest, reports_are_refused_for_a_number_on_duty_or_out_of_range) {
  ASSERT_NE(Report(kField, 126), nullptr);
  // Any value other than the full 120 would do: a restart caused by the refused report would then
  // show.
  police->DiscoveryTime = 50;
  EXPECT_FALSE(police->OnPolice(kField, 126)) << "the phone's officer is still out";
  EXPECT_FLOAT_EQ(police->DiscoveryTime, 50) << "a refused report does not restart the alert";
  EXPECT_EQ(Officers().size(), 1u);
  // -1 and 128 are the nearest numbers outside the range on either side; 1000 is far beyond it.
  for (int no : {-1, 128, 1000}) {
    eng::Log::Clear();
    EXPECT_FALSE(police->OnPolice(kField, no)) << no;
    EXPECT_TRUE(eng::Log::Contains("PoliceMgr: report number " + std::to_string(no) + " is outside 0..127; refused"));
    EXPECT_FALSE(PoliceMgr::IsAppear(no));
  }
  eng::Log::Clear();
  PoliceMgr::SetAppearFlag(128, true);
  EXPECT_TRUE(eng::Log::Contains("PoliceMgr: report number 128 is outside 0..127"));
  EXPECT_EQ(Officers().size(), 1u);
}

TEST_F(PoliceTest, a_report_with_no_officer_templates_is_refused_and_logged) {
  police->PoliceObjList.clear();
  eng::Log::Clear();
  EXPECT_FALSE(police->OnPolice(kField, 3));
  EXPECT_TRUE(eng::Log::Contains("PoliceMgr: no officer templates; the report 3 is refused"));
  EXPECT_FALSE(PoliceMgr::IsAppear(3));
  EXPECT_FALSE(police->IsDiscovery());
  // Officers are counted after some frames, so one created late would be noticed as well.
  Run(0.1);
  EXPECT_TRUE(Officers().empty());
}

TEST_F(PoliceTest, the_alert_survives_the_managers_step_before_the_new_officers_first_run) {
  ASSERT_NE(Report(kField, 7), nullptr);
  EXPECT_EQ(PoliceMgr::PoliceCount, 1) << "counted when it is created";
  // With no officer counted the alert ends on the manager's step. If officers were counted only on
  // their own first run, this call would see zero and cancel the alert just raised.
  police->OnFrame();  // the manager's step of this frame, before the officer has run at all
  EXPECT_TRUE(police->IsDiscovery());
  Run(0.2);
  EXPECT_TRUE(police->IsDiscovery());
  EXPECT_EQ(PoliceMgr::PoliceCount, 1);
}

TEST_F(PoliceTest, no_roster_person_is_created_during_an_alert) {
  ASSERT_NE(Report(kField, 9), nullptr);
  auto people = [&] { return world.FindComponents<GirlAI>().size() + world.FindComponents<SenseiAI>().size(); };
  // Someone leaves the scene and the roster pass starts again: it would bring them back at once.
  GirlAI* g = world.FindComponents<GirlAI>().front();
  const std::size_t count = people();
  world.Destroy(&g->GetObject());
  world.Step(1.0 / 60);
  StudentMgr* roster = world.FindComponents<StudentMgr>().front();
  roster->InitFlag();
  // As long as SetUp gives the roster pass to create everyone, so the missing person is held back
  // by the alert and not by lack of time.
  Run(6);
  EXPECT_EQ(people(), count - 1);
  // Less than one frame (1/60 is about 0.017 s), so the alert runs out almost at once and the same
  // wait now brings the person back.
  police->DiscoveryTime = 0.01f;
  Run(6);
  EXPECT_EQ(people(), count) << "the roster carries on after the alert";
}

TEST_F(PoliceTest, when_the_alert_ends_the_music_returns_and_the_officer_goes_home_freeing_its_number) {
  At(9, 0);  // a lesson, with its tune
  // Taken before the report, because the alert replaces the track.
  const std::string lesson = VariableMgr::bgmMgr->PlayingTrack();
  KeisatsuAI* officer = Report(kField, 12);
  ASSERT_NE(officer, nullptr);
  Run(1);
  // A Ref turns false once its object is destroyed, so it can still be tested after the officer is
  // gone, when the raw pointer can't be used.
  eng::Ref<eng::SceneObject> marker = officer->ShitaiPosObj;
  ASSERT_TRUE(marker);
  eng::Log::Clear();
  police->DiscoveryTime = 0.01f;
  Run(0.1);
  EXPECT_FALSE(police->IsDiscovery());
  EXPECT_TRUE(eng::Log::Contains("PoliceMgr: the alert is over"));
  EXPECT_EQ(VariableMgr::bgmMgr->PlayingTrack(), lesson) << "the period's music is back";
  EXPECT_EQ(officer->state, K::GotoHome);
  EXPECT_TRUE(PoliceMgr::IsAppear(12)) << "still out until it is back";
  EXPECT_FALSE(police->OnPolice(kField, 12));
  // Close to the station the walk ends within a moment.
  Put(officer->GetObject(), Station() + eng::Vec3{0, 0, 1}, 180);
  Run(2);
  EXPECT_TRUE(Officers().empty());
  EXPECT_FALSE(PoliceMgr::IsAppear(12));
  EXPECT_EQ(PoliceMgr::PoliceCount, 0);
  EXPECT_FALSE(marker) << "the place marker goes with its officer";
  EXPECT_NE(Report(kField, 12), nullptr) << "the number is accepted again";
}

TEST_F(PoliceTest, killing_the_only_officer_leaves_a_body_127_and_its_gun_and_ends_the_alert_next_frame) {
  KeisatsuAI* officer = Report(kField, 20);
  ASSERT_NE(officer, nullptr);
  Run(0.5);
  // Counted beforehand, so the check for one more body holds whatever the scene already contains.
  const std::size_t bodies = Bodies().size();
  eng::Ref<eng::SceneObject> marker = officer->ShitaiPosObj;
  // Copied now, because the officer no longer exists when the gun is looked for.
  const eng::Vec3 hand = officer->GunTrans->GetTransform().Position();
  // Two lethal hits in one frame: one body, one gun.
  EXPECT_TRUE(officer->OnDead({0, 0, 0}));
  EXPECT_FALSE(officer->OnDead({0, 0, 0}));
  // Death frees the number at once, unlike the walk home, which holds it until the officer is
  // back.
  EXPECT_FALSE(PoliceMgr::IsAppear(20));
  world.Step(1.0 / 60);
  ASSERT_EQ(Bodies().size(), bodies + 1);
  EXPECT_EQ(Bodies().back()->GetNo(), 127);
  int guns = 0;
  for (ItemWepon* item : world.FindComponents<ItemWepon>()) {
    // Number and distance together leave out items of the same number lying elsewhere in the
    // world.
    if (item->GetNo() == 12 && eng::math::Distance(item->GetTransform().Position(), hand) < 1) ++guns;
  }
  EXPECT_EQ(guns, 1);
  EXPECT_TRUE(Officers().empty());
  EXPECT_FALSE(marker);
  world.Step(1.0 / 60);
  // Well over 100 seconds were left on the timer, so it is the lack of officers that ends the
  // alert here.
  EXPECT_FALSE(police->IsDiscovery()) << "no officer left: the alert ends on the next frame";
}

TEST_F(PoliceTest, a_talk_lasts_as_long_as_the_menu_and_a_goodbye_four_seconds) {
  KeisatsuAI* officer = Report(kField, 126);
  ASSERT_NE(officer, nullptr);
  Run(0.5);
  ASSERT_TRUE(officer->State_Talk());
  EXPECT_TRUE(officer->IsAct());
  Run(0.1);
  EXPECT_NE(officer->state, K::Talk) << "no menu is open: the talk is over";
  ASSERT_TRUE(officer->State_ByeBye());
  // The two checks bracket the four seconds: still saying goodbye at 3.8 s, back on duty at 4.2 s.
  Run(3.8);
  EXPECT_EQ(officer->state, K::ByeBye);
  Run(0.4);
  EXPECT_EQ(officer->state, K::GotoSchool) << "back on duty";
  // Once the alert is over it walks back and frees the phone's number.
  police->DiscoveryTime = 0.01f;
  Put(officer->GetObject(), Station() + eng::Vec3{0, 0, 1}, 180);
  Run(2);
  EXPECT_FALSE(PoliceMgr::IsAppear(126));
}

TEST_F(PoliceTest, an_armed_player_in_sight_is_chased_to_ten_and_shot_dead) {
  KeisatsuAI* officer = Report(kField, 30);
  ASSERT_NE(officer, nullptr);
  Run(0.2);
  Put(officer->GetObject(), kField, 0);
  // Straight ahead of the officer, who faces +z at yaw 0, and 14 away, so it has to close in
  // before it reaches its attack distance of 10.
  player->SetPosition(kField + eng::Vec3{0, 0, 14});
  player->bGrabWeaponFlag = true;
  police->DiscoveryTime = 60;
  Run(0.3);
  EXPECT_TRUE(officer->LockPlayerFlag);
  AIEngine* e = officer->aiEngine.Get();
  EXPECT_EQ(e->GetNode(), AIEngine::Node::Chase);
  EXPECT_FLOAT_EQ(e->AttackDistance, 10);
  // Set to 60 above, the timer could only have fallen by now; a value over 119 means it went back
  // to 120 within the last 0.3 s.
  EXPECT_GT(police->DiscoveryTime, 119) << "the chase restarts the alert";
  bool shot = false;
  for (int i = 0; i < 60 * 12 && !player->IsDead(); ++i) {
    world.Step(1.0 / 60);
    // Latched on each step, since a bullet is gone on contact and might not be there after the
    // loop.
    shot = shot || !Bullets().empty();
  }
  EXPECT_TRUE(shot);
  EXPECT_TRUE(player->IsDead());
  EXPECT_LT(eng::math::Distance(officer->GetTransform().Position(), player->GetTransform().Position()), 10.5f);
  Run(0.1);
  EXPECT_FALSE(officer->LockPlayerFlag) << "a dead player ends the chase";
}

TEST_F(PoliceTest, a_provoked_officer_chases_an_unarmed_player) {
  KeisatsuAI* officer = Report(kField, 31);
  ASSERT_NE(officer, nullptr);
  Run(0.2);
  // The player stands far off at kPlayerAside with no weapon flag set by this test, so the
  // provocation alone starts the chase.
  ASSERT_TRUE(officer->State_FackYou());
  EXPECT_FALSE(officer->State_FackYou()) << "already fighting";
  EXPECT_EQ(officer->state, K::Fight);
  EXPECT_EQ(officer->aiEngine->GetNode(), AIEngine::Node::Chase);
  EXPECT_FLOAT_EQ(officer->aiEngine->AttackTime, 2);
}

struct BulletTest : npctest::PoliceFixture {
  /// A bullet at head height at `from`, flying along `yaw`.
  PoliceBullet* Shoot(const eng::Vec3& from, float yaw, eng::SceneObject* shooter = nullptr, float pitch = 0) {
    // The height is added here, so callers pass points on the ground. With yaw and pitch 0 the
    // bullet flies level along +z; a negative pitch turns it upwards.
    return PoliceBullet::Fire(from + eng::Vec3{0, 1.2f, 0}, eng::math::Euler(pitch, yaw, 0), shooter);
  }
};

TEST_F(BulletTest, a_bullet_flies_three_units_a_second_and_goes_back_to_the_pool_after_five_seconds) {
  PoliceBullet* b = Shoot(kField, 0, nullptr, -80);  // up into the open sky
  ASSERT_NE(b, nullptr);
  // The reference stays usable after the flight because the pool deactivates the object and does
  // not destroy it.
  eng::SceneObject& obj = b->GetObject();
  const eng::Vec3 start = obj.GetTransform().Position();
  Run(1);
  EXPECT_NEAR(eng::math::Distance(obj.GetTransform().Position(), start), 3, 0.1f);
  // 4.8 s in total, just short of the five-second life; the next run takes it to 6 s.
  Run(3.8);
  EXPECT_TRUE(obj.ActiveInHierarchy());
  Run(1.2);
  EXPECT_FALSE(obj.ActiveInHierarchy()) << "back in the pool";
  // Taken again, it starts afresh.
  PoliceBullet* again = Shoot(kField, 0, nullptr, -80);
  ASSERT_NE(again, nullptr);
  // The pooled bullet has to restart its timer, or it would vanish early on its next flight.
  EXPECT_FLOAT_EQ(again->count, 0);
}

TEST_F(BulletTest, a_bullet_kills_the_player_it_reaches) {
  player->SetPosition(kField + eng::Vec3{0, 0, 2});
  Run(0.1);
  ASSERT_NE(Shoot(kField, 0), nullptr);
  // At 3 units a second the 2 units to the player take about 0.7 s, so this leaves time to spare.
  Run(1.5);
  EXPECT_TRUE(player->IsDead());
  EXPECT_TRUE(Bullets().empty()) << "gone on contact";
}

TEST_F(BulletTest, a_bullet_kills_a_student_but_never_its_shooter) {
  GirlAI* girl = world.FindComponents<GirlAI>().front();
  // Copied because the student is removed when she dies; the checks below go by number and not by
  // her pointer.
  const int index = girl->GetIndex();
  // She stands still in the line of fire.
  girl->aiEngine->SetEnabled(false);
  // Both the AI and the agent are switched off, as either could move her out of the line.
  girl->nav->SetEnabled(false);
  Put(girl->GetObject(), kField + eng::Vec3{0, 0, 3}, 180);
  KeisatsuAI* officer = Report(kField, 50);
  ASSERT_NE(officer, nullptr);
  Run(0.1);
  Put(officer->GetObject(), kField, 0);
  police->DiscoveryTime = 60;
  Run(0.05);
  // Fired from inside the officer's own body.
  ASSERT_NE(Shoot(kField, 0, &officer->GetObject()), nullptr);
  Run(1.5);
  ASSERT_EQ(Officers().size(), 1u) << "its own bullet passed through the shooter";
  bool found = false;
  // Her number must be gone from the living and, below, turn up on a body.
  for (GirlAI* g : world.FindComponents<GirlAI>()) found = found || g->GetIndex() == index;
  EXPECT_FALSE(found) << "the student was shot";
  bool body = false;
  for (DollObj* d : Bodies()) body = body || d->GetNo() == index;
  EXPECT_TRUE(body);
}

}  // namespace
