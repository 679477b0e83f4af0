// Students and teachers built from their templates: the model through NpcModel, the held item,
// the dressing from the roster record, and costume changes that keep what the student holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"
#include "engine/platform/UserFolders.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/FigureMesh.h"
#include "game/appearance/NpcFaceTexChange.h"
#include "game/appearance/NpcModel.h"
#include "game/appearance/NpcPartsScript.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/npc/AIEngine.h"
#include "game/npc/GirlAI.h"
#include "game/npc/SenseiAI.h"
#include "game/npc/StudentWeapon.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

namespace {

using W = Appearance::Wearer;
// This index selects the girl's record in StudentDataList and also her entries in the save's
// StudentCostumeFemale and StudentWeapon arrays, so a test can compare all three under one number.
constexpr int kGirl = 5;
constexpr int kTeacher = 100;

// Each test gets its own world, but the student records, the create flags and the save data are
// static and outlive it. SetUp therefore fills what the tests need and TearDown empties it again.
struct StudentModelTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    // The log is shared by all tests, and two of them search every line for "no parameter".
    // Without this a message from an earlier test would fail them.
    eng::Log::Clear();
    eng::SceneFiles::Install(world);
    SaveManager::Init();
    auto girl = std::make_shared<Student::StudentData>();
    // The numbers in a record all differ, so a field that ends up in the wrong place shows as a
    // wrong value instead of passing by chance.
    girl->GenderNo = 0;
    girl->HairNo = 12;
    girl->HairColor = 4;
    girl->FaceNo = 7;
    girl->meganeno = 2;
    // The create test expects no hat object although this number is set: a hat number in the
    // record does not by itself put a hat on the student.
    girl->hatno = 8;
    girl->bodyno = 22;
    VariableMgr::StudentDataList[kGirl] = girl;
    auto teacher = std::make_shared<Student::StudentData>();
    teacher->GenderNo = 2;
    teacher->HairNo = 3;
    teacher->FaceNo = 1;
    teacher->hatno = 8;
    teacher->bodyno = 21;
    VariableMgr::StudentDataList[kTeacher] = teacher;
  }
  void TearDown() override {
    // The world is a member of the fixture and is destroyed only after TearDown, so the students
    // still exist when their records are dropped here.
    VariableMgr::StudentDataList[kGirl].reset();
    VariableMgr::StudentDataList[kTeacher].reset();
    VariableMgr::StudentCreateFlag.fill(false);
    SaveManager::m_data.reset();
  }
  // Every girl is created with index kGirl, so several girls in one test share one record and one
  // save entry. The reference is good only until the world destroys her object.
  GirlAI& MakeGirl(int weapon, int costume) {
    eng::SceneObject* obj = eng::Instantiate("NPC/Girl");
    EXPECT_NE(obj, nullptr);
    GirlAI& g = *obj->GetComponent<GirlAI>();
    g.Create(kGirl, weapon, costume);
    return g;
  }
  // Steps the world at 60 frames a second and drops any part of a frame: 0.05 gives 3 steps, 0.1
  // gives 6 and 0.02 gives 1. A time below one frame runs nothing.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Step(1.0 / 60);
  }
  // Takes the expected name from the library's own list, so the tests depend on the position of a
  // costume and not on its name. The costume must lie inside the list, as the index is not
  // checked.
  static std::string ModelName(int costume) {
    return Appearance::NpcModels(W::Girl)[static_cast<std::size_t>(costume)].name;
  }
  // Returns the bone that carries the item, which is the parent of the item's object. Null means
  // that there is no StudentWeapon, no item object, or an item that hangs on nothing, so one null
  // check covers all three.
  static eng::SceneObject* HeldOn(GirlAI& g) {
    StudentWeapon* w = g.m_Weapon.Get();
    if (!w || !w->WeaponObj || !w->WeaponObj->GetTransform().Parent()) return nullptr;
    return &w->WeaponObj->GetTransform().Parent()->GetObject();
  }
  eng::World world;
};

