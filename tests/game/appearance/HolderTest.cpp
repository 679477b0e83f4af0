// Item holders on NPC models: what is held where, and the animation events they pass on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "game/appearance/NpcModel.h"
#include "game/npc/GirlAI.h"
#include "game/npc/NPCWeapon.h"
#include "game/npc/StudentWeapon.h"

namespace {

/// A student behaviour that writes down the events it receives.
class RecordingGirl : public GirlAI {
  // With GirlAI as its base, the class can be handed to CreateItem as the student, while the
  // operations registered below write down what arrives.
  KW_COMPONENT(RecordingGirl, GirlAI)
 public:
  // Kept in order of arrival, since the tests compare the sequence and not just the contents.
  std::vector<std::string> heard;
  void Hear(const std::string& what) { heard.push_back(what); }
};

/// Another NPC's behaviour with an attack event.
class RecordingNpc : public eng::Component {
  // The base is a plain Component and not GirlAI: the NPC holder is tested with a behaviour that
  // offers nothing but an AttackAnimation operation.
  KW_COMPONENT(RecordingNpc, eng::Component)
 public:
  // Holds just the argument of each event, as there is only one kind to record.
  std::vector<std::string> attacks;
};

}  // namespace

KW_REGISTER_COMPONENT(RecordingGirl, "RecordingGirl") {
  // These events carry no argument that matters, so only the name is written down.
  for (const char* op : {"GotGiftAnimation", "PhoneAppearAnimation", "AnimationPhone", "TackleAnimation", "TalkAnim",
                         "FollowMeAnimation", "OhayouAnimation", "ByeByeAnimation"}) {
    t.Operation(op, std::function<void(RecordingGirl&, const eng::Json&)>(
                        [name = std::string(op)](RecordingGirl& g, const eng::Json&) { g.Hear(name); }));
  }
  for (const char* op : {"AttackAnimation", "AnimKiss"}) {
    t.Operation(op, std::function<void(RecordingGirl&, const eng::Json&)>(
                        [name = std::string(op)](RecordingGirl& g, const eng::Json& j) {
                          // The argument must be a string. It is joined to the name, so AnimKiss
                          // with "start" is recorded as "AnimKiss start".
                          g.Hear(name + " " + j.get<std::string>());
                        }));
  }
}

KW_REGISTER_COMPONENT(RecordingNpc, "RecordingNpc") {
  t.Operation("AttackAnimation",
              std::function<void(RecordingNpc&, const eng::Json&)>(
                  [](RecordingNpc& n, const eng::Json& j) { n.attacks.push_back(j.get<std::string>()); }));
}

namespace {

// Searches for part of a line. The fixture clears the log in SetUp, so lines of earlier tests
// cannot match.
bool Logged(const std::string& part) {
  for (const auto& l : eng::Log::Lines()) {
    if (l.text.find(part) != std::string::npos) return true;
  }
  return false;
}

/// What hangs on a bone besides the rig's own bones.
std::vector<std::string> Carried(eng::SceneObject* bone) {
  std::vector<std::string> out;
  for (eng::Transform* c : bone->GetTransform().Children()) {
    const std::string& n = c->GetObject().Name();
    bool isBone = false;
    // A bone's children include further bones of the rig, so children are told apart by comparing
    // names with the rig's list; what is left is an item.
    for (const auto& b : eng::HumanoidRig::Bones()) isBone = isBone || b.name == n;
    // An object waiting to be destroyed may still hang on the bone and is not counted as carried.
    if (!isBone && !c->GetObject().IsDestroyPending()) out.push_back(n);
  }
  return out;
}

// Builds a template whose object has one child named "Mesh". Position, rotation and scale differ
// from the defaults, so a test can tell whether the pose was applied.
PartTemplate Item(const std::string& name, eng::Vec3 localPos) {
  PartTemplate t(name, [](eng::SceneObject& o) { o.GetWorld().CreateObject("Mesh", &o); });
  t.localPosition = localPos;
  t.localRotation = eng::math::Euler(0, 90, 0);
  t.localScale = {0.5f, 0.5f, 0.5f};
  return t;
}

struct HolderTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    // The rig has to exist before StudentWeapon is added: the first test reads the bone references
    // with no frame stepped in between.
    eng::HumanoidRig::Build(model);
    // The model stands away from the origin, so an item placed in world space instead of on its
    // bone would show a wrong local position.
    model.GetTransform().SetPosition({3, 0, 4});
    student = &model.AddComponent<StudentWeapon>();
    // The item number is the index in this list: 0 is an empty template for empty hands, 1 the bag
    // and 2 the phone.
    student->WeponList = {PartTemplate{}, Item("Bag", {0, -0.2f, -0.1f}), Item("Phone", {0.02f, 0, 0.05f})};
  }
  eng::SceneObject* Bone(const char* name) { return eng::HumanoidRig::Find(model, name); }
  void Frame() { world.Step(1.0 / 60); }

  // Must be declared before model, because members are initialised in order and model is created
  // in this world.
  eng::World world;
  eng::SceneObject& model = world.CreateObject("Model");
  StudentWeapon* student = nullptr;
};

