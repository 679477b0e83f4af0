// NPC models: which costume model is built, what the NPC side puts on it, and the dressing by
// numbers (hair, accessories, face, outline).
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/SpringBone.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/EditorSwitches.h"
#include "game/appearance/FigureMesh.h"
#include "game/appearance/NpcFaceTexChange.h"
#include "game/appearance/NpcModel.h"
#include "game/appearance/NpcPartsScript.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/npc/NPCWeapon.h"
#include "game/npc/StudentWeapon.h"
#include "game/save/SaveData.h"

namespace {

using W = Appearance::Wearer;

bool Logged(const std::string& part) {
  for (const auto& l : eng::Log::Lines()) {
    if (l.text.find(part) != std::string::npos) return true;
  }
  return false;
}

// The head hangs below the hips and not directly below the model, so finding it takes a deep
// search, as on a real rig.
PartTemplate Costume(const std::string& name) {
  return PartTemplate(name, [](eng::SceneObject& o) {
    eng::SceneObject& hips = o.GetWorld().CreateObject("Hips", &o);
    o.GetWorld().CreateObject("Head", &hips);
  });
}

// Member order matters: body is a reference to an object that world creates, so world has to be
// declared, and thus constructed, before it.
struct NpcModelTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    // Off the origin and turned by 90 degrees, so a model left at the default place or rotation
    // fails the checks on position and angle.
    body.GetTransform().SetPositionAndRotation({5, 0, -2}, eng::math::Euler(0, 90, 0));
  }
  void TearDown() override {
    // GoogleTest makes a new fixture for each test but does not touch statics, so a value left
    // here would reach the next test.
    SaveData::GraphicsNo = 0;
    EditorSwitches::bOutline = true;
  }
  NpcModel& AddModel(W wearer) {
    world.BeginCreation();
    auto& m = body.AddComponent<NpcModel>();
    // Set before EndCreation closes the block, so the wearer is already known when creation ends.
    m.wearer = wearer;
    world.EndCreation();
    return m;
  }
  void Frame() { world.Step(1.0 / 60); }
  eng::World world;
  eng::SceneObject& body = world.CreateObject("Body");
};

TEST_F(NpcModelTest, the_costume_number_picks_the_model_and_numbers_outside_the_list_build_model_1) {
  NpcModel& m = AddModel(W::Girl);
  m.ModelList = {Costume("Uniform"), Costume("Sailor"), Costume("Swimsuit")};
  struct Case {
    int costume;
    const char* model;
  };
  // With three models the valid numbers are 0 to 2. The numbers 3, 40 and -1 lie outside and give
  // index 1, "Sailor"; they are neither wrapped (3 would give 0) nor clamped (40 would give 2).
  for (const Case& c :
       {Case{0, "Uniform"}, Case{2, "Swimsuit"}, Case{3, "Sailor"}, Case{40, "Sailor"}, Case{-1, "Sailor"}}) {
    eng::SceneObject* made = m.Create(&body, c.costume);
    ASSERT_NE(made, nullptr) << c.costume;
    EXPECT_EQ(made->Name(), c.model) << c.costume;
    EXPECT_EQ(m.model.Get(), made);
    EXPECT_EQ(m.ParrentObj.Get(), &body);
    EXPECT_EQ(made->GetTransform().Parent(), &body.GetTransform());
    EXPECT_LT(eng::math::Distance(made->GetTransform().Position(), body.GetTransform().Position()), 1e-5f);
    EXPECT_NEAR(made->GetTransform().EulerAngles().y, 90, 0.01);
    // The model before it left the body at once: a search below the body finds the new one only.
    EXPECT_EQ(body.GetTransform().Children().size(), 1u);
    EXPECT_EQ(m.GetHeadTransform(), made->GetTransform().FindDeep("Head"));
    EXPECT_EQ(body.GetTransform().FindDeep("Head"), m.GetHeadTransform());
  }
  // A second reference to the model about to be replaced. It turns empty once that object is
  // destroyed, which is checked after a frame.
  eng::Ref<eng::SceneObject> last = m.model;
  m.Create(&body, 0);
  Frame();
  EXPECT_FALSE(last) << "the replaced model is destroyed";
  // Only the body is left at the top level. A replaced model that was detached but never destroyed
  // would be counted here as a second root.
  EXPECT_EQ(world.Roots().size(), 1u);
}