TEST_F(StudentModelTest, create_builds_the_dressed_model_and_gives_it_the_item) {
  GirlAI& g = MakeGirl(StudentWeapon::kBag, 3);
  NpcModel* m = g.m_NpcModel.Get();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->model);
  eng::SceneObject& model = *m->model;
  EXPECT_EQ(model.Name(), ModelName(3));
  EXPECT_EQ(model.GetTransform().Parent(), &g.GetTransform());
  // Create writes the costume into the save data itself; no frame has run yet.
  EXPECT_EQ(SaveManager::m_data->StudentCostumeFemale[kGirl], 3);
  // Head, animator and holder all come from the model.
  EXPECT_EQ(g.TransHead.Get(), &m->GetHeadTransform()->GetObject());
  EXPECT_EQ(g.anim.Get(), m->GetAnimator());
  ASSERT_TRUE(g.anim);
  // The walking engine keeps its own reference to the animator, so it has to be given the same one
  // as the student.
  EXPECT_EQ(g.aiEngine->anim.Get(), g.anim.Get());
  // The model's controller is in at once, so the student's parameters take.
  ASSERT_NE(g.anim->Controller(), nullptr);
  for (const auto& l : eng::Log::Lines()) EXPECT_EQ(l.text.find("no parameter"), std::string::npos) << l.text;
  ASSERT_TRUE(g.m_Weapon);
  // The StudentWeapon sits on the animator's object, which belongs to the model and not to the
  // student. That is why a costume change has to hand the item over to a new one.
  EXPECT_EQ(&g.m_Weapon->GetObject(), &g.anim->GetObject());
  EXPECT_EQ(g.m_Weapon->ai.Get(), &g);
  EXPECT_EQ(g.GetWeaponNo(), 1);
  ASSERT_NE(HeldOn(g), nullptr);
  EXPECT_EQ(HeldOn(g)->Name(), "LeftShoulder") << "the bag hangs on the shoulder";
  // Dressed by the record: hair style and colour, glasses, body accessory, no hat, face.
  NpcPartsScript* parts = model.GetComponent<NpcPartsScript>();
  ASSERT_TRUE(parts && parts->m_Parts);
  PlayerBoneHead& b = *parts->m_Parts;
  EXPECT_EQ(b.HairNo, 12);
  EXPECT_EQ(b.ColorNo, 4);
  EXPECT_TRUE(b.HairObj && b.MeganeObj && b.BodyObj);
  EXPECT_FALSE(b.HatObj);
  NpcFaceTexChange* face = model.GetComponentInChildren<NpcFaceTexChange>();
  ASSERT_NE(face, nullptr);
  // FaceNo 7 is an index into FaceTextures(). The texture is read back from the mesh in the
  // material slot matno, so this checks what is drawn and not just a stored number.
  EXPECT_EQ(face->mesh->GetTexture(face->matno), Appearance::FaceTextures()[7]);
}

TEST_F(StudentModelTest, items_from_the_save_record_go_into_the_right_hand) {
  GirlAI& phone = MakeGirl(StudentWeapon::kPhone, 0);
  ASSERT_NE(HeldOn(phone), nullptr);
  EXPECT_EQ(HeldOn(phone)->Name(), "RightHand");
  GirlAI& unseen = MakeGirl(12, 0);
  EXPECT_EQ(unseen.GetWeaponNo(), 12) << "kept for the next save even without a model";
  GirlAI& empty = MakeGirl(0, 0);
  EXPECT_EQ(empty.GetWeaponNo(), 0);
  // Item 0 means empty hands: the StudentWeapon component is there all the same, only its
  // WeaponObj is empty.
  EXPECT_FALSE(empty.m_Weapon->WeaponObj);
}

