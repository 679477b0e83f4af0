// The partner's side of talking and what students notice: the answers to the player's greetings
// and requests with their timed returns, presents and the lover, the kiss, shock and the report
// at the entrance, fetching a teacher, the council's fights, voices, markers, and the vending
// machine's purse check.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/TextLabel3D.h"
#include "game/audio/BgmManager.h"
#include "game/audio/SoundMgr.h"
#include "game/core/GameMgr.h"
#include "game/core/MakerMgr.h"
#include "game/core/StudentData.h"
#include "game/npc/AIEngine.h"
#include "game/npc/GirlAI.h"
#include "game/npc/PoliceMgr.h"
#include "game/npc/SenseiAI.h"
#include "game/player/DollObj.h"
#include "game/player/DrinkModel.h"
#include "game/player/ExclamationScript.h"
#include "game/player/Shitai.h"
#include "game/player/VendingMachine.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace player_test {
namespace {
using S = GirlAI::StateType;
using Node = AIEngine::Node;

// A controller with one idle state and no transitions. The tests therefore read what the students
// write into the parameters, and no animation plays that could raise events: a test calls those
// handlers itself.
std::shared_ptr<const eng::AnimatorController> NpcController() {
  eng::Json j = eng::Json::parse(R"({
    "parameters": {"speed": "float", "sit": "bool", "bTalk": "bool", "bClub": "bool", "bFight": "bool",
                   "shock": "bool", "ClubNo": "int", "SitNo": "int", "TalkNo": "int", "AisatsuNo": "int",
                   "CameraNo": "int", "SitTrigger": "trigger", "SlashTrigger": "trigger", "TalkTrigger": "trigger",
                   "AisatsuTrigger": "trigger", "CameraTrigger": "trigger", "PhoneTrigger": "trigger"},
    "layers": [{"name": "Base Layer", "defaultState": "idle", "states": [{"name": "idle"}]}]
  })");
  eng::LoadError error;
  auto c = eng::AnimatorController::FromJson(j, "npc_test", error);
  // This is a non-fatal check because the function returns a value, and gtest allows fatal
  // assertions only in functions returning void.
  EXPECT_TRUE(c) << error.Message();
  return c;
}

// Builds the surroundings a student's reactions reach through globals: save data, markers, police
// and student records. Most of that is static and outlives a test, so whatever SetUp puts there
// has to be taken out again in TearDown.
struct ReactionsTest : PlayerFixture {
  MakerMgr* makers = nullptr;
  PoliceMgr* police = nullptr;

  void SetUp() override {
    PlayerFixture::SetUp();
    SaveManager::Init();
    // The body's sight volume is on layer 27, which is in the second mask. Students are on layer
    // 15, which is in neither.
    VariableMgr::LayerMaskPlayer = VariableMgr::MaskOf({26, 19, 17, 13});
    VariableMgr::LayerMaskShitai = VariableMgr::MaskOf({27, 19, 17, 13});
    content.Write("templates/Mark0.json",
                  R"({"objects": [{"name": "Mark0", "components": [{"type": "ExclamationScript"}]}]})");
    content.Write("templates/Mark2.json",
                  R"({"objects": [{"name": "Mark2", "components": [{"type": "ExclamationScript"}]}]})");
    makers = &world->CreateObject("MakerMgr").AddComponent<MakerMgr>();
    // The empty middle entry keeps the heart at index 2. Removing it would move Mark2 to index 1.
    makers->MakerList = {"Mark0", "", "Mark2"};
    VariableMgr::makerMgr = makers;
    police = &world->CreateObject("PoliceMgr").AddComponent<PoliceMgr>();
    VariableMgr::policeMgr = police;
    // A report sends an officer from a station: a bare one stands in, far from the students.
    content.Write("templates/TestOfficer.json",
                  R"({"objects": [{"name": "TestOfficer", "components": [{"type": "KeisatsuAI"}]}]})");
    police->PoliceObjList = {"TestOfficer"};
    eng::SceneObject& station = world->CreateObject("Station");
    station.GetTransform().SetPosition({0, 0, -200});
    police->PositionObj = &station;
    // The count is static, so a body from an earlier test would still be counted here. It is
    // cleared on both sides of a test.
    HumanAI::ResetDeadCount();
    GameMgr::state = GameMgr::State::HomeRoom;  // a period that sends nobody anywhere
    // Student 5 is an ordinary one, 7 belongs to the council and 9 is the kind that fetches a
    // teacher. The records are made anew for each test, so a test may change a number or type
    // without affecting the next.
    for (int i : {5, 7, 9}) {
      auto r = std::make_shared<Student::StudentData>();
      r->Name = "S" + std::to_string(i);
      r->StudentNo = i;
      r->type = i == 7 ? Student::StudentType::Council
                       : (i == 9 ? Student::StudentType::Report : Student::StudentType::Normal);
      VariableMgr::StudentDataList[static_cast<std::size_t>(i)] = r;
    }
    world->Step(kStep);
  }
  void TearDown() override {
    // The globals are emptied before the base takes the world down, so none of them is left naming
    // an object of a finished test.
    VariableMgr::StudentDataList.fill(nullptr);
    VariableMgr::makerMgr.Reset();
    VariableMgr::policeMgr.Reset();
    VariableMgr::bgmMgr.Reset();
    VariableMgr::soundMgr.Reset();
    VariableMgr::gameMgr.Reset();
    HumanAI::ResetDeadCount();
    GameMgr::state = GameMgr::State::Morning;
    SaveManager::m_data.reset();
    PlayerFixture::TearDown();
  }