TEST_F(NpcModelTest, a_list_of_one_model_and_an_empty_list) {
  NpcModel& m = AddModel(W::Girl);
  m.ModelList = {Costume("Only")};
  // Number 7 is outside the list, and the fallback index 1 does not exist in a list of one, so the
  // single entry is built.
  ASSERT_NE(m.Create(&body, 7), nullptr);
  EXPECT_EQ(m.model->Name(), "Only");
  m.ModelList.clear();
  // An empty list gives null, and m.model is emptied too, so the "Only" model from before is no
  // longer referenced.
  EXPECT_EQ(m.Create(&body, 0), nullptr);
  EXPECT_FALSE(m.model);
  EXPECT_TRUE(Logged("NpcModel: Body has no model templates"));
}

TEST_F(NpcModelTest, each_wearer_gets_its_list_and_the_components_of_its_kind) {
  struct Case {
    W wearer;
    bool student, other;
  };
  // Girls and boys carry a StudentWeapon, others an NPCWeapon, and a teacher neither of them.
  for (const Case& c : {Case{W::Girl, true, false}, Case{W::Boy, true, false}, Case{W::Teacher, false, false},
                        Case{W::Other, false, true}}) {
    eng::World w;
    eng::SceneObject& b = w.CreateObject("Body");
    auto& m = b.AddComponent<NpcModel>();
    m.wearer = c.wearer;
    // The list is emptied and OnCreate called by hand after the wearer is set, so what Create uses
    // next was filled for this wearer.
    m.ModelList.clear();
    m.OnCreate();
    ASSERT_EQ(m.ModelList.size(), Appearance::NpcModels(c.wearer).size());
    eng::SceneObject* model = m.Create(&b, 0);
    ASSERT_NE(model, nullptr);
    eng::Animator* anim = m.GetAnimator();
    ASSERT_NE(anim, nullptr);
    NpcPartsScript* parts = model->GetComponent<NpcPartsScript>();
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->TransHead.Get(), &m.GetHeadTransform()->GetObject());
    ASSERT_TRUE(parts->TransBody);
    EXPECT_EQ(parts->TransBody->Name(), "Chest");
    NpcFaceTexChange* face = model->GetComponentInChildren<NpcFaceTexChange>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->mesh.Get(), face->GetObject().GetComponent<FigureMesh>());
    EXPECT_EQ(face->TexList.size(), Appearance::FaceTextures().size());
    // The holder sits where the animation events arrive.
    StudentWeapon* sw = anim->GetObject().GetComponent<StudentWeapon>();
    NPCWeapon* nw = anim->GetObject().GetComponent<NPCWeapon>();
    EXPECT_EQ(sw != nullptr, c.student);
    EXPECT_EQ(nw != nullptr, c.other);
    if (sw) {
      EXPECT_EQ(sw->anim.Get(), anim);
      EXPECT_TRUE(sw->RightHandTrans && sw->LeftShoulderTrans && sw->RightFootTrans && sw->HeadTrans);
      // An assert, because the next lines read entries 1 and 2 and a shorter list would be read
      // past its end.
      ASSERT_GE(sw->WeponList.size(), 3u);
      EXPECT_EQ(sw->WeponList[1].name, Appearance::SchoolBag().name);
      EXPECT_EQ(sw->WeponList[2].name, Appearance::Phone().name);
    }
  }
}

TEST_F(NpcModelTest, dressing_builds_hair_and_the_accessories_of_the_record) {
  NpcModel& m = AddModel(W::Girl);
  eng::SceneObject* model = m.Create(&body, 0);
  ASSERT_NE(model, nullptr);
  // After the model come glasses 3, hat 9, body accessory 22, hair 40, hair colour 2 and face 5.
  DressNpcModel(*model, 3, 9, 22, 40, 2, 5);
  NpcPartsScript* parts = model->GetComponent<NpcPartsScript>();
  ASSERT_TRUE(parts && parts->m_Parts);
  PlayerBoneHead& b = *parts->m_Parts;
  EXPECT_EQ(parts->meganeno, 3);
  EXPECT_EQ(parts->hatno, 9);
  EXPECT_EQ(parts->bodyno, 22);
  // Hair numbers wrap around the list: with 33 styles, 40 becomes 7.
  EXPECT_EQ(b.HairNo, 40 % b.GetHairLength());
  EXPECT_EQ(b.ColorNo, 2);
  ASSERT_TRUE(b.HairObj && b.MeganeObj && b.HatObj && b.BodyObj);
  EXPECT_EQ(b.HairObj->GetTransform().Parent(), &parts->TransHead->GetTransform());
  EXPECT_EQ(b.HatObj->GetTransform().Parent(), &parts->TransHead->GetTransform());
  EXPECT_EQ(b.BodyObj->GetTransform().Parent(), &parts->TransBody->GetTransform());
  // Dressed again (the costume's numbers changed): the old parts go, nothing is doubled.
  eng::Ref<eng::SceneObject> oldHat = b.HatObj, oldHair = b.HairObj;
  // 0, 8 and 21 are the numbers for no glasses, no hat and no body accessory, so after this only
  // hair should be worn.
  DressNpcModel(*model, 0, 8, 21, 1, 0, 5);
  Frame();
  EXPECT_FALSE(oldHat);
  EXPECT_FALSE(oldHair);
  // The builder is read again from parts, so the checks hold even if dressing put a new one in
  // place of b.
  PlayerBoneHead& again = *parts->m_Parts;
  EXPECT_TRUE(again.HairObj);
  EXPECT_FALSE(again.MeganeObj) << "0, 8 and 21 create nothing";
  EXPECT_FALSE(again.HatObj);
  EXPECT_FALSE(again.BodyObj);
  std::vector<eng::SceneObject*> onHead;
  for (eng::Transform* c : parts->TransHead->GetTransform().Children()) {
    // Children of the head that are rig bones are skipped. What remains is worn, so a leftover hat
    // or old hair would show up in the list.
    if (!eng::HumanoidRig::Find(*model, c->GetObject().Name()) || &c->GetObject() == again.HairObj.Get()) {
      onHead.push_back(&c->GetObject());
    }
  }
  EXPECT_EQ(onHead, std::vector<eng::SceneObject*>{again.HairObj.Get()}) << "only the new hair is on the head";
}