TEST_F(StudentModelTest, change_costume_rebuilds_the_model_and_gives_the_held_item_back) {
  GirlAI& g = MakeGirl(StudentWeapon::kPhone, 0);
  // A Ref turns empty when its object is destroyed, which lets the test ask later whether the old
  // model is gone. A raw pointer could not tell.
  eng::Ref<eng::SceneObject> oldModel = g.m_NpcModel->model;
  g.ChangeCostume(4);
  ASSERT_TRUE(g.m_NpcModel->model);
  EXPECT_NE(g.m_NpcModel->model.Get(), oldModel.Get());
  EXPECT_EQ(g.m_NpcModel->model->Name(), ModelName(4));
  EXPECT_EQ(g.CurrentCostume(), 4);
  // The phone's number, 2, is remembered on the student because the StudentWeapon that held it
  // goes away with the old model.
  EXPECT_EQ(g.WeaponNoBuf, 2);
  EXPECT_EQ(g.anim.Get(), g.m_NpcModel->GetAnimator());
  EXPECT_EQ(g.aiEngine->anim.Get(), g.anim.Get()) << "the walking engine drives the new model";
  ASSERT_NE(g.anim->Controller(), nullptr);
  for (const auto& l : eng::Log::Lines()) EXPECT_EQ(l.text.find("no parameter"), std::string::npos) << l.text;
  // Three frames remove the old model but do not yet return the item. Six more, nine in all, are
  // enough, so the item comes back between 0.05 and 0.15 seconds after the change.
  Run(0.05);
  EXPECT_FALSE(oldModel);
  EXPECT_EQ(g.GetWeaponNo(), 0) << "the new model's hands are empty until the item comes back";
  Run(0.1);
  EXPECT_EQ(g.GetWeaponNo(), 2);
  ASSERT_NE(HeldOn(g), nullptr);
  EXPECT_EQ(HeldOn(g)->Name(), "RightHand");
  EXPECT_EQ(&g.m_Weapon->GetObject(), &g.anim->GetObject());
  // The new model is dressed too.
  NpcPartsScript* parts = g.m_NpcModel->model->GetComponent<NpcPartsScript>();
  ASSERT_TRUE(parts && parts->m_Parts);
  EXPECT_TRUE(parts->m_Parts->HairObj);
  EXPECT_EQ(parts->m_Parts->HairNo, 12);
  // Changing into what is worn already does nothing.
  eng::Ref<eng::SceneObject> same = g.m_NpcModel->model;
  g.ChangeCostume(4);
  EXPECT_EQ(g.m_NpcModel->model.Get(), same.Get());
}

// The second change comes while the hands are still empty from the first. The remembered bag must
// survive it: taking the item number from the hands at that moment would store 0 and lose the bag.
TEST_F(StudentModelTest, two_quick_costume_changes_still_give_the_item_back) {
  GirlAI& g = MakeGirl(StudentWeapon::kBag, 0);
  g.ChangeCostume(2);
  Run(0.05);
  g.ChangeCostume(3);
  Run(0.2);
  EXPECT_EQ(g.GetWeaponNo(), 1);
  EXPECT_EQ(g.m_NpcModel->model->Name(), ModelName(3));
}

// Only EXPECT is used in this test. An ASSERT that failed would return early and leave the game
// mode and the data folder changed for the tests that follow.
TEST_F(StudentModelTest, after_a_phone_call_a_costume_change_does_not_bring_the_phone_back) {
  // Story play, saving into a folder of the test's own.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kw-npc-model-" + std::to_string(::getpid()));
  // The process id in the folder's name keeps test programs that run at the same time out of each
  // other's saves.
  std::filesystem::create_directories(dir);
  const std::filesystem::path previous = eng::UserFolders::DataDir();
  eng::UserFolders::OverrideDataDir(dir);
  SaveData::GameMode = 1;
  GirlAI& g = MakeGirl(StudentWeapon::kBag, 0);
  g.m_Weapon->CreateItem(&g, StudentWeapon::kPhone);
  g.m_Weapon->CreateItem(&g, 0);
  EXPECT_EQ(g.GetWeaponNo(), 0);
  // Puts the phone into the save by hand, so the next check passes only if Save really overwrites
  // the entry with the 0 from the hands.
  SaveManager::m_data->StudentWeapon[kGirl] = 2;
  VariableMgr::Save();
  EXPECT_EQ(SaveManager::m_data->StudentWeapon[kGirl], 0) << "the save stores the empty hands";
  g.ChangeCostume(1);
  // Twelve frames are more than the nine after which the costume change test has its item back, so
  // a phone that returned would be seen here.
  Run(0.2);
  EXPECT_EQ(g.GetWeaponNo(), 0);
  EXPECT_FALSE(g.m_Weapon->WeaponObj);
  VariableMgr::Save();
  EXPECT_EQ(SaveManager::m_data->StudentWeapon[kGirl], 0);
  SaveData::GameMode = 0;
  eng::UserFolders::OverrideDataDir(previous);
  std::error_code ec;
  // With an error code remove_all reports a failure instead of throwing, so a folder that cannot
  // be removed does not fail the test.
  std::filesystem::remove_all(dir, ec);
}