  /// Student `index` at `pos` facing the player at the origin, its entrance beside it.
  GirlAI& Student(int index, const eng::Vec3& pos) {
    // Inside the fixture this function shares its name with the scope in Student::StudentData.
    // Both work, because lookup of a name before :: ignores functions.
    auto& o = world->CreateObject("Girl " + std::to_string(index));
    o.SetTag("Enemy");
    o.SetLayer(15);
    // The facing only looks at the sign of z: at z 8 the student is turned by 180 degrees to look
    // back down the axis, at z 0 or below it looks towards positive z. An offset in x is not
    // corrected for.
    o.GetTransform().SetPositionAndRotation(pos, eng::math::Euler(0, pos.z > 0 ? 180.0f : 0.0f, 0));
    auto& c = o.AddComponent<eng::CapsuleCollider>();
    c.center = {0, 0.8f, 0};
    c.height = 1.6f;
    c.radius = 0.25f;
    auto& head = world->CreateObject("Head", &o);
    head.GetTransform().SetLocalPosition({0, 1.5f, 0});
    auto& a = o.AddComponent<eng::Animator>();
    a.SetController(NpcController());
    auto& e = o.AddComponent<AIEngine>();
    auto& home = world->CreateObject("Home " + std::to_string(index));
    // With the entrance 0.2 beside it, a student running home arrives almost at once, which keeps
    // the report tests short. A test that needs a shocked student to stay moves this object far
    // away.
    home.GetTransform().SetPosition(pos + eng::Vec3{0.2f, 0, 0});
    auto& g = o.AddComponent<GirlAI>();
    // The index picks the student's entry in StudentDataList, so the record at that place must
    // exist before the student acts.
    g.m_Index = index;
    g.TransHead = &head;
    g.anim = &a;
    g.aiEngine = &e;
    g.col = &c;
    g.HomeObj = &home;
    e.SetAI(&a, nullptr);
    // Starts at rest, so a different node later on is the work of a reaction.
    e.SetNode(Node::Stop);
    return g;
  }
  /// A body the gaze can find (the sight volume of a dead person numbered `no`) at `pos`.
  eng::SceneObject& Body(int no, const eng::Vec3& pos) {
    // The body is two objects: the root carries the number, and its child is the tagged trigger
    // that gets seen. The child is returned, because that is the object the students and the
    // teacher keep as their target.
    auto& root = world->CreateObject("Doll " + std::to_string(no));
    root.GetTransform().SetPosition(pos);
    auto& doll = root.AddComponent<DollObj>();
    doll.No = no;
    auto& look = world->CreateObject("LookShitai", &root);
    look.SetTag("LookShitai");
    look.SetLayer(27);
    auto& s = look.AddComponent<eng::SphereCollider>();
    s.radius = 0.6f;
    s.isTrigger = true;
    look.AddComponent<Shitai>().dollobj = &doll;
    // Nobody died through OnDead here, so the count is raised by hand to match the body.
    HumanAI::AddDeadCount();
    return look;
  }
  void Seconds(float s) {
    // Rounds to the nearest whole number of steps. Without the 0.5, a quotient just below a whole
    // number, such as 194.9999, would lose a step, and the checks close to a time limit would
    // shift.
    for (int i = 0; i < static_cast<int>(s / kStep + 0.5f); ++i) world->Step(kStep);
  }
  int Markers(const char* name) {
    int n = 0;
    // Both marks use the same component, so they are told apart by object name. Each match adds 1
    // to the count.
    for (ExclamationScript* m : world->FindComponents<ExclamationScript>()) n += m->GetObject().Name() == name;
    return n;
  }
  bool LogHas(const std::string& text) {
    for (const auto& l : eng::Log::Lines()) {
      if (l.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// Each answer gets a student of its own. The state, node and greeting number must be right
// directly after the call, before any frame is stepped, and the way back is then checked by time.
TEST_F(ReactionsTest, each_answer_sets_its_state_and_returns_to_normal_after_its_time) {
  struct Case {
    const char* what;
    bool (GirlAI::*answer)();
    S state;
    Node node;
    int aisatsu;  ///< -1: none played
    float back;   ///< 0: stays until another answer
  };
  const std::vector<Case> cases = {
      {"good morning", &GirlAI::State_ToOhayou, S::Hello, Node::Reaction, 0, 4},
      {"goodbye", &GirlAI::State_ByeBye, S::ByeBye, Node::Reaction, 4, 5},
      {"kiss", &GirlAI::State_ToKiss, S::Kiss, Node::Reaction, 3, 6},
      {"photo pose", &GirlAI::State_CameraPose, S::CameraPose, Node::Reaction, -1, 12},
      {"follow me", &GirlAI::State_FollowMe, S::FollowMe, Node::Follow, 2, 0},
      {"stop", &GirlAI::State_Stop, S::Stop, Node::Stop, -1, 0},
      {"talk", &GirlAI::State_Talk, S::Talk, Node::Reaction, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GirlAI& g = Student(5, {0, 0, 1.5f});
    // The parameter starts at -1, so an answer that plays no greeting leaves it there. That is
    // what -1 in the table is compared with.
    g.anim->SetInteger("AisatsuNo", -1);
    ASSERT_TRUE((g.*c.answer)());
    EXPECT_EQ(g.state, c.state);
    EXPECT_EQ(g.aiEngine->GetNode(), c.node);
    EXPECT_EQ(g.anim->GetInteger("AisatsuNo"), c.aisatsu);
    EXPECT_FALSE((g.*c.answer)()) << "refused when already there";
    g.aiEngine->SetNode(c.node);
    if (c.back > 0) {
      // Brackets the return within 0.1 s on both sides: for the greeting's 4 s the state must
      // still hold at 3.9 s and be gone at 4.1 s.
      Seconds(c.back - 0.1f);
      EXPECT_EQ(g.state, c.state) << "not yet back";
      Seconds(0.2f);
      EXPECT_EQ(g.state, S::Normal);
    } else {
      // 15 s is longer than the longest timed return in the table, the pose's 12 s, so a return
      // started by mistake would show.
      Seconds(15);
      EXPECT_EQ(g.state, c.state) << "waits for another answer";
    }
    world->DestroyImmediate(&g.GetObject());
  }
}

TEST_F(ReactionsTest, a_later_answer_is_not_cut_short_by_an_earlier_ones_return) {
  GirlAI& g = Student(5, {0, 0, 1.5f});
  g.State_ToOhayou();
  // The greeting's return falls due at 4 s, the following starts at 3 s and the check comes at 6
  // s. A timer left running from the first answer would have set the student back to Normal in
  // between.
  Seconds(3);
  g.State_FollowMe();
  Seconds(3);
  EXPECT_EQ(g.state, S::FollowMe) << "the greeting's 4 s return does not end the following";
}

TEST_F(ReactionsTest, photo_poses_cover_every_camera_number_and_a_following_student_refuses) {
  GirlAI& g = Student(5, {0, 0, 1.5f});
  std::set<int> poses;
  for (int i = 0; i < 200; ++i) {
    // The state is put back before each try, because a student already posing refuses another
    // pose. 200 tries leave ample room for all seven numbers to turn up.
    g.state = S::Normal;
    ASSERT_TRUE(g.State_CameraPose());
    poses.insert(g.anim->GetInteger("CameraNo"));
  }
  EXPECT_EQ(poses, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
  g.state = S::FollowMe;
  EXPECT_FALSE(g.State_CameraPose());
  g.state = S::Normal;
  // Shock refuses the pose by its flag alone, even though the state reads Normal.
  g.ShockFlag = true;
  EXPECT_FALSE(g.State_CameraPose());
}

// No frame is stepped between the calls, so each greeting must reach the partner at once and take
// over directly from the state before it, without passing through Normal.
TEST_F(ReactionsTest, the_players_greetings_reach_the_partner) {
  GirlAI& g = Student(5, {0, 0, 1.2f});
  PlayerTalk* talk = playerObj->GetComponent<PlayerTalk>();
  player->playerTalk = talk;
  // The arrow has to be on the student first, since it names whom OnTalk will address.
  talk->DispArrow(g.GetObject(), g.GetObject(), 0);
  ASSERT_TRUE(talk->OnTalk());
  EXPECT_EQ(g.state, S::Talk);
  player->AnimOhayou();
  EXPECT_EQ(g.state, S::Hello);
  player->AnimFollowMe();
  EXPECT_EQ(g.state, S::FollowMe);
  player->AnimStop();
  EXPECT_EQ(g.state, S::Stop);
  player->AnimByeBye();
  EXPECT_EQ(g.state, S::ByeBye);
  player->AnimKiss("end");
  EXPECT_EQ(g.state, S::ByeBye) << "only the kiss's start asks for it";
  player->AnimKiss("start");
  EXPECT_EQ(g.state, S::Kiss);
}

TEST_F(ReactionsTest, a_present_makes_the_student_the_lover_who_follows_under_a_heart) {
  GirlAI& g = Student(5, {0, 0, 1.2f});
  PlayerTalk* talk = playerObj->GetComponent<PlayerTalk>();
  player->playerTalk = talk;
  talk->DispArrow(g.GetObject(), g.GetObject(), 0);
  player->OnGift(1);
  ASSERT_EQ(player->WeponNo, TPSPlayer::kItemPresent);
  // The start of the handover puts the student into Talk. Only its end makes her the lover, writes
  // number 5 into the save data and empties the player's hand.
  player->Anim_Present_Start();
  EXPECT_EQ(g.state, S::Talk);
  player->Anim_Present_End();
  EXPECT_EQ(g.state, S::GotGift);
  EXPECT_EQ(g.aiEngine->GetNode(), Node::Follow);
  EXPECT_EQ(g.anim->GetInteger("AisatsuNo"), 5);
  EXPECT_EQ(SaveManager::m_data->LoverNo, 5);
  EXPECT_EQ(player->WeponNo, 0);
  // The heart is counted only after a frame has run.
  world->Step(kStep);
  EXPECT_EQ(Markers("Mark2"), 1) << "the heart";
  // Met again, the lover gets the lover's menu, whose A is the kiss.
  talk->RemoveArrow();
  talk->Touch(g.GetObject());
  EXPECT_EQ(talk->GetUIIndex(), 3);
  g.State_ByeBye();
  // The same answer gives 4 for a student who is not the lover, as the table of answers above
  // expects.
  EXPECT_EQ(g.anim->GetInteger("AisatsuNo"), 1) << "the lover's goodbye";
}

// The kiss switches the student's collider off, so every way out of it has to switch it on again.
// The cases cover three interruptions and the plain timeout, where nothing is done and the time
// alone ends the kiss.
TEST_F(ReactionsTest, an_interrupted_kiss_gives_the_body_collider_back) {
  struct Case {
    const char* what;
    void (*interrupt)(GirlAI&);
  };
  const std::vector<Case> cases = {
      {"shock", [](GirlAI& g) { g.State_Shock(); }},
      {"fight", [](GirlAI& g) { g.State_Fight(); }},
      {"the photo pose of a warp", [](GirlAI& g) { g.State_CameraPose(); }},
      {"the 6 s return", [](GirlAI&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GirlAI& g = Student(5, {0, 0, 1.2f});
    g.HomeObj->GetTransform().SetPosition({50, 0, 50});  // a shocked student stays in sight
    ASSERT_TRUE(g.State_ToKiss());
    g.AnimKiss("start");
    EXPECT_FALSE(g.col->Enabled()) << "the player steps in close";
    // The player is placed 0.35 in front of the student: 1.2 - 0.35 = 0.85.
    EXPECT_NEAR(playerObj->GetTransform().Position().z, 1.2f - 0.35f, 1e-3f);
    c.interrupt(g);
    // 6.2 s also passes the kiss's own 6 s return, which the last case relies on.
    Seconds(6.2f);
    EXPECT_NE(g.state, S::Kiss);
    EXPECT_TRUE(g.col->Enabled());
    world->DestroyImmediate(&g.GetObject());
    playerObj->GetTransform().SetPosition({0, 0, 0});
  }
}

TEST_F(ReactionsTest, a_student_who_sees_a_body_is_shocked_stands_runs_home_and_reports_it_there) {
  auto& bgmObj = world->CreateObject(BgmManager::kObjectName);
  // The static instance is cleared before the new manager is added and again at the end, because
  // it outlives this test's world.
  BgmManager::instance.Reset();
  BgmManager& bgm = bgmObj.AddComponent<BgmManager>();
  VariableMgr::bgmMgr = &bgm;
  GirlAI& g = Student(5, {0, 0, 8});
  // The body lies on the line between the student at z 8 and the player at z 0, straight ahead of
  // the student.
  Body(42, {0, 0.7f, 4});
  world->Step(kStep);
  ASSERT_EQ(g.state, S::Shock);
  EXPECT_TRUE(g.ShockFlag);
  EXPECT_EQ(g.ai.ShitaiNo, 42);
  EXPECT_EQ(bgm.PlayingTrack(), "ToTS_Dance with Death_Full");
  EXPECT_EQ(Markers("Mark0"), 0);
  Seconds(3.9f);
  EXPECT_EQ(g.state, S::Shock) << "stands for 4 s";
  EXPECT_FALSE(police->IsAppear(42));
  // The student is destroyed during the next wait, so g must not be used after it. This reference
  // empties itself and can still be asked.
  eng::Ref<eng::SceneObject> obj = &g.GetObject();
  // Brings the time to about 4.2 s: the 4 s of standing, then a run of only 0.2 to the entrance,
  // where the report is made.
  Seconds(0.3f);
  EXPECT_TRUE(police->IsAppear(42)) << "reported under the body's number at the entrance";
  EXPECT_TRUE(LogHas("PoliceMgr.OnPolice: 42"));
  EXPECT_FALSE(obj) << "and left the school";
  BgmManager::instance.Reset();
}

// There is no body here, so the number normally taken from one is 127 instead, and the police list
// the report under it.
TEST_F(ReactionsTest, a_student_who_sees_the_player_carry_a_gun_reports_number_127_where_the_player_was) {
  GirlAI& g = Student(5, {0, 0, 8});
  player->WeponNo = TPSPlayer::kItemGun;
  world->Step(kStep);
  ASSERT_EQ(g.state, S::Shock);
  EXPECT_EQ(g.ai.ShitaiNo, 127);
  Seconds(4.3f);
  EXPECT_TRUE(police->IsAppear(127));
}

TEST_F(ReactionsTest, a_talking_student_is_still_shocked_by_a_gun_and_a_drawn_weapon_makes_others_stare) {
  GirlAI& g = Student(5, {0, 0, 3});
  // The entrance is moved away so that the shocked student is still there when the test removes
  // it.
  g.HomeObj->GetTransform().SetPosition({50, 0, 50});
  ASSERT_TRUE(g.State_Talk());
  player->WeponNo = TPSPlayer::kItemGun;
  world->Step(kStep);
  EXPECT_EQ(g.state, S::Shock) << "perception does not look at the busy states";
  player->WeponNo = 0;
  // The first student goes and the gun is put away before the second part, so the next one, under
  // the same index, reacts to the drawn weapon alone.
  world->DestroyImmediate(&g.GetObject());

  GirlAI& other = Student(5, {0, 0, 3});
  player->bGrabWeaponFlag = true;
  world->Step(kStep);
  EXPECT_EQ(other.state, S::LockPlayer);
  EXPECT_TRUE(other.LockPlayerFlag);
  player->bGrabWeaponFlag = false;  // put away: the stare ends after its 8 s
  // The stare still holds at 7.8 s and is over at 8.2 s, either side of its 8 s.
  Seconds(7.8f);
  EXPECT_EQ(other.state, S::LockPlayer);
  Seconds(0.4f);
  EXPECT_EQ(other.state, S::Normal);
}

TEST_F(ReactionsTest, a_reporting_student_fetches_a_teacher_to_the_body) {
  auto& t = world->CreateObject("Sensei 100");
  t.SetTag("Sensei");
  t.GetTransform().SetPosition({0.3f, 0, 8});
  SenseiAI& sensei = t.AddComponent<SenseiAI>();
  sensei.m_Index = 100;
  // The teacher's own updates are off, so it stays where it is, yet it can still be given the body
  // as its target.
  sensei.SetEnabled(false);
  GirlAI& g = Student(9, {0, 0, 8});
  eng::SceneObject& body = Body(42, {0, 0.7f, 4});
  world->Step(kStep);
  ASSERT_EQ(g.state, S::ReportSensei);
  EXPECT_EQ(g.SenseiObj.Get(), &t);
  // The teacher stands 0.3 from the student, so a tenth of a second is enough to reach it and go
  // on to the next state.
  Seconds(0.1f);
  EXPECT_EQ(g.state, S::MoveShitai) << "at the teacher it leads the way to the body";
  EXPECT_EQ(g.aiEngine->targetObj.Get(), &body);
  EXPECT_EQ(sensei.ai.ShitaiObj.Get(), &body) << "the teacher is sent to the body";
  // Without a teacher a reporting student is simply shocked.
  world->DestroyImmediate(&t);
  GirlAI& other = Student(5, {2, 0, 8});
  // Hands over the body that the gaze would otherwise have found, so State_ToSensei can be called
  // without a frame.
  other.ai.SetShitaiInfo(&body);
  VariableMgr::StudentDataList[5]->type = Student::StudentType::Report;
  // False does not mean that nothing happened: with no teacher to fetch, the call itself puts the
  // student into Shock.
  EXPECT_FALSE(other.State_ToSensei());
  EXPECT_EQ(other.state, S::Shock);
}

// Each way of ending the fight must bring the student back to Normal within one frame, with its
// flags and the fight animation cleared.
TEST_F(ReactionsTest, a_council_student_fights_an_armed_player_and_the_fight_ends_standing) {
  struct Case {
    const char* what;
    void (*end)(TPSPlayer&, eng::SceneObject&);
  };
  const std::vector<Case> cases = {
      {"the weapon dropped", [](TPSPlayer& p, eng::SceneObject&) { p.bGrabWeaponFlag = false; }},
      {"the player more than 24 away",
       [](TPSPlayer&, eng::SceneObject& o) {
         // The student is moved, not the player. At 30 from the origin it is beyond the limit of
         // 24.
         o.GetTransform().SetPosition({0, 0, 30});
       }},
      {"the player dead", [](TPSPlayer& p, eng::SceneObject&) { p.bDeadFlag = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->bGrabWeaponFlag = true;
    GirlAI& g = Student(7, {0, 0, 3});
    world->Step(kStep);
    ASSERT_EQ(g.state, S::Fight);
    EXPECT_EQ(g.aiEngine->GetNode(), Node::Chase);
    EXPECT_TRUE(g.anim->GetBool("bFight"));
    EXPECT_EQ(Markers("Mark0"), 1) << "the exclamation mark";
    c.end(*player, g.GetObject());
    world->Step(kStep);
    EXPECT_EQ(g.state, S::Normal);
    EXPECT_FALSE(g.ShockFlag);
    EXPECT_FALSE(g.LockPlayerFlag);
    EXPECT_FALSE(g.anim->GetBool("bFight")) << "no more strikes";
    EXPECT_NE(g.aiEngine->GetNode(), Node::Chase);
    // Left alone in that period it strikes no more.
    g.GetTransform().SetPosition({0, 0, 0.8f});
    // Any strike left from the fight is cleared first, so a set trigger after the 3 s can only be
    // a new one.
    g.anim->ResetTrigger("SlashTrigger");
    // Two of the cases end with the weapon still drawn, which would start the fight again during
    // the wait.
    player->bGrabWeaponFlag = false;
    player->bDeadFlag = false;
    Seconds(3);
    EXPECT_FALSE(g.anim->GetTrigger("SlashTrigger"));
    world->DestroyImmediate(&g.GetObject());
    // Marks still in the world would spoil the next round, which expects exactly one.
    for (ExclamationScript* m : world->FindComponents<ExclamationScript>()) world->DestroyImmediate(&m->GetObject());
    playerObj->GetTransform().SetPosition({0, 0, 0});
  }
}

TEST_F(ReactionsTest, a_council_student_phones_once_about_a_bloody_player) {
  GirlAI& g = Student(7, {0, 0, 3});
  player->bBloodF = true;
  world->Step(kStep);
  ASSERT_EQ(g.state, S::Phone);
  // The two phone handlers are called by hand, as the test controller plays no animation. The
  // report is checked right after the second.
  g.PhoneAppearAnimation();
  EXPECT_EQ(g.GetWeaponNo(), 0) << "no holder on this model, so nothing is held";
  g.AnimationPhone();
  EXPECT_TRUE(police->IsAppear(7)) << "reported under its own number";
  Seconds(10.1f);
  EXPECT_EQ(g.state, S::Normal);
  // The player is still bloody, so this frame offers the same reason to phone again. The call
  // already made has to hold the student back.
  world->Step(kStep);
  EXPECT_EQ(g.state, S::Normal) << "the police are already called";
}

TEST_F(ReactionsTest, two_lethal_hits_in_one_frame_leave_one_body) {
  GirlAI& g = Student(5, {0, 0, 3});
  EXPECT_TRUE(g.OnDead({0, 0, 1}));
  // No frame runs between the hits, so the second finds the object still there and must be refused
  // by the student itself, or a second body would appear.
  EXPECT_FALSE(g.OnDead({0, 0, 1}));
  world->Step(kStep);
  int bodies = 0;
  for (DollObj* d : world->FindComponents<DollObj>()) bodies += d->No == 5;
  EXPECT_EQ(bodies, 1);
}

TEST_F(ReactionsTest, the_five_voiced_students_each_speak_in_their_own_voice_and_a_missing_line_plays_nothing) {
  auto& so = world->CreateObject("SoundMgr");
  SoundMgr& mgr = so.AddComponent<SoundMgr>();
  VariableMgr::soundMgr = &mgr;
  // Each list holds ten clips, two languages for each of five voices in the order given. A clip's
  // index is therefore twice the voice's place plus the language: boy95 is third, so its clips are
  // at 4 and 5.
  for (const char* line : {"ohayou", "bye"}) {
    auto& list = std::string(line) == "ohayou" ? mgr.Clip_ohayou_student : mgr.Clip_bye_student;
    for (const char* who : {"girl86", "girl88", "boy95", "boy98", "girl99"}) {
      for (int lang = 0; lang < 2; ++lang)
        list.push_back(eng::LoadClip(std::string("Sounds/Voice/") + line + "_" + who + "_" + std::to_string(lang)));
    }
  }
  // Returns the clips started since the last call and removes their objects, so the next call does
  // not count them again. Sources already due for destruction are left out.
  auto playing = [&] {
    std::vector<std::string> out;
    for (eng::AudioSource* s : world->FindComponents<eng::AudioSource>()) {
      if (s->GetObject().Name() == "One shot audio" && !s->GetObject().IsDestroyPending() && s->clip)
        out.push_back(s->clip->path);
    }
    for (eng::AudioSource* s : world->FindComponents<eng::AudioSource>())
      if (s->GetObject().Name() == "One shot audio") world->DestroyImmediate(&s->GetObject());
    return out;
  };
  GirlAI& g = Student(5, {0, 0, 3});
  std::set<std::string> heard;
  for (int no : {86, 88, 95, 98, 99}) {
    // The voice follows the number in the record, not the index, so one student can be tried with
    // all five.
    VariableMgr::StudentDataList[5]->StudentNo = no;
    g.OhayouAnimation();
    const auto p = playing();
    ASSERT_EQ(p.size(), 1u) << no;
    heard.insert(p[0]);
    g.ByeByeAnimation();
    EXPECT_EQ(playing().size(), 1u) << no;
  }
  // The paths are kept in a set, so two students sharing a clip would bring the size below 5.
  EXPECT_EQ(heard.size(), 5u) << "five voices";
  VariableMgr::StudentDataList[5]->StudentNo = 12;
  g.OhayouAnimation();
  EXPECT_TRUE(playing().empty()) << "everybody else is silent";
  // Lists shorter than the students' voices (the player's own, one entry per language) play
  // nothing for the voices past them and say so once.
  mgr.Clip_ohayou_student.resize(2);
  VariableMgr::StudentDataList[5]->StudentNo = 88;
  eng::Log::Clear();
  g.OhayouAnimation();
  // The second call repeats the failed lookup, and the log must still hold just one line about it.
  g.OhayouAnimation();
  EXPECT_TRUE(playing().empty());
  int lines = 0;
  for (const auto& l : eng::Log::Lines()) lines += l.text.find("Clip_ohayou_student has no entry") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(ReactionsTest, the_exclamation_mark_springs_up_stays_four_seconds_and_goes) {
  GirlAI& g = Student(5, {0, 0, 3});
  g.Exclamation();
  world->Step(kStep);
  ASSERT_EQ(Markers("Mark0"), 1);
  ExclamationScript* m = world->FindComponent<ExclamationScript>();
  EXPECT_EQ(&m->GetTransform().Parent()->GetObject(), g.TransHead.Get());
  // The mark hangs on the head at height 1.5 and floats 0.5 above it, at 2.0.
  EXPECT_NEAR(m->GetTransform().Position().y, 1.5f + 0.5f, 1e-3f);
  Seconds(3);
  EXPECT_NEAR(m->GetTransform().LocalScale().x, 1, 0.1f) << "settled at full size";
  // Now about 4.3 s have passed: the four seconds at full size are over and the mark is shrinking
  // but still exists. After the next wait it is gone, and m must not be used.
  Seconds(1.3f);
  EXPECT_LT(m->m_Scale, 1) << "shrinking";
  Seconds(0.4f);
  EXPECT_EQ(Markers("Mark0"), 0);
}

TEST_F(ReactionsTest, the_vending_machine_sells_a_drink_only_for_the_money_in_the_purse) {
  auto& gmObj = world->CreateObject("GameMgr");
  GameMgr& gm = gmObj.AddComponent<GameMgr>();
  // Its updates are switched off, so only the object itself is there to be reached through the
  // global.
  gm.SetEnabled(false);
  VariableMgr::gameMgr = &gm;
  // The machine finds its drink by this template name, so it must match machine.Obj below.
  content.Write("templates/Juice.json", R"({"objects": [{"name": "Juice", "components": [{"type": "DrinkModel"}]}]})");
  auto& m = world->CreateObject("Machine");
  m.SetTag("VendingMachine");
  m.GetTransform().SetPosition({0, 0, 1});
  VendingMachine& machine = m.AddComponent<VendingMachine>();
  machine.Obj = "Juice";
  // The flag and the object are set by hand, in place of the probe noticing the machine.
  player->VendingMachineF = true;
  player->VendingMachineObj = &m;
  // Collects the floating texts and removes them, so each call reports only what the last purchase
  // showed. It destroys every label in the world, not just the ones it returns.
  auto texts = [&] {
    std::vector<std::string> out;
    for (eng::TextLabel3D* t : world->FindComponents<eng::TextLabel3D>()) {
      if (t->GetObject().Name() == "TextEffect" && !t->GetObject().IsDestroyPending()) out.push_back(t->text);
      world->DestroyImmediate(&t->GetObject());
    }
    return out;
  };
  // A drink costs 100, so 50 is refused with the purse untouched and no drink made, while 1000
  // leaves 900 and exactly one drink.
  SaveManager::m_data->Money = 50;
  player->OnAisatsu_Y();
  EXPECT_EQ(SaveManager::m_data->Money, 50) << "the refused purchase takes nothing";
  EXPECT_EQ(texts(), std::vector<std::string>{"NO MONEY"});
  EXPECT_EQ(world->FindComponents<DrinkModel>().size(), 0u);
  SaveManager::m_data->Money = 1000;
  player->OnAisatsu_Y();
  EXPECT_EQ(SaveManager::m_data->Money, 900);
  EXPECT_EQ(texts(), std::vector<std::string>{"-100 YEN"});
  ASSERT_EQ(world->FindComponents<DrinkModel>().size(), 1u);
  EXPECT_EQ(world->FindComponent<DrinkModel>()->m_No, 1);
}

}  // namespace
}  // namespace player_test