TEST_F(HolderTest, a_student_holder_finds_its_bones_on_the_model) {
  EXPECT_EQ(student->HeadTrans.Get(), Bone("Head"));
  EXPECT_EQ(student->LeftShoulderTrans.Get(), Bone("LeftShoulder"));
  EXPECT_EQ(student->RightHandTrans.Get(), Bone("RightHand"));
  EXPECT_EQ(student->RightFootTrans.Get(), Bone("RightFoot"));
}

TEST_F(HolderTest, the_bag_hangs_on_the_left_shoulder_and_the_phone_sits_in_the_right_hand) {
  struct Case {
    int item;
    const char* bone;
    const char* name;
  };
  for (const Case& c :
       {Case{1, "LeftShoulder", "Bag"}, Case{2, "RightHand", "Phone"}, Case{1, "LeftShoulder", "Bag"}}) {
    // Refers to the item held before the change and is empty in the first round. The bag comes
    // round again third, so the swap is tested in both directions.
    eng::Ref<eng::SceneObject> before = student->WeaponObj;
    student->CreateItem(nullptr, c.item);
    ASSERT_TRUE(student->WeaponObj) << c.name;
    eng::SceneObject& held = *student->WeaponObj;
    EXPECT_EQ(held.Name(), c.name);
    EXPECT_EQ(student->GetNo(), c.item);
    ASSERT_NE(held.GetTransform().Parent(), nullptr);
    EXPECT_EQ(&held.GetTransform().Parent()->GetObject(), Bone(c.bone)) << c.name;
    // The template's own local pose is the way the item is held.
    const PartTemplate& t = student->WeponList[static_cast<std::size_t>(c.item)];
    EXPECT_LT(eng::math::Distance(held.GetTransform().LocalPosition(), t.localPosition), 1e-5f);
    EXPECT_LT(eng::math::Distance(held.GetTransform().LocalScale(), t.localScale), 1e-5f);
    EXPECT_EQ(student->GetTransformObj(), &held.GetTransform());
    // The old item is checked only after a frame, which gives its removal time to finish.
    Frame();
    EXPECT_FALSE(before) << "the item held before is gone";
  }
}

TEST_F(HolderTest, delete_item_empties_the_hands_and_delete_keeps_the_number) {
  student->CreateItem(nullptr, 2);
  student->Delete();
  // Delete removes the object but leaves the number at 2; DeleteItem below removes the object and
  // sets the number to 0 as well.
  EXPECT_EQ(student->GetNo(), 2);
  EXPECT_FALSE(student->WeaponObj);
  EXPECT_EQ(student->GetTransformObj(), nullptr);
  student->CreateItem(nullptr, 1);
  eng::Ref<eng::SceneObject> bag = student->WeaponObj;
  student->DeleteItem();
  EXPECT_EQ(student->GetNo(), 0);
  Frame();
  EXPECT_FALSE(bag);
  // Looks at the bone itself, since the holder could have dropped its reference and left the bag
  // hanging there.
  EXPECT_TRUE(Carried(Bone("LeftShoulder")).empty());
}