TEST_F(StudentModelTest, club_costumes_and_numbers_outside_the_list) {
  struct Case {
    int club, costume;
  };
  // Clubs 3, 6, 7, 8 and -1 expect costume 0, the one the girl is created with. Club 9 alone leads
  // to 11, and clubs 10 and 11 share 7.
  const Case table[] = {{0, 5},  {1, 6}, {2, 6}, {4, 6}, {5, 6}, {9, 11}, {10, 7},
                        {11, 7}, {3, 0}, {6, 0}, {7, 0}, {8, 0}, {-1, 0}};
  for (const Case& c : table) {
    // Each club gets a new girl in costume 0, so a costume from the row before cannot pass for the
    // result of this one. The old girl is destroyed and one frame runs before the next is made.
    GirlAI& g = MakeGirl(StudentWeapon::kBag, 0);
    g.ClubNo = c.club;
    g.SetClubCostume();
    EXPECT_EQ(g.CurrentCostume(), c.costume) << "club " << c.club;
    EXPECT_EQ(g.m_NpcModel->model->Name(), ModelName(c.costume)) << "club " << c.club;
    world.Destroy(&g.GetObject());
    Run(0.02);
  }
  GirlAI& g = MakeGirl(StudentWeapon::kBag, 0);
  // The size of the list is the first number past its end. It falls back to model 1, not to model
  // 0.
  g.ChangeCostume(static_cast<int>(Appearance::NpcModels(W::Girl).size()));
  EXPECT_EQ(g.m_NpcModel->model->Name(), ModelName(1)) << "a costume past the list builds model 1";
}

TEST_F(StudentModelTest, a_teacher_wears_costume_0_and_is_dressed_by_its_record) {
  eng::SceneObject* obj = eng::Instantiate("NPC/Sensei");
  ASSERT_NE(obj, nullptr);
  SenseiAI& t = *obj->GetComponent<SenseiAI>();
  // A teacher is created from the index alone, without an item or a costume number. The model then
  // comes from the teachers' own list, while the face uses the same texture list as the girls.
  t.Create(kTeacher);
  ASSERT_TRUE(t.m_NpcModel && t.m_NpcModel->model);
  EXPECT_EQ(t.m_NpcModel->model->Name(), Appearance::NpcModels(W::Teacher)[0].name);
  EXPECT_EQ(t.TransHead.Get(), &t.m_NpcModel->GetHeadTransform()->GetObject());
  EXPECT_EQ(t.anim.Get(), t.m_NpcModel->GetAnimator());
  NpcPartsScript* parts = t.m_NpcModel->model->GetComponent<NpcPartsScript>();
  ASSERT_TRUE(parts && parts->m_Parts);
  EXPECT_EQ(parts->m_Parts->HairNo, 3);
  NpcFaceTexChange* face = t.m_NpcModel->model->GetComponentInChildren<NpcFaceTexChange>();
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->mesh->GetTexture(face->matno), Appearance::FaceTextures()[1]);
}

}  // namespace