TEST_F(NpcModelTest, npc_hair_swings_only_with_the_graphics_setting_high) {
  // The hair list without bones is used in the main scene only.
  world.SetSceneSource({[](const std::string&, std::string&) { return true; },
                        [](eng::World&, const std::string&, std::string&) { return true; }});
  ASSERT_TRUE(world.LoadScene("world"));
  // Made after the load, because loading a scene clears the objects, the fixture's body among
  // them.
  eng::SceneObject& npc = world.CreateObject("Npc");
  auto& m = npc.AddComponent<NpcModel>();
  eng::SceneObject* model = m.Create(&npc, 0);
  ASSERT_NE(model, nullptr);
  for (int graphics : {0, 1, 2}) {
    SaveData::GraphicsNo = graphics;
    DressNpcModel(*model, 0, 8, 21, 4, 0, 0);
    const PlayerBoneHead& b = *model->GetComponent<NpcPartsScript>()->m_Parts;
    ASSERT_TRUE(b.HairObj);
    EXPECT_EQ(b.HairNo, 4);
    const bool swings = !b.HairObj->GetComponentsInChildren<eng::SpringBone>(true).empty();
    // Settings 0 and 1 give the hair without spring bones, and only 2 gives the one with them.
    EXPECT_EQ(swings, graphics == 2) << "graphics " << graphics;
  }
}

TEST_F(NpcModelTest, the_face_goes_on_the_face_material_and_the_outline_switch_on_the_others) {
  NpcModel& m = AddModel(W::Boy);
  eng::SceneObject* model = m.Create(&body, 0);
  ASSERT_NE(model, nullptr);
  NpcFaceTexChange* face = model->GetComponentInChildren<NpcFaceTexChange>();
  ASSERT_NE(face, nullptr);
  FigureMesh& mesh = *face->mesh;
  ASSERT_GT(mesh.SlotCount(), 2);
  EditorSwitches::bOutline = true;
  face->SetFace(6);
  EXPECT_EQ(mesh.GetTexture(face->matno), Appearance::FaceTextures()[6]);
  // Skips the face slot and slots that have no outline. The count makes sure that at least one
  // slot was compared, as a loop that skipped them all would pass unnoticed.
  auto outlines = [&](float expected) {
    int seen = 0;
    for (int s = 0; s < mesh.SlotCount(); ++s) {
      if (s == face->matno || !mesh.HasOutline(s)) continue;
      EXPECT_FLOAT_EQ(mesh.GetOutline(s), expected) << "slot " << s;
      ++seen;
    }
    EXPECT_GT(seen, 0);
  };
  outlines(0.3f);
  const float faceOutline = mesh.GetOutline(face->matno);
  face->SetOutLine(false);
  outlines(0);
  EXPECT_FLOAT_EQ(mesh.GetOutline(face->matno), faceOutline) << "the face material is left alone";
  // A face set while the switch is off keeps the outline off.
  EditorSwitches::bOutline = false;
  face->SetOutLine(true);
  // SetOutLine(true) has just asked for outlines against the switch; after this call they must
  // stand at 0.
  face->SetFace(2);
  outlines(0);
  // A face number without a texture changes nothing.
  face->SetFace(99);
  // Still face 2, the last number that had a texture; 99 only leaves a line in the log.
  EXPECT_EQ(mesh.GetTexture(face->matno), Appearance::FaceTextures()[2]);
  EXPECT_TRUE(Logged("NpcFaceTexChange: no face texture 99"));
}

}  // namespace
