// Bodies: the templates of every kind of person, numbering, dressing and pose from the living,
// freezing after 6 s untouched with the player away, waking on contact, and disposal's count.
#include "PlayerFixture.h"
#include "engine/anim/Ragdoll.h"
#include "game/appearance/NpcModel.h"
#include "game/appearance/NpcPartsScript.h"
#include "game/npc/HumanAI.h"
#include "game/npc/NpcBody.h"
#include "game/player/DollObj.h"
#include "game/player/Shitai.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveManager.h"

using player_test::PlayerFixture;

namespace {

// Makes bodies and checks them from creation to disposal. A body comes either from NpcBody::Make,
// which needs just a kind, or from NpcBody::Spawn, which starts from a person in the world; its
// DollObj then holds the number, the drag state and the disposal, and its Shitai holds the awake
// flag bCollision. Time passes through Frames or World::Step. HumanAI's dead count and
// SaveManager's data are statics shared by the tests, so both are set up afresh before each one,
// and the counts below rely on starting at zero.
struct BodyTest : PlayerFixture {
  void SetUp() override {
    PlayerFixture::SetUp();
    HumanAI::ResetDeadCount();
    SaveManager::m_data = std::make_unique<KestrelSaveData>();
  }
  // The dead count is cleared last, so whatever the base teardown does to it cannot reach the next
  // test.
  void TearDown() override {
    SaveManager::m_data.reset();
    PlayerFixture::TearDown();
    HumanAI::ResetDeadCount();
  }
  // The number -1 leaves the body unnumbered; a test that needs a number calls SetDollNo
  // afterwards.
  eng::SceneObject& Body(NpcBody::Kind kind, const eng::Vec3& at = {0, 0, 5}) {
    eng::SceneObject* b = NpcBody::Make(*world, kind, -1, at, eng::math::Identity);
    EXPECT_NE(b, nullptr);
    return *b;
  }
  // Frozen means that each rigidbody is kinematic; a single dynamic one gives false, and a body
  // without rigidbodies would count as frozen.
  static bool AllFrozen(eng::SceneObject& body) {
    for (auto* rb : body.GetComponentsInChildren<eng::Rigidbody>(true)) {
      if (!rb->isKinematic) return false;
    }
    return true;
  }
};

// Walks the tree below Hips with its own stack and collects the names of the objects that carry a
// rigidbody. Sorting makes the result independent of child order, and a null Hips is skipped and
// gives an empty list.
std::vector<std::string> BoneNames(eng::SceneObject& root) {
  std::vector<std::string> out;
  eng::Transform* hips = root.GetTransform().FindDeep("Hips", true);
  std::vector<eng::Transform*> open{hips};
  while (!open.empty()) {
    eng::Transform* t = open.back();
    open.pop_back();
    if (!t) continue;
    if (t->GetObject().GetComponent<eng::Rigidbody>()) out.push_back(t->GetObject().Name());
    for (eng::Transform* c : t->Children()) open.push_back(c);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST_F(BodyTest, every_kind_of_person_has_a_body_template_with_its_tags_and_the_living_bone_names) {
  using K = NpcBody::Kind;
  for (K kind : {K::Girl, K::Boy, K::Teacher, K::Adult, K::Officer, K::Zombie, K::Player}) {
    SCOPED_TRACE(NpcBody::KindName(kind));
    eng::SceneObject& body = Body(kind);
    DollObj* doll = body.GetComponent<DollObj>();
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll->No, 127) << "unnumbered until dressed";
    int look = 0, push = 0;
    for (auto* rb : body.GetComponentsInChildren<eng::Rigidbody>(true)) {
      eng::SceneObject& part = rb->GetObject();
      EXPECT_EQ(part.Layer(), NpcBody::kBodyLayer);
      if (part.CompareTag("LookShitai")) {
        ++look;
        ASSERT_NE(part.GetComponent<Shitai>(), nullptr);
        EXPECT_EQ(part.GetComponent<Shitai>()->dollobj.Get(), doll);
      }
      push += part.CompareTag("Pushable");
    }
    // Exactly one part is tagged LookShitai, and its Shitai points back to the DollObj on the
    // root.
    EXPECT_EQ(look, 1);
    EXPECT_GE(push, 8);
    EXPECT_EQ(BoneNames(body).size(), static_cast<std::size_t>(eng::RagdollBuilder::BodyCount()));
    EXPECT_EQ(body.GetComponentInChildren<eng::Animator>(true), nullptr) << "a body does not animate";
  }
  // Making a body raises the count by one, and the loop made seven.
  EXPECT_EQ(HumanAI::DeadCount, 7);
}

TEST_F(BodyTest, body_numbers_outside_0_to_127_become_127) {
  const struct {
    int given, kept;
  } cases[] = {{0, 0}, {26, 26}, {106, 106}, {127, 127}, {128, 127}, {500, 127}, {-1, 127}, {-300, 127}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    // Clears the flags but keeps the size, so marks from the case before cannot satisfy or spoil
    // this one.
    SaveManager::m_data->bErasure.assign(SaveManager::m_data->bErasure.size(), false);
    DollObj* doll = Body(NpcBody::Kind::Girl).GetComponent<DollObj>();
    doll->SetDollNo(c.given, 0, 8, 21, 0, 0, 0);
    EXPECT_EQ(doll->No, c.kept);
    doll->KillObj();
    EXPECT_TRUE(SaveManager::m_data->bErasure[static_cast<std::size_t>(c.kept)]);
    // A number out of range must land in slot 127 and leave slot 0 alone. For the given 0 slot 0
    // is rightly marked, so the check is limited to changed numbers.
    if (c.kept != c.given) {
      EXPECT_FALSE(SaveManager::m_data->bErasure[0]) << "no student is marked erased by a bad number";
    }
  }
}

TEST_F(BodyTest, a_body_takes_the_living_model_pose_and_its_dress) {
  eng::SceneObject& person = world->CreateObject("Girl 3");
  NpcModel& model = person.AddComponent<NpcModel>();
  model.ModelList = NpcModel::Models(Appearance::Wearer::Girl);
  eng::SceneObject* living = model.Create(&person, 2);
  ASSERT_NE(living, nullptr);
  eng::Transform* arm = living->GetTransform().FindDeep("LeftUpperArm", true);
  ASSERT_NE(arm, nullptr);
  // Bends the arm away from its rest pose; otherwise two untouched models would match without any
  // pose being copied.
  arm->SetLocalEulerAngles({0, 0, 70});
  eng::SceneObject* body = NpcBody::Spawn(person, 3, 0, {0, 0, 0});
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetComponent<DollObj>()->No, 3);
  eng::Transform* bodyArm = body->GetTransform().FindDeep("LeftUpperArm", true);
  ASSERT_NE(bodyArm, nullptr);
  // The dot product of two unit quaternions is 1 when they are the same rotation.
  EXPECT_NEAR(glm::dot(bodyArm->LocalRotation(), arm->LocalRotation()), 1.0f, 1e-4f);
  EXPECT_EQ(body->GetTransform().GetChild(0)->GetObject().Name(), living->Name()) << "the same costume";
  EXPECT_NE(body->GetComponentInChildren<NpcPartsScript>(true), nullptr);
}

TEST_F(BodyTest, a_body_freezes_6_s_after_it_was_left_once_the_player_is_away) {
  eng::SceneObject& body = Body(NpcBody::Kind::Boy, {0, 0, 1.5f});
  Shitai* s = body.GetComponentInChildren<Shitai>(true);
  ASSERT_NE(s, nullptr);
  // The player stands beside it: it stays awake however long it lies.
  Frames(400);
  // At 0.02 s a step the 400 steps are 8 s, past the 6 s limit, so it is the player's nearness
  // that keeps the body awake.
  EXPECT_TRUE(s->bCollision);
  EXPECT_FALSE(AllFrozen(body));
  playerObj->GetTransform().SetPosition({0, 0, -10});
  // Two steps are enough, because the 6 s had already run out while the player stood near.
  Frames(2);
  EXPECT_FALSE(s->bCollision);
  EXPECT_TRUE(AllFrozen(body));
  // Contact wakes it.
  s->OnDollCollsion();
  EXPECT_TRUE(s->bCollision);
  EXPECT_FALSE(AllFrozen(body));
  Frames(250);  // 5 s
  EXPECT_TRUE(s->bCollision);
  // 250 and 60 steps make 6.2 s since the contact, so the contact restarted the full wait.
  Frames(60);
  EXPECT_FALSE(s->bCollision);
}

TEST_F(BodyTest, a_held_body_never_freezes) {
  // At 30 units the player is far away, so nearness cannot be what keeps this body awake.
  eng::SceneObject& body = Body(NpcBody::Kind::Girl, {0, 0, 30});
  DollObj* doll = body.GetComponent<DollObj>();
  Shitai* s = body.GetComponentInChildren<Shitai>(true);
  for (int i = 0; i < 500; ++i) {
    // The hold has to be renewed on each step; once the calls stop, IsDrag falls back to false
    // within ten steps.
    doll->OnPick();
    world->Step(player_test::kStep);
  }
  EXPECT_TRUE(s->bCollision);
  EXPECT_TRUE(doll->IsDrag());
  Frames(10);
  EXPECT_FALSE(doll->IsDrag());
}

TEST_F(BodyTest, disposal_counts_down_once_marks_the_erasure_and_never_goes_below_zero) {
  DollObj* doll = Body(NpcBody::Kind::Girl).GetComponent<DollObj>();
  doll->SetDollNo(4, 0, 8, 21, 0, 0, 0);
  ASSERT_EQ(HumanAI::DeadCount, 1);
  // Drops earlier log lines, so the count below covers the disposal alone.
  eng::Log::Clear();
  doll->KillObj();
  doll->KillObj();  // a second volume in the same frame
  Frames(1);
  EXPECT_EQ(HumanAI::DeadCount, 0);
  EXPECT_TRUE(SaveManager::m_data->bErasure[4]);
  int lines = 0;
  for (const auto& l : eng::Log::Lines()) lines += l.text == "Erasure=4";
  EXPECT_EQ(lines, 1);
  // The count is already 0 here, so one more subtraction tests the floor.
  HumanAI::SubDeadCount();
  EXPECT_EQ(HumanAI::DeadCount, 0);
}

TEST_F(BodyTest, a_body_is_grabbed_by_a_limb_dragged_along_the_floor_and_thrown) {
  eng::SceneObject& body = Body(NpcBody::Kind::Girl, {0, 0, 0.9f});
  body.GetTransform().SetRotation(eng::math::Euler(0, 90, 0));
  Frames(150);  // it falls and comes to rest
  DollObj* doll = body.GetComponent<DollObj>();
  eng::Transform& hips = doll->LyingTransform();
  // A copy of the position, since hips is a reference that moves on with the body.
  const eng::Vec3 start = hips.Position();
  player->OnAttack_B();
  Frames(4);  // the grab point goes to the limb, then closes on it
  ASSERT_TRUE(player->IsGrabHuman()) << "a limb in reach is taken";
  // Walk backwards, dragging: the grip holds because the rest of the body lies on the floor.
  Pad::m_InputY = -1;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    ASSERT_TRUE(player->IsGrabHuman()) << "the grip gave way after " << i << " steps";
    EXPECT_TRUE(doll->IsDrag());
  }
  Pad::m_InputY = 0;
  Frames(5);
  EXPECT_LT(hips.Position().z, start.z - 1.0f) << "the body came along";
  EXPECT_TRUE(body.GetComponentInChildren<Shitai>(true)->bCollision);
  // The throw pushes every limb, not only the one held.
  player->AnimNageru_End();
  EXPECT_FALSE(player->IsGrabHuman());
  Frames(2);
  int moving = 0;
  // Each comparison adds 0 or 1, so the sum is the number of limbs faster than 1 unit a second.
  for (auto* rb : body.GetComponentsInChildren<eng::Rigidbody>(true)) moving += glm::length(rb->Velocity()) > 1;
  EXPECT_GE(moving, 8);
}

TEST_F(BodyTest, an_officer_leaves_an_officer_body_numbered_127) {
  eng::SceneObject& officer = world->CreateObject("Keisatsu");
  officer.GetTransform().SetPosition({2, 0, 4});
  // The officer here is a bare object without a model, so the kind is named outright; position
  // still comes from the person.
  eng::SceneObject* body = NpcBody::Spawn(officer, NpcBody::Kind::Officer, 127, {0, 0, 0});
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetComponent<DollObj>()->No, 127);
  EXPECT_EQ(body->Name(), "Doll 127");
  EXPECT_NEAR(body->GetTransform().Position().x, 2, 1e-4f);
  EXPECT_EQ(HumanAI::DeadCount, 1);
}