TEST_F(HolderTest, a_phone_call_ends_with_empty_hands) {
  student->CreateItem(nullptr, 1);
  student->CreateItem(nullptr, 2);
  // The order is bag, phone, nothing. The bag must not return when the phone goes, so both the
  // hand and the shoulder are checked.
  student->CreateItem(nullptr, 0);
  Frame();
  EXPECT_EQ(student->GetNo(), 0);
  EXPECT_FALSE(student->WeaponObj);
  EXPECT_TRUE(Carried(Bone("RightHand")).empty());
  EXPECT_TRUE(Carried(Bone("LeftShoulder")).empty());
}

TEST_F(HolderTest, items_from_the_save_record_without_a_model_keep_their_number) {
  // The phone is held first, so asking for item 12 must also take away what was in the hand.
  student->CreateItem(nullptr, 2);
  student->CreateItem(nullptr, 12);  // the gun, carried over from a save
  EXPECT_EQ(student->GetNo(), 12) << "the next save still gives the student its item";
  EXPECT_FALSE(student->WeaponObj);
  EXPECT_TRUE(Logged("StudentWeapon: no item template 12"));
  // A negative number is not kept as 12 was: it falls back to 0 and is logged with a message of
  // its own.
  student->CreateItem(nullptr, -4);
  EXPECT_EQ(student->GetNo(), 0);
  EXPECT_TRUE(Logged("StudentWeapon: no item number -4"));
}

TEST_F(HolderTest, the_student_models_events_reach_the_student) {
  eng::SceneObject& body = world.CreateObject("Student");
  auto& girl = body.AddComponent<RecordingGirl>();
  girl.DeadFlag = true;  // no school day in this fixture
  // Events come from the model's animator as messages to the model's object.
  for (const char* e : {"TalkAnim", "GotGiftAnimation"}) model.SendMessage(e);
  EXPECT_TRUE(girl.heard.empty()) << "no student is known before CreateItem";
  // Item 0 puts nothing in the hands but still tells the holder which student it serves.
  student->CreateItem(&girl, 0);
  EXPECT_EQ(student->ai.Get(), &girl);
  for (const char* e : {"GotGiftAnimation", "PhoneAppearAnimation", "AnimationPhone", "TackleAnimation", "TalkAnim",
                        "FollowMeAnimation", "OhayouAnimation", "ByeByeAnimation"}) {
    // The result 1 says that the holder on the model took the message. Whether it went on to the
    // student is seen in heard.
    EXPECT_EQ(model.SendMessage(e), 1) << e;
  }
  // "end" is sent first and is missing from the expected list: the student's holder passes an
  // attack on only at "start", while AnimKiss goes through at both.
  model.SendMessage("AttackAnimation", "end");
  model.SendMessage("AttackAnimation", "start");
  model.SendMessage("AnimKiss", "start");
  model.SendMessage("AnimKiss", "end");
  EXPECT_EQ(girl.heard,
            (std::vector<std::string>{"GotGiftAnimation", "PhoneAppearAnimation", "AnimationPhone", "TackleAnimation",
                                      "TalkAnim", "FollowMeAnimation", "OhayouAnimation", "ByeByeAnimation",
                                      "AttackAnimation start", "AnimKiss start", "AnimKiss end"}));
  // The student is destroyed at once while the holder still refers to her. The message must be
  // taken as before, without a call to her; girl must not be used after this line.
  world.DestroyImmediate(&body);
  EXPECT_EQ(model.SendMessage("TalkAnim"), 1) << "a student that is gone is skipped";
}

TEST_F(HolderTest, an_npc_holder_keeps_one_item_in_the_right_hand_and_passes_the_attack_on) {
  eng::SceneObject& other = world.CreateObject("Clerk");
  eng::HumanoidRig::Build(other);
  auto& holder = other.AddComponent<NPCWeapon>();
  holder.WeponList = {PartTemplate{}, Item("Broom", {0, 0, 0.1f})};
  EXPECT_EQ(holder.RightHandTrans.Get(), eng::HumanoidRig::Find(other, "RightHand"));
  EXPECT_EQ(holder.EyeTrans.Get(), eng::HumanoidRig::Find(other, "RightEye"));
  // The behaviour sits on a different object from the model, so events reach it only through the
  // holder.
  auto& npc = world.CreateObject("ClerkBody").AddComponent<RecordingNpc>();
  holder.Create(&npc, 1);
  ASSERT_TRUE(holder.WeaponObj);
  EXPECT_EQ(holder.WeaponObj->GetTransform().Parent(), &holder.RightHandTrans->GetTransform());
  // A reference of its own to the broom, because the holder's is empty after item 0 and could not
  // show that the object is gone.
  eng::Ref<eng::SceneObject> broom = holder.WeaponObj;
  holder.Create(&npc, 0);
  Frame();
  EXPECT_FALSE(broom);
  EXPECT_FALSE(holder.WeaponObj);
  // The list has two templates, so 5 lies past its end: nothing is held and the number is logged.
  holder.Create(&npc, 5);
  EXPECT_FALSE(holder.WeaponObj);
  EXPECT_TRUE(Logged("NPCWeapon: no item template 5"));
  other.SendMessage("AttackAnimation", "start");
  // Unlike the student's holder, this one passes on "end" as well as "start".
  other.SendMessage("AttackAnimation", "end");
  EXPECT_EQ(npc.attacks, (std::vector<std::string>{"start", "end"}));
  EXPECT_EQ(other.SendMessage("OhayouAnimation"), 1) << "taken and ignored";
  EXPECT_EQ(npc.attacks.size(), 2u);
}

}  // namespace

namespace {

TEST(StudentModelEvents, every_event_of_the_npc_controller_has_a_relay_on_the_student_holder) {
  eng::LoadError error;
  std::shared_ptr<const eng::Json> doc = eng::Content::ReadJson("animators/npc.json", &error);
  ASSERT_TRUE(doc) << error.Message();
  // A set, because several states may name the same function and each needs checking only once.
  std::set<std::string> functions;
  for (const auto& layer : (*doc)["layers"]) {
    for (const auto& state : layer["states"]) {
      if (!state.contains("events")) continue;
      for (const auto& e : state["events"]) functions.insert(e["function"].get<std::string>());
    }
  }
  // Guards the loop below, which would pass without testing anything if no events were found in
  // the file.
  EXPECT_GE(functions.size(), 10u);
  for (const std::string& f : functions) {
    // The lookup is made on the type, so neither a model nor a student has to be created.
    EXPECT_NE(StudentWeapon::StaticType().FindOperation(f), nullptr) << f << " would reach no student";
  }
}

TEST(StudentModelEvents, the_animator_of_a_dressed_student_fires_its_events_into_the_behaviour) {
  eng::Log::SetEcho(false);
  eng::World world;
  eng::SceneObject& body = world.CreateObject("Student");
  auto& girl = body.AddComponent<RecordingGirl>();
  girl.DeadFlag = true;
  auto& models = body.AddComponent<NpcModel>();
  ASSERT_NE(models.Create(&body, 0), nullptr);
  eng::Animator* anim = models.GetAnimator();
  ASSERT_NE(anim, nullptr);
  // The holder is looked up on the animator's own object, because that is where the animator sends
  // its events.
  StudentWeapon* holder = anim->GetObject().GetComponent<StudentWeapon>();
  ASSERT_NE(holder, nullptr);
  // Makes the girl known to the holder before any animation runs; events fired earlier would reach
  // no student.
  holder->CreateItem(&girl, StudentWeapon::kBag);
  auto run = [&](double seconds) {
    // Seconds become whole frames of 1/60: 0.1 gives 6 steps and 4 gives 240.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Step(1.0 / 60);
  };
  run(0.1);
  anim->SetTrigger("PhoneTrigger");
  run(4);
  // More events may follow within the four seconds, so only the first two and their order are
  // fixed.
  ASSERT_GE(girl.heard.size(), 2u);
  EXPECT_EQ(girl.heard[0], "PhoneAppearAnimation");
  EXPECT_EQ(girl.heard[1], "AnimationPhone");
  // Forgets the phone events, so the talk check sees only what is heard from here on.
  girl.heard.clear();
  anim->SetBool("bTalk", true);
  run(4);
  EXPECT_NE(std::find(girl.heard.begin(), girl.heard.end(), "TalkAnim"), girl.heard.end());
}

}  // namespace
